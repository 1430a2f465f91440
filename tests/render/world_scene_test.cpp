// The world pass on the real gameplay scene: a mission's first frames at 1280x720.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "app/game_setup.h"
#include "engine/platform/prefs.h"
#include "engine/render/gl/world_pass.h"
#include "engine/ui/canvas.h"
#include "world_fixture.h"

using namespace engine;
using worldtest::Picture;

namespace {

class WorldScene : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    sniper::SetUpGame();
    PlayerPrefs::OpenInMemory();
    PlayerPrefs::SetInt("Tutorial", 1);
    Target(1280, 720);
  }

  // The mission's world as its cameras see it, without the HUD (the same in day and night) and
  // the opening white fade, which are the UI's.
  static Picture Mission(int level) {
    sniper::OpenLevelDirectly(level);
    for (int i = 0; i < 30; ++i) Frame(1.0 / 60);
    // SNIPER_SHOTS=<folder> keeps the pictures for a look.
    const char* dir = std::getenv("SNIPER_SHOTS");
    const std::string stem = dir ? std::string(dir) + "/world_level_" + std::to_string(level) : "";
    if (dir) {
      Picture whole = Draw();
      gl::WritePng(stem + "_frame.png", whole.width(), whole.height(), whole.rgba());
    }
    for (Canvas* c : GameObject::FindObjectsOfType<Canvas>()) c->set_enabled(false);
    Picture p = Draw();
    if (dir) gl::WritePng(stem + ".png", p.width(), p.height(), p.rgba());
    return p;
  }
};

TEST_F(WorldScene, TheFirstMissionShowsASceneAndIsBrighterThanTheNightMission) {
  Picture day = Mission(0);
  EXPECT_GE(gl::LastWorldPassStats().cameras, 1);
  EXPECT_GT(gl::LastWorldPassStats().drawCalls, 50);
  // Not one flat colour: many distinct colours over the frame.
  std::set<uint32_t> colours;
  for (int y = 0; y < day.height(); y += 8)
    for (int x = 0; x < day.width(); x += 8) {
      worldtest::Rgb c = day.At(x, y);
      colours.insert(uint32_t(c.r * 31) << 10 | uint32_t(c.g * 31) << 5 | uint32_t(c.b * 31));
    }
  EXPECT_GT(colours.size(), 40u);
  const float dayLuma = day.MeanLuma();

  Picture night = Mission(13);
  const float nightLuma = night.MeanLuma();
  EXPECT_LT(nightLuma, dayLuma * 0.8f) << "day " << dayLuma << " night " << nightLuma;
}

}  // namespace
