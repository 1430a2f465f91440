/*
 * Ties the rectangle ad to the component's enabling and disabling, keeping no state.
 */
#include "game/ai/comp.h"

#include "game/ads/ad_calls.h"

namespace game {

void comp::OnEnable() { ads::ShowAdmobRect(); }
void comp::OnDisable() { ads::HideAdmobRect(); }

ENGINE_REGISTER(comp, engine::Behaviour);

}  // namespace game
