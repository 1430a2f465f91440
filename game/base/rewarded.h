#pragma once
// A screen that takes what a rewarded video pays. The ad manager tells every live one, by the
// reward kind it was asked for (its `Option`: 4 coins, 5 the doubled mission reward, 6 a
// rifle); each screen decides whether the reward is its own.
namespace game {

class RewardedVideoScreen {
 public:
  virtual ~RewardedVideoScreen() = default;
  // The video was watched to the end; true when this screen paid the reward.
  virtual bool RewardedVideoPaid(int option) = 0;
  // There was no video to show.
  virtual void RewardedVideoMissing(int option) {}
};

}  // namespace game
