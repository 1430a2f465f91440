/*
 * Puts the entry of `Texts` at the stored level number into the text component when the object
 * starts.
 */
#include "game/effects/target_text.h"

#include "engine/core/log.h"
#include "game/base/prefs_keys.h"

namespace game {

void ShowingTargerText::Start() {
  const int level = keys::level_num.get();
  engine::Text* text = TargetText.get();
  if (!text) return;
  // With 37 entries level 36 is the last accepted; an empty list rejects every level, leaving the
  // text unchanged.
  if (level < 0 || level >= int(Texts.size())) {
    engine::LogWarning("ShowingTargerText: no target line for level " + std::to_string(level));
    return;
  }
  text->text = Texts[size_t(level)];
}

void ShowingTargerText::Describe(engine::TypeBuilder<ShowingTargerText>& t) {
  t.field("TargetText", &ShowingTargerText::TargetText).field("Texts", &ShowingTargerText::Texts);
}

ENGINE_REGISTER(ShowingTargerText, engine::Behaviour);

}  // namespace game
