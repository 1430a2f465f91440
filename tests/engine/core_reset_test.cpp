// Resets: a new launch (ResetProcess) starts the process afresh and keeps what lives outside it;
// ResetAll also forgets the outside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/gameobject.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/core_fixture.h"
#include "engine/data/content.h"
#include "engine/platform/analytics.h"
#include "engine/platform/application.h"
#include "engine/platform/settings.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// Leaves traces that a new launch must wipe: a static counter, a static reference set in Awake,
// and Bump, through which a surviving delayed call would raise the counter again.
class ResetProbe : public Behaviour {
 public:
  static inline int launches = 0;
  static inline Ref<ResetProbe> instance;
  void Awake() override { instance = this; }
  void Bump() { ++launches; }
  static void Describe(TypeBuilder<ResetProbe>& t) {
    t.static_field("launches", &ResetProbe::launches).static_field("instance", &ResetProbe::instance).op("Bump", &ResetProbe::Bump);
  }
};
ENGINE_REGISTER(ResetProbe, Behaviour);

class ResetTest : public coretest::CoreTest {
 protected:
  // Reseeds the generator so that this test's seed and draws do not carry over into later tests.
  // remove_all accepts a directory that was never created.
  void TearDown() override {
    Random::InitState(1);
    coretest::CoreTest::TearDown();
    fs::remove_all(dir_);
  }
  // The process id keeps test processes running at the same time out of each other's files.
  fs::path dir_ = fs::temp_directory_path() / ("sniper_reset_" + std::to_string(::getpid()));
};

TEST_F(ResetTest, ANewLaunchRestoresTheProcessAndKeepsWhatLivesOutsideIt) {
  Content::SetRoot(fs::path(SNIPER_TEST_FIXTURES) / "platform");
  fs::create_directories(dir_);
  std::ofstream(dir_ / "settings.json") << R"({"app.identifier": "com.example.loaded"})";

  Random::InitState(7);
  // Taken straight after seeding, so the later comparison shows that the sequence restarts instead
  // of continuing.
  const float firstDraw = Random::value();
  GameObject* go = GameObject::Create("probe");
  // Marked to outlive scene loads, so its absence later shows that a new launch drops even such
  // objects.
  DontDestroyOnLoad(go);
  auto* probe = go->AddComponent<ResetProbe>();
  probe->Invoke("Bump", 0.5f);
  coretest::Frames(10);
  ResetProbe::launches = 3;
  Time::timeScale = 0.5f;
  Settings::Load(dir_ / "settings.json");
  SystemInfo::SetSystemMemorySize(512);
  Analytics::LogEvent("Launched");
  Log("before the launch");

  ResetProcess();
  EXPECT_EQ(GameObject::Find("probe"), nullptr);
  EXPECT_FALSE(ResetProbe::instance);
  EXPECT_EQ(ResetProbe::launches, 0);
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
  EXPECT_FLOAT_EQ(Random::value(), firstDraw) << "the draws start again from the launch's seed";
  // Gives a leftover Bump time to fire; it would turn the 0 into 1.
  coretest::Frames(60);
  EXPECT_EQ(ResetProbe::launches, 0) << "the delayed call went with its launch";
  // Outside the process.
  EXPECT_EQ(Settings::GetString("app.identifier"), "com.example.loaded");
  EXPECT_EQ(SystemInfo::systemMemorySize(), 512);
  EXPECT_NE(Analytics::Find("Launched"), nullptr);
  EXPECT_TRUE(LogContains("before the launch"));

  // The same four things that survived ResetProcess are checked again, and now each must be gone
  // or back to its default.
  ResetAll();
  EXPECT_EQ(Settings::GetString("app.identifier"), "com.example.test");
  EXPECT_NE(SystemInfo::systemMemorySize(), 512);
  EXPECT_TRUE(Analytics::Events().empty());
  EXPECT_FALSE(LogContains("before the launch"));
}

}  // namespace
