// The window's SDL events as a phone's touch screen gives them, in the first mission: the mouse
// is a finger (dragging looks, clicking taps, it never fires by itself), hovering only places the
// wheel, keys and real fingers reach the game, and focus changes are the app's background and
// foreground. No window is opened: the events are made up.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/frame_step.h"
#include "app/game_setup.h"
#include "app/window_input.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "game/ads/app_open.h"
#include "game/core/game_stat.h"
#include "game/core/tutorial.h"
#include "game/weapon/gun.h"
#include "game/whole_game.h"
#include "kit/fps/fps_controller.h"
#include "kit/touch/touch_input.h"

namespace {

using sniper::Surface;
using sniper::TouchScreen;

SDL_Event MouseButton(bool down, int x, int y, uint8_t button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event MouseMotion(int x, int y, int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}
SDL_Event Key(SDL_Keycode k, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  return e;
}
SDL_Event Finger(uint32_t type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = 7;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event Window(uint8_t event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

class WindowInput : public gametest::WholeGameTest {
 protected:
  void SetUp() override {
    WholeGameTest::SetUp();
    sniper::OpenLevelDirectly(0);
    // Through the target intro to the rifle view, with the touch controls live.
    for (int i = 0; i < 300 && !sniper::TargetIntroWaits(); ++i) Frames(1);
    ASSERT_TRUE(sniper::TargetIntroWaits());
    std::string why;
    ASSERT_TRUE(engine::EventSystem::Tap(game::HandAnimationScript::instance->SlideButton->gameObject(), &why)) << why;
    Frames(180);
    ASSERT_NE(Rig(), nullptr);
  }
  static kit::FPSController* Rig() {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->GetComponentInParent<kit::FPSController>() : nullptr;
  }
  // Feeds an event and runs a frame; true when Fire1 was held in it.
  bool Step(const SDL_Event& e) {
    touch.Feed(e, surface);
    Frames(1);
    return kit::TouchInput::GetButton("Fire1");
  }

  Surface surface;
  TouchScreen touch;
};

TEST_F(WindowInput, AMouseDragOnTheViewLooksAndNeverFires) {
  const float yaw = Rig()->yaw, pitch = Rig()->pitch;
  const int clip = game::Gun::Current()->Clip;
  bool fired = Step(MouseButton(true, 640, 360));
  int x = 640, y = 360;
  for (int i = 0; i < 20; ++i) {
    x += 8;
    y -= 3;  // up the window: the view tilts up
    fired |= Step(MouseMotion(x, y, 8, -3));
  }
  fired |= Step(MouseButton(false, x, y));
  Frames(30);
  EXPECT_FALSE(fired);
  EXPECT_GT(Rig()->yaw, yaw + 1);
  EXPECT_GT(Rig()->pitch, pitch);
  EXPECT_EQ(game::Gun::Current()->Clip, clip);
  EXPECT_EQ(game::Gun::Var1, 0);
  EXPECT_FALSE(touch.fingerDown());
}

// The game locks the desktop pointer; a touch screen has none, so moving the mouse without a
// button must not turn the view. The wheel over the view is the zoom's scroll axis.
TEST_F(WindowInput, HoveringDoesNotLookAndTheWheelScrolls) {
  const float yaw = Rig()->yaw;
  for (int i = 1; i <= 20; ++i) Step(MouseMotion(640 + 10 * i, 360, 10, 0));
  EXPECT_FLOAT_EQ(Rig()->yaw, yaw);
  EXPECT_EQ(engine::Input::mousePosition(), engine::Vec2(840, 360));

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 1;
  touch.Feed(wheel, surface);
  Frames(1);
  EXPECT_GT(kit::TouchInput::GetAxis("Mouse ScrollWheel"), 0);
  Frames(1);
  EXPECT_EQ(kit::TouchInput::GetAxis("Mouse ScrollWheel"), 0);
}

TEST_F(WindowInput, AClickOnAControlIsATap) {
  engine::GameObject* pause = engine::GameObject::Find("HUD/PauseButton");
  ASSERT_NE(pause, nullptr);
  const engine::Vec2 at = *engine::EventSystem::ScreenCenter(pause);
  // Window coordinates run down from the top.
  const int x = int(at.x), y = surface.pixelHeight - int(at.y);
  EXPECT_FALSE(Step(MouseButton(true, x, y)));
  EXPECT_FALSE(Step(MouseButton(false, x, y)));
  Frames(2);
  EXPECT_EQ(engine::Time::timeScale, 0);
  EXPECT_TRUE(game::GameStat::_instance->PausePanel->activeSelf());
}

// A window twice the drawable's size in points (or half, on a dense display) maps back to pixels.
TEST_F(WindowInput, WindowPointsBecomeScreenPixels) {
  Surface dense{640, 360, 1280, 720};
  touch.Feed(MouseMotion(100, 60, 0, 0), dense);
  Frames(1);
  EXPECT_EQ(engine::Input::mousePosition(), engine::Vec2(200, 720 - 120));
}

TEST_F(WindowInput, RealFingersLookToo) {
  const float yaw = Rig()->yaw;
  Step(Finger(SDL_FINGERDOWN, 0.5f, 0.5f));
  for (int i = 1; i <= 10; ++i) Step(Finger(SDL_FINGERMOTION, 0.5f + 0.01f * float(i), 0.5f));
  Step(Finger(SDL_FINGERUP, 0.6f, 0.5f));
  EXPECT_GT(Rig()->yaw, yaw + 1);
  // The mouse SDL makes up from a finger is left out: the finger counted once.
  SDL_Event made = MouseButton(true, 640, 360);
  made.button.which = SDL_TOUCH_MOUSEID;
  touch.Feed(made, surface);
  EXPECT_FALSE(touch.fingerDown());
}

TEST_F(WindowInput, TheGamesKeysAndFireKeyArrive) {
  const struct {
    SDL_Keycode sdl;
    engine::KeyCode key;
  } keys[] = {{SDLK_ESCAPE, engine::KeyCode::Escape}, {SDLK_F5, engine::KeyCode::F5}, {SDLK_p, engine::KeyCode::P},
              {SDLK_r, engine::KeyCode::R},           {SDLK_q, engine::KeyCode::Q},   {SDLK_z, engine::KeyCode::Z},
              {SDLK_x, engine::KeyCode::X},           {SDLK_c, engine::KeyCode::C},   {SDLK_v, engine::KeyCode::V}};
  for (const auto& k : keys) {
    touch.Feed(Key(k.sdl, true), surface);
    Frames(1);
    EXPECT_TRUE(kit::TouchInput::GetKeyDown(k.key)) << engine::Input::KeyName(k.key);
    touch.Feed(Key(k.sdl, false), surface);
    Frames(1);
    EXPECT_FALSE(kit::TouchInput::GetKey(k.key)) << engine::Input::KeyName(k.key);
  }
  EXPECT_TRUE(Step(Key(SDLK_LCTRL, true)));
  EXPECT_FALSE(Step(Key(SDLK_LCTRL, false)));
}

TEST_F(WindowInput, LosingFocusWithTheButtonHeldLiftsTheFinger) {
  Step(MouseButton(true, 640, 360));
  ASSERT_EQ(engine::Input::touchCount(), 1);
  Step(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_FALSE(touch.fingerDown());
  Frames(1);
  EXPECT_EQ(engine::Input::touchCount(), 0);
}

TEST(AppFocus, FocusAndMinimiseAreOneBackgroundAndOneForeground) {
  sniper::AppFocus f;
  EXPECT_EQ(f.Feed(Window(SDL_WINDOWEVENT_FOCUS_LOST)), false);
  EXPECT_EQ(f.Feed(Window(SDL_WINDOWEVENT_MINIMIZED)), std::nullopt);
  // A window manager may hand focus to a minimised window: it is still in the background.
  EXPECT_EQ(f.Feed(Window(SDL_WINDOWEVENT_FOCUS_GAINED)), std::nullopt);
  EXPECT_EQ(f.Feed(Window(SDL_WINDOWEVENT_RESTORED)), true);
  EXPECT_EQ(f.Feed(Window(SDL_WINDOWEVENT_FOCUS_GAINED)), std::nullopt);
  EXPECT_EQ(f.Feed(Window(SDL_WINDOWEVENT_MOVED)), std::nullopt);
  // Without a window manager a hidden window is the minimised one.
  EXPECT_EQ(f.Feed(Window(SDL_WINDOWEVENT_HIDDEN)), false);
  EXPECT_EQ(f.Feed(Window(SDL_WINDOWEVENT_SHOWN)), true);
  EXPECT_EQ(f.Feed(Key(SDLK_a, true)), std::nullopt);
}

TEST(AppFocus, TheAppOpenAdHearsEveryChange) {
  engine::ResetAll();
  const int before = game::AppOpenAdController::appStateChanges();
  sniper::AppStateChanged(false);
  sniper::AppStateChanged(true);
  EXPECT_EQ(game::AppOpenAdController::appStateChanges(), before + 2);
  engine::ResetAll();
}

}  // namespace

namespace {

TEST(FrameClock, WallClockIntoFixedFramesWithBoundedCatchUp) {
  sniper::FrameClock c;
  EXPECT_EQ(c.Advance(1.0 / 60), 1);
  // Presents faster than the frame rate: a frame every other present.
  EXPECT_EQ(c.Advance(1.0 / 120), 0);
  EXPECT_EQ(c.Advance(1.0 / 120), 1);
  // Small pieces add up.
  EXPECT_EQ(c.Advance(0.005) + c.Advance(0.005) + c.Advance(0.005), 0);
  EXPECT_EQ(c.Advance(0.002), 1);
  // A stall of a second runs a few frames, and the rest of it is dropped.
  EXPECT_EQ(c.Advance(1.0), sniper::FrameClock::kMaxCatchUp);
  EXPECT_EQ(c.Advance(0), 0);
  EXPECT_EQ(c.Advance(1.0 / 60), 1);
  // A clock that went back runs nothing.
  EXPECT_EQ(c.Advance(-5), 0);
  EXPECT_EQ(c.Advance(1.0 / 60), 1);
}

}  // namespace
