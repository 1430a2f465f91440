#pragma once
// Small lookups shared by the scope, the magazine and the input scripts.
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/render/camera.h"
#include "game/base/prefs_keys.h"
#include "game/weapon/gun.h"

namespace game::rifle_view {

// The rifle behaviour on a rifle object (or below it); null without one.
inline Gun* RifleOn(const engine::Ref<engine::GameObject>& obj) {
  engine::GameObject* g = obj.get();
  if (!g) return nullptr;
  if (Gun* r = g->GetComponent<Gun>()) return r;
  return g->GetComponentInChildren<Gun>(true);
}

// The entry of `guns` at the saved rifle index; empty when out of range.
inline engine::Ref<engine::GameObject> ChosenRifle(const std::vector<engine::Ref<engine::GameObject>>& guns) {
  const int i = keys::gun.get();
  if (i < 0 || size_t(i) >= guns.size()) return {};
  return guns[size_t(i)];
}

// Switches the camera of the rifle-model view; a missing view throws like an empty reference.
inline void SetViewCamera(const engine::Ref<engine::GameObject>& view, bool on) {
  if (auto* cam = engine::Require(view.get(), "GunView")->GetComponent<engine::Camera>()) cam->set_enabled(on);
}

}  // namespace game::rifle_view
