/*
 * Moves the start-up screens on to the menu and picks render settings from the device's memory.
 * Four loaders go to the menu scene by name after a delay or a full bar; SceneLoader instead
 * requests build index 1 at once and holds its activation back until the time is up. Each loader
 * keeps its own timer and shares no state with the others. LoadingScript and LoadingDots load
 * nothing, so their progress says nothing about a real load.
 */
#include "game/menus/startup.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/platform/application.h"
#include "engine/platform/quality.h"
#include "engine/platform/screen.h"
#include "game/ads/ad_calls.h"
#include "kit/tween/tween.h"

namespace game {

namespace {
constexpr const char* kMenuScene = "Menu Scene";
}  // namespace

// Upper limits are inclusive: 1024 MB gives 0, 1025 gives 1 and 4097 gives 3. Zero or a negative
// reading also gives 0.
int QualityLevelForMemory(int memoryMB) {
  if (memoryMB <= 1024) return 0;
  if (memoryMB <= 2048) return 1;
  if (memoryMB <= 4096) return 2;
  return 3;
}

// The limit is 1100 rather than 1024, so a 1100 MB device gets preset 1 above but still counts as
// small here.
int VSyncCountForMemory(int memoryMB) { return memoryMB <= 1100 ? 2 : 1; }

// ---- SplashScript ----

void SplashScript::Start() { MyFun(); }
void SplashScript::MyFun() { Invoke("MyFun2", 2.0f); }
void SplashScript::MyFun2() { engine::SceneManager::LoadSceneAsync(kMenuScene); }

void SplashScript::Describe(engine::TypeBuilder<SplashScript>& t) {
  t.op("MyFun", &SplashScript::MyFun).op("MyFun2", &SplashScript::MyFun2);
}

// ---- NewSplashScript ----

void NewSplashScript::Start() {
  fill_ = 0;
  if (engine::Image* bar = fillbar.get()) bar->set_fillAmount(0);
  engine::QualitySettings::SetQualityLevel(QualityLevelForMemory(engine::SystemInfo::systemMemorySize()));
}

void NewSplashScript::Update() {
  // isloading ends the updates once the load is requested, so LoadSceneAsync runs once although
  // the bar stays full.
  if (fill_ > 1 || isloading) return;
  // "00": at least two digits, rounded, no percent sign.
  if (engine::Text* text = loading_text.get()) text->text = fmt::format("{:02d}", std::lround(fill_ * 100.0f));
  // At 0.15 per second the bar takes about 6.7 s. The clamp makes the last step land on exactly
  // 1.0, which the equality test below relies on. The counter above was written before this step,
  // so it trails the bar by a frame.
  fill_ = std::clamp(fill_ + engine::Time::deltaTime() * kFillPerSecond, 0.0f, 1.0f);
  if (engine::Image* bar = fillbar.get()) bar->set_fillAmount(fill_);
  if (fill_ == 1.0f) {
    engine::SceneManager::LoadSceneAsync(kMenuScene);
    isloading = true;
  }
}

void NewSplashScript::OnDisable() { ads::HideAdmobBanner(); }

void NewSplashScript::Describe(engine::TypeBuilder<NewSplashScript>& t) {
  t.field("fillbar", &NewSplashScript::fillbar)
      .field("loading_text", &NewSplashScript::loading_text)
      .field("isloading", &NewSplashScript::isloading);
}

// ---- LoadingScene ----

void LoadingScene::Start() { StartCoroutine(NextsceneSwitch(), "NextsceneSwitch"); }

engine::Routine LoadingScene::NextsceneSwitch() {
  co_await engine::WaitForSeconds{4.4f};
  engine::SceneManager::LoadSceneAsync(kMenuScene);
}

void LoadingScene::Describe(engine::TypeBuilder<LoadingScene>&) {}

// ---- LoadingController ----

void LoadingController::Start() {
  deviceMermorySize = engine::SystemInfo::systemMemorySize();
  width = engine::Screen::width();
  height = engine::Screen::height();
  engine::QualitySettings::set_vSyncCount(VSyncCountForMemory(deviceMermorySize));
  StartCoroutine(SyncLoading(), "SyncLoading");
}

engine::Routine LoadingController::SyncLoading() {
  co_await adRequestDealy2;
  engine::SceneManager::LoadSceneAsync(kMenuScene);
}

void LoadingController::Describe(engine::TypeBuilder<LoadingController>& t) {
  t.field("deviceMermorySize", &LoadingController::deviceMermorySize)
      .field("width", &LoadingController::width)
      .field("height", &LoadingController::height);
}

// ---- SceneLoader ----

void SceneLoader::Start() { StartCoroutine(LoadSceneAsync(), "LoadSceneAsync"); }

engine::Routine SceneLoader::LoadSceneAsync() {
  op_ = engine::SceneManager::LoadSceneAsync(1);
  if (!op_) co_return;
  // Held back from the start, so a quick load cannot activate before the wait below ends.
  op_->allowSceneActivation = false;
  co_await engine::NextFrame{};
  float elapsed = 0;
  for (;;) {
    elapsed += engine::Time::deltaTime();
    // A loadingTime of 0 or less counts as finished and avoids the division. With 10 s, 2.5 s
    // elapsed gives 0.25, shown as 25%.
    const float progress = loadingTime > 0 ? std::clamp(elapsed / loadingTime, 0.0f, 1.0f) : 1.0f;
    if (engine::Image* image = loadingImage.get()) image->set_fillAmount(progress);
    if (engine::Text* text = loadingText.get()) {
      text->text = fmt::format("{}%", std::lround(progress * 100.0f));
      if (progress >= 1) text->text = "99%";
    }
    if (progress >= 1 && elapsed >= loadingTime) {
      op_->allowSceneActivation = true;
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

void SceneLoader::Describe(engine::TypeBuilder<SceneLoader>& t) {
  t.field("loadingImage", &SceneLoader::loadingImage)
      .field("loadingText", &SceneLoader::loadingText)
      .field("loadingTime", &SceneLoader::loadingTime);
}

// ---- LoadingScript ----

void LoadingScript::Start() { InvokeRepeating("AdText", 0.1f, timetoload); }

// The repeating call goes on after 100, and this check makes it do nothing. At the default 0.05 s
// the count reaches 100 about 5 s after the start.
void LoadingScript::AdText() {
  if (increament >= 100) return;
  ++increament;
  if (engine::Text* text = increamentTxt.get()) text->text = std::to_string(increament);
}

void LoadingScript::Describe(engine::TypeBuilder<LoadingScript>& t) {
  t.field("increament", &LoadingScript::increament)
      .field("increamentTxt", &LoadingScript::increamentTxt)
      .field("timetoload", &LoadingScript::timetoload)
      .op("AdText", &LoadingScript::AdText);
}

// ---- LoadingDots ----

float LoadingDots::RepeatInterval() const { return std::max(repeatTime, bounceTime * float(dots.size())); }

// Five dots at 0.25 s give an interval of 1.25 s, which outweighs a repeatTime of 1. The wave
// itself ends after 4 * 0.125 + 0.25 = 0.75 s, so each dot is back down before the next wave.
void LoadingDots::Start() {
  const float interval = RepeatInterval();
  Animate();
  InvokeRepeating("Animate", interval, interval);
}

void LoadingDots::Animate() {
  const float half = bounceTime * 0.5f;
  const float height = bounceHeight;
  for (size_t i = 0; i < dots.size(); ++i) {
    engine::GameObject* dot = dots[i].get();
    if (!dot) continue;
    engine::Transform* t = dot->transform();
    // The target is relative to where the dot is now, so a wave started while dots were still in
    // the air would shift them for good. The callback checks its reference again, as the dot may
    // be gone by then, and uses copies of height and half so that both moves match.
    kit::Tween::MoveY(t, t->position().y + height, half)
        .SetDelay(bounceTime * float(i) * 0.5f)
        .SetEase(kit::Ease::OutQuad)
        .OnComplete([ref = dots[i], height, half] {
          engine::GameObject* g = ref.get();
          if (!g) return;
          engine::Transform* tr = g->transform();
          kit::Tween::MoveY(tr, tr->position().y - height, half).SetEase(kit::Ease::InQuad);
        });
  }
}

void LoadingDots::Describe(engine::TypeBuilder<LoadingDots>& t) {
  t.field("dots", &LoadingDots::dots)
      .field("bounceHeight", &LoadingDots::bounceHeight)
      .field("bounceTime", &LoadingDots::bounceTime)
      .field("repeatTime", &LoadingDots::repeatTime)
      .op("Animate", &LoadingDots::Animate);
}

ENGINE_REGISTER(SplashScript, engine::Behaviour);
ENGINE_REGISTER(NewSplashScript, engine::Behaviour);
ENGINE_REGISTER(LoadingScene, engine::Behaviour);
ENGINE_REGISTER(LoadingController, engine::Behaviour);
ENGINE_REGISTER(SceneLoader, engine::Behaviour);
ENGINE_REGISTER(LoadingScript, engine::Behaviour);
ENGINE_REGISTER(LoadingDots, engine::Behaviour);

}  // namespace game
