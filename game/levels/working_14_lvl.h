#pragma once
// A mission clock without a display: `leveltime` s after start the target is lost unless the
// player has fired a decisive shot.
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game {

class Working_14Lvl : public engine::Behaviour {
 public:
  float leveltime = 0;

  void Start() override;
  void DoFail();

  static void Describe(engine::TypeBuilder<Working_14Lvl>& t);
};

}  // namespace game
