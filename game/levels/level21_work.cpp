/*
 * Watches the mission tally for the first kill and then sends the survivors running. Start fetches
 * Scr and arms flag after 1 s, Update polls the tally, and DoAnimation follows 1 s after it is
 * reached. FailFunction hangs on its own timer from Start, so nothing in that chain delays or
 * cancels it.
 */
#include "game/levels/level21_work.h"

#include "game/base/show.h"
#include "game/levels/staging.h"

namespace game {

namespace {

// When the person is gone his path is left alone too, so no path is started for a man who can't
// use it.
void RunOff(const engine::Ref<engine::GameObject>& person, const engine::Ref<engine::GameObject>& path) {
  if (!person.get()) return;
  SetParam(person, "Run", true);
  Show(path, true);
}

}  // namespace

void Level21Work::Start() {
  Scr = MissionTally::OfManager();
  Invoke("SetFlag", 1);
  Invoke("FailFunction", TimeToFailLevel);
}

void Level21Work::SetFlag() { flag = true; }

void Level21Work::Update() {
  // The flag is cleared when the kill is seen, which keeps this from scheduling DoAnimation again
  // on every frame.
  if (TallyReached(Scr, flag, 2)) Invoke("DoAnimation", 1);
}

void Level21Work::DoAnimation() {
  struct Test {
    const engine::Ref<engine::GameObject>& gone;
    const engine::Ref<engine::GameObject>& first;
    const engine::Ref<engine::GameObject>& firstPath;
    const engine::Ref<engine::GameObject>& second;
    const engine::Ref<engine::GameObject>& secondPath;
  };
  // Each row names a man and the two others with their paths, and acts only if that man is gone.
  // With Fat gone, Black and Blue run. With Fat and Black both gone the first two rows act: each
  // sends Blue off, and RunOff skips the missing man.
  for (const Test& t : {Test{Fat, Black, PathForBlack, Blue, PathForBlue}, Test{Black, Fat, PathForFat, Blue, PathForBlue},
                        Test{Blue, Fat, PathForFat, Black, PathForBlack}}) {
    if (t.gone.get()) continue;
    RunOff(t.first, t.firstPath);
    RunOff(t.second, t.secondPath);
    SetParam(Ch1, "Run", true);
    SetParam(Ch2, "Run", true);
    Show(PathFor1Ch, true);
  }
}

void Level21Work::FailFunction() { FailLostTarget(); }

void Level21Work::Describe(engine::TypeBuilder<Level21Work>& t) {
  using L = Level21Work;
  t.field("Fat", &L::Fat)
      .field("Black", &L::Black)
      .field("Blue", &L::Blue)
      .field("Ch1", &L::Ch1)
      .field("Ch2", &L::Ch2)
      .field("PathForFat", &L::PathForFat)
      .field("PathForBlack", &L::PathForBlack)
      .field("PathForBlue", &L::PathForBlue)
      .field("PathFor1Ch", &L::PathFor1Ch)
      .field("TimeToFailLevel", &L::TimeToFailLevel)
      .field("Scr", &L::Scr)
      .field("flag", &L::flag)
      .op("SetFlag", &L::SetFlag)
      .op("DoAnimation", &L::DoAnimation)
      .op("FailFunction", &L::FailFunction);
}

ENGINE_REGISTER(Level21Work, engine::Behaviour);

}  // namespace game
