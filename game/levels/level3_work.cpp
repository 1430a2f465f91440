/*
 * A chain of timed steps stages a bag changing hands. Update waits until DogPath is off and starts
 * the chain once; after that each step schedules the next with Invoke, under the names registered
 * in Describe. The player may shoot during the delays, so the steps that move the carrier on look
 * at GunShared::Var1 again and go no further once it has left NoShot.
 */
#include "game/levels/level3_work.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "game/base/show.h"
#include "game/base/verdict.h"
#include "game/core/enemy_counter.h"
#include "game/core/results.h"
#include "game/levels/staging.h"

namespace game {

namespace {

void AudioOn(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.get())
    if (auto* audio = o->GetComponent<engine::AudioSource>()) audio->set_enabled(on);
}

template <class C>
void Switch(engine::GameObject* g, bool on) {
  if (C* c = g->GetComponent<C>()) c->set_enabled(on);
}

}  // namespace

void Level3Work::Start() { SetParam(Dog, "Run", true); }

void Level3Work::Update() {
  // DogBarkingOff switches DogPath on again, so the path can end a second time; `flag` keeps that
  // from restarting the chain.
  if (!DogPath.get() || PathOn(DogPath) || !flag) return;
  flag = false;
  DoWork();
}

void Level3Work::DoWork() {
  if (!Dog.get()) return;
  AudioOn(Dog, true);
  SetParam(Dog, "Barking", true);
  Show(DogsBag, false);
  Show(RealBag, true);
  // The carrier sets off after 2 s and the barking ends after 4 s, so the two overlap.
  if (GunShared::Var1 == GunShared::NoShot && !PathOn(RealTargetPath)) Invoke("StartWalking", 2);
  Invoke("DogBarkingOff", 4);
}

void Level3Work::DogBarkingOff() {
  if (!Dog.get()) return;
  Show(DogPath, true);
  SetParam(Dog, "Barking", false);
  AudioOn(Dog, false);
}

void Level3Work::StartWalking() {
  // Two seconds have passed since DoWork tested the same conditions, so both are tested again.
  if (GunShared::Var1 != GunShared::NoShot || PathOn(RealTargetPath)) return;
  Show(RealTargetPath, true);
  SetParam(RealTarget, "Walk", true);
  if (engine::GameObject* helper = engine::GameObject::Find("5Ch")) {
    SetParam(helper, "Walk", true);
    // Indices count from 0, so this is the holder's sixth child.
    if (engine::GameObject* path = ChildOf("Paths Run", 5)) path->SetActive(true);
  }
  Invoke("DoWork1", 4.5f);
}

void Level3Work::DoWork1() {
  Show(RealTargetPath, false);
  if (engine::GameObject* target = RealTarget.get()) {
    SetParam(RealTarget, "Pick", true);
    SetParam(RealTarget, "Walk", false);
    Switch<engine::BoxCollider>(target, true);
    // Goes off as DecreaseCounter goes on, so that the carrier stops being an innocent when he
    // starts to count as an enemy.
    Switch<FailDueToInnocentKill>(target, false);
    Switch<DecreaseCounter>(target, true);
    target->set_tag("floor");
  }
  // The carrier has become a target even if a shot was fired meanwhile; only the rest of his walk
  // is dropped.
  if (GunShared::Var1 != GunShared::NoShot) return;
  // Though queued first, DoWork2 runs last: the bags are swapped at 2 s, and he walks on at 3 s.
  Invoke("DoWork2", 3);
  Invoke("RealBagOn", 2);
}

void Level3Work::RealBagOn() {
  if (GunShared::Var1 != GunShared::NoShot) return;
  Show(RealBag, false);
  Show(RealBag2, true);
}

void Level3Work::DoWork2() {
  if (GunShared::Var1 != GunShared::NoShot) return;
  Show(RealTargetPath, true);
  SetParam(RealTarget, "Walk", true);
  SetParam(RealTarget, "Pick", false);
}

void Level3Work::Describe(engine::TypeBuilder<Level3Work>& t) {
  using L = Level3Work;
  t.field("Dog", &L::Dog)
      .field("DogPath", &L::DogPath)
      .field("DogsBag", &L::DogsBag)
      .field("RealBag", &L::RealBag)
      .field("RealBag2", &L::RealBag2)
      .field("RealTarget", &L::RealTarget)
      .field("RealTargetPath", &L::RealTargetPath)
      .field("flag", &L::flag)
      .op("DoWork", &L::DoWork)
      .op("DogBarkingOff", &L::DogBarkingOff)
      .op("StartWalking", &L::StartWalking)
      .op("DoWork1", &L::DoWork1)
      .op("RealBagOn", &L::RealBagOn)
      .op("DoWork2", &L::DoWork2);
}

ENGINE_REGISTER(Level3Work, engine::Behaviour);

}  // namespace game
