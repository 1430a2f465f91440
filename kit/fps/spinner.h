#pragma once
// Turns its object about its own axes at a fixed angular speed, every frame while enabled.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace kit {

class Spinner : public engine::Behaviour {
 public:
  engine::Vec3 speed{0, 0, 720};  // degrees per second about local x, y, z
  bool unscaledTime = false;      // turn by real time, unaffected by slow motion

  void Update() override;

  static void Describe(engine::TypeBuilder<Spinner>& t);
};

}  // namespace kit
