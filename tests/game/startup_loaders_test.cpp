// The start-up scene's scripts: render settings by memory, each loader's wait and target scene,
// the progress texts, the fake counter and the bouncing dots.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core_fixture.h"
#include "engine/platform/application.h"
#include "engine/platform/quality.h"
#include "engine/platform/screen.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/menus/startup.h"

using namespace engine;

namespace {

constexpr double kDt = 1.0 / 60;

class StartupTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    coretest::CoreTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("startup_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "boot.json") << R"({"name": "Boot", "objects": []})";
    std::ofstream(dir_ / "menu.json") << R"({"name": "Menu Scene", "objects": []})";
    SceneManager::SetBuildList({{"Boot", dir_ / "boot.json"}, {"Menu Scene", dir_ / "menu.json"}});
    SceneManager::LoadSceneNow("Boot");
  }
  void TearDown() override {
    coretest::CoreTest::TearDown();
    std::filesystem::remove_all(dir_);
  }

  static std::string Active() { return SceneManager::GetActiveScene()->name(); }
  // Frames until the menu scene is active; the game time at which it was, or -1.
  static double TimeToMenu(double limit) {
    while (Time::timeAsDouble() < limit) {
      Frame(kDt);
      if (Active() == "Menu Scene") return Time::timeAsDouble();
    }
    return -1;
  }
  static Text* MakeText(const std::string& name) { return GameObject::Create(name)->AddComponent<Text>(); }
  static Image* MakeImage(const std::string& name) { return GameObject::Create(name)->AddComponent<Image>(); }

  std::filesystem::path dir_;
};

TEST(StartupSettings, QualityAndFrameSyncByMemory) {
  struct Case {
    int mb, quality;
  } quality[] = {{512, 0}, {1024, 0}, {1025, 1}, {2048, 1}, {2049, 2}, {4096, 2}, {4097, 3}, {12000, 3}};
  for (const Case& c : quality) EXPECT_EQ(game::QualityLevelForMemory(c.mb), c.quality) << c.mb << " MB";
  struct Sync {
    int mb, vsync;
  } sync[] = {{1024, 2}, {1100, 2}, {1101, 1}, {8192, 1}};
  for (const Sync& c : sync) EXPECT_EQ(game::VSyncCountForMemory(c.mb), c.vsync) << c.mb << " MB";
}

// Each loader without a bar: the menu scene opens just after the loader's wait ends.
struct LoaderCase {
  const char* name;
  void (*add)(GameObject*);
  double wait;
};
class StartupLoaderWait : public StartupTest, public ::testing::WithParamInterface<LoaderCase> {};

TEST_P(StartupLoaderWait, WaitsThenOpensTheMenuScene) {
  GetParam().add(GameObject::Create("Loader"));
  const double t = TimeToMenu(15);
  // The wait starts with the loader's first frame and ends on a frame; the menu file is read on
  // a worker, and the load is ready the frame after it is asked for.
  EXPECT_GE(t, GetParam().wait);
  EXPECT_LE(t, GetParam().wait + 4 * kDt);
}

INSTANTIATE_TEST_SUITE_P(
    Loaders, StartupLoaderWait,
    ::testing::Values(
        LoaderCase{"SplashScript", [](GameObject* g) { g->AddComponent<game::SplashScript>(); }, 2.0},
        LoaderCase{"LoadingScene", [](GameObject* g) { g->AddComponent<game::LoadingScene>(); }, 4.4},
        LoaderCase{"LoadingController", [](GameObject* g) { g->AddComponent<game::LoadingController>(); }, 1.0},
        LoaderCase{"NewSplashScript", [](GameObject* g) { g->AddComponent<game::NewSplashScript>(); },
                   1 / double(game::NewSplashScript::kFillPerSecond)},
        LoaderCase{"SceneLoader", [](GameObject* g) { g->AddComponent<game::SceneLoader>(); }, 10.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, LoadingControllerRecordsTheDeviceAndHalvesTheFrameRateOnSmallPhones) {
  SystemInfo::SetSystemMemorySize(1100);
  auto* lc = GameObject::Create("Loader")->AddComponent<game::LoadingController>();
  Frame(kDt);
  EXPECT_EQ(lc->deviceMermorySize, 1100);
  EXPECT_EQ(lc->width, Screen::width());
  EXPECT_EQ(lc->height, Screen::height());
  EXPECT_EQ(QualitySettings::vSyncCount(), 2);
}

TEST_F(StartupTest, NewSplashSetsQualityCountsInTwoDigitsAndLoadsOnce) {
  SystemInfo::SetSystemMemorySize(1024);
  auto* s = GameObject::Create("Splash")->AddComponent<game::NewSplashScript>();
  s->fillbar = MakeImage("Fill");
  s->loading_text = MakeText("Text");
  s->fillbar->set_fillAmount(0.5f);  // reset at start
  Frame(kDt);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  EXPECT_EQ(s->loading_text->text, "00");
  EXPECT_NEAR(s->fillbar->fillAmount(), kDt * 0.15, 1e-4);

  // 7 % after about 0.47 s shows "07".
  while (s->fillbar->fillAmount() < 0.07f) Frame(kDt);
  Frame(kDt);
  EXPECT_EQ(s->loading_text->text.size(), 2u);
  EXPECT_EQ(s->loading_text->text[0], '0');

  while (!s->isloading) {
    ASSERT_LT(Time::time(), 8.0f);
    Frame(kDt);
  }
  EXPECT_FLOAT_EQ(s->fillbar->fillAmount(), 1.0f);
  // The load began this frame and the menu opens at the end of the next.
  EXPECT_EQ(Active(), "Boot");
  Frame(kDt);
  EXPECT_EQ(Active(), "Menu Scene");
  EXPECT_EQ(SceneManager::OpenScenes().size(), 1u);  // one load only
}

TEST_F(StartupTest, SceneLoaderShowsTimedPercentagesAndHoldsTheMenuBack) {
  auto* l = GameObject::Create("Loader")->AddComponent<game::SceneLoader>();
  l->loadingImage = MakeImage("Bar");
  l->loadingText = MakeText("Percent");
  Frame(kDt);  // Start: the load begins
  Frame(kDt);
  EXPECT_EQ(l->loadingText->text, "0%");
  while (Time::time() < 5.0f - 1e-4f) Frame(kDt);
  EXPECT_EQ(l->loadingText->text, "50%");
  EXPECT_NEAR(l->loadingImage->fillAmount(), 0.5f, 0.01f);
  EXPECT_EQ(Active(), "Boot");  // the menu file was read long ago, yet held back
  EXPECT_GE(TimeToMenu(20), 10.0);
}

TEST_F(StartupTest, SceneLoaderEndsOnNinetyNinePercent) {
  auto* l = GameObject::Create("Loader")->AddComponent<game::SceneLoader>();
  l->loadingTime = 1;
  Text* keep = MakeText("Percent");
  DontDestroyOnLoad(keep->gameObject());
  l->loadingText = keep;
  EXPECT_GE(TimeToMenu(3), 1.0);
  EXPECT_EQ(keep->text, "99%");
}

TEST_F(StartupTest, LoadingScriptCountsToOneHundredAndStops) {
  auto* s = GameObject::Create("Counter")->AddComponent<game::LoadingScript>();
  s->increamentTxt = MakeText("Count");
  s->timetoload = 0.02f;
  Frame(kDt);
  EXPECT_EQ(s->increament, 0);
  while (Time::time() < 0.12f) Frame(kDt);
  EXPECT_GE(s->increament, 1);
  while (Time::time() < 4.0f) Frame(kDt);
  EXPECT_EQ(s->increament, 100);
  EXPECT_EQ(s->increamentTxt->text, "100");
}

TEST_F(StartupTest, LoadingDotsBounceInTurnAndWaitForTheLongerWave) {
  auto* d = GameObject::Create("Dots")->AddComponent<game::LoadingDots>();
  for (int i = 0; i < 6; ++i) d->dots.push_back(GameObject::Create("Dot" + std::to_string(i)));
  EXPECT_FLOAT_EQ(d->RepeatInterval(), 1.5f);
  auto y = [&](int i) { return d->dots[size_t(i)]->transform()->position().y; };
  auto runTo = [](double t) {
    while (Time::timeAsDouble() < t - 1e-6) Frame(kDt);
  };

  Frame(kDt);  // Start: first wave
  runTo(0.125);
  EXPECT_NEAR(y(0), 10, 0.5);  // up
  EXPECT_NEAR(y(1), 0, 1e-3);  // not yet started (0.125 s later)
  runTo(0.3);
  EXPECT_NEAR(y(0), 0, 1e-3);  // down again
  EXPECT_GT(y(1), 0);
  runTo(1.1);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(y(i), 0, 1e-3) << i;  // no second wave at 1 s
  runTo(1.6);
  EXPECT_GT(y(0), 1);  // the second wave began at 1.5 s
  runTo(4.4);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(y(i), 0, 1e-3) << i;  // back where they began
}

}  // namespace
