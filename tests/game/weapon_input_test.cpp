// Touch look and fire: the 0.75 s fire lock, the fire button's state, the zoom slider watch,
// commands to the rifle holder, the swipe-stepped zoom handle and the follow camera.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/ui/slider.h"
#include "game/weapon/input.h"
#include "kit/fps/fps_controller.h"
#include "kit/fps/rifle_holder.h"
#include "kit/touch/touch_controls.h"
#include "kit/touch/touch_input.h"
#include "weapon_fixture.h"

using namespace engine;
using weapontest::Frames;
using weapontest::Make;
namespace keys = game::keys;

namespace {

// A rifle that writes down the holder's commands.
class RecordingRifle : public kit::Rifle {
 public:
  // Commands in order of arrival. Build empties the list after the first frame, so a test sees
  // only what it caused itself.
  std::vector<std::string> got;
  void Shoot() override { got.push_back("Shoot"); }
  void Zoom() override { got.push_back("Zoom"); }
  void ZoomToggle() override { got.push_back("ZoomToggle"); }
  void Reload() override { got.push_back("Reload"); }
  // The cast drops any fraction, so a delta of 0.9 would be recorded as 0. The tests expect whole
  // steps.
  void ZoomDelta(float plus) override { got.push_back("ZoomDelta " + std::to_string(int(plus))); }
  void OffsetAdjust(Vec2 a) override {
    got.push_back("Offset " + std::to_string(int(a.x)) + "," + std::to_string(int(a.y)));
  }
  // Compares whole strings: counting "Zoom" leaves out "ZoomToggle" and "ZoomDelta 1".
  int Count(const std::string& c) const { return int(std::count(got.begin(), got.end(), c)); }
};

// Tests of the player input call Build first, as the pointers are null until then. The swipe and
// follow camera tests do without it.
class InputTest : public weapontest::WeaponTest {
 protected:
  // The player rig: rifle holder with one recording rifle, controller, input script, the zoom
  // slider it watches and a fire button.
  void Build() {
    GameObject* rig = Make("Player");
    // Inactive until the holder, rifle, slider and fire button are wired, so the scripts wake with
    // their references in place.
    rig->SetActive(false);
    holder = rig->AddComponent<kit::RifleHolder>();
    motor = rig->AddComponent<kit::FPSController>();
    GameObject* r = Make("Rifle");
    r->transform()->SetParent(rig->transform(), false);
    rifle = r->AddComponent<RecordingRifle>();
    holder->Guns = {rifle};
    input = rig->AddComponent<game::FPSInputController>();
    slider = Make("ZoomSlider")->AddComponent<Slider>();
    // Leaves room for the value 4 used below. The slider is not set to whole numbers, so the 0.9
    // of the zoom watch test is not rounded up to a step.
    slider->maxValue = 5;
    input->s = slider;
    GameObject* fire = Make("FireButton");
    fireButton = fire->AddComponent<kit::TouchButton>();
    input->FireButton = fire;
    rig->SetActive(true);
    Frames(1);
    rifle->got.clear();
  }
  static void Hold(const char* name) { kit::TouchDriver::Press(name); }
  static void Release(const char* name) { kit::TouchDriver::Release(name); }
  // Takes two frames, one that sees the press and one that sees the release. After a shot, both
  // already count towards the fire lock.
  static void Tap(const char* name) {
    Hold(name);
    Frames(1);
    Release(name);
    Frames(1);
  }

  kit::RifleHolder* holder = nullptr;
  kit::FPSController* motor = nullptr;
  RecordingRifle* rifle = nullptr;
  game::FPSInputController* input = nullptr;
  Slider* slider = nullptr;
  kit::TouchButton* fireButton = nullptr;
};

TEST_F(InputTest, StartTakesTheRigAndSetsTheFrameRate) {
  Build();
  EXPECT_EQ(input->gunHanddle.get(), holder);
  EXPECT_EQ(input->FPSmotor.get(), motor);
  EXPECT_EQ(game::FPSInputController::instance.get(), input);
  EXPECT_EQ(Application::targetFrameRate, 60);
  EXPECT_EQ(Cursor::lockState, CursorLockMode::Locked);
}

TEST_F(InputTest, HeldFireShootsOncePerLock) {
  Build();
  Hold("Fire1");
  Frames(1);
  EXPECT_EQ(rifle->Count("Shoot"), 1);
  EXPECT_FALSE(input->ShootButtonFlag);
  // Frame counts bracket the lock: 41 frames since the press are about 0.68 s, and 47 are about
  // 0.78 s. The second shot starts a lock of its own, so the count stops at 2.
  Frames(40);  // 0.68 s
  EXPECT_EQ(rifle->Count("Shoot"), 1);
  Frames(6);  // past 0.75 s: armed, and the held button fires again
  EXPECT_EQ(rifle->Count("Shoot"), 2);
  Release("Fire1");
  // A full second outlasts the second lock, so the flag is armed again, but with the button up no
  // shot follows.
  Frames(60);
  EXPECT_EQ(rifle->Count("Shoot"), 2);
  EXPECT_TRUE(input->ShootButtonFlag);
}

TEST_F(InputTest, FireLockDoesNotRunOutWhilePaused) {
  Build();
  Tap("Fire1");
  Time::timeScale = 0;
  // Two seconds of frames pass without ending the lock, so it runs on game time. The 50 frames
  // after the pause, about 0.83 s, are enough to end it.
  Frames(120);
  EXPECT_FALSE(input->ShootButtonFlag);
  Time::timeScale = 1;
  Frames(50);
  EXPECT_TRUE(input->ShootButtonFlag);
}

TEST_F(InputTest, FireLockSilencesTheScopeTick) {
  weapontest::ScopeRig scope;
  // The scope is running before the input script starts. Build never hands over the tick, so the
  // input has to reach it through the scope script.
  scope.Start();
  Build();
  Tap("Fire1");
  EXPECT_FALSE(scope.tick->enabled());
  Frames(50);
  EXPECT_TRUE(scope.tick->enabled());
}

TEST_F(InputTest, FireButtonLiveOnlyWhenArmedAfterTheTutorial) {
  Build();
  Frames(1);
  EXPECT_FALSE(fireButton->enabled()) << "tutorial not done";
  // The button needs both conditions, the stored tutorial and an armed lock. Shots in the other
  // tests do not depend on it: they press "Fire1" by name and fire with the tutorial not done.
  keys::Tutorial.set(1);
  Frames(1);
  EXPECT_TRUE(fireButton->enabled());
  Tap("Fire1");
  EXPECT_FALSE(fireButton->enabled()) << "locked after a shot";
  Frames(50);
  EXPECT_TRUE(fireButton->enabled());
}

TEST_F(InputTest, ZoomSliderWatchTogglesOncePerRise) {
  Build();
  // 0.9 is not yet a rise, so neither reaching it nor going back to 0 sends a command.
  slider->set_value(0.9f);
  Frames(3);
  EXPECT_EQ(rifle->got, std::vector<std::string>{});
  slider->set_value(0);
  Frames(1);
  EXPECT_EQ(rifle->Count("Zoom"), 0) << "no rise yet: the return to 0 sends nothing";

  // Held for three frames, the raised slider still sends a single toggle. Only the return to 0
  // prepares the next one, and a jump straight to 4 then counts as one rise, not four.
  slider->set_value(1);
  Frames(3);
  EXPECT_EQ(rifle->Count("ZoomToggle"), 1);
  EXPECT_EQ(input->count, 1);
  slider->set_value(0);
  Frames(3);
  EXPECT_EQ(rifle->Count("Zoom"), 1);
  EXPECT_TRUE(input->temp1);
  slider->set_value(4);
  Frames(3);
  EXPECT_EQ(rifle->Count("ZoomToggle"), 2);
  EXPECT_EQ(input->count, 2);
}

TEST_F(InputTest, ButtonsAndKeysBecomeHolderCommands) {
  Build();
  Tap("Fire2");
  Input::InjectWheel(Vec2(0, 1));
  Frames(1);
  Input::InjectWheel(Vec2(0, -1));
  Frames(1);
  for (const char* k : {"R", "Z", "X", "C", "V"}) Tap(k);
  // The whole list is compared, so a command sent twice, for example again on the release frame of
  // a tap, would fail as surely as a wrong order.
  EXPECT_EQ(rifle->got, (std::vector<std::string>{"Zoom", "ZoomDelta 1", "ZoomDelta -1", "Reload", "Offset 0,-1",
                                                   "Offset 0,1", "Offset -1,0", "Offset 1,0"}));
}

TEST_F(InputTest, LookAndMoveReachTheController) {
  Build();
  Input::SetAxis("Horizontal", 1);
  Hold("Jump");
  Frames(1);
  EXPECT_EQ(motor->input.move, Vec3(1, 0, 0));
  EXPECT_TRUE(motor->input.jump);
}

// A swipe area over a zoom handle at step `value`.
struct SwipeRig {
  game::SwipeDetector* swipe;
  game::HandleMovement* handle;
  explicit SwipeRig(float value) {
    handle = Make("Handle")->AddComponent<game::HandleMovement>();
    handle->value = value;
    swipe = Make("SwipeArea")->AddComponent<game::SwipeDetector>();
    swipe->handleMovement = handle;
    // Marks the pointer as inside the area, without which swipes are ignored.
    swipe->OnPointerEnter();
  }
  // One finger from (100, 300) moved by `by` in one step, then lifted there.
  static void Swipe(Vec2 by) {
    const Vec2 from(100, 300);
    // Each phase gets a frame of its own, so the detector sees all three. With its default setting
    // it steps the handle on the move, and the lift at the same point must not add a second step.
    Input::InjectTouch(0, TouchPhase::Began, from);
    Frames(1);
    Input::InjectTouch(0, TouchPhase::Moved, from + by);
    Frames(1);
    Input::InjectTouch(0, TouchPhase::Ended, from + by);
    Frames(1);
  }
};

TEST_F(InputTest, SwipeUpStepsTheHandle) {
  SwipeRig rig(5);
  Frames(1);
  // 31 is just enough, while a later test shows that 25 is not. Up lowers the value, 5 to 4, and
  // raises the handle by 80.
  SwipeRig::Swipe(Vec2(0, 31));
  EXPECT_TRUE(LogContains("Swipe Up"));
  EXPECT_TRUE(LogContains("Working"));
  EXPECT_EQ(rig.handle->value, 4);
  EXPECT_NEAR(rig.handle->transform()->localPosition().y, 80, 1e-4);

  // At the lowest step the swipe must change nothing, so the handle keeps the 80 from the first
  // swipe.
  rig.handle->value = 0;
  SwipeRig::Swipe(Vec2(0, 31));
  EXPECT_EQ(rig.handle->value, 0);
  EXPECT_NEAR(rig.handle->transform()->localPosition().y, 80, 1e-4) << "step 0: no further";
}

TEST_F(InputTest, SwipeUpOutsideTheAreaDoesNothing) {
  SwipeRig rig(5);
  rig.swipe->OnPointerExit();
  SwipeRig::Swipe(Vec2(0, 60));
  EXPECT_EQ(rig.handle->value, 5);
  EXPECT_FALSE(LogContains("Swipe Up"));
}

TEST_F(InputTest, SwipeDownStepsTheHandleDown) {
  SwipeRig rig(5);
  SwipeRig::Swipe(Vec2(0, -40));
  EXPECT_TRUE(LogContains("Swipe Down"));
  EXPECT_EQ(rig.handle->value, 6);
  EXPECT_NEAR(rig.handle->transform()->localPosition().y, -80, 1e-4);
  // 18 is the highest step, so the handle stays at the -80 the first swipe gave it.
  rig.handle->value = 18;
  SwipeRig::Swipe(Vec2(0, -40));
  EXPECT_EQ(rig.handle->value, 18);
  EXPECT_NEAR(rig.handle->transform()->localPosition().y, -80, 1e-4) << "at the last step: no further";
}

TEST_F(InputTest, SidewaysSwipeOnlyRestartsTheSwipe) {
  SwipeRig rig(5);
  Input::InjectTouch(0, TouchPhase::Began, Vec2(100, 300));
  Frames(1);
  // 40 sideways against 10 down: the larger sideways part keeps this from being a vertical swipe.
  Input::InjectTouch(0, TouchPhase::Moved, Vec2(140, 290));
  Frames(1);
  EXPECT_EQ(rig.swipe->fingerUp, Vec2(140, 290)) << "restarts from the current point";
  EXPECT_EQ(rig.handle->value, 5);
  // A short move after it counts from the restart: 25 up is below the threshold.
  Input::InjectTouch(0, TouchPhase::Moved, Vec2(140, 315));
  Frames(1);
  EXPECT_EQ(rig.handle->value, 5);
  EXPECT_FALSE(LogContains("Swipe"));
}

TEST_F(InputTest, SwipeOnlyAfterReleaseWaitsForTheLift) {
  SwipeRig rig(5);
  rig.swipe->detectSwipeOnlyAfterRelease = true;
  Input::InjectTouch(0, TouchPhase::Began, Vec2(100, 300));
  Frames(1);
  // 100 up is far beyond the threshold, yet nothing moves before the lift. The lift then gives one
  // step, however long the swipe was.
  Input::InjectTouch(0, TouchPhase::Moved, Vec2(100, 400));
  Frames(1);
  EXPECT_EQ(rig.handle->value, 5);
  Input::InjectTouch(0, TouchPhase::Ended, Vec2(100, 400));
  Frames(1);
  EXPECT_EQ(rig.handle->value, 4);
}

TEST_F(InputTest, FollowCameraApproachesItsTarget) {
  GameObject* target = Make("Target");
  target->transform()->set_position(Vec3(10, 0, 0));
  GameObject* cam = Make("Follow");
  cam->transform()->set_position(Vec3(0, 0, 10));
  auto* follow = cam->AddComponent<game::MyCameraFollow>();
  follow->target = target->transform();
  follow->offset = Vec3(0, 2, 0);

  const Vec3 goal(10, 2, 0);
  float last = glm::distance(cam->transform()->position(), goal);
  // The frame is as long as a fixed step, so the follow movement advances by about one step per
  // frame. The start distance is about 14.3, and an eighth less leaves about 12.5, above the 11.4
  // that the lower bound allows.
  engine::Frame(Time::fixedDeltaTime);
  const float first = glm::distance(cam->transform()->position(), goal);
  EXPECT_LT(first, last);
  EXPECT_GT(first, last * 0.8f) << "one step covers about an eighth of the way";
  for (int i = 0; i < 200; ++i) engine::Frame(Time::fixedDeltaTime);
  EXPECT_LT(glm::distance(cam->transform()->position(), goal), 0.01f);
  // The camera settles at the offset point, 2 above the target, but must look at the target
  // itself. A dot product of 1 means the two directions agree.
  const Vec3 fwd = cam->transform()->forward();
  EXPECT_NEAR(glm::dot(fwd, glm::normalize(target->transform()->position() - cam->transform()->position())), 1, 1e-3);
}

}  // namespace
