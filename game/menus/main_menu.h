#pragma once
// The menu scene's controller on "MenuManager": switches the menu's panels, keeps the coin texts
// current, runs the first-run welcome gift, pays the menu's rewarded videos, keeps the music
// volume and places the menu's ads.
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/base/rewarded.h"

namespace game {

class MainMenu : public engine::Behaviour, public RewardedVideoScreen {
 public:
  using GameObjectRef = engine::Ref<engine::GameObject>;

  // Panels and controls of the scene.
  GameObjectRef MainPanel, GunSelection1, LevelSelection, GunUpgradation, Top_Bar, Top_BarButton, Guns;
  GameObjectRef ClickSound;  // template: a copy plays the click once
  GameObjectRef SettingPanel, QuitPanel, ShopPanel, MorePanel, RecommendPanel, SorryPanel;
  engine::Ref<engine::AudioSource> MusicOfMenu, SoundAudioSource;
  engine::Ref<engine::Slider> MusicSlider, SoundSlider;
  engine::Ref<engine::Text> musicslidertxt, soundSlidertxt, MenuScore, TopBarScore;
  GameObjectRef RewardPanel;
  GameObjectRef CoinAnimation;  // the coin burst; children 0..9 appear one by one
  GameObjectRef getRewrdPopup, getrewardPanel, getRewrdPopup1, RewardGun, WatchVideoBtn1;
  GameObjectRef Noadpannel, recpannel;
  engine::Ref<engine::Button> shopbtn;
  GameObjectRef Shop1;
  GameObjectRef TutorialBg, TutorialBg_Levels, Arrowanim, Arrowtutorial, Ltopbar, Guntutorial, gunupgradebtn, gunarrows;

  // State.
  static inline engine::Ref<MainMenu> Instance;
  std::string BackString;
  int Ads_Counter = 0;
  int CoinNumber = 0;
  int myCount = 0;

  static constexpr int kWelcomeCoins = 10000;
  static constexpr int kVideoCoins = 500;

  void Start() override;
  void Update() override;

  void ShowAds();
  void UpdateCoin();

  // Navigation.
  void Play();
  void StartGame();
  void Back();
  void BackNormalPose();
  void ShowLevelSelection();

  // Panels.
  void OpenSettings();
  void CloseSettings();
  void OpenShop();
  void CloseShop();
  void GetCoinsPlus();
  void OpenQuit();
  void CloseQuit();
  void YesQuit();
  void QuitDelay();
  void OpenMore();
  void CloseMore();
  void GetItNow();
  void checkGun();
  void achayrr();

  // Links.
  void MoreYes();
  void RateUS();
  void MoreApps();
  void PrivacyPolicy();
  void OpenLink(std::string link);

  // Ads and rewards.
  void ShowInterAd();
  void ShowInterAd3();
  void ShowInterForRectPannels();
  void RewardedVideoClick();
  void UnlockMainMenuGun();
  void AfterRewardedComplete();
  void AfterGunReward();
  // Coins (4) are this menu's; a rifle (6) is while the main panel shows. Without a video the
  // menu shows its notice.
  bool RewardedVideoPaid(int option) override;
  void RewardedVideoMissing(int option) override;
  void HideGetRewardPopup();
  void HideGetRewardPopup1();

  // The first-run gift.
  void RewardPanelClose();
  void DoAnimation();
  void RewardPanelClose2();

  // Volume sliders.
  void MusicSliderValueChange();
  void SoundSliderValueChange();

  static void Describe(engine::TypeBuilder<MainMenu>& t);

 private:
  void PlayClickSound();
  void UpdatePanels();
  std::string lastPanelError_;  // the per-frame panel error last printed, printed once
};

// Removes its object once the object's sound source has finished (the click sound's copies).
class RemoveWhenSilent : public engine::Behaviour {
 public:
  void Update() override;

  static void Describe(engine::TypeBuilder<RemoveWhenSilent>& t);
};

}  // namespace game
