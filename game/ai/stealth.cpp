/*
 * Runs a three-state meter from two flags: refilling (temp), full and waiting (temp_1 alone) and
 * draining (both false). Update reads the key, then drains or refills the image's fill amount and
 * sets the time scale and breath target to match.
 */
#include "game/ai/stealth.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "game/base/level_facts.h"
#include "game/base/prefs_keys.h"
#include "game/weapon/gun.h"
#include "kit/touch/touch_input.h"

namespace game {

void Stealth_recovery::Start() {
  temp = true;
  if (engine::GameObject* player = engine::GameObject::FindWithTag("Player"))
    fps = player->GetComponent<kit::FPSController>();
}

void Stealth_recovery::Update() {
  engine::GameObject* meterObject = stealth.get();
  engine::Image* meter = meterObject ? meterObject->GetComponent<engine::Image>() : nullptr;
  if (!meter) return;
  auto breath = [this](float target) {
    if (kit::FPSController* c = fps.get()) c->breathHolderValtarget = target;
  };
  const float dt = engine::Time::deltaTime();
  float fill = meter->fillAmount();

  bool held = false;
  try {
    held = kit::TouchInput::GetKey("P");
  } catch (const std::invalid_argument&) {
  }
  // A press counts only at a full meter. Once started, the drain runs on even if the key is
  // released.
  if (held && fill >= 1) temp = temp_1 = false;

  if (!temp && !temp_1) {
    const bool firstMission = PlayedLevelFacts().guidedTutorial && keys::Tutorial.get() == 0;
    // A full meter normally lasts about 3.3 s of frame time (0.99 / 0.3); the first-mission step
    // would need over three million frames.
    fill = std::max(0.f, fill - (firstMission ? kFirstMissionDrainPerFrame : kDrainPerSecond * dt));
    meter->set_fillAmount(fill);
    if (Gun::Active) engine::Time::timeScale = 0.5f;
    breath(0);
    if (fill > 0.01f) return;
    engine::Time::timeScale = 1;
    breath(1);
    // Falls through, so the refill begins in this same frame.
    temp = true;
  }
  if (temp) {
    fill = std::min(1.f, fill + kRefillPerSecond * dt);
    meter->set_fillAmount(fill);
    breath(1);
    engine::Time::timeScale = 1;
    if (fill >= 1) {
      temp = false;
      temp_1 = true;
    }
  }
}

void Stealth_recovery::Describe(engine::TypeBuilder<Stealth_recovery>& t) {
  t.field("stealth", &Stealth_recovery::stealth)
      .field("fps", &Stealth_recovery::fps)
      .field("temp", &Stealth_recovery::temp)
      .field("temp_1", &Stealth_recovery::temp_1);
}

ENGINE_REGISTER(Stealth_recovery, engine::Behaviour);

}  // namespace game
