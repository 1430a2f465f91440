/*
 * Start schedules the release by name. Without the `true` passed to SetParent, the old local
 * position would be taken as a world position and the object would jump.
 */
#include "game/levels/setting_parent_null.h"

#include "engine/core/transform.h"

namespace game {

void SettingParentNull::Start() { Invoke("SetParentNull", Time); }

void SettingParentNull::SetParentNull() { transform()->SetParent(nullptr, true); }

void SettingParentNull::Describe(engine::TypeBuilder<SettingParentNull>& t) {
  t.field("Time", &SettingParentNull::Time).op("SetParentNull", &SettingParentNull::SetParentNull);
}

ENGINE_REGISTER(SettingParentNull, engine::Behaviour);

}  // namespace game
