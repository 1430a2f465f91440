/*
 * Stages how a mission's people react. Start turns the stored level into a step name and invokes
 * that step, which works on the children of "Paths Run" and "Characters" by index; child 0 of
 * "Characters" is the main target. Longer steps continue through Invoke by name, and several of
 * them read GunShared again when they resume, so a shot fired meanwhile changes what happens.
 * Missing holders or required children end a step with an exception, while missing warning parts
 * and animators are skipped.
 */
#include "game/ai/level_ai_script.h"

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/text.h"
#include "game/ai/gunmen.h"
#include "game/base/level_facts.h"
#include "game/base/mission.h"
#include "game/base/prefs_keys.h"
#include "game/base/saturating.h"
#include "game/base/show.h"
#include "game/base/verdict.h"
#include "kit/spline/spline_follower.h"

namespace game {

using engine::GameObject;

namespace {

constexpr const char* kAware = "Target is aware of your Presence";
constexpr const char* kGoingAway = "Target is going away";

// The holders the steps need; a missing one ends the step through the log.
GameObject* PathsRun() { return engine::Require(GameObject::Find("Paths Run"), "\"Paths Run\""); }
GameObject* Characters() { return engine::Require(GameObject::Find("Characters"), "\"Characters\""); }

// Throws on a missing child, so the rest of the step is skipped while what it has already done
// stays in effect.
GameObject* ChildAt(GameObject* holder, int i) {
  const std::vector<GameObject*>& kids = holder->children();
  if (i < 0 || size_t(i) >= kids.size())
    throw engine::NullReferenceError("missing child " + std::to_string(i) + " of \"" + holder->name() + "\"");
  return kids[size_t(i)];
}
GameObject* MainTarget() { return ChildAt(Characters(), 0); }

// Children from index `from` on; a copy, since switching one on may run scripts.
std::vector<GameObject*> ChildrenFrom(GameObject* holder, int from) {
  const std::vector<GameObject*>& kids = holder->children();
  // Without this test `begin() + from` could pass the end. For three children, from 1 gives
  // children 1 and 2, and from 3 gives none.
  if (size_t(from) >= kids.size()) return {};
  return {kids.begin() + from, kids.end()};
}

void SetBool(GameObject* g, const char* param, bool v) {
  if (auto* a = g->GetComponent<engine::Animator>()) a->SetBool(param, v);
}
void SetBoolFrom(int from, const char* param, bool v) {
  for (GameObject* c : ChildrenFrom(Characters(), from)) SetBool(c, param, v);
}
void SetPathsFrom(int from, bool on) {
  for (GameObject* p : ChildrenFrom(PathsRun(), from)) p->SetActive(on);
}

// The follower may sit on the path object itself or below it; the object itself is tried first.
kit::SplineFollower* FollowerOf(GameObject* path) {
  if (auto* f = path->GetComponent<kit::SplineFollower>()) return f;
  return engine::Require(path->GetComponentInChildren<kit::SplineFollower>(true), "path follower");
}
kit::SplineFollower* EscapeFollower(int i) { return FollowerOf(ChildAt(PathsRun(), i)); }

// Indexes the children of the panel's first child: 1 is the message label, 2 the marker that Fail
// switches on. Null for any gap, so callers can skip quietly.
GameObject* WarningPart(const engine::Ref<GameObject>& panel, int index) {
  GameObject* p = panel.get();
  if (!p || p->children().empty()) return nullptr;
  GameObject* box = p->children()[0];
  return size_t(index) < box->children().size() ? box->children()[size_t(index)] : nullptr;
}

}  // namespace

void LevelAIScript::Awake() {
  // The first live component keeps the slot; a later one still runs but is not reachable through
  // `instance`.
  if (!instance.get()) instance = this;
}

void LevelAIScript::Start() {
  const int mission = SatAdd(keys::level_num.get(), 1);
  Player = GameObject::FindWithTag("PlayerCube");
  // A stored level of 4 invokes "Level5". The step is due well before Warn at 0.5 s, so its
  // message is in place when the panel appears.
  Invoke("Level" + std::to_string(mission), 0.01f);
  Invoke("Warn", 0.5f);
}

// Only sets the text and colour; whether the panel is shown is left to Warn.
void LevelAIScript::SetWarning(const char* message) {
  GameObject* label = WarningPart(WarningImage, 1);
  if (auto* text = label ? label->GetComponent<engine::Text>() : nullptr) {
    text->text = message;
    text->color = engine::Color(1, 0, 0, 1);
  }
}

// Both calls begin at index 0, so the main target runs with the others. Steps that treat him
// differently pass 1 to one or both calls.
void LevelAIScript::StartEscape() {
  SetPathsFrom(0, true);
  SetBoolFrom(0, "Run", true);
}

void LevelAIScript::Warn() {
  if (PlayedLevelFacts().warningPanel) Show(WarningImage, true);
}

void LevelAIScript::Fail() {
  // Switched on before the outcome is reported, and even when no manager is found to report to.
  if (GameObject* marker = WarningPart(WarningImage, 2)) marker->SetActive(true);
  if (MissionOutcome* stat = MissionOutcome::OfManager()) stat->FailFun3();
}

void LevelAIScript::Fail2() {
  // Read when the delayed call fires, not when it was scheduled, so a change in between cancels
  // the failure.
  if (GunShared::dummyVar != 0) return;
  if (MissionOutcome* stat = MissionOutcome::OfManager()) stat->FailFun2();
}

// Forms a loop with OffMuzzle1: flashes on for 0.5 s, off for 1 s, so one round takes 1.5 s.
// Neither method has a condition that ends it.
void LevelAIScript::OnMuzzle1() {
  ShowEnemyMuzzles(true);
  Invoke("OffMuzzle1", 0.5f);
}

void LevelAIScript::OffMuzzle1() {
  ShowEnemyMuzzles(false);
  Invoke("OnMuzzle1", 1);
}

// A single 0.25 s flash on the gun named without a number, which ShowEnemyMuzzles does not touch;
// unlike OnMuzzle1 it does not repeat.
void LevelAIScript::OnMuzzle() {
  if (GameObject* gun = GameObject::Find("Enemy Gun"); gun && !gun->children().empty())
    gun->children()[0]->SetActive(true);
  Invoke("OffMuzzle", 0.25f);
}

void LevelAIScript::OffMuzzle() {
  if (GameObject* gun = GameObject::Find("Enemy Gun"); gun && !gun->children().empty())
    gun->children()[0]->SetActive(false);
}

void LevelAIScript::NewFun1() {
  GameObject* target = MainTarget();
  SetBool(target, "Die", true);
  // Child 3 goes on together with the death pose here, in Level6_2 and for the lady in Level34, so
  // these characters need at least four children.
  ChildAt(target, 3)->SetActive(true);
}

// ---- the steps ----

void LevelAIScript::Level1() {}
void LevelAIScript::Level2() {}
void LevelAIScript::Level3() { StartEscape(); }
void LevelAIScript::Level4() { StartEscape(); }

void LevelAIScript::Level5() {
  // A non-zero value skips the whole step, the failure included.
  if (GunShared::dummyVar != 0) return;
  // The muzzle flashes begin at 1 s, so the player sees about a second of firing before the
  // mission fails at 2 s.
  Invoke("Fail", 2);
  Show(FireButton, false);
  CriminalsOpenFire(Player.get(), true);
  Invoke("OnMuzzle1", 1);
  SetWarning("You are Spotted");
}

void LevelAIScript::Level6() {}

void LevelAIScript::Level7() {
  GameObject* target = MainTarget();
  SetBool(target, "Run", false);
  SetBool(target, "Nervous", true);
  // With his path off the target stands still while nervous; Level7_2 sets him running again after
  // 4 s.
  ChildAt(PathsRun(), 0)->SetActive(false);
  Invoke("Level7_2", 4);
}

void LevelAIScript::Level7_2() {
  // If Var1 has changed during the pause, the target is not sent back to running.
  if (GunShared::Var1 != GunShared::NoShot) return;
  GameObject* target = MainTarget();
  SetBool(target, "Nervous", false);
  SetBool(target, "Run", true);
  ChildAt(PathsRun(), 0)->SetActive(true);
}

void LevelAIScript::Level8() { StartEscape(); }

void LevelAIScript::Level9() {
  // Queued before the guard below, so the five-second deadline runs even when the rest of the step
  // is skipped.
  Invoke("Level9_2", 5);
  if (GunShared::dummyVar != 0) return;
  CriminalsOpenFire(Player.get(), false);
  // The call above passes false, so no gun is raised by count; only guns 2 and 3 are raised, by
  // number.
  RaiseGun(3);
  RaiseGun(2);
  Invoke("OnMuzzle1", 1);
  SetWarning("You are Spotted");
}

void LevelAIScript::Level9_2() {
  // Unless the last enemy is dead by now, the failure comes 0.5 s later, 5.5 s after Level9 ran.
  if (GunShared::Var1 == GunShared::LastEnemyKilled) return;
  Invoke("Fail", 0.5f);
  Show(FireButton, false);
}

void LevelAIScript::Level10() { SetPathsFrom(0, true); }

void LevelAIScript::Level11() {
  // Only the speed changes; this step does not switch the path on.
  EscapeFollower(0)->speed = 15;
  SetWarning(kAware);
}

void LevelAIScript::Level12() {
  SetPathsFrom(0, true);
  for (GameObject* c : ChildrenFrom(Characters(), 0))
    if (auto* a = c->GetComponent<engine::Animator>()) {
      // Enabled before the parameter is set, which the shared SetBool helper does not do.
      a->set_enabled(true);
      a->SetBool("Run", true);
    }
  SetWarning(kAware);
}

// The turn-back: the three runners stop, are put at their path's end so that the bounce turns
// their followers round, and are then put back where they stood, facing the other way, to run
// back to where their paths start.
void LevelAIScript::Level13() {
  SetPathsFrom(0, false);
  GameObject* people = Characters();
  // Four characters are needed here but only three followers below; with fewer than four the step
  // ends with the paths already off.
  for (int i = 0; i < 4; ++i) {
    GameObject* c = ChildAt(people, i);
    SetBool(c, "Nervous", true);
    SetBool(c, "Rifle Run", false);
  }
  // Saved now because Level13_2 overwrites the positions with 1; Level13_3 puts these values back.
  Dis1 = EscapeFollower(0)->position();
  Dis2 = EscapeFollower(1)->position();
  Dis3 = EscapeFollower(2)->position();
  Invoke("Level13_2", 0.1f);
  if (GameObject* cubes = GameObject::Find("Fail Cubes")) {
    std::vector<GameObject*> firstTwo = ChildrenFrom(cubes, 0);
    // Guarded so that it only shrinks the list: resizing a shorter one would add null pointers for
    // the loop below to use.
    if (firstTwo.size() > 2) firstTwo.resize(2);
    for (GameObject* c : firstTwo) c->SetActive(true);
  }
}

void LevelAIScript::Level13_2() {
  for (int i = 0; i < 3; ++i) {
    kit::SplineFollower* f = EscapeFollower(i);
    // A runner saved at 0.6 is moved to 1, turns round there under PingPong, and is put back at
    // 0.6 by Level13_3 to run down toward 0.
    f->set_position(1);
    f->endBehaviour = kit::EndBehaviour::PingPong;
  }
  // Queued before the guard, so the positions are restored even when the last enemy is dead; the
  // guard only keeps the paths and the running from starting again.
  Invoke("Level13_3", 0.1f);
  if (GunShared::Var1 == GunShared::LastEnemyKilled) return;
  SetPathsFrom(0, true);
  SetBoolFrom(0, "Nervous", false);
  SetBoolFrom(0, "Rifle Run", true);
}

void LevelAIScript::Level13_3() {
  const float back[3] = {Dis1, Dis2, Dis3};
  for (int i = 0; i < 3; ++i) {
    kit::SplineFollower* f = EscapeFollower(i);
    f->set_position(back[i]);
    // Turns each runner half round about the vertical axis to face the way he now moves.
    f->rotationOffset = engine::Vec3(0, 180, 0);
    // Replaces the PingPong set for the turn, so the runners stay at the start of the path and do
    // not bounce back.
    f->endBehaviour = kit::EndBehaviour::Stop;
  }
}

void LevelAIScript::Level14() {
  // The others leave at once, from index 1 on, while the main target spends 1.5 s on the laptop
  // before Level14_2 sends him off.
  SetPathsFrom(1, true);
  SetBool(MainTarget(), "Laptop Close", true);
  Invoke("Level14_2", 1.5f);
  SetBoolFrom(1, "Run", true);
}

void LevelAIScript::Level14_2() {
  if (GameObject* laptop = GameObject::Find("Laptop")) laptop->SetActive(false);
  SetBool(MainTarget(), "Run", true);
  // Keeps a target killed during those 1.5 s from being carried along his path.
  if (GunShared::Var1 != GunShared::TargetKilled) ChildAt(PathsRun(), 0)->SetActive(true);
}

void LevelAIScript::Level15() { StartEscape(); }
void LevelAIScript::Level16() { StartEscape(); }
void LevelAIScript::Level17() { SetWarning(kGoingAway); }

void LevelAIScript::Level18() {
  SetPathsFrom(0, true);
  SetBool(MainTarget(), "Nervous", true);
  // Starts at 1 because the main target is nervous instead of running, although his path is
  // switched on with the rest.
  SetBoolFrom(1, "Run", true);
  SetWarning(kAware);
}

void LevelAIScript::Level19() {
  // Switched off so that the nervous main target stays in place while the others flee.
  ChildAt(PathsRun(), 0)->SetActive(false);
  SetBool(MainTarget(), "Nervous", true);
  SetPathsFrom(1, true);
  SetBoolFrom(1, "Run", true);
  SetWarning(kAware);
}

void LevelAIScript::Level20() {
  StartEscape();
  SetWarning(kGoingAway);
}

void LevelAIScript::Level21() {}

void LevelAIScript::Level22() {
  // Path 0 is left as it is, though the character at index 0 also gets "Run" below.
  SetPathsFrom(1, true);
  SetBoolFrom(0, "Run", true);
  SetWarning(kAware);
}

void LevelAIScript::Level23() { StartEscape(); }
void LevelAIScript::Level24() { SetWarning(kAware); }
void LevelAIScript::Level25() { SetWarning(kAware); }
void LevelAIScript::Level26() { SetWarning(kAware); }
void LevelAIScript::Level27() { SetWarning(kAware); }

void LevelAIScript::Level28() {
  // The mission's own script lives in its template; it is reached by its operation's name.
  if (GameObject* layout = GameObject::Find("Level_28(Clone)"))
    if (engine::Component* work = layout->GetComponent("Level28Work"))
      if (const engine::OpInfo* op = work->type()->FindOp("DoAnimation"); op && op->arg == engine::OpInfo::None)
        op->call(work, engine::Value());
  // Set whether or not the operation was found. The operation is called only if it takes no
  // argument, as the value passed to it is empty.
  SetWarning("You Are Spotted");
}

void LevelAIScript::Level29() { SetWarning(kAware); }
void LevelAIScript::Level30() { SetWarning(kAware); }
void LevelAIScript::Level32() { StartEscape(); }
void LevelAIScript::Level33() { StartEscape(); }

void LevelAIScript::Level34() {
  // Two outcomes split on Var1: with NoShot the lady dies and the failure is due in 0.1 s,
  // otherwise the step stops at the return below. Level6_2 is queued in both cases.
  if (GunShared::Var1 == GunShared::NoShot) Invoke("Fail2", 0.1f);
  Show(FireButton, false);
  Invoke("Level6_2", 1);
  if (GunShared::Var1 != GunShared::NoShot) return;
  GameObject* lady = ChildAt(Characters(), 1);
  ChildAt(lady, 3)->SetActive(true);
  SetBool(lady, "Die", true);
  SetWarning("Lady is Killed");
}

// The second half of Level34 in spite of its number: one second later it enables the bullet sound
// and shows the main target's death.
void LevelAIScript::Level6_2() {
  if (GameObject* sound = GameObject::Find("Sound Of Bullet"))
    if (auto* source = sound->GetComponent<engine::AudioSource>()) source->set_enabled(true);
  GameObject* target = MainTarget();
  SetBool(target, "Die", true);
  ChildAt(target, 3)->SetActive(true);
}

void LevelAIScript::Describe(engine::TypeBuilder<LevelAIScript>& t) {
  using C = LevelAIScript;
  // The names given to Invoke as literals are all listed here, as are the numbered steps; when
  // renaming a step, change the method, this string and the Invoke calls together.
  t.field("WarningImage", &C::WarningImage)
      .field("CrackImage", &C::CrackImage)
      .field("Player", &C::Player)
      .field("FireButton", &C::FireButton)
      .field("Dis1", &C::Dis1)
      .field("Dis2", &C::Dis2)
      .field("Dis3", &C::Dis3)
      .static_field("instance", &C::instance)
      .op("Warn", &C::Warn)
      .op("Fail", &C::Fail)
      .op("Fail2", &C::Fail2)
      .op("OnMuzzle1", &C::OnMuzzle1)
      .op("OffMuzzle1", &C::OffMuzzle1)
      .op("OnMuzzle", &C::OnMuzzle)
      .op("OffMuzzle", &C::OffMuzzle)
      .op("NewFun1", &C::NewFun1)
      .op("Level1", &C::Level1)
      .op("Level2", &C::Level2)
      .op("Level3", &C::Level3)
      .op("Level4", &C::Level4)
      .op("Level5", &C::Level5)
      .op("Level6", &C::Level6)
      .op("Level7", &C::Level7)
      .op("Level8", &C::Level8)
      .op("Level9", &C::Level9)
      .op("Level10", &C::Level10)
      .op("Level11", &C::Level11)
      .op("Level12", &C::Level12)
      .op("Level13", &C::Level13)
      .op("Level14", &C::Level14)
      .op("Level15", &C::Level15)
      .op("Level16", &C::Level16)
      .op("Level17", &C::Level17)
      .op("Level18", &C::Level18)
      .op("Level19", &C::Level19)
      .op("Level20", &C::Level20)
      .op("Level21", &C::Level21)
      .op("Level22", &C::Level22)
      .op("Level23", &C::Level23)
      .op("Level24", &C::Level24)
      .op("Level25", &C::Level25)
      .op("Level26", &C::Level26)
      .op("Level27", &C::Level27)
      .op("Level28", &C::Level28)
      .op("Level29", &C::Level29)
      .op("Level30", &C::Level30)
      .op("Level32", &C::Level32)
      .op("Level33", &C::Level33)
      .op("Level34", &C::Level34)
      .op("Level6_2", &C::Level6_2)
      .op("Level7_2", &C::Level7_2)
      .op("Level9_2", &C::Level9_2)
      .op("Level13_2", &C::Level13_2)
      .op("Level13_3", &C::Level13_3)
      .op("Level14_2", &C::Level14_2);
}

ENGINE_REGISTER(LevelAIScript, engine::Behaviour);

}  // namespace game
