// What the rifle does to the view: zoom steps, field of view and look sensitivity, the scope's
// range text and overlay, the crosshair, taking the rifle up and its sway.
#include "gun_fixture.h"

#include <filesystem>

#include "engine/data/content.h"
#include "engine/data/scene_file.h"

namespace guntest {
namespace {

using game::Gun;

class GunView : public GunTest {};

TEST_F(GunView, TheHolderTakesTheChosenRifleUp) {
  Gun::Active = false;
  BuildMission();
  EXPECT_TRUE(Gun::Active);
  EXPECT_TRUE(rifleObj->activeSelf());
  EXPECT_EQ(gun->NormalCamera.get(), cam);
  EXPECT_EQ(holder->current(), gun);
  EXPECT_EQ(Gun::instance.get(), gun);
}

TEST_F(GunView, TakingTheRifleUpResetsTheZoomAndLowersTheModel) {
  BuildMission();
  const Vec3 rest = gun->positionTemp;
  EXPECT_EQ(rest, Vec3(0.3f, -0.2f, 0.5f));
  // Zoom state and view are moved off their defaults first, so the checks below pass only if
  // SetActive(true) itself resets them.
  cam->fieldOfView = 25;
  gun->Zooming = true;
  gun->IndexZoom = 2;
  slider->set_value(3);
  gun->SetActive(true);
  EXPECT_FALSE(gun->Zooming);
  EXPECT_EQ(gun->IndexZoom, 0);
  EXPECT_EQ(slider->value(), 0);
  EXPECT_EQ(cam->fieldOfView, 60);
  // The model is put one unit below its rest pose, from (0.3, -0.2, 0.5) to (0.3, -1.2, 0.5). This
  // is read before another frame runs, because the sway then starts to lift it.
  EXPECT_NEAR(glm::length(rifleObj->transform()->localPosition() - (rest - Vec3(0, 1, 0))), 0, 1e-5f);

  gun->SetActive(false);
  EXPECT_FALSE(Gun::Active);
  EXPECT_FALSE(rifleObj->activeSelf());
}

TEST_F(GunView, TheModelSwaysBackToItsRestPose) {
  BuildMission();
  const Vec3 rest = gun->positionTemp;
  RunFor(4);
  // Standing still: amplitude 0.05 at frequency 0 leaves a lift of 0.3 x 0.05.
  Vec3 p = rifleObj->transform()->localPosition();
  EXPECT_NEAR(p.x, rest.x, 1e-3f);
  EXPECT_NEAR(p.y, rest.y + 0.015f, 1e-3f);
  EXPECT_NEAR(p.z, rest.z, 1e-3f);

  // The roll follows the controller's sideways walk.
  fps->input.move = Vec3(1, 0, 0);
  RunFor(4);
  // The roll of about 7 belongs to a full sideways walk, so the test stops here if the strafe
  // value has not yet settled at 1.
  ASSERT_NEAR(fps->strafeDirection, 1, 1e-3f);
  float roll = rifleObj->transform()->localEulerAngles().z;
  EXPECT_NEAR(roll, 7, 0.2f);
}

TEST_F(GunView, TheRangeTextShowsTheMagnification) {
  // The zoomed texts fit 100 minus the field of view, rounded to the nearest whole number with
  // halves going to the even one: 30.5 leaves 69.5 and shows 70, 31.5 leaves 68.5 and shows 68.
  // The unzoomed case shows 10 although its field of view is 20.
  struct Case {
    bool zoomed;
    float fov;
    const char* text;
  } cases[] = {
      {false, 20, "10 ft"}, {true, 40, "60 ft"},   {true, 30.5f, "70 ft"},
      {true, 31.5f, "68 ft"}, {true, 40.2f, "60 ft"}, {true, 9.6f, "90 ft"},
  };
  BuildMission();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fov);
    gun->Zooming = c.zoomed;
    cam->fieldOfView = c.fov;
    Frames(1);
    EXPECT_EQ(rangeText->text, c.text);
  }
}

TEST_F(GunView, TheViewEasesTowardTheZoomStep) {
  BuildMission();
  gun->MouseSensitive = 2;
  slider->set_value(2);  // 20 degrees
  gun->Zooming = true;
  Frames(1);
  // One frame closes an eighteenth of the gap to the chosen step: from 60 toward 20 the view lands
  // on about 57.78.
  EXPECT_NEAR(cam->fieldOfView, 60 + (20 - 60) / 18.0f, 1e-4f);
  EXPECT_TRUE(fps->lookNoise);
  EXPECT_EQ(fps->sensitivity, 0.5f) << "the zoomed sensitivity from before this frame";
  // The zoomed sensitivity is worked out from the step's 20 degrees, not from the 57.78 the view
  // has reached: 2 x 0.016 x 20 = 0.64. The controller receives it one frame later, hence the
  // second Frames(1).
  EXPECT_NEAR(gun->MouseSensitiveZoom, 2 * 0.016f * 20, 1e-6f);
  Frames(1);
  EXPECT_NEAR(fps->sensitivity, 2 * 0.016f * 20, 1e-6f);
  EXPECT_TRUE(fps->hideRifle);

  gun->Zooming = false;
  // Two zoomed frames have brought the view to about 55.68, so the way back is measured from
  // there: the next frame adds 4.32 / 18 and gives about 55.92.
  const float before = cam->fieldOfView;
  Frames(1);
  EXPECT_NEAR(cam->fieldOfView, before + (60 - before) / 18.0f, 1e-4f);
  EXPECT_FALSE(fps->lookNoise);
  EXPECT_EQ(fps->sensitivity, 2);
  EXPECT_FALSE(fps->hideRifle);
}

TEST_F(GunView, ZoomCommandsStepTheSlider) {
  BuildMission();
  gun->Zoom();
  EXPECT_TRUE(gun->Zooming);
  // The toggle walks through steps 1, 2 and 3 and stays zoomed. The fourth call, below, wraps the
  // slider to 0 and leaves the zoom.
  for (float expect : {1.f, 2.f, 3.f}) {
    gun->ZoomToggle();
    EXPECT_EQ(slider->value(), expect);
    EXPECT_TRUE(gun->Zooming);
  }
  gun->ZoomToggle();
  EXPECT_EQ(slider->value(), 0);
  EXPECT_FALSE(gun->Zooming);

  // The slider is held between 0 and 3, so 3 + 1 stays 3 and 0 - 1 stays 0. The last row shows
  // that a plus of 0 is not idle: it takes the slider from 1 to 0.
  struct Step {
    float start, plus, expect;
  } steps[] = {{0, 1, 1}, {3, 1, 3}, {2, -1, 1}, {0, -1, 0}, {1, 0, 0}};
  for (const Step& s : steps) {
    slider->set_value(s.start);
    holder->ZoomAdjust(int(s.plus));
    EXPECT_EQ(slider->value(), s.expect) << s.start << " " << s.plus;
  }
  Gun::Active = false;
  slider->set_value(1);
  gun->ZoomDelta(1);
  EXPECT_EQ(slider->value(), 1) << "only while the rifle is active";

  // Offsets add up whether they come through the holder or straight to the gun, (1, 2) + (0.5, 0),
  // and they still do so with Gun::Active false.
  holder->OffsetAdjust(Vec2(1, 2));
  gun->OffsetAdjust(Vec2(0.5f, 0));
  EXPECT_EQ(gun->Offset, Vec2(1.5f, 2));
}

TEST_F(GunView, TheScopeOverlayAndTheCrosshair) {
  BuildMission();
  // Unzoomed: the crosshair at the centre, white at 0.9, the scope put away.
  EXPECT_TRUE(crosshair->enabled());
  EXPECT_EQ(crosshair->color.a, 0.9f);
  EXPECT_EQ(crosshair->color.r, 1);
  RectTransform* rt = crosshair->rectTransform();
  EXPECT_EQ(rt->anchorMin, Vec2(0.5f, 0.5f));
  EXPECT_EQ(rt->anchoredPosition(), Vec2(0, 0));
  EXPECT_EQ(rt->sizeDelta, Vec2(32, 32));
  EXPECT_FALSE(scope->activeSelf());
  EXPECT_FALSE(stealth->activeSelf());

  gun->Zooming = true;
  Frames(1);
  EXPECT_TRUE(scope->activeSelf());
  EXPECT_TRUE(stealth->activeSelf());
  EXPECT_FALSE(crosshair->enabled());
  EXPECT_EQ(scope->transform()->localScale(), Vec3(1, 1, 1)) << "full scale on the zoom's first pass";
  EXPECT_FALSE(gun->ScopeFlag);
  // A scale other than 1 shows whether the gun writes it again. With ScopeFlag already false, the
  // second zoomed frame must leave 0.5 alone.
  scope->transform()->set_localScale(Vec3(0.5f, 0.5f, 0.5f));  // the overlay's own animation
  Frames(1);
  EXPECT_EQ(scope->transform()->localScale(), Vec3(0.5f, 0.5f, 0.5f));

  gun->Zooming = false;
  Frames(1);
  EXPECT_TRUE(gun->ScopeFlag);
  EXPECT_FALSE(scope->activeSelf());
  EXPECT_TRUE(crosshair->enabled());

  pausePanel->SetActive(true);
  Frames(1);
  EXPECT_FALSE(crosshair->enabled()) << "not over the pause panel";
  pausePanel->SetActive(false);

  // Nothing is drawn while the view camera is off or the rifle is locked.
  cam->set_enabled(false);
  Frames(1);
  EXPECT_FALSE(crosshair->enabled());
  cam->set_enabled(true);
  Gun::Active = false;
  Frames(1);
  EXPECT_FALSE(crosshair->enabled());
}

TEST_F(GunView, TheSoundFollowsTheTimeScaleDownToHalf) {
  BuildMission();
  // The pitch is the time scale with a floor of 0.5, so 0.2 gives 0.5 while 0.8 passes through.
  // Only the first element spells out std::pair, which is enough to deduce the type of the whole
  // list.
  for (auto [scale, pitch] : {std::pair{0.2f, 0.5f}, {0.8f, 0.8f}, {1.f, 1.f}}) {
    Time::timeScale = scale;
    Frames(1);
    EXPECT_EQ(audio->pitch, pitch) << scale;
  }
}

}  // namespace
}  // namespace guntest

namespace guntest {
namespace {

class GunScene : public GunTest {};

TEST_F(GunScene, ARifleFromASceneFileTakesItsShot) {
  std::filesystem::path file = std::filesystem::path(SNIPER_TEST_FIXTURES) / "game/gun/mission.json";
  data::BuildScene(data::ReadJsonFile(file), file.string(), SceneManager::CreateScene("Rifle mission"));
  Frames(2);
  auto* g = GameObject::Find("Player/Holder/Rifle")->GetComponent<game::Gun>();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->ZoomFOVLists, (std::vector<float>{30, 15, 5}));
  EXPECT_EQ(g->KickPower, 4);
  EXPECT_EQ(g->fovTemp, 50);
  EXPECT_EQ(g->positionTemp, Vec3(0.2f, -0.1f, 0.4f));
  EXPECT_TRUE(game::Gun::Active);

  // Two toggles choose the third entry of the scene's list, 5 degrees, so one frame takes the view
  // from 50 to 50 - 45 / 18 = 47.5.
  g->ZoomToggle();
  g->ZoomToggle();
  g->Zooming = true;
  Frames(1);
  EXPECT_NEAR(g->NormalCamera->fieldOfView, 50 + (5 - 50) / 18.0f, 1e-4f);

  GameObject::Find("Player/Holder")->GetComponent<kit::RifleHolder>()->Shoot();
  Frames(2);
  EXPECT_EQ(game::Gun::Var1, game::Gun::TargetKilled);
  EXPECT_EQ(game::Gun::HeadshotCounter, 1);
  EXPECT_EQ(CountNamed("BulletCam(Clone)"), 1);
  EXPECT_EQ(FindAny("BulletCam(Clone)")->transform()->position(), Vec3(0, 1, 2));
  EXPECT_FALSE(GameObject::Find("Zoom Slider"));
}

}  // namespace
}  // namespace guntest
