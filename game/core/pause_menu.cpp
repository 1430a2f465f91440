/*
 * Runs the pause menu and the ways out of a mission. In pause_game, Start hides the panels and
 * hands control to the player a second later; pause and resume_game then switch time, sound, touch
 * input and camera together, and the exits restore the time scale before they load a scene. The
 * static flags level_panel and gun_up survive the scene change. PauseGame is a separate, smaller
 * pause with its own scenes, which nearly stops time and pauses the audio listener instead of
 * setting its volume to 0.
 */
#include "game/core/pause_menu.h"

#include <cstdio>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "engine/platform/settings.h"
#include "game/ads/ad_calls.h"
#include "game/core/game_stat.h"
#include "game/base/prefs_keys.h"
#include "game/base/show.h"
#include "game/weapon/gun.h"
#include "game/weapon/zoom.h"

namespace game {

namespace {

constexpr const char* kMenuScene = "Menu Scene";

void DisableText(const engine::Ref<engine::Text>& t) {
  if (engine::Text* text = t.get()) text->set_enabled(false);
}

void ToggleScope() {
  if (MyZoomScript* zoom = MyZoomScript::instance.get()) zoom->ZoomscopeActive();
}

// The image belongs to GameStat; in a scene without one nothing is changed.
void ShowGameStatTopBarImage(bool on) {
  if (GameStat* stat = GameStat::_instance.get()) Show(stat->topbarImage, on);
}

}  // namespace

// ---- start-up and the loading bar ----

void pause_game::Start() {
  for (const auto& star : white_stars) Show(star, false);
  Show(rateus_panel, false);
  Show(yes_btn, false);
  Show(no_btn, false);
  Show(later_btn, false);
  Show(rate_us_btn, false);
  pause_bool = false;
  Show(top_bar, false);
  // Both flags are static, so without this reset a value set on leaving the previous mission would
  // still stand in this one.
  level_panel = false;
  gun_up = false;
  Show(action_Camera, false);
  // Looked up once and kept; until it is found, SetTouch has no effect.
  if (engine::GameObject* g = touch_canvas.get()) touch = g->GetComponent<engine::Canvas>();
  Show(pause_canvas, false);
  Show(coins_text, true);
  Show(bullets_text, true);
  StartCoroutine(start_game(), "start_game");
}

// The camera hidden by Start comes back after one second, together with touch input.
engine::Routine pause_game::start_game() {
  co_await engine::WaitForSeconds{1};
  Instruction_panel();
}

void pause_game::FixedUpdate() {
  engine::Image* bar = fillbar.get();
  // The bar works only while isloading is set, so outside a loading screen this returns at once.
  if (!isloading || !bar || bar->fillAmount() > 1) return;
  if (engine::Text* text = loading_text.get()) {
    char buf[16];
    // Shows whole percent with at least two digits, cut and not rounded: a fill of 0.058 reads
    // "05" and 0.5 reads "50".
    std::snprintf(buf, sizeof buf, "%02d", int(bar->fillAmount() * 100));
    text->text = buf;
  }
  // Adds 0.15 per second, so an empty bar needs about 6.7 s to pass the 0.998 limit below.
  bar->set_fillAmount(bar->fillAmount() + engine::Time::deltaTime() * 0.15f);
  if (bar->fillAmount() > 0.998f) {
    engine::SceneManager::LoadSceneAsync(kMenuScene);
    // Cleared along with the load request, so the following ticks do not request the menu again.
    isloading = false;
  }
}

void pause_game::SetTouch(bool on) {
  if (engine::Canvas* c = touch.get()) c->set_enabled(on);
}

// Also registered as an op, so it sets the time scale itself and does not rely on start_game
// having run under normal time.
void pause_game::Instruction_panel() {
  engine::Time::timeScale = 1;
  Show(action_Camera, true);
  SetTouch(true);
}

// ---- pause and resume ----

void pause_game::pause() {
  engine::Time::timeScale = 0;
  PauseFlag = true;
  engine::AudioListener::volume = 0;
  pause_bool = true;
  Show(top_bar, true);
  Show(action_Camera, false);
  // The list holds pointers to the references, so none is copied; a rifle slot that is empty is
  // skipped.
  for (const engine::Ref<Gun>* g : {&gun, &gun2, &gun3})
    if (Gun* rifle = g->get()) rifle->Zooming = false;
  Show(pause_canvas, true);
  ads::LogEvent("GamePause");
  SetTouch(false);
  ShowGameStatTopBarImage(false);
  // resume_game makes the same call, so the two methods have to be used in pairs.
  ToggleScope();
}

void pause_game::resume_game() {
  PauseFlag = false;
  engine::AudioListener::volume = 1;
  Show(top_bar, false);
  Show(action_Camera, true);
  SetTouch(true);
  Show(pause_canvas, false);
  // The game may have been paused through GameStat::PauseForOpenAdFunc, so its panel is closed
  // here as well.
  if (GameStat* stat = GameStat::_instance.get()) Show(stat->PausePanelforOpenAd, false);
  engine::Time::timeScale = 1;
  ads::HideAdmobRect();
  ShowGameStatTopBarImage(true);
  ToggleScope();
}

// ---- leaving the mission ----

void pause_game::restart_level() {
  keys::try_counter.add(1);
  // The retry starts with a full pack again, taken from the saved ammo value.
  keys::ammo_pack.set(keys::ammo.get());
  DisableText(out_of_ammo);
  engine::Time::timeScale = 1;
  // Like the time scale, the fixed step is global and would outlast the reload; 0.02 s gives 50
  // steps a second.
  engine::Time::fixedDeltaTime = 0.02f;
  Show(loading_canvas, true);
  ads::HideAdmobRect();
  if (engine::Scene* scene = engine::SceneManager::GetActiveScene()) engine::SceneManager::LoadScene(scene->name());
}

engine::Routine pause_game::LoadMenuAfter(float seconds) {
  co_await engine::WaitForSeconds{seconds};
  // Checked again right before the load, because the scale is global and a 0 would carry over into
  // the menu.
  if (engine::Time::timeScale == 0) engine::Time::timeScale = 1;
  engine::SceneManager::LoadSceneAsync(kMenuScene);
}

void pause_game::GoHome(float delay) {
  // Leaving from the pause menu starts with the scale at 0, so it is lifted before the delay
  // begins. A scale other than 0 is left alone.
  if (engine::Time::timeScale == 0) engine::Time::timeScale = 1;
  Show(LoadingPanel, true);
  ads::HideAdmobRect();
  StartCoroutine(LoadMenuAfter(delay), "LoadMenuAfter");
}

// The two ways home differ only in how long the loading panel stands before the menu is requested.
void pause_game::load_home() { GoHome(0.1f); }
void pause_game::FailHome() { GoHome(0.3f); }

// The direct way to the menu, with neither loading panel nor delay.
void pause_game::load_levels() {
  engine::Time::timeScale = 1;
  engine::SceneManager::LoadSceneAsync(kMenuScene);
}

// Swaps the counters for the loading canvas for three seconds, then puts them back in case the
// scene is still there.
engine::Routine pause_game::loading_wait() {
  Show(bullets_text, false);
  Show(coins_text, false);
  DisableText(out_of_ammo);
  Show(loading_canvas, true);
  co_await engine::WaitForSeconds{3};
  Show(loading_canvas, false);
  Show(bullets_text, true);
  Show(coins_text, true);
}

// Starts two coroutines side by side: loading_wait covers the screen for 3 s, while load_home
// requests the menu after 0.1 s, so the cover is normally still up when the scene changes.
// level_panel is set before leaving.
void pause_game::next() {
  engine::Time::timeScale = 1;
  StartCoroutine(loading_wait(), "loading_wait");
  level_panel = true;
  load_home();
}

void pause_game::level_panel_scene() { level_panel = true; }
void pause_game::Gun_up_scene() { gun_up = true; }

// ---- shop, rate-us panel, quitting ----

void pause_game::Shop_show() { Show(shop, true); }

void pause_game::Shop_close() {
  Show(shop, false);
  ads::HideAdmobBanner();
  // The rectangle ad returns in place of the banner; resume_game, restart_level and GoHome take it
  // down again.
  ads::ShowAdmobRect();
}

// Lights the first count stars and picks the buttons. A count of 4 lights four stars and offers
// later and rate; 3 lights three and offers yes and no with the request for feedback. Counts above
// 5 are ignored, and 0 or less darkens every star and asks for feedback.
void pause_game::rate_us_count(int count) {
  if (count > 5) return;
  for (int i = 0; i < int(white_stars.size()); ++i) Show(white_stars[size_t(i)], i < count);
  const bool high = count >= 4;
  Show(later_btn, high);
  Show(rate_us_btn, high);
  Show(yes_btn, !high);
  Show(no_btn, !high);
  if (engine::Text* t = rate_us_txt.get())
    t->text = high ? " Awesome! Please rate our game on Play Store" : " Please give us feedback to help us improve";
}

void pause_game::close_rate_us_panel() { Show(rateus_panel, false); }

void pause_game::OpenStorePage() {
  engine::Application::OpenURL(engine::Settings::GetString("links.store_page"));
  Show(rateus_panel, false);
}

void pause_game::Rate() { OpenStorePage(); }

void pause_game::YesRate() {
  OpenStorePage();
  // With FirstRate at 1, GameStat::AdFunComplete no longer brings up its rating panel.
  keys::FirstRate.set(1);
}

void pause_game::quit() {
  engine::Log("quit");
  engine::Application::Quit();
}

void pause_game::Describe(engine::TypeBuilder<pause_game>& t) {
  t.field("touch_canvas", &pause_game::touch_canvas)
      .field("touch", &pause_game::touch)
      .field("pause_canvas", &pause_game::pause_canvas)
      .field("loading_canvas", &pause_game::loading_canvas)
      .field("LoadingPanel", &pause_game::LoadingPanel)
      .field("action_Camera", &pause_game::action_Camera)
      .field("top_bar", &pause_game::top_bar)
      .field("shop", &pause_game::shop)
      .field("out_of_ammo", &pause_game::out_of_ammo)
      .field("coins_text", &pause_game::coins_text)
      .field("bullets_text", &pause_game::bullets_text)
      .field("white_stars", &pause_game::white_stars)
      .field("yes_btn", &pause_game::yes_btn)
      .field("no_btn", &pause_game::no_btn)
      .field("later_btn", &pause_game::later_btn)
      .field("rate_us_btn", &pause_game::rate_us_btn)
      .field("rateus_panel", &pause_game::rateus_panel)
      .field("rate_us_txt", &pause_game::rate_us_txt)
      .field("gun", &pause_game::gun)
      .field("gun2", &pause_game::gun2)
      .field("gun3", &pause_game::gun3)
      .field("pause_bool", &pause_game::pause_bool)
      .field("PauseFlag", &pause_game::PauseFlag)
      .field("loading_text", &pause_game::loading_text)
      .field("fillbar", &pause_game::fillbar)
      .field("isloading", &pause_game::isloading)
      .static_field("level_panel", &pause_game::level_panel)
      .static_field("gun_up", &pause_game::gun_up)
      .op("pause", &pause_game::pause)
      .op("resume_game", &pause_game::resume_game)
      .op("restart_level", &pause_game::restart_level)
      .op("load_home", &pause_game::load_home)
      .op("FailHome", &pause_game::FailHome)
      .op("load_levels", &pause_game::load_levels)
      .op("next", &pause_game::next)
      .op("level_panel_scene", &pause_game::level_panel_scene)
      .op("Gun_up_scene", &pause_game::Gun_up_scene)
      .op("Instruction_panel", &pause_game::Instruction_panel)
      .op("Shop_show", &pause_game::Shop_show)
      .op("Shop_close", &pause_game::Shop_close)
      .op("rate_us_count", &pause_game::rate_us_count)
      .op("close_rate_us_panel", &pause_game::close_rate_us_panel)
      .op("Rate", &pause_game::Rate)
      .op("YesRate", &pause_game::YesRate)
      .op("quit", &pause_game::quit)
      .op("start_game", &pause_game::start_game)
      .op("loading_wait", &pause_game::loading_wait);
}

// ---- the soldier missions' pause ----

void PauseGame::Start() {
  // Reload, Home and Next load their scenes without undoing PGame, so the slowed time and paused
  // audio it leaves behind are cleared here.
  engine::Time::timeScale = 1;
  engine::AudioListener::pause = false;
}

void PauseGame::PGame() {
  engine::Log("paused");
  // Close to 0 but not 0: one second of game time would take 10,000 real seconds. Checks for a
  // scale of exactly 0, as in pause_game::GoHome, do not see this as a pause.
  engine::Time::timeScale = 0.0001f;
  Show(Paused, true);
  engine::AudioListener::pause = true;
}

void PauseGame::RGame() {
  Pause = false;
  Show(Paused, false);
  engine::Log("Resumed");
  engine::AudioListener::pause = false;
  engine::Time::timeScale = 1;
}

void PauseGame::Reload() { engine::SceneManager::LoadScene("main"); }
void PauseGame::Home() { engine::SceneManager::LoadScene("Loading"); }

void PauseGame::Next() {
  // Static, so the value is still set once the menu scene has replaced this one.
  IsNextLevelButtonClick = true;
  engine::SceneManager::LoadScene("menu");
}

void PauseGame::Describe(engine::TypeBuilder<PauseGame>& t) {
  t.field("Paused", &PauseGame::Paused)
      .field("Pause", &PauseGame::Pause)
      .static_field("IsNextLevelButtonClick", &PauseGame::IsNextLevelButtonClick)
      .op("PGame", &PauseGame::PGame)
      .op("RGame", &PauseGame::RGame)
      .op("Reload", &PauseGame::Reload)
      .op("Home", &PauseGame::Home)
      .op("Next", &PauseGame::Next);
}

void EscapeButtonGamePlay::Describe(engine::TypeBuilder<EscapeButtonGamePlay>& t) {
  t.field("flag", &EscapeButtonGamePlay::flag);
}

void EscapeButtonWork::Describe(engine::TypeBuilder<EscapeButtonWork>& t) {
  t.field("flag", &EscapeButtonWork::flag);
}

ENGINE_REGISTER(pause_game, engine::Behaviour);
ENGINE_REGISTER(PauseGame, engine::Behaviour);
ENGINE_REGISTER(EscapeButtonGamePlay, engine::Behaviour);
ENGINE_REGISTER(EscapeButtonWork, engine::Behaviour);

}  // namespace game
