#include "game/levels/level25_work.h"

#include "game/levels/staging.h"

namespace game {

void Level25Work::Start() {
  Scr = MissionTally::OfManager();
  Invoke("SetFlag", 2);
}

void Level25Work::Update() {
  if (TallyReached(Scr, flag, 1)) Invoke("DoAnimation", 1);
}

void Level25Work::SetFlag() { flag = true; }

// Once per one of the two still standing; the indices of "Characters" count the living, so with
// one of the two gone they are the people after him.
void Level25Work::DoAnimation() {
  for (const engine::Ref<engine::GameObject>* who : {&BodyGuard, &ManWithJacket}) {
    if (!who->get()) continue;
    SetParam(*who, "Nervous", true);
    if (engine::GameObject* paths = engine::GameObject::Find("Paths Run"))
      for (engine::GameObject* path : paths->children()) path->SetActive(true);
    for (size_t i = 1; i <= 3; ++i) SetParam(ChildOf("Characters", i), "Run", true);
  }
}

void Level25Work::Describe(engine::TypeBuilder<Level25Work>& t) {
  using L = Level25Work;
  t.field("BodyGuard", &L::BodyGuard)
      .field("ManWithJacket", &L::ManWithJacket)
      .field("Scr", &L::Scr)
      .field("flag", &L::flag)
      .op("SetFlag", &L::SetFlag)
      .op("DoAnimation", &L::DoAnimation);
}

ENGINE_REGISTER(Level25Work, engine::Behaviour);

}  // namespace game
