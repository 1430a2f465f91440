// The start-up scripts a better rifle changes, the bomber's blast, and the generic props of the
// level templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "game/levels/destroy_object.h"
#include "game/levels/level23_body_hit_blast_on_ragdoll.h"
#include "game/levels/on_animatoion_on_start_of_animator.h"
#include "game/levels/on_start_level15.h"
#include "game/levels/on_start_level17.h"
#include "game/levels/on_start_level7.h"
#include "game/levels/rotate_canera_of11.h"
#include "game/levels/sample.h"
#include "game/levels/set_position_of_player.h"
#include "game/levels/setting_parent_null.h"
#include "game/levels_fixture.h"

using namespace levelstest;

namespace {

// Helpers for scripts that act at their start or after a set time. A test fills the store and the
// script's public fields first and runs a frame after that, so the values are in place when the
// script reads them.
class LevelPropsTest : public LevelsTest {
 protected:
  // Call this after Fresh, which empties the store, and before the frame in which the scripts
  // start.
  void Loadout(int gun, int muzzle, int ammo) {
    keys::gun.set(gun);
    keys::GunMuzzle1.set(muzzle);
    keys::GunAmmo1.set(ammo);
  }
  static void ExpectNear(Vec3 a, Vec3 b) {
    // Rotations go through floating-point trigonometry, so each component may be off by 0.001
    // instead of having to match exactly.
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
    EXPECT_NEAR(a.z, b.z, 1e-3);
  }
};

TEST_F(LevelPropsTest, RangeCubesGoForRifles1And2AndForTheStarterRifleWithEnoughMuzzle) {
  struct Case {
    int gun, muzzle;
    bool cube7, cube15;  // still shown
  };
  // With gun 0, the cube of level 7 goes from muzzle 1 and that of level 15 from muzzle 2, so the
  // muzzle 1 row tells the two scripts apart. Guns 1 and 2 are tried at muzzle 0 and guns 3 and 4
  // at muzzle 3, which leaves the gun alone to decide.
  const std::vector<Case> cases = {
      {0, 0, true, true},  {0, 1, false, true},  {0, 2, false, false}, {0, 3, false, false},
      {1, 0, false, false}, {2, 0, false, false}, {3, 3, true, true},  {4, 3, true, true},
  };
  for (const Case& c : cases) {
    Fresh();
    // Ammunition is 3 in every row, so the first row, which keeps both cubes, also shows that
    // ammunition does not count here.
    Loadout(c.gun, c.muzzle, 3);
    GameObject* cube7 = Obj("RangeCube7");
    GameObject* cube15 = Obj("RangeCube15");
    Obj("Start7")->AddComponent<game::OnStartLevel7>()->RangeCubeLevel7 = cube7;
    Obj("Start15")->AddComponent<game::OnStartLevel15>()->RangeCubeLevel15 = cube15;
    Frames(1);
    EXPECT_EQ(cube7->activeSelf(), c.cube7) << "gun " << c.gun << " muzzle " << c.muzzle;
    EXPECT_EQ(cube15->activeSelf(), c.cube15) << "gun " << c.gun << " muzzle " << c.muzzle;
  }
}

TEST_F(LevelPropsTest, EnemiesOfLevel16WeakenForRifles1And2AndForTheStarterRifleWithEnoughAmmunition) {
  struct Case {
    int gun, ammo;
    int hp;  // both enemies start at 200
  };
  // Gun 0 halves 200 to 100 from ammunition 2 upwards. The muzzle is held at 3 throughout, so the
  // two rows below that limit also show that a good muzzle is no substitute.
  for (const Case& c : {Case{0, 0, 200}, Case{0, 1, 200}, Case{0, 2, 100}, Case{0, 3, 100}, Case{1, 0, 100},
                        Case{2, 0, 100}, Case{3, 3, 200}, Case{4, 3, 200}}) {
    Fresh();
    Loadout(c.gun, 3, c.ammo);
    GameObject* e1 = Person("Enemy1", 200);
    GameObject* e2 = Person("Enemy2", 200);
    auto* script = Obj("Start17")->AddComponent<game::OnStartLevel17>();
    script->Level17Enemy1 = e1;
    script->Level17Enemy2 = e2;
    Frames(1);
    EXPECT_EQ(e1->GetComponent<kit::DamageManager>()->hp, c.hp) << "gun " << c.gun << " ammo " << c.ammo;
    EXPECT_EQ(e2->GetComponent<kit::DamageManager>()->hp, c.hp) << "gun " << c.gun << " ammo " << c.ammo;
  }
  // An enemy already gone is skipped; the other still weakens.
  Fresh();
  Loadout(1, 0, 0);
  GameObject* e2 = Person("Enemy2", 200);
  auto* script = Obj("Start17")->AddComponent<game::OnStartLevel17>();
  // Level17Enemy1 is left unset, so the script has to get past an empty reference to reach the
  // second enemy.
  script->Level17Enemy2 = e2;
  Frames(1);
  EXPECT_EQ(e2->GetComponent<kit::DamageManager>()->hp, 100);
}

TEST_F(LevelPropsTest, ABodyShotBomberBlowsUpUnlessAHeadShotWasScoredEarlier) {
  for (int headshots : {0, 1, 2}) {
    Fresh();
    // The dead body waits under an inactive holder, as a template does.
    GameObject* templates = Obj("Templates", false);
    GameObject* body = Obj("BomberBody");
    // The body itself stays switched on and only its holder is off. Its script is idle here, while
    // a clone placed outside the holder is active at once.
    body->transform()->SetParent(templates->transform());
    GameObject* blast = Obj("Blast", false);
    blast->transform()->SetParent(body->transform());
    body->AddComponent<game::Level23BodyHitBlastOnRagdoll>()->Blast = blast;
    GameObject* bomber = Person("Bomber");
    bomber->GetComponent<kit::DamageManager>()->deadbody = {Ref<GameObject>(body)};
    Frames(1);
    // The counter is static, so each row writes it, 0 included, and no row inherits the number of
    // the one before. It has to be in place before the hit points drop.
    game::Gun::HeadshotCounter = headshots;
    bomber->GetComponent<kit::DamageManager>()->hp = 0;
    Frames(3);
    GameObject* dead = GameObject::Find("BomberBody(Clone)");
    ASSERT_NE(dead, nullptr) << headshots;
    // Guards the index below. The child examined belongs to the clone; the pointer blast still
    // refers to the template's own, which tells nothing about this death.
    ASSERT_EQ(dead->children().size(), 1u);
    EXPECT_EQ(dead->children()[0]->activeSelf(), headshots == 0) << headshots;
  }
}

TEST_F(LevelPropsTest, PlayerTakesThePlaceOfThePlayedLevel) {
  struct Case {
    int level;
    Vec3 position, angles;
  };
  const Vec3 home(5, 5, 5);
  // The level number is the index into LevelPositions: 0 takes the first spot and 2 the third.
  // With three spots, 3 is one past the end, and the player must stay at home, unturned.
  for (const Case& c : {Case{0, Vec3(1, 2, 3), Vec3(0, 30, 0)}, Case{2, Vec3(-4, 8, 0), Vec3(0, 270, 0)},
                        Case{3, home, Vec3(0, 0, 0)}}) {
    Fresh();
    keys::level_num.set(c.level);
    GameObject* player = Obj("Player");
    player->transform()->set_position(home);
    auto* script = Obj("Placer")->AddComponent<game::SetPositionOfPlayer>();
    script->player = player;
    const Vec3 spots[3][2] = {{Vec3(1, 2, 3), Vec3(0, 30, 0)}, {Vec3(9, 9, 9), Vec3(0, 90, 0)},
                              {Vec3(-4, 8, 0), Vec3(0, 270, 0)}};
    for (const auto& spot : spots) {
      GameObject* g = Obj("Spot");
      g->transform()->set_position(spot[0]);
      g->transform()->set_eulerAngles(spot[1]);
      script->LevelPositions.emplace_back(g->transform());
    }
    Frames(1);
    SCOPED_TRACE("level " + std::to_string(c.level));
    ExpectNear(player->transform()->position(), c.position);
    // Compares the directions faced, because one rotation can be written as different angles, such
    // as 270 and -90 degrees.
    ExpectNear(player->transform()->rotation() * Vec3(0, 0, 1), Euler(c.angles) * Vec3(0, 0, 1));
  }
}

TEST_F(LevelPropsTest, TimedPropsActWhenTheirTimeComes) {
  GameObject* parent = Obj("Car");
  parent->transform()->set_position(Vec3(10, 0, 0));
  GameObject* rider = Obj("Rider");
  rider->transform()->SetParent(parent->transform(), false);
  rider->transform()->set_localPosition(Vec3(0, 1, 0));
  rider->AddComponent<game::SettingParentNull>()->Time = 2;
  // A Ref turns false once its object is destroyed, which the last checks rely on; a raw pointer
  // could not tell.
  Ref<GameObject> debris(Obj("Debris"));
  debris->AddComponent<game::DestroyObject>()->Time = 3;
  GameObject* camera = Obj("Camera 11");
  camera->AddComponent<game::RotateCaneraOf11>();
  Frames(1);

  // The waits add up to checks on both sides of each moment: 0.05 and 0.15 s for the camera, 1.95
  // and 2.05 s for the rider (Time 2), 2.95 and 3.05 s for the debris (Time 3).
  RunFor(0.05);
  ExpectNear(camera->transform()->forward(), Vec3(0, 0, 1));
  RunFor(0.1);
  ExpectNear(camera->transform()->eulerAngles(), Vec3(0, 90, 0));

  RunFor(1.8);
  EXPECT_EQ(rider->transform()->parent(), parent->transform());
  RunFor(0.1);
  EXPECT_EQ(rider->transform()->parent(), nullptr);
  // Still attached, the rider would be carried to (-10, 1, 0). Finding him at (10, 1, 0) shows
  // that he was let go and kept his place in the world.
  parent->transform()->set_position(Vec3(-10, 0, 0));
  ExpectNear(rider->transform()->position(), Vec3(10, 1, 0));

  RunFor(0.9);
  EXPECT_TRUE(debris);
  RunFor(0.1);
  EXPECT_FALSE(debris);
}

TEST_F(LevelPropsTest, AnimatorBoolIsSetAtStart) {
  GameObject* person = Person("Talker");
  person->AddComponent<game::onAnimatoionOnStartOfAnimator>()->NameOfAnim = "Nervous";
  // Adding the component changes nothing yet; the parameter is set in the frame that follows, and
  // only the named one.
  EXPECT_FALSE(Param(person, "Nervous"));
  Frames(1);
  EXPECT_TRUE(Param(person, "Nervous"));
  EXPECT_FALSE(Param(person, "Walk"));
}

TEST_F(LevelPropsTest, SampleTagsTheTriggerOnceItAppears) {
  auto* probe = Obj("Sample")->AddComponent<game::sample>();
  GameObject* trigger = Obj("Trigger", false);
  // While the trigger is inactive it is not found, however many frames pass, so ta stays empty and
  // nothing is logged.
  Frames(30);
  EXPECT_FALSE(probe->ta);
  EXPECT_EQ(LogCount("finded"), 0);
  trigger->SetActive(true);
  Frames(2);
  EXPECT_EQ(probe->ta.get(), trigger);
  EXPECT_TRUE(trigger->CompareTag("Player"));
  Frames(30);
  // Thirty more frames with the trigger present add no second line, so the find is handled once
  // and not repeated each frame.
  EXPECT_EQ(LogCount("finded"), 1);
}

}  // namespace
