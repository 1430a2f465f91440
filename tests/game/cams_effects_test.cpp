// The bullet's small cameras and effects, and the upgrade screen's close-up camera and turntable.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core_fixture.h"
#include "engine/data/scene_file.h"
#include "engine/physics/collider.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "game/ballistics/effect_cameras.h"
#include "game/base/prefs_keys.h"
#include "kit/fps/spinner.h"
#include "kit/touch/touch_input.h"

namespace {

using namespace engine;
using coretest::Frames;
using game::follow_camera;

class CamsTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Opened after the base set-up and closed after the base tear-down, so the prefs are there for
    // as long as the scene's objects are.
    PlayerPrefs::OpenInMemory();
  }
  void TearDown() override {
    CoreTest::TearDown();
    PlayerPrefs::Close();
  }

  static GameObject* Obj(const std::string& name, Vec3 pos = {0, 0, 0}) {
    GameObject* g = GameObject::Create(name);
    g->transform()->set_position(pos);
    return g;
  }
  // Counts lines that equal the text in full, so a test can tell one line per frame from a single
  // line.
  static int LogCount(const std::string& line) {
    int n = 0;
    for (const std::string& l : LogLines()) n += l == line;
    return n;
  }
  // A Ref gives null once its object is destroyed, so it can be asked at a time when the plain
  // pointer must not be touched.
  static bool Alive(const Ref<GameObject>& g) { return g.get() != nullptr; }
};

// The tolerance holds for each axis by itself, not for the distance between the points.
void ExpectNear(Vec3 got, Vec3 want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}
// A quaternion and its negative are the same rotation, hence the abs. The dot product is the
// cosine of half the angle between them, so 1e-5 lets through about half a degree.
void ExpectSameRotation(Quat got, Quat want) { EXPECT_NEAR(glm::abs(glm::dot(got, want)), 1, 1e-5f); }

// ---- SettingFOVforBulletCam ----

TEST_F(CamsTest, BulletCamFarClipFollowsTheLevelAndTheSoundStartsHalfASecondLater) {
  struct Case {
    int level;
    float far;
  };
  // Levels 0 and 2 read the first and last of the three list entries. Level 5 lies past the end,
  // so the camera falls back to 1000 and logs it.
  for (Case c : {Case{0, 300}, Case{2, 900}, Case{5, 1000}}) {
    SCOPED_TRACE(c.level);
    // Clears the previous case's objects, so that each level starts with a fresh camera and a
    // silent bullet.
    ResetAll();
    ClearLog();
    game::keys::level_num1.set(c.level);
    GameObject* bullet = Obj("Bullet");
    auto* sound = bullet->AddComponent<AudioSource>();
    sound->set_enabled(false);
    GameObject* camObj = Obj("BulletCamera");
    auto* cam = camObj->AddComponent<Camera>();
    auto* fov = camObj->AddComponent<game::SettingFOVforBulletCam>();
    fov->Bullet = bullet;
    fov->FOVForLevels = {300, 600, 900};

    Frames(1);
    EXPECT_FLOAT_EQ(cam->farClipPlane, c.far);
    EXPECT_EQ(LogContains("no far clip for level"), c.level >= 3);
    Frames(27);  // 0.45 s after start
    EXPECT_FALSE(sound->enabled());
    // That makes 31 frames after the first, or 0.52 s, just past the half second.
    Frames(4);
    EXPECT_TRUE(sound->enabled());
  }
}

// ---- rotate_around_bullet ----

TEST_F(CamsTest, OrbitsTheWorldForwardAxisThroughTheTargetAndLogsEachFrame) {
  GameObject* target = Obj("Bullet", {1, 0, 5});
  GameObject* orbiter = Obj("Orbiter", {2, 0, 5});
  auto* r = orbiter->AddComponent<game::rotate_around_bullet>();
  r->target = target->transform();
  r->speed = 90;
  ClearLog();
  Frames(60);
  // The orbiter starts 1 m along +x from the target. At 90 degrees per second, one second is a
  // quarter turn about +z, which takes it to 1 m along +y.
  ExpectNear(orbiter->transform()->position(), {1, 1, 5}, 1e-2f);
  EXPECT_EQ(LogCount("sdfs"), 60);

  r->target.reset();  // without a target it still logs and stays put
  Frames(1);
  ExpectNear(orbiter->transform()->position(), {1, 1, 5}, 1e-2f);
  EXPECT_EQ(LogCount("sdfs"), 61);
}

// ---- PreBulletEffect ----

class PreBulletTest : public CamsTest {
 protected:
  // Call it before the first frame, as Start looks for the marker and shows the two hidden
  // objects. The bullet starts turned 90 degrees away from the marker and 100 m from it, so the
  // turn towards it can be seen.
  void Build() {
    marker = Obj("HitMarker", {0, 0, 100});
    marker->set_tag("love");
    bullet = Obj("PreBullet");
    bullet->transform()->set_eulerAngles({0, 90, 0});
    model = Obj("Model");
    model->transform()->SetParent(bullet->transform());
    spin = model->AddComponent<kit::Spinner>();
    shownBullet = Obj("BulletToBeShown");
    shownBullet->SetActive(false);
    shownMuzzle = Obj("MuzzleFlash");
    shownMuzzle->SetActive(false);
    fx = bullet->AddComponent<game::PreBulletEffect>();
    fx->BulletToBeShown = shownBullet;
    fx->MuzzleTobeShownOnFire = shownMuzzle;
  }
  float Dist() const { return glm::distance(bullet->transform()->position(), marker->transform()->position()); }

  GameObject *marker = nullptr, *bullet = nullptr, *model = nullptr, *shownBullet = nullptr, *shownMuzzle = nullptr;
  kit::Spinner* spin = nullptr;
  game::PreBulletEffect* fx = nullptr;
};

TEST_F(PreBulletTest, StartFacesTheMarkerShowsTheFlashAndHoldsTheSpinUntilLaunch) {
  Build();
  // Slowed down beforehand, so that the launch putting the time scale back to 1 shows.
  Time::timeScale = 0.2f;
  Frames(1);
  EXPECT_EQ(fx->muzzle.get(), marker);
  EXPECT_TRUE(fx->flag);
  EXPECT_TRUE(fx->DeadFlag);
  ExpectNear(bullet->transform()->forward(), kForward);
  EXPECT_TRUE(shownBullet->activeSelf());
  EXPECT_TRUE(shownMuzzle->activeSelf());
  EXPECT_EQ(fx->rotatbullet.get(), spin);
  EXPECT_FALSE(spin->enabled());
  EXPECT_FALSE(fx->isShoot);
  EXPECT_FLOAT_EQ(fx->smoothSpeed, 2);
  ExpectNear(bullet->transform()->position(), {0, 0, 0});

  Frames(2);  // the launch waits one scaled frame at least
  EXPECT_FLOAT_EQ(Time::timeScale, 1);
  EXPECT_TRUE(fx->isShoot);
  EXPECT_TRUE(spin->enabled());
  EXPECT_FLOAT_EQ(fx->smoothSpeed, 2);  // still far out
}

TEST_F(PreBulletTest, FliesByRealTimeFasterInsideSixtyFiveMetresAndGoesFifteenShort) {
  Build();
  // The bullet destroys itself during the loop; this Ref tells when, and it guards Dist, which
  // reads the plain pointer.
  Ref<GameObject> alive(bullet);
  Frames(3);
  ASSERT_TRUE(fx->isShoot);
  Time::timeScale = 0;  // a frozen world does not hold it
  const float before = Dist();
  Frames(1);
  EXPECT_LT(Dist(), before);

  float last = Dist();
  bool sawFast = false;
  for (int i = 0; i < 600 && Alive(alive); ++i) {
    // Read before each frame, so after the loop it holds the distance at the start of the frame
    // that destroyed the bullet. By then the bullet was already inside 15 m, but no closer than
    // 12.
    last = Dist();
    // Looks only below 60 m, clear of the border at 65, where the speed changes from 2 to 3.5.
    if (last < 60) sawFast |= fx->smoothSpeed == 3.5f;
    Frames(1);
  }
  EXPECT_FALSE(Alive(alive));
  EXPECT_TRUE(sawFast);
  EXPECT_LT(last, 15.0f);
  EXPECT_GT(last, 12.0f);
}

TEST_F(PreBulletTest, WithoutAMarkerItStaysQuietlyInPlace) {
  Build();
  // Must come before the first frame: it hides the marker from the search by tag that Start makes.
  // The launch still happens, but the bullet has nowhere to fly.
  marker->set_tag("Untagged");
  Ref<GameObject> alive(bullet);
  Frames(30);
  EXPECT_TRUE(Alive(alive));
  EXPECT_TRUE(fx->isShoot);
  ExpectNear(bullet->transform()->position(), {0, 0, 0});
}

// ---- MoveBullet ----

TEST_F(CamsTest, MoveBulletFliesStraightAndIsGoneAfterTwoAndAHalfSeconds) {
  GameObject* b = Obj("Shot");
  b->transform()->set_eulerAngles({0, 90, 0});
  b->AddComponent<game::MoveBullet>();
  Ref<GameObject> alive(b);
  Frames(60);
  // A yaw of 90 degrees points the bullet along +x, and one second at 15 m/s gives 15 m.
  ExpectNear(b->transform()->position(), {15, 0, 0}, 0.05f);
  Frames(84);  // 2.4 s
  EXPECT_TRUE(Alive(alive));
  // 152 frames in all, or 2.53 s, just past the 2.5 s lifetime.
  Frames(8);
  EXPECT_FALSE(Alive(alive));
}

TEST_F(CamsTest, MoveBulletEndsOnAColliderNamedTriggerOnly) {
  for (const char* wall : {"Trigger", "Wall"}) {
    SCOPED_TRACE(wall);
    ResetAll();
    GameObject* b = Obj("Shot");
    auto* box = b->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {0.1f, 0.1f, 0.1f};
    b->AddComponent<game::MoveBullet>();
    // Both walls are alike except for the name. At 15 m/s the bullet moves 0.25 m a frame, so it
    // cannot skip a wall 0.5 m deep.
    Obj(wall, {0, 0, 3})->AddComponent<BoxCollider>()->size = {2, 2, 0.5f};
    Ref<GameObject> alive(b);
    Frames(30);  // 0.5 s: 7.5 m, through the wall
    EXPECT_EQ(Alive(alive), std::string(wall) != "Trigger");
  }
}

// ---- follow_camera and rotate_object on the upgrade screen ----

class UpgradeScreenTest : public CamsTest {
 protected:
  // The flags are static and outlive a scene. The four set here get the opposite of what Start
  // leaves, so a Start that did not reset them would be noticed.
  void SetUp() override {
    CamsTest::SetUp();
    // Left over from an earlier visit; Start resets them.
    follow_camera::stop_cam = follow_camera::temp = follow_camera::scope_bool = true;
    follow_camera::rot_gun = false;
    const auto file = std::filesystem::path(SNIPER_TEST_FIXTURES) / "game/cams/upgrade_screen.json";
    data::BuildScene(data::ReadJsonFile(file), file.string(), SceneManager::CreateScene("Upgrade"));
    cam = GameObject::Find("PartCamera");
    rifle = GameObject::Find("Rifle");
    ASSERT_TRUE(cam && rifle);
    fc = cam->GetComponent<follow_camera>();
    Frames(1);
  }
  GameObject *cam = nullptr, *rifle = nullptr;
  follow_camera* fc = nullptr;
};

TEST_F(UpgradeScreenTest, StartResetsTheFlagsAndRemembersTheHomePlacements) {
  EXPECT_FALSE(follow_camera::stop_cam);
  EXPECT_FALSE(follow_camera::temp);
  EXPECT_FALSE(follow_camera::scope_bool);
  EXPECT_TRUE(follow_camera::rot_gun);
  ExpectNear(fc->cam_pos1, {0, 1, -5});
  // The rifle's home is stored later than the camera's, by a delayed call. Tests that expect the
  // rifle to be put back home therefore run these 70 frames first.
  Frames(70);  // "wait" has run
  ExpectNear(fc->gun_pos, {0, 1, 0});
  ExpectNear(fc->gun_rot, {20, 30, 0});
}

TEST_F(UpgradeScreenTest, PartViewsGlideToThePartAndSetOnlyItsFlag) {
  struct Case {
    const char* op;
    const char* part;
    bool* flag;
  };
  const Case cases[] = {{"scope_follow", "Scope", &follow_camera::scope_bool},
                        {"muzzle_follow", "Muzzle", &follow_camera::muzzle_bool},
                        {"magazine_follow", "Magazine", &follow_camera::magazine_bool},
                        {"bullet_follow", "Ammo", &follow_camera::ammo_bool}};
  bool* flags[] = {&follow_camera::scope_bool, &follow_camera::muzzle_bool, &follow_camera::magazine_bool,
                   &follow_camera::ammo_bool};
  Frames(70);
  // The views follow each other with no Back between them, so each one has to clear the flag that
  // the one before it set.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    rifle->transform()->set_localEulerAngles({0, 200, 0});  // turned on the turntable meanwhile
    rifle->transform()->set_localPosition({0, 5, 0});
    ClearLog();
    // Going through the reflected name also proves that the method is registered under it.
    TypeOf<follow_camera>()->FindOp(c.op)->call(fc, {});
    ExpectNear(rifle->transform()->localPosition(), {0, 1, 0});
    ExpectSameRotation(rifle->transform()->localRotation(), Euler(20, 30, 0));
    EXPECT_TRUE(LogContains(GameObject::Find(std::string("Rifle/") + c.part)->tag()));
    EXPECT_TRUE(follow_camera::temp);
    EXPECT_FALSE(follow_camera::stop_cam);
    for (bool* f : flags) EXPECT_EQ(*f, f == c.flag);
    Transform* part = GameObject::Find(std::string("Rifle/") + c.part)->transform();
    EXPECT_EQ(fc->target.get(), part);

    Frames(60);
    // The glide ends at the part's position plus the camera's offset, with the camera looking
    // straight at the part.
    ExpectNear(cam->transform()->position(), part->position() + fc->offset, 1e-3f);
    const Vec3 toPart = glm::normalize(part->position() - cam->transform()->position());
    ExpectNear(cam->transform()->forward(), toPart, 1e-3f);
  }
  EXPECT_FALSE(rifle->GetComponent<Animator>()->enabled());  // the magazine view stops its animation
}

TEST_F(UpgradeScreenTest, StopCamHoldsTheGlideAndBackReturnsHome) {
  Frames(70);
  // Taken before the part view turns the camera, as the rotation that Back must restore.
  const Quat home = cam->transform()->localRotation();
  // A part view clears stop_cam, so the flag has to be set after this call to hold the glide.
  fc->muzzle_follow();
  follow_camera::stop_cam = true;  // what the upgrade screen does after a part view
  Frames(30);
  ExpectNear(cam->transform()->position(), {0, 1, -5});
  follow_camera::stop_cam = false;
  Frames(30);
  const Vec3 muzzle = GameObject::Find("Rifle/Muzzle")->transform()->position();
  ExpectNear(cam->transform()->position(), muzzle + fc->offset, 1e-3f);

  ClearLog();
  // Back jumps home without a glide, so the placement is checked before any frame runs. It also
  // sets stop_cam, which keeps the camera there during the frames that follow.
  fc->Back();
  ExpectNear(cam->transform()->localPosition(), {0, 1, -5});
  ExpectSameRotation(cam->transform()->localRotation(), home);
  EXPECT_TRUE(follow_camera::stop_cam);
  EXPECT_FALSE(follow_camera::temp);
  EXPECT_TRUE(LogContains("(0.00, 1.00, -5.00)"));
  Frames(30);
  ExpectNear(cam->transform()->position(), {0, 1, -5});
}

TEST_F(UpgradeScreenTest, TurntableRunsOnlyWhenReleasedAndNoPartIsInView) {
  // The rifle is tilted, so its own vertical axis and the world's differ.
  const Quat home = Euler(20, 30, 0);
  // Multiplying on the right turns the rifle about its own up axis; 60 frames at 10 degrees per
  // second make 10 degrees.
  const Quat turned = home * AngleAxis(10, kUp);
  Frames(70);
  ExpectSameRotation(rifle->transform()->rotation(), home);  // held from the start
  // A true rot_gun means held; this call clears it and the turntable starts.
  fc->Start_gun_Rotation();
  EXPECT_FALSE(follow_camera::rot_gun);
  Frames(60);
  ExpectSameRotation(rifle->transform()->rotation(), turned);
  fc->scope_follow();  // a part in view holds it (and puts it back home)
  Frames(60);
  ExpectSameRotation(rifle->transform()->rotation(), home);
  // Back takes the part out of view and rot_gun is still false, so the turning resumes. It starts
  // from home, which is why one second ends at the same 10 degrees.
  fc->Back();
  Frames(60);
  ExpectSameRotation(rifle->transform()->rotation(), turned);
}

TEST_F(UpgradeScreenTest, DragOnTheRifleTurnsItAboutTheWorldVerticalByTheLookAxis) {
  // Held turntable: only the drag turns it.
  const Quat home = Euler(20, 30, 0);
  kit::TouchInput::AddToAxis("Mouse X", 3);
  // The amount added to the axis can be read after a frame has passed, so this frame has to come
  // before the drag.
  Frames(1);
  ASSERT_FLOAT_EQ(kit::TouchInput::GetAxis("Mouse X"), 3);
  auto from = EventSystem::ScreenCenter(rifle);
  ASSERT_TRUE(from.has_value());
  EventSystem::DragAt(*from, *from + Vec2(100, 0), 1);  // one drag event
  // An axis value of 3 gives -15 degrees, or -5 per unit. Multiplying on the left turns about the
  // world's vertical, unlike the turntable, which uses the rifle's own.
  ExpectSameRotation(rifle->transform()->rotation(), AngleAxis(-15, kUp) * home);

  // A drag elsewhere does nothing.
  EventSystem::DragAt({5, 5}, {105, 5}, 1);
  // The second drag starts at (5, 5), off the rifle, so the angle must still be -15 degrees
  // although the axis has not been reset.
  ExpectSameRotation(rifle->transform()->rotation(), AngleAxis(-15, kUp) * home);
}

}  // namespace
