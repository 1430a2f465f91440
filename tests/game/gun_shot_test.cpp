// The rifle's shot: what each collider tag decides, the damage dealt at once, the bullet
// camera's launch for killing shots and the reactions that go with them.
#include "gun_fixture.h"

#include "engine/core/log.h"
#include "game/ballistics/effects.h"

namespace guntest {
namespace {

using game::Gun;

class GunShot : public GunTest {};

TEST_F(GunShot, TheColliderTagDecidesTheVerdict) {
  // A wounding hit takes 101 points at once, so 100 becomes -1. Killing verdicts leave 100,
  // because the damage is left to the bullet camera. "Head1" shows both: with two enemies left it
  // wounds, with one left it is the final kill, and the headshot counts either way.
  struct Case {
    const char* tag;
    int enemiesLeft;
    int var1;
    bool active;  // the rifle still takes commands
    int headshots;
    int hpAfter;
  } cases[] = {
      {"Head", 2, Gun::TargetKilled, false, 1, 100},
      {"floor", 2, Gun::TargetKilled, false, 0, 100},
      {"floor1", 2, Gun::InnocentShot, true, 0, 0},
      {"Criminal", 2, Gun::EnemyHit, true, 0, -1},
      {"Head1", 2, Gun::EnemyHit, true, 1, -1},
      {"Criminal", 1, Gun::LastEnemyKilled, false, 0, 100},
      {"Head1", 1, Gun::LastEnemyKilled, false, 1, 100},
      {"Building", 2, Gun::NoShot, true, 0, 100},
      {"Untagged", 2, Gun::NoShot, true, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " with " + std::to_string(c.enemiesLeft) + " enemies");
    // The verdict fields are static and would carry over from the case before. The preferences are
    // opened again before the build because the rifle reads them at start-up.
    ResetAll();
    PlayerPrefs::OpenInMemory();
    BuildMission();
    counter->TotalEnemies = c.enemiesLeft;
    GameObject* who = Person("Person", c.tag, 100);
    Fire();
    EXPECT_EQ(Gun::Var1, c.var1);
    EXPECT_EQ(Gun::Active, c.active);
    EXPECT_EQ(Gun::HeadshotCounter, c.headshots);
    // Looked up by name first, since `who` would dangle if the person had been destroyed.
    if (FindAny("Person")) {
      EXPECT_EQ(Hp(who), c.hpAfter);
    }
    const bool killing = c.var1 == Gun::TargetKilled || c.var1 == Gun::LastEnemyKilled;
    EXPECT_EQ(Gun::dummyVar, killing ? 1 : 0);
    EXPECT_EQ(gun->Is_shoot, killing);
    EXPECT_EQ(CountNamed("BulletCam(Clone)"), killing ? 1 : 0);
    // Killing shots and innocent shots take the fire button and the zoom slider away.
    const bool hud = c.active && c.var1 != Gun::InnocentShot;
    EXPECT_EQ(fireButton->activeSelf(), hud);
    EXPECT_EQ(sliderObj->activeSelf(), hud);
  }
}

TEST_F(GunShot, AWallSpawnsTheMuzzleEffectLaterAndTwoVisibleBullets) {
  BuildMission();
  PlayerPrefs::SetInt("gun", 1);  // the muzzle effect's point is read when it is spawned
  GameObject* wall = Person("Wall", "Building", 100);
  Frames(1);
  // Shoots directly instead of through Fire(), whose extra frames would run past the effect's
  // delay before it could be checked.
  holder->Shoot();
  EXPECT_EQ(CountNamed("Tracer(Clone)"), 2);
  EXPECT_EQ(CountNamed("Muzzle(Clone)"), 0) << "the effect waits 0.01 s";
  EXPECT_EQ(marker->transform()->parent(), wall->transform());
  // The front face of the wall's box: 20 - 0.5.
  EXPECT_NEAR(marker->transform()->position().z, 19.5f, 1e-3f);
  RunFor(0.05f);
  ASSERT_EQ(CountNamed("Muzzle(Clone)"), 1);
  // At the point of the rifle whose index is "gun".
  EXPECT_NEAR(FindAny("Muzzle(Clone)")->transform()->position().x, 1, 1e-4f);
  // The visible bullet starts at the screen centre on the near plane, facing the view.
  GameObject* t = FindAny("Tracer(Clone)");
  EXPECT_NEAR(t->transform()->position().z, cam->nearClipPlane, 1e-4f);
  EXPECT_EQ(Gun::Var1, Gun::NoShot);
}

TEST_F(GunShot, WoundingAnEnemyWhileOthersRemainBleedsAndDamagesAtOnce) {
  BuildMission();
  GameObject* enemy = Person("Enemy", "Criminal", 100);
  Fire();
  EXPECT_EQ(Gun::Var1, Gun::EnemyHit);
  ASSERT_EQ(CountNamed("Blood(Clone)"), 1);
  EXPECT_NEAR(FindAny("Blood(Clone)")->transform()->position().z, 19.5f, 1e-3f);
  // The marker moves to the hit but stays where it hangs.
  EXPECT_EQ(marker->transform()->parent(), nullptr);
  EXPECT_FALSE(gun->Is_shoot);
  EXPECT_EQ(CountNamed("BulletCam(Clone)"), 0);
  EXPECT_EQ(CountNamed("Tracer(Clone)"), 2);
  EXPECT_TRUE(Gun::Active);
  EXPECT_EQ(Hp(enemy), -1);
}

TEST_F(GunShot, TheLastEnemyIsLeftToTheBulletCamera) {
  BuildMission();
  // Neither this camera nor the characters and target labels below are wired to the rifle, so
  // their names must stay the ones that the launch looks for.
  GameObject* fpsCam = GameObject::Create("FPSCamera");
  Camera* view = fpsCam->AddComponent<Camera>();
  GameObject* chars = GameObject::Create("Characters");
  GameObject* extra = Child(chars, "Walker");
  Animator* walker = AddAnimator(extra);
  counter->TotalEnemies = 1;
  GameObject* enemy = Person("Enemy", "Head1", 100);
  // true keeps the world position, so the enemy stays in the line of fire under its new parent.
  enemy->transform()->SetParent(chars->transform(), true);
  GameObject* text = GameObject::Create("Target Text");
  Text* targetText = text->AddComponent<Text>();
  GameObject* bg = GameObject::Create("TargetImageBg");

  Frames(1);
  // No frame runs between this shot and the next block of checks. They see the verdict already
  // settled while the launch is still pending.
  holder->Shoot();
  EXPECT_EQ(Gun::Var1, Gun::LastEnemyKilled);
  EXPECT_FALSE(Gun::Active);
  EXPECT_EQ(Gun::dummyVar, 1);
  EXPECT_EQ(Hp(enemy), 100) << "no damage before the bullet camera";
  EXPECT_EQ(gun->MyEnemy.get(), enemy);
  EXPECT_EQ(marker->transform()->parent(), enemy->transform());
  EXPECT_FALSE(scope->activeSelf());
  EXPECT_FALSE(cfCanvas->GetComponent<Canvas>()->enabled());
  EXPECT_EQ(CountNamed("Blood(Clone)"), 0);
  EXPECT_EQ(CountNamed("BulletCam(Clone)"), 0) << "launched 0.001 s later";

  // One frame is longer than the 0.001 s delay, so the launch happens within it.
  Frames(1);
  ASSERT_EQ(CountNamed("BulletCam(Clone)"), 1);
  EXPECT_TRUE(gun->Is_shoot);
  EXPECT_EQ(FindAny("BulletCam(Clone)")->transform()->position(), Vec3(0, 0, 1));
  EXPECT_FALSE(view->enabled());
  EXPECT_FALSE(walker->enabled());
  EXPECT_FALSE(enemy->GetComponent<Animator>()->enabled());
  EXPECT_FALSE(targetText->enabled());
  EXPECT_FALSE(bg->activeSelf());

  // A head hit raises the headshot banner 5 s later, for 1.5 s.
  RunFor(5.1f);
  EXPECT_TRUE(headshotImg->activeSelf());
  RunFor(1.6f);
  EXPECT_FALSE(headshotImg->activeSelf());

  // Locked: further commands do nothing.
  int tracers = CountNamed("Tracer(Clone)");
  holder->Shoot();
  gun->ZoomDelta(1);
  EXPECT_EQ(CountNamed("Tracer(Clone)"), tracers);
  EXPECT_EQ(slider->value(), 0);
}

TEST_F(GunShot, ToughEnemiesTakeTwoShotsEvenWhenLast) {
  BuildMission();
  counter->TotalEnemies = 1;
  // 101 points a shot take 200 to 99 and then to -2. Neither 200 nor 99 is the 100 that makes a
  // last enemy a one-shot kill, so the bullet camera stays out both times.
  GameObject* enemy = Person("Enemy", "Criminal", 200);
  Fire();
  EXPECT_EQ(Gun::Var1, Gun::EnemyHit) << "200 hit points is not a one-shot kill";
  EXPECT_EQ(Hp(enemy), 99);
  EXPECT_TRUE(enemy->GetComponent<Animator>()->GetBool("Drunk"));
  EXPECT_EQ(CountNamed("BulletCam(Clone)"), 0);
  EXPECT_EQ(Gun::dummyVar, 0);
  EXPECT_TRUE(Gun::Active);

  // The first shot emptied the chamber, so the rifle must cool and work its bolt before it can
  // fire again.
  WaitReady();
  holder->Shoot();
  EXPECT_EQ(Gun::Var1, Gun::EnemyHit) << "99 is not 100 either";
  EXPECT_EQ(Hp(enemy), -2);
  EXPECT_EQ(CountNamed("BulletCam(Clone)"), 0);
}

TEST_F(GunShot, HittingOneCriminalOfThePairMakesThePartnerShootBack) {
  BuildMission();
  GameObject* player = GameObject::Create("Cube");
  player->set_tag("PlayerCube");
  player->transform()->set_position(Vec3(10, 0, 20));
  // The pair is told apart by name. This one, at 20 units, shields the partner at 40, so the shot
  // hits it and the partner is the one to react.
  GameObject* fat = Person("Fat Criminal", "Criminal", 200);
  GameObject* black = Person("Black Criminal", "Criminal", 100, 40);
  GameObject* enemyGun = GameObject::Create("Enemy Gun3");
  GameObject* flash = Child(enemyGun, "Flash");
  flash->SetActive(false);
  GameObject* gunPos = GameObject::Create("Gun Pos3");
  gunPos->transform()->set_position(Vec3(1, 2, 3));
  gunPos->transform()->set_eulerAngles(Vec3(0, 90, 0));

  Fire();
  EXPECT_TRUE(fat->GetComponent<Animator>()->GetBool("Drunk"));
  EXPECT_EQ(Hp(fat), 99);
  EXPECT_TRUE(black->GetComponent<Animator>()->GetBool("Shoot"));
  EXPECT_FALSE(fat->GetComponent<Animator>()->GetBool("Shoot"));
  // Black Criminal, at (0, 0, 40), turns toward the player at (10, 0, 20).
  Vec3 facing = black->transform()->forward();
  // The direction is the player minus the shooter: (10, 0, 20) - (0, 0, 40) = (10, 0, -20). A dot
  // product above 0.99 allows about 8 degrees of error.
  EXPECT_GT(glm::dot(facing, glm::normalize(Vec3(10, 0, -20))), 0.99f);
  // The enemy's gun takes over both the position and the rotation of "Gun Pos3", hence the uneven
  // values given to that object.
  EXPECT_NEAR(glm::length(enemyGun->transform()->position() - Vec3(1, 2, 3)), 0, 1e-4f);
  EXPECT_NEAR(enemyGun->transform()->eulerAngles().y, 90, 1e-2f);
  EXPECT_TRUE(flash->activeSelf());
  // Just the scheduling is checked here; waiting for the outcome takes over 15 s and is done in
  // the integration test.
  EXPECT_TRUE(gun->IsInvoking("DeadFailure"));

  // The second hit on the same criminal kills it.
  WaitReady();
  holder->Shoot();
  // Read with no frame in between, since the damage is dealt within the shot: 99 - 101 = -2.
  EXPECT_LE(Hp(fat), 0);
}

TEST_F(GunShot, AnInnocentAfterAWoundingHitFailsTheMission) {
  BuildMission();
  GameObject* enemy = Person("Enemy", "Criminal", 200);
  Fire();
  EXPECT_EQ(Gun::Var1, Gun::EnemyHit);
  // Both people stand at the same spot, so the enemy's collider has to leave before the passer-by
  // can be hit.
  enemy->SetActive(false);
  GameObject* civ = Person("Old Man", "floor1", 100);
  WaitReady();
  // Fire() is not used for this shot, so the frame that lets physics see the new collider is run
  // by hand.
  Frames(1);
  holder->Shoot();
  EXPECT_EQ(Gun::Var1, Gun::InnocentShot);
  EXPECT_EQ(Gun::InnocentName, "Old Man");
  EXPECT_EQ(Hp(civ), 0);
  EXPECT_FALSE(fireButton->activeSelf());
  EXPECT_FALSE(sliderObj->activeSelf());
  EXPECT_EQ(gun->a, 1);
  // The fire button stays hidden every frame after.
  fireButton->SetActive(true);
  Frames(1);
  EXPECT_FALSE(fireButton->activeSelf());
}

TEST_F(GunShot, InnocentShotsSendTheLevelsRunnersOff) {
  struct Case {
    int level;
    const char* runner;
  } cases[] = {{0, "Real Target"}, {5, "Cap Target"}};
  // The level decides which object runs, so "level_num" is set before the mission is built.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    ResetAll();
    PlayerPrefs::OpenInMemory();
    PlayerPrefs::SetInt("level_num", c.level);
    BuildMission();
    GameObject* runner = GameObject::Create(c.runner);
    AddAnimator(runner);
    GameObject* paths = GameObject::Create("Paths Run");
    GameObject* p0 = Child(paths, "Path0");
    GameObject* p1 = Child(paths, "Path1");
    // Both paths start closed: p0 open afterwards shows that the shot opened it, and p1 still
    // closed shows that it stopped at the first.
    p0->SetActive(false);
    p1->SetActive(false);
    Person("Passer-by", "floor1", 100);
    Fire();
    EXPECT_TRUE(runner->GetComponent<Animator>()->GetBool("Run"));
    EXPECT_TRUE(p0->activeSelf());
    EXPECT_FALSE(p1->activeSelf());
  }
}

TEST_F(GunShot, Level12CrowdRunsFromAnInnocentShotButTheVictim) {
  PlayerPrefs::SetInt("level_num", 12);
  BuildMission();
  GameObject* paths = GameObject::Create("Paths Run");
  GameObject* p0 = Child(paths, "Path0");
  p0->SetActive(false);
  std::vector<GameObject*> crowd;
  for (const char* n : {"Civilian_Mother", "Blue Shirt2", "Female With Coat"}) {
    // Starting with the animators off shows that the reaction enables them as well as setting
    // "Run".
    crowd.push_back(GameObject::Create(n));
    AddAnimator(crowd.back())->set_enabled(false);
  }
  // "Beared" belongs to the level's crowd too, as the next test shows, so this checks that the
  // victim is left out of the run.
  GameObject* victim = Person("Beared", "floor1", 100);
  // A single frame stays well short of the crowd's 0.5 s wait; the 0.6 s below goes past it.
  Fire(1);
  EXPECT_FALSE(p0->activeSelf()) << "the crowd waits 0.5 s";
  RunFor(0.6f);
  EXPECT_TRUE(p0->activeSelf());
  for (GameObject* c : crowd) {
    EXPECT_TRUE(c->GetComponent<Animator>()->enabled()) << c->name();
    EXPECT_TRUE(c->GetComponent<Animator>()->GetBool("Run")) << c->name();
  }
  EXPECT_EQ(Gun::InnocentName, "Beared");
  EXPECT_FALSE(victim->GetComponent<Animator>()->GetBool("Run"));
}

TEST_F(GunShot, Level12CrowdRunsWhenAnEnemyIsWoundedAndStaysOnTheKill) {
  struct Case {
    int enemies, hp;
    bool pathsOn, crowdRuns;
  } cases[] = {{2, 200, true, true}, {1, 100, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.enemies);
    ResetAll();
    PlayerPrefs::OpenInMemory();
    PlayerPrefs::SetInt("level_num", 12);
    BuildMission();
    counter->TotalEnemies = c.enemies;
    GameObject* paths = GameObject::Create("Paths Run");
    std::vector<GameObject*> kids;
    for (int i = 0; i < 4; ++i) {
      kids.push_back(Child(paths, "Path" + std::to_string(i)));
      // The paths start in the opposite state to the expected one, so a pass means that the shot
      // changed them.
      kids.back()->SetActive(!c.pathsOn);
    }
    std::vector<Animator*> crowd;
    for (const char* n : {"Civilian_Mother", "Blue Shirt2", "Beared", "Female With Coat"})
      crowd.push_back(AddAnimator(GameObject::Create(n)));
    Person("Enemy", "Criminal", c.hp);
    Fire();
    // On the kill the bullet camera's launch closes every path as well.
    for (size_t i = 0; i < kids.size(); ++i) EXPECT_EQ(kids[i]->activeSelf(), c.pathsOn) << i;
    for (Animator* a : crowd) EXPECT_EQ(a->GetBool("Run"), c.crowdRuns);
  }
}

TEST_F(GunShot, TheBulletCameraStopsEachLevelsRunners) {
  // Levels 4 and 27 are the rows where paths and "Run" stay as they were. The launch switches the
  // characters' animators off in every row but level 24, where they end up enabled.
  struct Case {
    int level;
    bool pathsOff;      // the children of "Paths Run"
    bool parentOff;     // "Paths Run" itself
    bool runCleared;    // "Run" false on the characters
    bool animatorsOn;   // the characters' state machines enabled again
  } cases[] = {
      {0, true, false, true, false},   {3, true, false, true, false},  {6, true, false, false, false},
      {10, true, true, false, false},  {21, true, false, false, false}, {24, false, false, false, true},
      {27, false, false, false, false}, {4, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    ResetAll();
    PlayerPrefs::OpenInMemory();
    PlayerPrefs::SetInt("level_num", c.level);
    BuildMission();
    GameObject* paths = GameObject::Create("Paths Run");
    GameObject* p0 = Child(paths, "Path0");
    GameObject* chars = GameObject::Create("Characters");
    Animator* runner = AddAnimator(Child(chars, "Runner"));
    // Set beforehand so that clearing it can be seen.
    runner->SetBool("Run", true);
    // A "Head" hit kills whatever the enemy count, so the two enemies of the fixture need no
    // change to get a launch.
    Person("Target", "Head", 100);
    Fire();
    // activeSelf() reads an object's own flag. A closed parent does not show up on the child, so
    // the two columns are tested apart; level 10 sets both.
    EXPECT_EQ(!p0->activeSelf(), c.pathsOff);
    EXPECT_EQ(!paths->activeSelf(), c.parentOff);
    EXPECT_EQ(!runner->GetBool("Run"), c.runCleared);
    EXPECT_EQ(runner->enabled(), c.animatorsOn);
  }
}

TEST_F(GunShot, AMissingRunnerObjectIsLoggedAndTheLaunchStands) {
  // Level 0 stops the runners under "Paths Run", which is not created here. The failed lookup must
  // name the object in the log and leave the bullet camera in place.
  PlayerPrefs::SetInt("level_num", 0);
  BuildMission();
  Person("Target", "floor", 100);
  Fire();
  EXPECT_EQ(CountNamed("BulletCam(Clone)"), 1);
  EXPECT_TRUE(LogContains("Paths Run")) << coretest::LogText();
}

TEST_F(GunShot, AnEmptyChamberAndMagazineFireNothingAndReload) {
  BuildMission();
  Person("Enemy", "Criminal", 100);
  Frames(1);
  // Emptied after start-up so that it cannot undo this. A target stands in the line of fire, so
  // NoShot comes from the empty rifle and not from a miss.
  gun->AmmoIn = 0;
  gun->Clip = 0;
  fps->verticalKick = 0;
  gun->Shoot();
  EXPECT_EQ(gun->gunState, Gun::ReloadStart);
  EXPECT_EQ(CountNamed("Tracer(Clone)"), 0);
  EXPECT_EQ(Gun::Var1, Gun::NoShot);
  // Still the 0 set before the shot: an empty rifle does not kick.
  EXPECT_EQ(fps->verticalKick, 0);
}

TEST_F(GunShot, AShotKicksTheView) {
  BuildMission();
  Frames(1);
  fps->verticalKick = 0;
  gun->KickPower = 7;
  gun->Shoot();
  // Checked before another frame can change the kick. Nobody is in front, so recoil and the spent
  // round do not depend on hitting anything.
  EXPECT_EQ(fps->verticalKick, 7);
  EXPECT_EQ(gun->gunState, Gun::Cooling);
  EXPECT_EQ(gun->AmmoIn, 0);
  EXPECT_EQ(CountNamed("Tracer(Clone)"), 0) << "nothing hit: no visible bullet";
}

TEST_F(GunShot, APauseHoldsTheBulletCameraBack) {
  BuildMission();
  Person("Target", "Head", 100);
  Frames(1);
  gun->Shoot();
  // Stopped after the shot, while the launch is waiting. Its 0.001 s delay counts in game time, so
  // 30 frames at scale 0 bring it no nearer.
  Time::timeScale = 0;
  Frames(30);
  EXPECT_EQ(CountNamed("BulletCam(Clone)"), 0);
  EXPECT_FALSE(gun->Is_shoot);
  // Lets the delay run out, and puts the shared time scale back to normal.
  Time::timeScale = 1;
  Frames(2);
  EXPECT_EQ(CountNamed("BulletCam(Clone)"), 1);
}

TEST_F(GunShot, ANewMissionStartsActiveWithAClearVerdict) {
  BuildMission();
  Person("Target", "Head", 100);
  // Leaves the static fields dirty, locked and with a kill and a headshot, so the checks after the
  // second build prove a real reset.
  Fire();
  ASSERT_FALSE(Gun::Active);
  ASSERT_EQ(Gun::Var1, Gun::TargetKilled);
  ASSERT_EQ(Gun::HeadshotCounter, 1);
  Gun::InnocentName = "Someone";

  // The next mission's scene replaces this one; the shared fields live on.
  SceneManager::CreateScene("Mission 2");
  BuildMission();
  EXPECT_TRUE(Gun::Active);
  EXPECT_EQ(Gun::Var1, Gun::NoShot);
  EXPECT_EQ(Gun::HeadshotCounter, 0);
  EXPECT_EQ(Gun::dummyVar, 0);
  EXPECT_EQ(Gun::InnocentName, "Someone") << "never cleared";
  // BuildMission() has pointed `gun` at the new rifle, so this shows that the shared instance
  // moved on from the first mission's.
  EXPECT_EQ(Gun::instance.get(), gun);
  EXPECT_EQ(gun->a, 0);
}

TEST_F(GunShot, EffectsPutBloodAtTheHitMarker) {
  BuildMission();
  // Away from both the origin and the template's parking place, so the clone can match it just by
  // being placed at the marker.
  marker->transform()->set_position(Vec3(4, 5, 6));
  GameObject* host = GameObject::Create("FX");
  auto* fx = host->AddComponent<game::Effects>();
  GameObject* b = Template("Splash");
  // Off at first, because initParticles() is expected to switch the template on as well as clone
  // it.
  b->SetActive(false);
  fx->Bloodeffect = Ref<GameObject>(b);
  fx->initParticles();
  EXPECT_TRUE(b->activeSelf());
  ASSERT_EQ(CountNamed("Splash(Clone)"), 1);
  EXPECT_EQ(FindAny("Splash(Clone)")->transform()->position(), Vec3(4, 5, 6));
  EXPECT_TRUE(LogContains("Init blood...."));
}

}  // namespace
}  // namespace guntest
