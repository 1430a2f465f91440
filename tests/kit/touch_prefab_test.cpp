// The on-screen controls prefab: every control reachable where it sits, producing the game's names.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/scene.h"
#include "engine/data/scene_file.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui_fixture.h"
#include "kit/touch/touch_controls.h"
#include "kit/touch/touch_input.h"

using namespace engine;
using kit::TouchInput;

namespace {

// Switches the controls' canvas off from a script, as a result panel opening does.
class CanvasSwitch : public Behaviour {
 public:
  bool off = false;
  void Update() override {
    if (off) GameObject::Find("CFCanvas")->GetComponent<Canvas>()->set_enabled(false);
  }
};

class TouchPrefabTest : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    nlohmann::json doc = {{"name", "Gameplay"}, {"objects", {{{"prefab", "prefabs/ui/touch_controls"}}}}};
    data::BuildScene(doc, "gameplay.json", SceneManager::CreateScene("Gameplay"));
    Frame(1.0 / 60);
  }
  static GameObject* Control(const std::string& name) {
    GameObject* g = GameObject::Find("CFCanvas/" + name);
    EXPECT_NE(g, nullptr) << name;
    return g;
  }
  // Holds a finger on the control for a few frames; true when `read` held at some point.
  template <class F>
  static bool WhileHeld(const std::string& name, F read) {
    Vec2 at = *EventSystem::ScreenCenter(Control(name));
    Input::InjectTouch(7, TouchPhase::Began, at);
    bool seen = false;
    for (int i = 0; i < 3; ++i) {
      Frame(1.0 / 60);
      seen |= read();
    }
    Input::InjectTouch(7, TouchPhase::Ended, at);
    for (int i = 0; i < 2; ++i) Frame(1.0 / 60);
    return seen;
  }
};

TEST_F(TouchPrefabTest, EachControlIsOnScreenUncoveredAndProducesItsName) {
  struct Case {
    const char* control;
    bool (*read)();
  } cases[] = {
      {"FireButton", [] { return TouchInput::GetButtonDown("Fire1"); }},
      {"ZoomButton", [] { return TouchInput::GetButtonDown("Fire2"); }},
      {"ReloadButton", [] { return TouchInput::GetKeyDown("R"); }},
      {"StealthButton", [] { return TouchInput::GetKey("P") && TouchInput::GetButton("key"); }},
      {"JumpButton", [] { return TouchInput::GetButtonDown("Jump"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    EXPECT_EQ(EventSystem::TapProblem(Control(c.control)), "");
    EXPECT_TRUE(WhileHeld(c.control, c.read));
    EXPECT_EQ(TouchInput::GetAxis("Mouse X"), 0.0f);
  }
  for (const char* other : {"Fire1", "Fire2", "Jump", "key"}) EXPECT_FALSE(TouchInput::GetButton(other)) << other;
}

TEST_F(TouchPrefabTest, DragLooksAndTheCanvasSwitchedOffSilencesEverything) {
  float sum = 0;
  kit::TouchDriver::Drag({200, 0}, [&] {
    Frame(1.0 / 60);
    sum += TouchInput::GetAxis("Mouse X");
  });
  EXPECT_NEAR(sum, 20.0f, 1e-3);

  // A held fire button lets go when the result panel switches the controls' canvas off.
  Vec2 fire = *EventSystem::ScreenCenter(Control("FireButton"));
  Input::InjectTouch(2, TouchPhase::Began, fire);
  Frame(1.0 / 60);
  Frame(1.0 / 60);
  ASSERT_TRUE(TouchInput::GetButton("Fire1"));
  GameObject::Create("ResultPanel")->AddComponent<CanvasSwitch>()->off = true;
  Frame(1.0 / 60);
  EXPECT_TRUE(TouchInput::GetButton("Fire1")) << "switched off during this frame";
  Frame(1.0 / 60);
  EXPECT_TRUE(TouchInput::GetButtonUp("Fire1"));
  sum = 0;
  kit::TouchDriver::Drag({200, 0}, [&] {
    Frame(1.0 / 60);
    sum += std::abs(TouchInput::GetAxis("Mouse X"));
    EXPECT_FALSE(TouchInput::GetButton("Fire1"));
  }, 30, 3);
  EXPECT_EQ(sum, 0.0f);
}

TEST_F(TouchPrefabTest, TheGamesOwnCanvasesStayInFrontOfTheLookPad) {
  // The zoom bar and pause button live on the scene's HUD canvas, at the default order.
  Canvas* hud = uitest::MakeCanvas("HUD");
  GameObject* bar = uitest::MakeWith<Image>(hud->gameObject(), "ZoomBar", {-560, 0}, {60, 400})->gameObject();
  EXPECT_EQ(EventSystem::TapProblem(bar), "");
  Input::InjectTouch(1, TouchPhase::Began, *EventSystem::ScreenCenter(bar));
  Frame(1.0 / 60);
  Input::InjectTouch(1, TouchPhase::Moved, *EventSystem::ScreenCenter(bar) + Vec2(0, 100));
  Frame(1.0 / 60);
  EXPECT_EQ(TouchInput::GetAxis("Mouse Y"), 0.0f);
}

}  // namespace
