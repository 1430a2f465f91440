#pragma once
// Whether a bullet the player fired is still flying: a live clone ("<template>(Clone)") of one of
// the bullet templates of the scene's rifles, the visible bullet of a plain shot or the bullet
// camera's bullet of a killing one. Scripts that must not judge the player while his shot is on
// its way (a health drain, a last-moment escape) ask this.
namespace game {

bool PlayerBulletInFlight();

}  // namespace game
