// On-screen controls read through the kit: look pad, buttons, stick, and the desktop's mouse and
// keys on the same names.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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

// Feeds made-up fingers, mouse, keys and wheel into the engine and reads the result through
// TouchInput, on a canvas holding a look pad, two buttons and a stick. Input is injected first, a
// frame is run, and the axes and buttons are read after it, since the controls work frame by
// frame. Look and Move gather the axes, while Watch runs several frames and lets Edges count
// presses and releases. The expected numbers rest on two scales: ten layout pixels make one unit
// of look, and sixty pixels from the stick's centre are full deflection.
constexpr Vec2 kCentre{640, 360};
constexpr Vec2 kFire{1040, 160};   // the fire button's centre on a 1280x720 screen
constexpr Vec2 kOther{240, 160};   // the second Fire1 button
constexpr Vec2 kStick{240, 560};   // the stick's centre

// A full-screen look pad under two Fire1 buttons (one of them inside the pad's object) and a
// stick, on a canvas laid out for 1280x720.
class TouchTest : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    canvas = uitest::MakeCanvas("Controls");
    GameObject* root = canvas->gameObject();
    RectTransform* padRect = uitest::MakeRect(root, "Pad", {0, 0}, {0, 0});
    // Anchors at opposite corners with a zero size stretch the pad over the whole canvas.
    padRect->anchorMin = {0, 0};
    padRect->anchorMax = {1, 1};
    // Zero alpha makes the pad invisible, yet touches still land on it.
    padRect->gameObject()->AddComponent<Image>()->color = {1, 1, 1, 0};
    pad = padRect->gameObject()->AddComponent<kit::TouchPad>();
    // MakeRect-style positions count from the canvas centre, so (1040,160) becomes (400,-200).
    fire = MakeButton(root, "Fire", kFire - kCentre);
    // A child of the pad's object, to show that a touch on it belongs to the button and not to the
    // pad around it.
    other = MakeButton(pad->gameObject(), "Other", kOther - kCentre);
    uitest::MakeWith<Image>(root, "Stick", kStick - kCentre, {160, 160});
    stick = GameObject::Find("Controls/Stick")->AddComponent<kit::TouchJoystick>();
    stick->knob = uitest::MakeWith<Image>(stick->gameObject(), "Knob", {0, 0}, {40, 40})->rectTransform();
  }

  static kit::TouchButton* MakeButton(GameObject* parent, const std::string& name, Vec2 pos) {
    uitest::MakeWith<Image>(parent, name, pos, {100, 100});
    // The button is looked up by name under its parent, so names must differ among siblings.
    auto* b = parent->transform()->Find(name)->gameObject()->AddComponent<kit::TouchButton>();
    b->buttonName = "Fire1";
    return b;
  }

 public:
  // Public because the SwitchCase functions reach these through a TouchTest reference, which
  // protected access would not allow from a test body.
  Canvas* canvas = nullptr;
  kit::TouchPad* pad = nullptr;
  kit::TouchButton* fire = nullptr;
  kit::TouchButton* other = nullptr;
  kit::TouchJoystick* stick = nullptr;
};

Vec2 Look() { return {TouchInput::GetAxis("Mouse X"), TouchInput::GetAxis("Mouse Y")}; }
Vec2 Move() { return {TouchInput::GetAxis("Horizontal"), TouchInput::GetAxis("Vertical")}; }

// What a button name did over a run of frames.
struct Edges {
  int downs = 0, ups = 0, heldFrames = 0;
  // -1 means not seen during the run.
  int firstDown = -1, firstUp = -1;
  void Read(const std::string& name, int frame) {
    bool d = TouchInput::GetButtonDown(name), u = TouchInput::GetButtonUp(name), h = TouchInput::GetButton(name);
    // The engine's own button reads must agree with the kit's for the press and the hold.
    EXPECT_EQ(d, Input::GetButtonDown(name));
    EXPECT_EQ(h, Input::GetButton(name));
    downs += d;
    ups += u;
    heldFrames += h;
    if (d && firstDown < 0) firstDown = frame;
    if (u && firstUp < 0) firstUp = frame;
  }
};

Edges Watch(const std::string& name, int frames, const std::function<void(int)>& before = {}) {
  Edges e;
  for (int f = 0; f < frames; ++f) {
    // Runs ahead of frame f, so what it injects is handled in that frame.
    if (before) before(f);
    Frame(1.0 / 60);
    e.Read(name, f);
  }
  return e;
}

// ---- look pad ----

struct DragCase {
  Vec2 pixels;
  int screenW, screenH;
  Vec2 total;  // look axes summed over the drag
};

TEST_F(TouchTest, DragOnThePadGivesLookAxesOfItsSignAndSizeThenZero) {
  // A 300 pixel drag gives 30. On the 2560 wide screen 600 pixels are 300 of the layout's, so the
  // look is again 30.
  const DragCase cases[] = {
      {{300, 150}, 1280, 720, {30, 15}},     // right and up: both positive
      {{-240, -90}, 1280, 720, {-24, -9}},   // left and down: both negative
      {{600, -300}, 2560, 1440, {30, -15}},  // twice the pixels on a screen twice the layout's size
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "drag " << c.pixels.x << "," << c.pixels.y << " on " << c.screenW);
    Screen::SetResolution(c.screenW, c.screenH);
    std::vector<Vec2> looks;
    kit::TouchDriver::Drag(c.pixels, [&] {
      Frame(1.0 / 60);
      looks.push_back(Look());
      EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), looks.back().x) << "the engine's axis carries the pad too";
    });
    // One frame for the press, 30 that move and one for the lift. A fatal check, because the loop
    // below indexes up to 30.
    ASSERT_EQ(looks.size(), 32u);
    EXPECT_EQ(looks.front(), Vec2(0, 0)) << "the finger has not moved yet";
    Vec2 sum{0, 0};
    for (size_t i = 1; i <= 30; ++i) {
      EXPECT_NEAR(looks[i].x, c.total.x / 30, 1e-4) << "moving frame " << i;
      EXPECT_NEAR(looks[i].y, c.total.y / 30, 1e-4) << "moving frame " << i;
      sum += looks[i];
    }
    EXPECT_NEAR(sum.x, c.total.x, 1e-3);
    EXPECT_NEAR(sum.y, c.total.y, 1e-3);
    EXPECT_EQ(looks.back(), Vec2(0, 0)) << "lifted without moving";
    Frame(1.0 / 60);
    EXPECT_EQ(Look(), Vec2(0, 0));
    // -1 means the pad holds no finger.
    EXPECT_EQ(pad->fingerId(), -1);
  }
}

TEST_F(TouchTest, PadFollowsOnlyItsFirstFingerThatBeganOnIt) {
  Input::InjectTouch(0, TouchPhase::Began, kCentre);
  Frame(1.0 / 60);
  Input::InjectTouch(0, TouchPhase::Moved, kCentre + Vec2(10, 0));
  Frame(1.0 / 60);
  EXPECT_NEAR(Look().x, 1.0f, 1e-5);
  // No new touch event is injected, so the last movement must not be reported a second time.
  Frame(1.0 / 60);
  EXPECT_EQ(Look(), Vec2(0, 0)) << "the finger rests";

  // A second finger on the pad and a third that began on a button and slid onto the pad.
  Input::InjectTouch(1, TouchPhase::Began, kCentre + Vec2(-200, 0));
  Input::InjectTouch(2, TouchPhase::Began, kOther);
  Frame(1.0 / 60);
  Input::InjectTouch(0, TouchPhase::Moved, kCentre + Vec2(15, 0));
  Input::InjectTouch(1, TouchPhase::Moved, kCentre + Vec2(-150, 40));
  Input::InjectTouch(2, TouchPhase::Moved, kCentre + Vec2(0, -300));
  Frame(1.0 / 60);
  // Finger 0 went from 10 to 15, which is 0.5. Adding finger 1's 50 pixels would have given 5.5.
  EXPECT_NEAR(Look().x, 0.5f, 1e-5) << "the first finger only";
  EXPECT_NEAR(Look().y, 0.0f, 1e-5);

  // Once the first lifts, the second (which began on the pad) takes over; the third never does.
  Input::InjectTouch(0, TouchPhase::Ended, kCentre + Vec2(15, 0));
  Frame(1.0 / 60);
  Input::InjectTouch(1, TouchPhase::Moved, kCentre + Vec2(-150, 60));
  Input::InjectTouch(2, TouchPhase::Moved, kCentre + Vec2(100, -300));
  Frame(1.0 / 60);
  EXPECT_NEAR(Look().x, 0.0f, 1e-5);
  // Finger 1 rose from 40 to 60, which is 2. What it moved while finger 0 held the pad is not
  // added afterwards.
  EXPECT_NEAR(Look().y, 2.0f, 1e-5);
  Input::InjectTouch(1, TouchPhase::Ended, kCentre + Vec2(-150, 60));
  Frame(1.0 / 60);
  // The finger that began on the button is now the last one down, and still does not get the pad.
  Input::InjectTouch(2, TouchPhase::Moved, kCentre + Vec2(200, -300));
  Frame(1.0 / 60);
  EXPECT_EQ(Look(), Vec2(0, 0));
}

TEST_F(TouchTest, PadTakesACodeDrivenDrag) {
  // The whole drag happens between two frames, so its ten steps arrive summed in the next one: 100
  // and -50 pixels make 10 and -5.
  EventSystem::DragAt(kCentre, kCentre + Vec2(100, -50), 10);
  Frame(1.0 / 60);
  EXPECT_NEAR(Look().x, 10.0f, 1e-4);
  EXPECT_NEAR(Look().y, -5.0f, 1e-4);
  Frame(1.0 / 60);
  EXPECT_EQ(Look(), Vec2(0, 0));
}

// ---- buttons ----

struct PressCase {
  const char* how;
  std::function<void(int)> drive;  // before frame f
  int heldFrames;
  int firstDown;  // the frame the press is first seen in
};

TEST_F(TouchTest, ButtonGivesOneDownAndOneUpPerPress) {
  const PressCase cases[] = {
      {"held for a while",
       [](int f) {
         if (f == 0) Input::InjectTouch(3, TouchPhase::Began, kFire);
         if (f == 4) Input::InjectTouch(3, TouchPhase::Ended, kFire);
       },
       4, 1},
      {"finger down and up within one frame",
       [](int f) {
         // Both events wait for the same frame, yet the press is still held for one frame: down in
         // frame 1, up in frame 2.
         if (f == 0) {
           Input::InjectTouch(3, TouchPhase::Began, kFire);
           Input::InjectTouch(3, TouchPhase::Ended, kFire);
         }
       },
       1, 1},
      // Pressed and released before frame 0: both edges in frame 0, never held.
      {"tap by code", [](int f) { if (f == 0) EventSystem::TapAt(kFire); }, 0, 0},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.how);
    Edges e = Watch("Fire1", 10, c.drive);
    EXPECT_EQ(e.downs, 1);
    EXPECT_EQ(e.ups, 1);
    EXPECT_EQ(e.heldFrames, c.heldFrames);
    EXPECT_EQ(e.firstDown, c.firstDown) << "seen from the frame after the pointer went down";
    // The hold fills the frames from the press up to the release: down in frame 1 and held for 4
    // gives up in frame 5. The tap by code has both in frame 0.
    EXPECT_EQ(e.firstUp, e.firstDown + c.heldFrames);
    EXPECT_EQ(Look(), Vec2(0, 0)) << "the pad below took nothing";
  }
}

TEST_F(TouchTest, ANameHeldByTwoFingersIsReleasedWhenTheLastLetsGo) {
  struct Case {
    const char* where;
    Vec2 first, second;
  } cases[] = {{"two buttons on one name", kFire, kOther}, {"two fingers on one button", kFire, kFire + Vec2(20, 20)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Edges e = Watch("Fire1", 8, [&](int f) {
      if (f == 0) Input::InjectTouch(1, TouchPhase::Began, c.first);
      if (f == 2) Input::InjectTouch(2, TouchPhase::Began, c.second);
      if (f == 4) Input::InjectTouch(2, TouchPhase::Ended, c.second);
      if (f == 6) Input::InjectTouch(1, TouchPhase::Ended, c.first);
    });
    // The second finger adds no press of its own, and lifting it in between gives no release.
    EXPECT_EQ(e.downs, 1);
    EXPECT_EQ(e.ups, 1);
    // The last finger lifts before frame 6, and the release is seen one frame later, as a press
    // is.
    EXPECT_EQ(e.firstUp, 7);
  }
}

struct SwitchCase {
  const char* what;
  std::function<void(TouchTest&, bool)> set;
  int firstUp;  // frames after the switch; a canvas has no hook, so its step sees it a frame later
};

TEST_F(TouchTest, SwitchedOffButtonReleasesProducesNothingAndPressesAgainIfStillHeld) {
  const SwitchCase cases[] = {
      {"component disabled", [](TouchTest& t, bool on) { t.fire->set_enabled(on); }, 0},
      {"object deactivated", [](TouchTest& t, bool on) { t.fire->gameObject()->SetActive(on); }, 0},
      {"canvas switched off", [](TouchTest& t, bool on) { t.canvas->set_enabled(on); }, 1},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.what);
    Input::InjectTouch(1, TouchPhase::Began, kFire);
    Edges held = Watch("Fire1", 3);
    ASSERT_EQ(held.downs, 1);
    // The rest of the case makes sense only if the button is down at the moment it is switched
    // off.
    ASSERT_TRUE(fire->pressed());

    c.set(*this, false);
    Edges off = Watch("Fire1", 6, [](int f) {
      // Another finger tries it while it is off; the held one keeps moving.
      if (f == 1) Input::InjectTouch(2, TouchPhase::Began, kFire);
      if (f == 2) Input::InjectTouch(1, TouchPhase::Moved, kFire + Vec2(5, 5));
      if (f == 3) Input::InjectTouch(2, TouchPhase::Ended, kFire);
    });
    EXPECT_EQ(off.downs, 0);
    EXPECT_EQ(off.ups, 1);
    EXPECT_EQ(off.firstUp, c.firstUp);
    // Held until the frame of the release: no frames for the component and the object, one for the
    // canvas.
    EXPECT_EQ(off.heldFrames, off.firstUp);
    EXPECT_FALSE(fire->pressed());
    // The held finger moves while the button is off, and the pad below must not pick it up.
    EXPECT_EQ(Look(), Vec2(0, 0));

    c.set(*this, true);
    Edges back = Watch("Fire1", 4, [](int f) {
      // Lifted where it was last moved to, which is still on the button.
      if (f == 2) Input::InjectTouch(1, TouchPhase::Ended, kFire + Vec2(5, 5));
    });
    EXPECT_EQ(back.downs, 1) << "the finger never left it";
    EXPECT_EQ(back.ups, 1);
    // Takes the release out of the way before the next case presses again.
    Frame(1.0 / 60);
  }
}

TEST_F(TouchTest, ButtonLiftedWhileOffStaysReleasedWhenSwitchedBackOn) {
  Input::InjectTouch(1, TouchPhase::Began, kFire);
  // Used here just to run frames; the counts are not needed.
  Watch("Fire1", 2);
  fire->set_enabled(false);
  Input::InjectTouch(1, TouchPhase::Ended, kFire);
  Watch("Fire1", 2);
  fire->set_enabled(true);
  Edges e = Watch("Fire1", 3);
  // None of the counts can be negative, so a sum of 0 means each is 0.
  EXPECT_EQ(e.downs + e.ups + e.heldFrames, 0);
}

// ---- stick ----

TEST_F(TouchTest, StickGivesTheFingerOffsetClampedToItsRadius) {
  struct Case {
    Vec2 offset, axes;
  } cases[] = {
      {{30, 0}, {0.5f, 0}},
      {{0, -60}, {0, -1}},
      {{0, 150}, {0, 1}},
      {{-90, -90}, {-0.70711f, -0.70711f}},
      {{20, 10}, {1 / 3.0f, 1 / 6.0f}},
  };
  // Measured from the stick's centre and not from where the finger landed, so 5 pixels off centre
  // already reads 5/60.
  Input::InjectTouch(4, TouchPhase::Began, kStick + Vec2(5, 0));
  Frame(1.0 / 60);
  EXPECT_NEAR(Move().x, 5 / 60.0f, 1e-5) << "from the touch's first frame";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y);
    Input::InjectTouch(4, TouchPhase::Moved, kStick + c.offset);
    Frame(1.0 / 60);
    EXPECT_NEAR(Move().x, c.axes.x, 1e-4);
    EXPECT_NEAR(Move().y, c.axes.y, 1e-4);
    // The knob follows the finger in pixels and stops at the same radius: (20,10) puts it 22.4
    // out, (0,150) puts it 60 out.
    EXPECT_NEAR(glm::length(stick->knob->anchoredPosition()), std::min(glm::length(c.offset), 60.0f), 1e-3);
  }
  EXPECT_EQ(Look(), Vec2(0, 0)) << "the pad below took nothing";
  Input::InjectTouch(4, TouchPhase::Ended, kStick + Vec2(-90, -90));
  Frame(1.0 / 60);
  EXPECT_EQ(Move(), Vec2(0, 0));
  EXPECT_EQ(stick->knob->anchoredPosition(), Vec2(0, 0));

  // A finger that began elsewhere does not move the stick.
  Input::InjectTouch(5, TouchPhase::Began, kCentre);
  Frame(1.0 / 60);
  // This finger began on the pad, so sliding over the stick gives no movement.
  Input::InjectTouch(5, TouchPhase::Moved, kStick + Vec2(30, 0));
  Frame(1.0 / 60);
  EXPECT_EQ(Move(), Vec2(0, 0));
}

// ---- desktop ----

struct DesktopCase {
  const char* input;
  KeyCode key;
  int mouseButton;  // instead of a key, when >= 0
  std::function<bool()> read;
};

TEST_F(TouchTest, DesktopKeysAndMouseButtonsFeedTheSameNames) {
  // The P row reads the key in both letter cases, and the right mouse row also makes sure that
  // Fire1 stays up.
  const DesktopCase cases[] = {
      {"D", KeyCode::D, -1, [] { return Move() == Vec2(1, 0); }},
      {"right arrow", KeyCode::RightArrow, -1, [] { return Move() == Vec2(1, 0); }},
      {"A", KeyCode::A, -1, [] { return Move() == Vec2(-1, 0); }},
      {"left arrow", KeyCode::LeftArrow, -1, [] { return Move() == Vec2(-1, 0); }},
      {"W", KeyCode::W, -1, [] { return Move() == Vec2(0, 1); }},
      {"up arrow", KeyCode::UpArrow, -1, [] { return Move() == Vec2(0, 1); }},
      {"S", KeyCode::S, -1, [] { return Move() == Vec2(0, -1); }},
      {"down arrow", KeyCode::DownArrow, -1, [] { return Move() == Vec2(0, -1); }},
      {"space", KeyCode::Space, -1, [] { return TouchInput::GetButtonDown("Jump") && TouchInput::GetButton("Jump"); }},
      {"left ctrl", KeyCode::LeftControl, -1, [] { return TouchInput::GetButtonDown("Fire1"); }},
      {"left mouse", KeyCode::None, 0, [] { return TouchInput::GetButtonDown("Fire1"); }},
      {"right mouse", KeyCode::None, 1, [] { return TouchInput::GetButtonDown("Fire2") && !TouchInput::GetButton("Fire1"); }},
      {"P", KeyCode::P, -1, [] { return TouchInput::GetKeyDown("P") && TouchInput::GetKey("p"); }},
      {"R", KeyCode::R, -1, [] { return TouchInput::GetKeyDown("R") && !TouchInput::GetKey("P"); }},
  };
  for (const DesktopCase& c : cases) {
    SCOPED_TRACE(c.input);
    if (c.mouseButton >= 0) Input::InjectMouseButton(c.mouseButton, true);
    else Input::InjectKey(c.key, true);
    Frame(1.0 / 60);
    EXPECT_TRUE(c.read());
    if (c.mouseButton >= 0) Input::InjectMouseButton(c.mouseButton, false);
    else Input::InjectKey(c.key, false);
    Frame(1.0 / 60);
    // Each input is released and checked to be gone, so the next row cannot pass on what this one
    // left.
    EXPECT_EQ(Move(), Vec2(0, 0));
    EXPECT_FALSE(TouchInput::GetButton("Fire1") || TouchInput::GetButton("Fire2") || TouchInput::GetButton("Jump"));
  }

  // Keys and the stick together stay within -1..1.
  Input::InjectKey(KeyCode::D, true);
  Input::InjectTouch(4, TouchPhase::Began, kStick + Vec2(60, 0));
  Frame(1.0 / 60);
  // The key gives 1 and the stick at 60 pixels gives another 1; the kit limits the sum of 2 to 1.
  EXPECT_FLOAT_EQ(Move().x, 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 2.0f) << "the engine's axis is the plain sum";
}

TEST_F(TouchTest, MouseLooksWhenLockedAndByDraggingThePadWhenFree) {
  // Sets a known starting point, so the moves below are measured from the centre.
  Input::InjectMouseMove(kCentre);
  Frame(1.0 / 60);

  // Free pointer: moving the mouse alone does not look.
  Input::InjectMouseMove(kCentre + Vec2(20, 10));
  Frame(1.0 / 60);
  EXPECT_EQ(Look(), Vec2(0, 0));
  EXPECT_NEAR(Input::GetAxis("Mouse X"), 2.0f, 1e-5) << "the engine's raw mouse axis";

  // Free pointer, left button held over the pad: the drag looks, counted once.
  Input::InjectMouseButton(0, true);
  Frame(1.0 / 60);
  Input::InjectMouseMove(kCentre + Vec2(40, 0));
  Frame(1.0 / 60);
  // From (20,10) to (40,0) is 20 right and 10 down. The raw mouse axis moves by the same amount,
  // and adding it to the pad's would give 4.
  EXPECT_NEAR(Look().x, 2.0f, 1e-5);
  EXPECT_NEAR(Look().y, -1.0f, 1e-5);
  Input::InjectMouseButton(0, false);
  Frame(1.0 / 60);

  // Locked pointer: the mouse looks by itself; holding the left button (fire) adds nothing.
  Cursor::lockState = CursorLockMode::Locked;
  Input::InjectMouseMove(kCentre + Vec2(10, 30));
  Frame(1.0 / 60);
  // The pointer goes from (40,0) to (10,30), so both axes are 3, with x negative.
  EXPECT_NEAR(Look().x, -3.0f, 1e-5);
  EXPECT_NEAR(Look().y, 3.0f, 1e-5);
  Input::InjectMouseButton(0, true);
  Frame(1.0 / 60);
  EXPECT_TRUE(TouchInput::GetButtonDown("Fire1"));
  Input::InjectMouseMove(kCentre + Vec2(20, 30));
  Frame(1.0 / 60);
  EXPECT_NEAR(Look().x, 1.0f, 1e-5);
  // The locked mouse did not become the pad's finger, so the movement is counted once.
  EXPECT_EQ(pad->fingerId(), -1);
  Input::InjectMouseButton(0, false);
  Frame(1.0 / 60);

  // Nor does a locked mouse press an on-screen button it happens to be over.
  Input::InjectMouseMove(kFire);
  Input::InjectMouseButton(0, true);
  Frame(1.0 / 60);
  // An on-screen press shows a frame after the pointer goes down, so one frame would be too early
  // to rule it out.
  Frame(1.0 / 60);
  EXPECT_FALSE(fire->pressed());
  EXPECT_TRUE(TouchInput::GetButton("Fire1")) << "the mouse button itself";

  Input::InjectWheel({0, -2});
  Frame(1.0 / 60);
  // One wheel step counts as 0.1.
  EXPECT_NEAR(TouchInput::GetAxis("Mouse ScrollWheel"), -0.2f, 1e-5);
}

// ---- names and content ----

TEST_F(TouchTest, NamesTheGameUsesReadBeforeAnyPressAndUnknownNamesAreErrors) {
  Frame(1.0 / 60);
  for (const char* b : {"Fire1", "Fire2", "Jump", "key"}) {
    EXPECT_FALSE(TouchInput::GetButton(b)) << b;
    EXPECT_FALSE(TouchInput::GetButtonDown(b)) << b;
  }
  for (const char* a : {"Mouse X", "Mouse Y", "Horizontal", "Vertical", "Mouse ScrollWheel"})
    EXPECT_EQ(TouchInput::GetAxis(a), 0.0f) << a;
  // A misspelt name throws instead of quietly reading as not pressed.
  EXPECT_THROW(TouchInput::GetButton("Fier1"), std::invalid_argument);
  EXPECT_THROW(TouchInput::GetAxis("Mouse Z"), std::invalid_argument);
  EXPECT_THROW(TouchInput::GetKey("Pee"), std::invalid_argument);
  // Setting a bad key on a control raises the content error, where the reads above raise
  // invalid_argument.
  EXPECT_THROW(fire->set_keyName("Pee"), ContentError);
}

TEST_F(TouchTest, SceneFileWithAnUnknownKeyNamesFileObjectAndField) {
  nlohmann::json doc = nlohmann::json::parse(R"({"name": "Bad", "objects": [
    {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
      {"name": "Stealth", "components": [
        {"type": "RectTransform"}, {"type": "Image"},
        {"type": "TouchButton", "fields": {"buttonName": "key", "keyName": "Pee"}}]}]}]})");
  try {
    data::BuildScene(doc, "bad_controls.json", SceneManager::CreateScene("Bad"));
    // Reached only if the bad key is accepted; FAIL ends the test by returning, so the catch below
    // does not see it.
    FAIL() << "loaded";
  } catch (const ContentError& e) {
    std::string m = e.what();
    EXPECT_NE(m.find("bad_controls.json"), std::string::npos) << m;
    // The object is named by its full path, which tells it from others of the same name.
    EXPECT_NE(m.find("Canvas/Stealth"), std::string::npos) << m;
    EXPECT_NE(m.find("keyName"), std::string::npos) << m;
    EXPECT_NE(m.find("Pee"), std::string::npos) << m;
  }
}

}  // namespace
