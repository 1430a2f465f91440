/*
 * Waits for the first kill, then sets the survivors' parameters and starts their paths. Start arms
 * flag after 2 s, Update polls the tally and schedules DoAnimation, and DoAnimation schedules
 * MakeRun. Both of these work out afresh who is gone, so a man who falls in the 3 s between them
 * changes which branches of MakeRun run.
 */
#include "game/levels/level24_work.h"

#include <initializer_list>

#include "game/base/show.h"
#include "game/levels/staging.h"

namespace game {

namespace {

using Person = engine::Ref<engine::GameObject>;

// A reference reads null once its object is gone, and that is how a fallen man is recognised here.
bool Gone(const Person& p) { return !p.get(); }

void SetAll(std::initializer_list<const Person*> people, const char* param) {
  for (const Person* p : people) SetParam(*p, param, true);
}

void PathsOn(std::initializer_list<const Person*> paths) {
  for (const Person* p : paths) Show(*p, true);
}

}  // namespace

void Level24Work::Start() {
  Scr = MissionTally::OfManager();
  Invoke("SetFlag", 2);
}

void Level24Work::Update() {
  // The flag is cleared when the kill is seen, so DoAnimation is scheduled once and not on every
  // frame.
  if (TallyReached(Scr, flag, 3)) Invoke("DoAnimation", 1);
}

void Level24Work::SetFlag() { flag = true; }

// One test per man who is gone: two who fell together make two tests fire, and MakeRun runs twice.
void Level24Work::DoAnimation() {
  const struct {
    const Person& gone;
    std::initializer_list<const Person*> others;
  } tests[] = {{Green, {&Cap, &Grey, &Red}}, {Red, {&Cap, &Green, &Grey}},
               {Cap, {&Green, &Grey, &Red}}, {Grey, {&Cap, &Green, &Red}}};
  for (const auto& t : tests) {
    if (!Gone(t.gone)) continue;
    SetAll(t.others, "Nervous");
    Invoke("MakeRun", 3);
  }
}

void Level24Work::MakeRun() {
  // The four tests are separate, not an else chain, so each missing man adds his own branch. With
  // Cap and Red gone the first and last branches both run, and both set Green to "Run" and Grey to
  // "Crouch Walk", so the two agree on the survivors.
  if (Gone(Cap)) {
    SetParam(Green, "Run", true);
    SetAll({&Grey, &Red}, "Crouch Walk");
    PathsOn({&PathForGreen, &PathForGrey, &PathForRed});
  }
  if (Gone(Green)) {
    SetParam(Cap, "Nervous", true);
    SetAll({&Grey, &Red}, "Crouch Walk");
    PathsOn({&PathForGrey, &PathForRed});
  }
  if (Gone(Grey)) {
    SetParam(Green, "Run", true);
    SetParam(Cap, "Nervous", true);
    SetParam(Red, "Crouch Walk", true);
    PathsOn({&PathForGreen, &PathForRed});
  }
  if (Gone(Red)) {
    SetParam(Green, "Run", true);
    SetParam(Grey, "Crouch Walk", true);
    SetParam(Cap, "Nervous", true);
    PathsOn({&PathForGreen, &PathForGrey});
  }
}

void Level24Work::Describe(engine::TypeBuilder<Level24Work>& t) {
  using L = Level24Work;
  t.field("Cap", &L::Cap)
      .field("Green", &L::Green)
      .field("Grey", &L::Grey)
      .field("Red", &L::Red)
      .field("PathForCap", &L::PathForCap)
      .field("PathForGreen", &L::PathForGreen)
      .field("PathForGrey", &L::PathForGrey)
      .field("PathForRed", &L::PathForRed)
      .field("Scr", &L::Scr)
      .field("flag", &L::flag)
      .op("SetFlag", &L::SetFlag)
      .op("DoAnimation", &L::DoAnimation)
      .op("MakeRun", &L::MakeRun);
}

ENGINE_REGISTER(Level24Work, engine::Behaviour);

}  // namespace game
