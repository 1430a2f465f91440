// --screenshot headless: the autopilot's first mission drawn off-screen at its moment, and the
// ways a screenshot fails loudly.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "app/autopilot.h"
#include "app/game_setup.h"
#include "app/scope_shot.h"
#include "app/screenshot.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/content.h"
#include "engine/platform/prefs.h"

namespace {

namespace fs = std::filesystem;

struct Png {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
};

Png Load(const fs::path& file) {
  Png p;
  int n = 0;
  unsigned char* px = stbi_load(file.string().c_str(), &p.w, &p.h, &n, 4);
  if (px) p.rgba.assign(px, px + size_t(p.w) * size_t(p.h) * 4);
  stbi_image_free(px);
  return p;
}

class HeadlessScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAll();
    engine::SetLogEcho(false);
    sniper::SetUpGame();
    file = fs::temp_directory_path() / ("sniper_shot_" + std::to_string(::getpid()) + ".png");
    fs::remove(file);
  }
  void TearDown() override {
    engine::ResetAll();
    engine::PlayerPrefs::Close();
    engine::SetLogEcho(true);
    fs::remove(file);
  }
  int Autoplay(double after) {
    sniper::AutopilotOptions o;
    return sniper::RunWithHeadlessScreenshot({file, after}, out, err, [&] { return sniper::RunAutopilot(o, out); });
  }
  fs::path file;
  std::ostringstream out, err;
};

// At 17.5 s the pilot has tapped through the target intro and is about to aim: the rifle view
// with the HUD's crosshair over the city.
//
// The world and UI drawing passes land on other branches: until they are merged the frame is
// only the clear colour and the last two checks fail. They check what the passes must draw.
TEST_F(HeadlessScreenshot, TheFirstMissionAfterSomeSecondsShowsTheCrosshairOverTheCity) {
  ASSERT_EQ(Autoplay(17.5), 0) << out.str() << err.str();
  EXPECT_NE(out.str().find("screenshot " + file.string() + " (1280x720) at 17.50 s"), std::string::npos) << out.str();
  const Png shot = Load(file);
  ASSERT_EQ(shot.w, 1280);
  ASSERT_EQ(shot.h, 720);

  const Png sprite = Load(engine::Content::File("sprites/ui/crosshair.png"));
  ASSERT_GT(sprite.w, 0);
  // The HUD's crosshair is 64x64 layout units at the centre; at 1280x720 a unit is a pixel.
  // Where the sprite is opaque the frame is a light grey: the crosshair is 90 % white, under the
  // intro's quarter-black shade that stays on.
  int opaque = 0, white = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      if (sprite.at(x * sprite.w / 64, y * sprite.h / 64)[3] < 200) continue;
      ++opaque;
      const uint8_t* p = shot.at(640 - 32 + x, 360 - 32 + y);
      const int lo = std::min({p[0], p[1], p[2]}), hi = std::max({p[0], p[1], p[2]});
      if (lo >= 150 && hi - lo <= 16) ++white;
    }
  ASSERT_GT(opaque, 20);
  EXPECT_GE(white, opaque * 9 / 10) << white << " of the crosshair's " << opaque << " pixels are light grey";

  int differing = 0;
  for (int y = 0; y < shot.h; y += 8)
    for (int x = 0; x < shot.w; x += 8)
      if (std::memcmp(shot.at(x, y), shot.at(0, 0), 3) != 0) ++differing;
  EXPECT_GT(differing, 100) << "the frame is a single colour";
}

// --scope-shot: at the first shot of the first mission, the scope's black ring around the
// magnified target, whose blue jacket fills the view under the crosshair; then the mission is won.
TEST_F(HeadlessScreenshot, TheScopeShotLooksThroughTheScopeAtTheTarget) {
  sniper::AutopilotOptions o;
  ASSERT_EQ(sniper::RunAutopilotWithScopeShot(o, file, out, err), 0) << out.str() << err.str();
  EXPECT_NE(out.str().find("scope shot " + file.string() + ": mission 1: "), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("mission won"), std::string::npos) << out.str();
  const Png shot = Load(file);
  ASSERT_EQ(shot.w, 1280);
  ASSERT_EQ(shot.h, 720);
  const uint8_t* ring = shot.at(260, 360);
  EXPECT_LT(std::max({ring[0], ring[1], ring[2]}), 40) << "outside the scope's circle";
  int blue = 0;
  for (int y = 370; y < 420; ++y)
    for (int x = 620; x < 660; ++x) blue += shot.at(x, y)[2] > shot.at(x, y)[0] + 60;
  EXPECT_GT(blue, 200) << "the jacket under the crosshair: " << blue << " blue pixels";
}

TEST_F(HeadlessScreenshot, ARunThatEndsBeforeTheMomentFails) {
  EXPECT_EQ(Autoplay(600), sniper::kScreenshotFailed);
  EXPECT_NE(err.str().find("no screenshot: the run ended at"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("before 600 s"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(HeadlessScreenshot, AFileThatCannotBeWrittenFailsWithItsReason) {
  file = "/no-such-folder/shot.png";
  EXPECT_EQ(Autoplay(1), sniper::kScreenshotFailed);
  EXPECT_NE(err.str().find("screenshot /no-such-folder/shot.png failed: "), std::string::npos) << err.str();
}

}  // namespace
