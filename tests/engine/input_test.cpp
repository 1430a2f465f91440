// Keys, buttons and touches as scripts see them frame by frame.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"

#include <SDL.h>

using namespace engine;

namespace {

// Checks what scripts read from the static Input class against events injected by the tests.
// Injected events wait in a queue until Step runs one frame, so the usual rhythm is inject, Step,
// then read. Edges such as GetKeyDown last for that one frame, while held state and device values
// carry over into later frames. Because Input and Cursor are shared by the whole process, the
// fixture resets the engine before and after each test. The last test enters one level lower,
// turning SDL events into the same queued input.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }
  static void Step() { Frame(1.0 / 60); }
};

// One press and release is followed through four states: down edge, held, up edge, idle. Keys are
// asked for by enum and by name in turn, and "r" and "R" both reach KeyCode::R, so letter case
// doesn't matter.
TEST_F(InputTest, KeyEdgesFollowTheQueuedEvents) {
  Input::InjectKey(KeyCode::R, true);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::R));
  EXPECT_TRUE(Input::GetKey("r"));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::R));
  Step();  // held: no new edge
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::R));
  EXPECT_TRUE(Input::GetKey(KeyCode::R));
  Input::InjectKey(KeyCode::R, false);
  Step();
  EXPECT_TRUE(Input::GetKeyUp("R"));
  EXPECT_FALSE(Input::GetKey(KeyCode::R));

  // Pressed and released between two frames: both edges show, the key is not held.
  Input::InjectKey(KeyCode::Escape, true);
  // Both events land in the same frame. Reading only the final state would lose the tap, since the
  // key is up before and after it, so edges have to be recorded as events are applied.
  Input::InjectKey(KeyCode::Escape, false);
  Step();
  EXPECT_TRUE(Input::GetKeyDown("escape"));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(InputTest, KeyNamesAndUnknownNames) {
  struct Case {
    const char* name;
    KeyCode key;
  } cases[] = {{"F5", KeyCode::F5},         {"space", KeyCode::Space},   {"Left Ctrl", KeyCode::LeftControl},
               {"UpArrow", KeyCode::UpArrow}, {"1", KeyCode::Alpha1},     {"mouse 1", KeyCode::Mouse1}};
  for (const Case& c : cases) {
    auto k = Input::KeyFromName(c.name);
    // An assertion rather than an expectation, because the next line dereferences the optional.
    ASSERT_TRUE(k.has_value()) << c.name;
    EXPECT_EQ(*k, c.key) << c.name;
  }
  EXPECT_FALSE(Input::KeyFromName("hyper").has_value());
  // KeyFromName reports an unknown name with an empty optional, but the polling calls throw, so a
  // misspelt name in a script doesn't pass for a button that is never pressed.
  EXPECT_THROW(Input::GetKey("hyper"), std::invalid_argument);
  EXPECT_THROW(Input::GetButton("Fire9"), std::invalid_argument);
  EXPECT_THROW(Input::GetAxis("Mouse Z"), std::invalid_argument);
}

TEST_F(InputTest, NamedButtonsFromKeysMouseAndDevices) {
  Input::InjectMouseButton(0, true);
  Step();
  EXPECT_TRUE(Input::GetButtonDown("Fire1"));
  EXPECT_TRUE(Input::GetMouseButton(0));
  Input::InjectMouseButton(0, false);
  // The mouse release and the space press share a frame, so Fire1's up edge and Jump's down edge
  // must show together.
  Input::InjectKey(KeyCode::Space, true);
  Step();
  EXPECT_TRUE(Input::GetButtonUp("Fire1"));
  EXPECT_TRUE(Input::GetButtonDown("Jump"));

  // An on-screen control presses a button by name, also one no key is bound to.
  EXPECT_FALSE(Input::HasButton("key"));
  // Injecting is enough to make the name known. Before this, HasButton is false, and asking for an
  // unknown button throws, as "Fire9" does above.
  Input::InjectButton("key", true);
  Input::InjectButton("Fire2", true);
  Step();
  EXPECT_TRUE(Input::GetButtonDown("key"));
  EXPECT_TRUE(Input::GetButton("Fire2"));
  // Only "key" is let go. Fire2 was injected alongside it and must stay held, so injected buttons
  // are tracked name by name.
  Input::InjectButton("key", false);
  Step();
  EXPECT_TRUE(Input::GetButtonUp("key"));
  EXPECT_FALSE(Input::GetButton("key"));
  EXPECT_TRUE(Input::GetButton("Fire2"));
}

TEST_F(InputTest, AxesFromKeysMouseAndDevices) {
  // This frame sets the starting point, so that the next move is measured from (100, 100) and not
  // from wherever the pointer was before.
  Input::InjectMouseMove({100, 100});
  Step();
  Input::InjectMouseMove({130, 90});
  Input::InjectWheel({0, -1});
  Input::InjectKey(KeyCode::D, true);
  Input::SetAxis("Mouse X", 0.5f);
  Step();
  // The pointer moved 30 to the right, which at 0.1 per unit gives 3.0, and the device's 0.5 is
  // added to make 3.5. Vertically, 90 - 100 = -10 gives -1.0, and one wheel notch down gives -0.1.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.5f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), -0.1f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  Step();  // no movement this frame: only the device's value stays
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.5f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
}

// Hovering places the pointer without movement: no look, and no drag of a held button's touch.
TEST_F(InputTest, AHoverMovesThePointerWithoutMovement) {
  Input::InjectMouseMove({100, 100});
  Step();
  Input::InjectMouseHover({300, 50});
  Step();
  EXPECT_EQ(Input::mousePosition(), Vec2(300, 50));
  EXPECT_EQ(Input::mouseDelta(), Vec2(0, 0));
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  Input::InjectMouseMove({310, 50});  // movement counts from where the hover left it
  Step();
  // 310 - 300 = 10. Had the hover left the old reference point in place, the delta would be 310 -
  // 100 = 210.
  EXPECT_EQ(Input::mouseDelta(), Vec2(10, 0));
}

TEST_F(InputTest, TouchPhasesAcrossFrames) {
  Input::InjectTouch(3, TouchPhase::Began, {10, 10});
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::InjectTouch(3, TouchPhase::Moved, {15, 10});
  Input::InjectTouch(3, TouchPhase::Moved, {20, 14});
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // Two moves in one frame merge into one: the delta runs from the last frame's (10, 10) to the
  // final (20, 14), not from the intermediate (15, 10).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(10, 4));
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(20, 14));
  Input::InjectTouch(3, TouchPhase::Ended, {20, 14});
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // An ended touch stays readable for exactly one frame and is then dropped, which leaves index 0
  // out of range.
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

// Finger 1 begins and ends before a frame runs. Its end is held back a frame so that scripts see
// both phases, while finger 2 moves on to Stationary as usual. By the third frame only finger 2 is
// left.
TEST_F(InputTest, ATapWithinOneFrameBeginsThenEnds) {
  Input::InjectTouch(1, TouchPhase::Began, {5, 5});
  Input::InjectTouch(1, TouchPhase::Ended, {6, 5});
  Input::InjectTouch(2, TouchPhase::Began, {50, 50});
  Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(6, 5));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
  Step();
  EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(InputTest, MouseStandsInForTouchZeroWhenEmulating) {
  Input::InjectMouseMove({40, 60});
  Input::InjectMouseButton(0, true);
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(40, 60));
  Input::InjectMouseMove({45, 70});
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(5, 10));
  Input::InjectMouseButton(0, false);
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

  // With emulation off, the button still registers as a mouse button but no longer produces a
  // touch.
  Input::mouseAsTouch = false;
  Input::InjectMouseButton(0, true);
  Step();
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(InputTest, ResetForgetsEverything) {
  Input::InjectKey(KeyCode::W, true);
  Input::InjectTouch(0, TouchPhase::Began, {1, 1});
  Input::InjectButton("key", true);
  Cursor::lockState = CursorLockMode::Locked;
  Step();
  // W is already applied and A is still waiting, so the reset has to clear the current state and
  // the queue alike. Otherwise the Step after it would press A.
  Input::InjectKey(KeyCode::A, true);  // queued, never applied
  ResetAll();
  Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::HasButton("key"));
  EXPECT_EQ(Cursor::lockState, CursorLockMode::None);
}

TEST_F(InputTest, WindowEventsBecomeInput) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_BACKSPACE;
  EXPECT_TRUE(InjectSdlEvent(e, 1280, 720));
  // The same event is sent again as a repeat. The input string below must hold a single backspace,
  // so the repeat may not add a second one.
  e.key.repeat = 1;  // held key repeating: nothing new
  InjectSdlEvent(e, 1280, 720);
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.x = 100;
  m.motion.y = 20;  // from the top
  InjectSdlEvent(m, 1280, 720);
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_RIGHT;
  InjectSdlEvent(b, 1280, 720);
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.x = 0.5f;
  f.tfinger.y = 0.25f;
  InjectSdlEvent(f, 1280, 720);
  SDL_Event other{};
  other.type = SDL_WINDOWEVENT;
  EXPECT_FALSE(InjectSdlEvent(other, 1280, 720));
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Backspace));
  EXPECT_EQ(Input::inputString(), "\b");
  // SDL counts y down from the top of the window and Input counts up from the bottom: 720 - 20 =
  // 700.
  EXPECT_EQ(Input::mousePosition(), Vec2(100, 700));
  EXPECT_TRUE(Input::GetButton("Fire2"));
  ASSERT_EQ(Input::touchCount(), 1);
  // Finger positions arrive as fractions of the window: 0.5 * 1280 = 640, and (1 - 0.25) * 720 =
  // 540 after the same flip.
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(640, 540));
  EXPECT_EQ(KeyFromSdl(SDLK_p), KeyCode::P);
  EXPECT_EQ(KeyFromSdl(SDLK_F5), KeyCode::F5);
}

}  // namespace
