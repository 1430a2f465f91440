/*
 * One call at start hands the configured parameter name to SetParam, which does nothing when the
 * object has no animator.
 */
#include "game/levels/on_animatoion_on_start_of_animator.h"

#include "game/levels/staging.h"

namespace game {

void onAnimatoionOnStartOfAnimator::Start() { SetParam(gameObject(), NameOfAnim, true); }

void onAnimatoionOnStartOfAnimator::Describe(engine::TypeBuilder<onAnimatoionOnStartOfAnimator>& t) {
  t.field("NameOfAnim", &onAnimatoionOnStartOfAnimator::NameOfAnim);
}

ENGINE_REGISTER(onAnimatoionOnStartOfAnimator, engine::Behaviour);

}  // namespace game
