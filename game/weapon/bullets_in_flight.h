#pragma once
// Whether a bullet the player fired is still flying: a live clone ("<template>(Clone)") of the
// bullet template of one of the scene's rifles. Scripts that must not judge the player while his
// shot is on its way (a health drain, a last-moment escape) ask this.
namespace game {

bool PlayerBulletInFlight();

}  // namespace game
