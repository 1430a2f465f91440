/*
 * Each frame turns the object in its own space by speed times the chosen frame time, so the
 * turning rate does not depend on frame rate.
 */
#include "kit/fps/spinner.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace kit {

void Spinner::Update() {
  float dt = unscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
  transform()->Rotate(speed * dt, engine::Space::Self);
}

void Spinner::Describe(engine::TypeBuilder<Spinner>& t) {
  t.field("speed", &Spinner::speed).field("unscaledTime", &Spinner::unscaledTime);
}

ENGINE_REGISTER(Spinner, engine::Behaviour);

}  // namespace kit
