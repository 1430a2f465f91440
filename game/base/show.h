#pragma once
// Showing and hiding the objects a script holds, quietly doing nothing for an empty reference.
#include <string>

#include "engine/core/gameobject.h"
#include "engine/ui/text.h"

namespace game {

inline void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (engine::GameObject* g = go.get()) g->SetActive(on);
}

// Active in the hierarchy: shown and all of its parents too.
inline bool Showing(const engine::Ref<engine::GameObject>& go) {
  engine::GameObject* g = go.get();
  return g && g->activeInHierarchy();
}

inline void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (engine::Text* text = t.get()) text->text = s;
}

}  // namespace game
