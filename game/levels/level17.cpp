/*
 * Plays a chain of steps in which each one schedules the next: Start halts the car, DoorOpen
 * follows at 1.5 s, MyFun at 4.5 s and MyFun1 at 7.5 s. A figure changes place by hiding one
 * object and showing another, so the two objects of a pair must be swapped in the same step.
 */
#include "game/levels/level17.h"

#include "game/ai/rotate_tyre.h"
#include "game/base/show.h"
#include "kit/tween/tween_components.h"

namespace game {

void Level17::Start() {
  Show(Smoke, true);
  Show(RedImage, false);
  if (engine::GameObject* tyres = Tyre.get()) {
    const auto& wheels = tyres->children();
    // The kTyres bound leaves any children after the fourth alone, and the size bound covers a
    // Tyre object with fewer than four.
    for (size_t i = 0; i < wheels.size() && i < size_t(kTyres); ++i)
      if (auto* spin = wheels[i]->GetComponent<RotateTyre>()) spin->set_enabled(false);
  }
  Show(Path, false);
  Invoke("DoorOpen", 1.5f);
}

void Level17::DoorOpen() {
  if (engine::GameObject* door = Door.get())
    if (auto* swing = door->GetComponent<kit::TweenRotation>()) swing->set_enabled(true);
  Show(Target1, true);
  Invoke("MyFun", 3);
}

void Level17::MyFun() {
  Show(Target1, false);
  Show(Target1_2, true);
  Show(Target2, true);
  Invoke("MyFun1", 3);
}

void Level17::MyFun1() {
  Show(Target2, false);
  Show(Target2_2, true);
}

void Level17::Describe(engine::TypeBuilder<Level17>& t) {
  using L = Level17;
  t.field("Smoke", &L::Smoke)
      .field("Tyre", &L::Tyre)
      .field("Target1", &L::Target1)
      .field("Target2", &L::Target2)
      .field("Target1_2", &L::Target1_2)
      .field("Target2_2", &L::Target2_2)
      .field("Door", &L::Door)
      .field("Path", &L::Path)
      .field("RedImage", &L::RedImage)
      .op("DoorOpen", &L::DoorOpen)
      .op("MyFun", &L::MyFun)
      .op("MyFun1", &L::MyFun1);
}

ENGINE_REGISTER(Level17, engine::Behaviour);

}  // namespace game
