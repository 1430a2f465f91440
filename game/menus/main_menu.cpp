/*
 * Drives the main menu as a small state machine over scene panels. Start picks the opening screen,
 * and the button handlers then show or hide panels and leave in BackString the rule that the next
 * Back press follows. Update re-applies a few visibility rules each frame on top of that, so a
 * handler's change to the top bar or shop button lasts only if those rules agree. Progress, coins
 * and unlocks live in the saved keys, and a timer copies the coin total to the texts. Rewarded
 * videos start with an option number and come back through RewardedVideoPaid, which pays only
 * while this object is the registered Instance.
 */
#include "game/menus/main_menu.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/platform/application.h"
#include "engine/platform/settings.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "game/ads/ad_calls.h"
#include "game/core/game_stat.h"
#include "game/base/prefs_keys.h"
#include "game/base/show.h"
#include "game/menus/level_selection.h"
#include "game/weapon/input.h"

namespace game {

namespace {

// The burst has to finish before the gift hides it. Coin 0 shows on the press and coin 9 follows
// after 9 * 0.15 = 1.35 s, inside the 1.5 s of kGiftDelay. Changing the step, the delay or the
// last coin means checking this sum again.
constexpr float kCoinStep = 0.15f;      // between two coins of the burst
constexpr float kGiftDelay = 1.5f;      // from the collect press to the coins
constexpr float kPopupTime = 2.3f;      // the coin video's popup
constexpr float kGunPopupTime = 2.85f;  // the rifle video's popup
// A child index, not a count: children 0 to 9 make ten coins.
constexpr int kLastBurstCoin = 9;
constexpr int kFirstInterstitialAt = 4;  // a counter above 3 asks for an interstitial
// The same numbers go out through SetOption and are compared in RewardedVideoPaid and
// RewardedVideoMissing, so both directions must keep using these constants.
constexpr int kCoinOption = 4;           // reward kinds of the ad manager
constexpr int kGunOption = 6;
constexpr int kKM50 = 2;                 // the rifle index the free video gives

bool Active(const engine::Ref<engine::GameObject>& g) { return Showing(g); }

// Counts an opening of a panel under `key`; every fourth asks for an interstitial.
void CountOpening(const keys::IntKey& key) {
  // The counter is saved under its key, so openings add up across sessions. Counts 1, 2 and 3 pass
  // quietly, 4 asks for the ad and puts the key back to 0.
  if (key.add(1) >= kFirstInterstitialAt) {
    ads::ShowInterstitialAd(0);
    key.set(0);
  }
}

// "F0": the value as a whole percentage.
std::string Percent(float v) { return std::to_string(int(std::lround(v * 100.0f))); }

// The key names a settings entry whose text is opened as the URL, so a link can change without
// touching the handlers.
void OpenSetting(const char* key) { engine::Application::OpenURL(engine::Settings::GetString(key)); }

// Turns an unset reference into an exception that carries the field's name. UpdatePanels relies on
// it to use its panels without null checks, and Update catches and logs the message.
template <class T>
T& Need(const engine::Ref<T>& r, const char* name) {
  if (T* p = r.get()) return *p;
  throw std::runtime_error(std::string("MainMenu: ") + name + " is not set");
}

}  // namespace

// ---- start-up and the per-frame panel rules ----

void MainMenu::Start() {
  Invoke("ShowAds", 2.3f);
  // Done1 is set by AfterGunReward, so once the free rifle has been paid out its offer stays
  // hidden on later starts.
  if (keys::Done1.get() == 1) Show(RewardGun, false);
  keys::AppOpen1st.set(1);
  if (MainMenu* live = Instance.get(); live && live != this) {
    engine::Destroy(gameObject());
    return;  // the copy does nothing more
  }
  Instance = engine::Ref<MainMenu>(this);

  if (keys::FirstTime.get() == 0) {
    Show(RewardPanel, true);
    // A non-zero myCount keeps the Shop1 highlight off in UpdatePanels, so it does not compete
    // with the first-run tutorial on the level screen.
    ++myCount;
    for (const GameObjectRef* g : {&TutorialBg, &TutorialBg_Levels, &Arrowtutorial, &Guntutorial, &gunarrows})
      Show(*g, true);
    for (const GameObjectRef* g : {&Arrowanim, &Ltopbar, &WatchVideoBtn1, &RewardGun, &RecommendPanel}) Show(*g, false);
    if (engine::GameObject* up = gunupgradebtn.get()) {
      up->SetActive(false);
      if (auto* b = up->GetComponent<engine::Button>()) b->set_interactable(false);
      if (auto* img = up->GetComponent<engine::Image>()) img->set_enabled(false);
      if (auto* label = up->GetComponentInChildren<engine::Text>(true)) label->set_enabled(false);
    }
    // Later starts skip this whole block, so the gift panel and the tutorial set-up belong to the
    // first start only.
    keys::FirstTime.set(1);
    // RewardPanelClose shows coin 0 itself, so DoAnimation has to begin with child 1.
    CoinNumber = 1;
  }

  // Both values are global rather than part of this scene, so a muted or paused state left by
  // another scene would otherwise carry on into the menu.
  engine::AudioListener::volume = 1;
  engine::Time::timeScale = 1;

  // DummyStats of 1 opens the menu directly on the level screen. BackString is set to match, so
  // the first Back press there leads to gun selection; on the main panel the empty string means
  // there is no screen to return to.
  if (GameStat::DummyStats == 1) {
    Show(LevelSelection, true);
    Show(Top_Bar, true);
    BackString = "BacktoGuns";
  } else {
    Show(MainPanel, true);
    BackString = "";
  }

  // The slider must take the saved volume first. MusicSliderValueChange reads the slider and
  // writes its value back to the key, so the reverse order would overwrite the saved volume with
  // the slider's initial position.
  if (engine::Slider* s = MusicSlider.get()) s->set_value(keys::MusicValue.get());
  MusicSliderValueChange();

  // Shown at once, then kept up to date: the texts would read 0 until the first refresh.
  UpdateCoin();
  InvokeRepeating("UpdateCoin", 0.2f, 0.2f);

  if (ads::HasAdManager()) {
    ads::HideAdmobRect();
    ads::LogEvent("MainMenu");
  }
}

// A missing reference would throw on each frame, so a message is logged only when it differs from
// the last one. A frame without an error clears the stored text, which lets the same problem be
// logged again if it returns.
void MainMenu::Update() {
  try {
    UpdatePanels();
    lastPanelError_.clear();
  } catch (const std::exception& e) {
    if (lastPanelError_ != e.what()) engine::LogError(e.what());
    lastPanelError_ = e.what();
  }
}

// Applies the visibility rules that depend on which screens are active now, whichever handler
// opened them. A missing reference stops the pass at that point: rules above it have already taken
// effect, those below wait for a later frame.
void MainMenu::UpdatePanels() {
  engine::Button& shop = Need(shopbtn, "shopbtn");
  engine::GameObject& highlight = Need(Shop1, "Shop1");
  if (Need(LevelSelection, "LevelSelection").activeInHierarchy()) {
    shop.set_interactable(false);
    highlight.SetActive(myCount == 0);
  } else {
    shop.set_interactable(true);
    highlight.SetActive(false);
  }
  // The main panel has no top bar unless the shop lies over it. Since this runs each frame,
  // handlers that want the bar must also hide MainPanel or open the shop, as Play and OpenShop do.
  if (Need(MainPanel, "MainPanel").activeInHierarchy() && !Need(ShopPanel, "ShopPanel").activeInHierarchy())
    Need(Top_Bar, "Top_Bar").SetActive(false);
  Need(Top_BarButton, "Top_BarButton").SetActive(!Need(GunUpgradation, "GunUpgradation").activeInHierarchy());
}

void MainMenu::ShowAds() { ads::ShowAdmobBanner(); }

void MainMenu::UpdateCoin() {
  const std::string coins = std::to_string(keys::coins.get());
  SetText(MenuScore, coins);
  SetText(TopBarScore, coins);
}

// Each press gets its own copy, so quick presses can overlap instead of cutting one another off.
// RemoveWhenSilent clears a copy away when its sound ends.
void MainMenu::PlayClickSound() {
  engine::GameObject* tpl = ClickSound.get();
  if (!tpl) return;
  if (engine::GameObject* copy = engine::Instantiate(tpl)) copy->SetActive(true);
}

// ---- navigation ----

void MainMenu::Play() {
  PlayClickSound();
  Show(MainPanel, false);
  Show(GunSelection1, true);
  Show(Guns, true);
  Show(Top_Bar, true);
  BackString = "GunSelection";
}

// Makes the same move as Play but without the click sound, leaves Guns as it was and takes down
// the rectangle ad.
void MainMenu::StartGame() {
  BackString = "GunSelection";
  Show(Top_Bar, true);
  Show(GunSelection1, true);
  Show(MainPanel, false);
  ads::HideAdmobRect();
}

void MainMenu::ShowLevelSelection() {
  Show(GunSelection1, false);
  Show(LevelSelection, true);
  Show(Top_Bar, true);
  BackString = "BacktoGuns";
}

// BackString selects the rule, and an open shop is closed first without leaving the screen beneath
// it. From the level screen, "BacktoGuns" shows gun selection and stores "GunSelection"; the next
// press then shows the main panel. A string that matches no branch only counts the press and plays
// the click.
void MainMenu::Back() {
  ++Ads_Counter;
  PlayClickSound();
  const bool shopOpen = Active(ShopPanel);
  if (BackString.empty()) {
    Show(ShopPanel, false);
    Show(Top_Bar, false);
  } else if (BackString == "GunSelection") {
    if (shopOpen) {
      Show(ShopPanel, false);
    } else {
      Show(MainPanel, true);
      Show(GunSelection1, false);
    }
  } else if (BackString == "BacktoGuns") {
    if (shopOpen) {
      Show(ShopPanel, false);
    } else {
      Show(LevelSelection, false);
      Show(GunSelection1, true);
      BackString = "GunSelection";
    }
  } else if (BackString == "Upgrade") {
    // Here the shop was covering the upgrade screen, so closing it restores that screen and hands
    // the next press to BackNormalPose. With the shop closed this state moves nowhere.
    if (shopOpen) {
      Show(ShopPanel, false);
      Show(GunUpgradation, true);
      Show(Guns, true);
      Show(Top_Bar, true);
      BackString = "GunUpgradation";
    }
  } else if (BackString == "GunUpgradation") {
    BackNormalPose();
  }
}

void MainMenu::BackNormalPose() {
  if (Active(ShopPanel)) {
    Show(ShopPanel, false);
    return;
  }
  // The upgrade screen's browse positions and the catalogue's gun models are reset here too
  // once those screens exist.
  Show(GunUpgradation, false);
  Show(GunSelection1, true);
  BackString = "GunSelection";

  // The panels and BackString are already switched by now, so a missing camera or follow component
  // skips only the view reset, not the navigation.
  engine::Camera* cam = engine::Camera::main();
  MyCameraFollow* follow = cam ? cam->GetComponent<MyCameraFollow>() : nullptr;
  if (!follow) return;
  // Without an object tagged "GUN" the camera keeps its old target and only the offset changes.
  if (engine::GameObject* gun = engine::GameObject::FindWithTag("GUN")) follow->target = engine::Ref<engine::Transform>(gun->transform());
  follow->offset = engine::Vec3{0.05f, 0.13f, -0.6f};
}

// ---- panels ----

void MainMenu::OpenSettings() {
  Show(SettingPanel, true);
  if (ads::HasAdManager()) {
    ads::ShowAdmobRect();
    ads::HideAdmobBanner();
  }
  // Settings and quit count under separate keys, so each panel reaches its own fourth opening.
  CountOpening(keys::Sett);
}

void MainMenu::CloseSettings() {
  Show(SettingPanel, false);
  ads::HideAdmobRect();
}

void MainMenu::OpenShop() {
  ++Ads_Counter;
  Show(ShopPanel, true);
  Show(Top_Bar, true);
}

void MainMenu::GetCoinsPlus() { OpenShop(); }

void MainMenu::CloseShop() {
  Show(ShopPanel, false);
  ads::HideAdmobRect();
}

void MainMenu::OpenQuit() {
  Show(QuitPanel, true);
  CountOpening(keys::Quitt);
  if (ads::HasAdManager()) {
    ads::ShowAdmobRect();
    ads::HideAdmobBanner();
  }
}

void MainMenu::CloseQuit() {
  Show(QuitPanel, false);
  ads::HideAdmobRect();
}

void MainMenu::YesQuit() { Invoke("QuitDelay", 0.1f); }
void MainMenu::QuitDelay() { engine::Application::Quit(); }

void MainMenu::OpenMore() { Show(MorePanel, true); }
void MainMenu::CloseMore() { Show(MorePanel, false); }

// Two Back calls unwind from the upgrade screen through gun selection to the main panel, each
// adding to Ads_Counter and playing a click. The shop is shown last because a Back call made while
// it is open would just close it.
void MainMenu::GetItNow() {
  Back();
  Back();
  Show(SorryPanel, false);
  Show(GunUpgradation, false);
  Show(Guns, false);
  Show(ShopPanel, true);
}

// Prompts for an upgrade only while rifle 0 is equipped, its first scope key is still 0 and
// level_complete is at least 2. The level screen's back button is locked along with it, so the
// player cannot simply step away from the prompt.
void MainMenu::checkGun() {
  if (keys::gun.get() != 0 || keys::GunScope1.get() != 0 || keys::level_complete.get() < 2) return;
  if (MyLevelSelection* levels = MyLevelSelection::Instance.get())
    if (engine::Button* back = levels->backon.get()) back->set_interactable(false);
  Show(recpannel, true);
}

void MainMenu::achayrr() { keys::FirstTimeha.set(1); }

// ---- links ----

void MainMenu::MoreYes() {
  OpenSetting("links.developer_page");
  Show(MorePanel, false);
}
void MainMenu::RateUS() { OpenSetting("links.store_page"); }
void MainMenu::MoreApps() { OpenSetting("links.store_page_second"); }
void MainMenu::PrivacyPolicy() { OpenSetting("links.privacy_policy"); }
void MainMenu::OpenLink(std::string link) { engine::Application::OpenURL(link); }

// ---- ads and rewards ----

void MainMenu::ShowInterAd() { ads::ShowInterstitialAd(0); }
void MainMenu::ShowInterAd3() { ads::ShowInterstitialAd(0); }

void MainMenu::ShowInterForRectPannels() {
  ads::ShowAdmobRect();
  ads::HideAdmobBanner();
  ads::ShowInterstitialAd(0);
}

void MainMenu::RewardedVideoClick() {
  // The option is set before the video starts, because it decides which reward the finished video
  // pays.
  ads::SetOption(kCoinOption);
  ads::ShowRewardedVideoAd();
}

void MainMenu::UnlockMainMenuGun() {
  ads::SetOption(kGunOption);
  ads::ShowRewardedVideoAd();
}

void MainMenu::AfterRewardedComplete() {
  keys::coins.add(kVideoCoins);
  // Refreshes the texts at once instead of leaving the old total up until the next 0.2 s tick.
  UpdateCoin();
  Show(getRewrdPopup, true);
  Show(getrewardPanel, false);
  Invoke("HideGetRewardPopup", kPopupTime);
}

void MainMenu::AfterGunReward() {
  Show(getRewrdPopup1, true);
  Invoke("HideGetRewardPopup1", kGunPopupTime);
  // Ownership, the used-up offer, the equipped rifle and its highlighted tile are separate keys.
  // They are written together so that the gun screens and the next Start agree on the rifle.
  keys::KM50.set(1);
  keys::Done1.set(1);
  keys::gun.set(kKM50);
  keys::GunCurrentSprite.set(kKM50);
  Show(RewardGun, false);
}

// Returns true only when this menu has paid the reward. A false result means nothing was granted
// here: another instance is registered, the option is not one of the menu's, or a rifle video
// ended while the main panel was hidden.
bool MainMenu::RewardedVideoPaid(int option) {
  if (Instance.get() != this) return false;
  if (option == kCoinOption) AfterRewardedComplete();
  else if (option == kGunOption && Showing(MainPanel)) AfterGunReward();
  else return false;
  return true;
}

void MainMenu::RewardedVideoMissing(int option) {
  if (Instance.get() == this && (option == kCoinOption || option == kGunOption)) Show(Noadpannel, true);
}

void MainMenu::HideGetRewardPopup() { Show(getRewrdPopup, false); }
void MainMenu::HideGetRewardPopup1() { Show(getRewrdPopup1, false); }

// ---- the first-run gift ----

void MainMenu::RewardPanelClose() {
  Invoke("RewardPanelClose2", kGiftDelay);
  if (engine::GameObject* burst = CoinAnimation.get(); burst && burst->transform()->childCount() > 0)
    burst->transform()->GetChild(0)->gameObject()->SetActive(true);
  Invoke("DoAnimation", kCoinStep);
}

// Shows child CoinNumber and books itself again until that index is 9, which is shown without a
// further call. A burst with fewer children still runs through the remaining steps but shows
// nothing for them.
void MainMenu::DoAnimation() {
  if (engine::GameObject* burst = CoinAnimation.get(); burst && CoinNumber < burst->transform()->childCount())
    burst->transform()->GetChild(CoinNumber)->gameObject()->SetActive(true);
  if (CoinNumber < kLastBurstCoin) {
    ++CoinNumber;
    Invoke("DoAnimation", kCoinStep);
  }
}

// The coin texts are not refreshed here; UpdateCoin's repeating timer picks up the new total
// within about 0.2 s.
void MainMenu::RewardPanelClose2() {
  keys::coins.add(kWelcomeCoins);
  Show(RewardPanel, false);
  Show(CoinAnimation, false);
}

// ---- volume sliders ----

void MainMenu::MusicSliderValueChange() {
  engine::Slider* s = MusicSlider.get();
  if (!s) return;
  const float v = s->value();
  if (engine::AudioSource* music = MusicOfMenu.get()) music->volume = v;
  SetText(musicslidertxt, Percent(v));
  keys::MusicValue.set(v);
}

void MainMenu::SoundSliderValueChange() {
  engine::Slider* s = SoundSlider.get();
  if (!s) return;
  const float v = s->value();
  if (engine::AudioSource* sound = SoundAudioSource.get()) sound->volume = v;
  SetText(soundSlidertxt, Percent(v));
}

// Registers fields and methods under string names. The names handed to Invoke and InvokeRepeating
// above, such as "DoAnimation" and "UpdateCoin", are spelled exactly as the ops here, so a rename
// has to change both places.
void MainMenu::Describe(engine::TypeBuilder<MainMenu>& t) {
  using C = MainMenu;
  t.field("MainPanel", &C::MainPanel)
      .field("GunSelection1", &C::GunSelection1)
      .field("LevelSelection", &C::LevelSelection)
      .field("GunUpgradation", &C::GunUpgradation)
      .field("Top_Bar", &C::Top_Bar)
      .field("Top_BarButton", &C::Top_BarButton)
      .field("Guns", &C::Guns)
      .field("ClickSound", &C::ClickSound)
      .field("SettingPanel", &C::SettingPanel)
      .field("QuitPanel", &C::QuitPanel)
      .field("ShopPanel", &C::ShopPanel)
      .field("MorePanel", &C::MorePanel)
      .field("RecommendPanel", &C::RecommendPanel)
      .field("SorryPanel", &C::SorryPanel)
      .field("MusicOfMenu", &C::MusicOfMenu)
      .field("SoundAudioSource", &C::SoundAudioSource)
      .field("MusicSlider", &C::MusicSlider)
      .field("SoundSlider", &C::SoundSlider)
      .field("musicslidertxt", &C::musicslidertxt)
      .field("soundSlidertxt", &C::soundSlidertxt)
      .field("MenuScore", &C::MenuScore)
      .field("TopBarScore", &C::TopBarScore)
      .field("RewardPanel", &C::RewardPanel)
      .field("CoinAnimation", &C::CoinAnimation)
      .field("getRewrdPopup", &C::getRewrdPopup)
      .field("getrewardPanel", &C::getrewardPanel)
      .field("getRewrdPopup1", &C::getRewrdPopup1)
      .field("RewardGun", &C::RewardGun)
      .field("WatchVideoBtn1", &C::WatchVideoBtn1)
      .field("Noadpannel", &C::Noadpannel)
      .field("recpannel", &C::recpannel)
      .field("shopbtn", &C::shopbtn)
      .field("Shop1", &C::Shop1)
      .field("TutorialBg", &C::TutorialBg)
      .field("TutorialBg_Levels", &C::TutorialBg_Levels)
      .field("Arrowanim", &C::Arrowanim)
      .field("Arrowtutorial", &C::Arrowtutorial)
      .field("Ltopbar", &C::Ltopbar)
      .field("Guntutorial", &C::Guntutorial)
      .field("gunupgradebtn", &C::gunupgradebtn)
      .field("gunarrows", &C::gunarrows)
      .field("BackString", &C::BackString)
      .field("Ads_Counter", &C::Ads_Counter)
      .field("CoinNumber", &C::CoinNumber)
      .field("myCount", &C::myCount)
      .static_field("Instance", &C::Instance)
      .op("ShowAds", &C::ShowAds)
      .op("UpdateCoin", &C::UpdateCoin)
      .op("Play", &C::Play)
      .op("StartGame", &C::StartGame)
      .op("Back", &C::Back)
      .op("BackNormalPose", &C::BackNormalPose)
      .op("ShowLevelSelection", &C::ShowLevelSelection)
      .op("OpenSettings", &C::OpenSettings)
      .op("CloseSettings", &C::CloseSettings)
      .op("OpenShop", &C::OpenShop)
      .op("CloseShop", &C::CloseShop)
      .op("GetCoinsPlus", &C::GetCoinsPlus)
      .op("OpenQuit", &C::OpenQuit)
      .op("CloseQuit", &C::CloseQuit)
      .op("YesQuit", &C::YesQuit)
      .op("QuitDelay", &C::QuitDelay)
      .op("OpenMore", &C::OpenMore)
      .op("CloseMore", &C::CloseMore)
      .op("MoreYes", &C::MoreYes)
      .op("RateUS", &C::RateUS)
      .op("MoreApps", &C::MoreApps)
      .op("PrivacyPolicy", &C::PrivacyPolicy)
      .op("OpenLink", &C::OpenLink)
      .op("GetItNow", &C::GetItNow)
      .op("checkGun", &C::checkGun)
      .op("achayrr", &C::achayrr)
      .op("ShowInterAd", &C::ShowInterAd)
      .op("ShowInterAd3", &C::ShowInterAd3)
      .op("ShowInterForRectPannels", &C::ShowInterForRectPannels)
      .op("RewardedVideoClick", &C::RewardedVideoClick)
      .op("UnlockMainMenuGun", &C::UnlockMainMenuGun)
      .op("AfterRewardedComplete", &C::AfterRewardedComplete)
      .op("AfterGunReward", &C::AfterGunReward)
      .op("HideGetRewardPopup", &C::HideGetRewardPopup)
      .op("HideGetRewardPopup1", &C::HideGetRewardPopup1)
      .op("RewardPanelClose", &C::RewardPanelClose)
      .op("DoAnimation", &C::DoAnimation)
      .op("RewardPanelClose2", &C::RewardPanelClose2)
      .op("MusicSliderValueChange", &C::MusicSliderValueChange)
      .op("SoundSliderValueChange", &C::SoundSliderValueChange);
}

// ---- RemoveWhenSilent ----

void RemoveWhenSilent::Update() {
  // An object without a sound source counts as finished and is removed on its first update. A
  // looping source would keep its object alive for as long as it plays.
  auto* source = GetComponent<engine::AudioSource>();
  if (!source || !source->isPlaying()) engine::Destroy(gameObject());
}

void RemoveWhenSilent::Describe(engine::TypeBuilder<RemoveWhenSilent>&) {}

ENGINE_REGISTER(MainMenu, engine::Behaviour);
ENGINE_REGISTER(RemoveWhenSilent, engine::Behaviour);

}  // namespace game
