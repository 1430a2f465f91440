/*
 * Restores a body's materials and publishes the component that does it. Start stores this object
 * in the shared `instance`, MyFun rewrites the materials, and the table makes both reachable by
 * name.
 */
#include "game/ballistics/on_blood.h"

namespace game {

void OnBlood::Start() { instance = engine::Ref<OnBlood>(this); }

void OnBlood::MyFun() {
  for (const engine::MaterialRef& m : tranparentObject) {
    if (!m) continue;
    engine::Color c = m->color;
    // Only alpha changes; red, green and blue go back as they were read.
    c.a = 1;
    m->color = c;
  }
  // Checked again because the list may be empty or its first entry null.
  if (!tranparentObject.empty() && tranparentObject.front()) tranparentObject.front()->SetFloat("_DissolveAmount", 0);
}

void OnBlood::Describe(engine::TypeBuilder<OnBlood>& t) {
  t.field("Time", &OnBlood::Time)
      .field("blood", &OnBlood::blood)
      .field("Skull1", &OnBlood::Skull1)
      .field("tranparentObject", &OnBlood::tranparentObject)
      .field("dissolveMaterial", &OnBlood::dissolveMaterial)
      .field("tweener", &OnBlood::tweener)
      .field("targetValue", &OnBlood::targetValue)
      .field("currentValue", &OnBlood::currentValue)
      .op("MyFun", &OnBlood::MyFun)
      .static_field("instance", &OnBlood::instance);
}

ENGINE_REGISTER(OnBlood, engine::Behaviour);

}  // namespace game
