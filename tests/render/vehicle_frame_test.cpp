// A self-driving car on its loop round a city block, as a camera above the street sees it mid-loop:
// the car is drawn on the road where its body is, its tyres where its wheels are. Writes the frame
// to vehicle_frame.png in the temporary folder.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/scene_file.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/camera.h"
#include "engine/render/gl/context.h"
#include "engine/render/gl/frame.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "game/ai/ai_car_new.h"
#include "game/game_content.h"

using namespace engine;

namespace {

// Drives a car through a simulated street, photographs it once, then checks that its parts appear
// where the simulation puts them. For each part checked, the frame is drawn again with that part
// hidden, and the pixels that changed are counted around the point where the camera projects it.
// Driving ends before the first draw and no frame is stepped after it, so the car stands still
// while the images are compared. Each hidden part is shown again before the next is tested.
constexpr int kFrameW = 1280, kFrameH = 720;

class VehicleFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    SetLogEcho(false);
    std::string why;
    ASSERT_TRUE(gl::Context::CreateOffscreen(&why)) << why;
    gl::FrameTarget::UseOffscreen(kFrameW, kFrameH);
  }
  void TearDown() override {
    ResetAll();
    SetLogEcho(true);
  }
  static std::vector<uint8_t> Draw() {
    gl::RenderFrame();
    return gl::FrameTarget::ReadPixels();
  }
  // Counts the pixels that differ in a square of side 2r around (x, y), clipped to the frame. A
  // point far off-screen leaves an empty range and counts 0, so the caller's check fails instead
  // of reading outside the buffers: x = -100 with r = 40 runs from 0 to below -60.
  static int Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x, int y, int r) {
    int n = 0;
    for (int yy = std::max(0, y - r); yy < std::min(kFrameH, y + r); ++yy)
      for (int xx = std::max(0, x - r); xx < std::min(kFrameW, x + r); ++xx) {
        size_t i = (size_t(yy) * kFrameW + size_t(xx)) * 4;
        n += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24;
      }
    return n;
  }
  // yaw is in degrees about the vertical axis.
  static void Place(const char* prefab, Vec3 pos, float yaw = 0) {
    Instantiate(data::LoadPrefab(prefab), pos, Euler(Vec3(0, yaw, 0)));
  }
  // As a fixture member it is constructed before SetUp and destroyed after TearDown, so it spans
  // the whole test.
  gametest::GameContent content_;
};

TEST_F(VehicleFrame, TheCarIsDrawnOnTheStreetMidLoop) {
  data::BuildScene(data::ReadJsonFile(std::string(SNIPER_TEST_FIXTURES) + "/game/vehicles/block_loop.json"),
                   "block_loop.json", SceneManager::GetActiveScene());
  // The town round the loop.
  Place("prefabs/city/ground", Vec3(0, -0.1f, 0));
  Place("prefabs/city/building_medium", Vec3(-12, 0.2f, 0));
  Place("prefabs/city/building_small", Vec3(12, 0.2f, 0));
  Place("prefabs/city/building_tall", Vec3(-20, 0, 42), 180);
  Place("prefabs/city/building_wide", Vec3(14, 0, 40), 180);
  Place("prefabs/city/building_medium", Vec3(52, 0, 30), -90);
  Place("prefabs/city/building_small", Vec3(50, 0, 6), -90);
  Place("prefabs/city/street_light", Vec3(20, 0.2f, 15));
  GameObject* sun = GameObject::Create("Sun");
  // A directional light shines by its rotation alone, so the sun needs no position.
  sun->transform()->set_eulerAngles(Vec3(50, -30, 0));
  sun->AddComponent<Light>()->type = LightType::Directional;

  auto* car = GameObject::Find("Car")->GetComponent<game::AiCarNew>();
  // Round the first corner and along the north street.
  while (car->currentPathObj < 10) Frame(1.0 / 60);

  GameObject* eye = GameObject::Create("Camera");
  auto* cam = eye->AddComponent<Camera>();
  cam->fieldOfView = 30;
  // The camera looks straight at this point, so it projects to about the middle of the frame,
  // (640, 360), where the body is looked for below.
  Vec3 at = car->transform()->position() + Vec3(0, 0.8f, 0);
  eye->transform()->set_position(at + Vec3(-16, 4.5f, 11));
  eye->transform()->LookAt(at);
  // The reference for every comparison below.
  std::vector<uint8_t> seen = Draw();
  const auto file = std::filesystem::temp_directory_path() / "vehicle_frame.png";
  std::string why;
  EXPECT_TRUE(gl::WritePng(file, kFrameW, kFrameH, seen, &why)) << why;

  // Viewport y grows upwards while the frame's rows run from the top, hence 1 - v.y: viewport
  // (0.5, 0.25) is pixel (640, 540).
  auto pixel = [&](Vec3 world) {
    Vec3 v = cam->WorldToViewportPoint(world);
    return std::pair{int(v.x * kFrameW), int((1 - v.y) * kFrameH)};
  };
  // The body is drawn where the car is; each tyre where its wheel is.
  GameObject* body = car->transform()->Find("Body")->gameObject();
  // Only the renderer is switched off; the body's object stays active.
  body->GetComponent<Renderer>()->set_enabled(false);
  std::vector<uint8_t> bodiless = Draw();
  body->GetComponent<Renderer>()->set_enabled(true);
  auto [cx, cy] = pixel(at);
  // The square is 80x80, so more than 2000 of its 6400 pixels must change.
  EXPECT_GT(Changed(seen, bodiless, cx, cy, 40), 2000) << "no car at " << cx << "," << cy;
  for (const auto* w : {&car->wheelFR, &car->wheelRR}) {
    Transform* tyre = (*w)->visual.get();
    ASSERT_NE(tyre, nullptr);
    tyre->gameObject()->SetActive(false);
    std::vector<uint8_t> bare = Draw();
    tyre->gameObject()->SetActive(true);
    Vec3 p;
    Quat q;
    (*w)->GetWorldPose(p, q);
    // The point comes from the wheel collider's pose, not from the tyre's own transform, so a tyre
    // drawn away from its wheel fails the check.
    auto [tx, ty] = pixel(p);
    EXPECT_GT(Changed(seen, bare, tx, ty, 12), 60) << tyre->name() << " not drawn at " << tx << "," << ty;
  }
}

}  // namespace
