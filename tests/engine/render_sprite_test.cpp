// Sprites from content: PNGs read once, errors naming the file, a missing one drawn plain.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core_fixture.h"
#include "engine/data/content.h"
#include "engine/render/sprite.h"

namespace {

using engine::Content;
using engine::Sprite;

// Checks the two ways of asking for a sprite under a content root set first in each test. Load
// returns a shared sprite, or throws a ContentError naming the file; Find returns null for a
// missing sprite and leaves a single warning in the log.
class SpriteTest : public coretest::CoreTest {};

TEST_F(SpriteTest, ShippedSpritesReadAsRgbaAndOnce) {
  Content::SetRoot(SNIPER_CONTENT_DIR);
  auto circle = Sprite::Load("ui/circle");
  ASSERT_EQ(circle->width, 64);
  ASSERT_EQ(circle->height, 64);
  ASSERT_EQ(circle->rgba.size(), 64u * 64u * 4u);
  // Rows of 64 pixels with 4 bytes each, alpha last: (32, 32) reads byte (32 * 64 + 32) * 4 + 3 =
  // 8323.
  auto alpha = [&](int x, int y) { return circle->rgba[(size_t(y) * 64 + size_t(x)) * 4 + 3]; };
  EXPECT_EQ(alpha(32, 32), 255) << "solid in the middle";
  EXPECT_EQ(alpha(0, 0), 0) << "clear in the corner";
  EXPECT_EQ(Sprite::Load("ui/circle"), circle) << "read once";
  for (const char* name : {"ui/tile", "ui/ring", "ui/rounded", "ui/crosshair", "ui/scope", "ui/bullet", "ui/arrow"})
    EXPECT_GT(Sprite::Load(name)->width, 0) << name;
}

TEST_F(SpriteTest, MissingOrBrokenFilesAreNamed) {
  Content::SetRoot(std::filesystem::path(SNIPER_TEST_FIXTURES) / "render");
  for (auto [name, says] : {std::pair{"broken", "not a readable PNG"}, {"nowhere", "no sprite \"nowhere\""}}) {
    try {
      Sprite::Load(name);
      // Reached only when Load returns instead of throwing, which would otherwise pass unnoticed.
      ADD_FAILURE() << name;
    } catch (const engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string(name) + ".png"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(Sprite::Find("nowhere"), nullptr);
  // The repeat matters: the count below must stay at 1 after two failed lookups.
  EXPECT_EQ(Sprite::Find("nowhere"), nullptr);
  int warnings = 0;
  for (const std::string& l : engine::LogLines()) warnings += l.find("nowhere.png") != std::string::npos;
  EXPECT_EQ(warnings, 1) << "warned once";
}

}  // namespace
