/*
 * Start reads the saved level number and copies the matching marker's position and angles to the
 * player, once.
 */
#include "game/levels/set_position_of_player.h"

#include "game/base/prefs_keys.h"

namespace game {

void SetPositionOfPlayer::Start() {
  const int level = keys::level_num.get();
  engine::GameObject* who = player.get();
  // The sign is tested before the cast, because -1 as size_t would become a huge number.
  if (!who || level < 0 || size_t(level) >= LevelPositions.size()) return;
  engine::Transform* place = LevelPositions[size_t(level)].get();
  if (!place) return;
  who->transform()->set_position(place->position());
  who->transform()->set_eulerAngles(place->eulerAngles());
}

void SetPositionOfPlayer::Describe(engine::TypeBuilder<SetPositionOfPlayer>& t) {
  t.field("LevelPositions", &SetPositionOfPlayer::LevelPositions).field("player", &SetPositionOfPlayer::player);
}

ENGINE_REGISTER(SetPositionOfPlayer, engine::Behaviour);

}  // namespace game
