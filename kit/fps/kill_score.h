#pragma once
// The optional kill-score display: each kill credits a score and the distance of the shot,
// shown for a few seconds on top of the running total.
#include <string>

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace kit {

class KillScoreDisplay : public engine::Behaviour {
 public:
  int total = 0;         // sum of every credit
  int kills = 0;         // number of credits
  int lastScore = 0;
  float lastDistance = 0;
  float showTime = 3.0f;  // seconds the last credit stays on screen
  std::string text;       // what the display shows now; empty when nothing is shown

  void AddScore(int score, float distance);
  void Update() override;

  static void Describe(engine::TypeBuilder<KillScoreDisplay>& t);

 private:
  float shownFor_ = 0;
};

}  // namespace kit
