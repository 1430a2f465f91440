// The people of the first mission as the window shows them: drawn where they stand, and moving
// as their states say. Writes the frame to people_frame.png in the temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/gl/context.h"
#include "engine/render/gl/frame.h"
#include "engine/render/renderer.h"
#include "game/core/tutorial.h"

using namespace engine;

namespace {

constexpr int kW = 1280, kH = 720;

class PeopleFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    SetLogEcho(false);
    std::string why;
    ASSERT_TRUE(gl::Context::CreateOffscreen(&why)) << why;
    gl::FrameTarget::UseOffscreen(kW, kH);
    sniper::SetUpGame();
    PlayerPrefs::OpenInMemory();
    PlayerPrefs::SetInt("Tutorial", 1);
    sniper::OpenLevelDirectly(0);
    sniper::PassTargetIntro();  // the target intro holds time still until the player taps
    for (int i = 0; i < 60; ++i) Frame(1.0 / 60);
  }
  void TearDown() override {
    ResetAll();
    SetLogEcho(true);
  }

  static std::vector<uint8_t> Draw() {
    gl::RenderFrame();
    return gl::FrameTarget::ReadPixels();
  }
  // Pixels that differ between two frames within `r` pixels of a screen point (x, row from the top).
  static int Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x, int y, int r) {
    int n = 0;
    for (int yy = std::max(0, y - r); yy < std::min(kH, y + r); ++yy)
      for (int xx = std::max(0, x - r); xx < std::min(kW, x + r); ++xx) {
        size_t i = (size_t(yy) * kW + size_t(xx)) * 4;
        n += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24;
      }
    return n;
  }
};

TEST_F(PeopleFrame, TheTargetIsDrawnWhereHeStandsAndMoves) {
  GameObject* target = GameObject::Find("Real Target");
  ASSERT_NE(target, nullptr);
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  // Through the scope's narrowest view, on the target's chest.
  cam->fieldOfView = 6;
  cam->transform()->LookAt(target->transform()->position() + Vec3(0, 1.2f, 0));
  Vec3 v = cam->WorldToViewportPoint(target->transform()->position() + Vec3(0, 1.2f, 0));
  ASSERT_GT(v.z, 0);
  const int x = int(v.x * kW), y = int((1 - v.y) * kH);

  std::vector<uint8_t> seen = Draw();
  const auto file = std::filesystem::temp_directory_path() / "people_frame.png";
  std::string why;
  EXPECT_TRUE(gl::WritePng(file, kW, kH, seen, &why)) << why;

  // Hidden, the target leaves the middle of the picture.
  std::vector<Renderer*> parts = target->GetComponentsInChildren<Renderer>();
  EXPECT_GE(parts.size(), 16u);
  for (Renderer* r : parts) r->set_enabled(false);
  std::vector<uint8_t> hidden = Draw();
  for (Renderer* r : parts) r->set_enabled(true);
  EXPECT_GT(Changed(seen, hidden, x, y, 60), 2000) << "the target is not drawn at " << x << "," << y;

  // Half a second on, the talking target has moved his arms.
  for (int i = 0; i < 30; ++i) Frame(1.0 / 60);
  cam->transform()->LookAt(target->transform()->position() + Vec3(0, 1.2f, 0));
  std::vector<uint8_t> later = Draw();
  EXPECT_GT(Changed(seen, later, x, y, 80), 100) << "the target stands still";
}

}  // namespace
