/*
 * The search runs as a coroutine that gives up the frame after each failed look. It has no time
 * limit, so without such an object it keeps waiting.
 */
#include "game/levels/sample.h"

#include "engine/core/log.h"

namespace game {

void sample::Start() { StartCoroutine(FindTrigger(), "FindTrigger"); }

engine::Routine sample::FindTrigger() {
  engine::GameObject* found = nullptr;
  while (!(found = engine::GameObject::Find("Trigger"))) co_await engine::NextFrame{};
  engine::Log("finded");
  ta = found;
  found->set_tag("Player");
}

void sample::Describe(engine::TypeBuilder<sample>& t) {
  t.field("ta", &sample::ta).op("FindTrigger", &sample::FindTrigger);
}

ENGINE_REGISTER(sample, engine::Behaviour);

}  // namespace game
