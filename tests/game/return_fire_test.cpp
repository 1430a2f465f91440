// The return fire of level numbers 4 and 8: when the gunmen open fire, the drain of the player's
// health and the bar, the crack, the death, the moments the drain holds still, the muzzle loop,
// and the hit points of level 8's pair by rifle and ammunition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ballistics/health.h"
#include "game/gunmen_fixture.h"
#include "game/levels/level5_work.h"
#include "game/levels/level9_work.h"

namespace {

using namespace engine;
using game::Gun;

class ReturnFire : public gunmentest::GunmenTest {
 protected:
  void TearDown() override {
    Gun::Var1 = 0;
    GunmenTest::TearDown();
  }
  void Fresh() {
    TearDown();
    SetUp();
  }

  // The mission of `level` with the rifle (its bullet template "Tracer"), the health bar and,
  // for level 8, the criminal pair with `hp` each.
  void Build(int level, int hp = 200) {
    BuildMission(level);
    barFrame = Obj("PowerOuter", false);
    GameObject* fill = Under(barFrame, "PowerInner");
    fill->AddComponent<RectTransform>();
    bar = fill->AddComponent<Image>();
    bar->type = ImageType::Filled;
    stat->PowerOuter = barFrame;
    stat->PowerInner = fill;
    GameObject* rifle = Obj("Rifle");
    gun = rifle->AddComponent<Gun>();
    gun->set_enabled(false);  // only its zoom flag and bullet template are read
    gun->Bullets = Obj("Tracer");
    if (level == 4) {
      men = {AddGunman(1, -4), AddGunman(2, 0), AddGunman(3, 4)};
      counter->TotalEnemies = 3;
    } else {
      men = {AddGunman(2, -1, hp), AddGunman(3, 1, hp)};
      counter->TotalEnemies = 2;
    }
    GameObject* holder = Obj("Return Fire", false);
    if (level == 4) {
      script = holder->AddComponent<game::Level5Work>();
    } else {
      auto* nine = holder->AddComponent<game::Level9Work>();
      nine->Level10Enemy1 = men[0];
      nine->Level10Enemy2 = men[1];
      script = nine;
    }
    holder->SetActive(true);
    Frames(1);
  }

  // One of them down: the tally drops and the others open fire.
  void KillOne() {
    engine::Destroy(men[0]);
    counter->TotalEnemies -= 1;
    Frames(1);
  }

  float Health() const { return script->PlayerHealth; }

  GameObject* barFrame = nullptr;
  Image* bar = nullptr;
  Gun* gun = nullptr;
  std::vector<GameObject*> men;
  game::GunmenReturnFire* script = nullptr;
};

struct Gunfight {
  int level;
  float drain;  // per frame
  float scale;  // health of a full bar
};
const Gunfight kGunfights[] = {{4, 0.085f, 100}, {8, 0.1f, 130}};

TEST_F(ReturnFire, TheHealthDrainsEveryFrameOnceTheyFireAndTheBarFollows) {
  for (const Gunfight& s : kGunfights) {
    SCOPED_TRACE(s.level);
    Fresh();
    Build(s.level);
    EXPECT_EQ(script->BarScale(), s.scale);
    EXPECT_EQ(script->PowerInner.get(), bar->gameObject()) << "taken from GameStat";
    Frames(60);
    EXPECT_EQ(Health(), 100) << "no drain before they fire";
    EXPECT_EQ(bar->fillAmount(), 1);
    KillOne();
    const float start = Health();
    EXPECT_NEAR(start, 100 - s.drain, 1e-4f);
    Frames(100);
    EXPECT_NEAR(Health(), start - 100 * s.drain, 1e-3f);
    EXPECT_NEAR(bar->fillAmount(), Health() / s.scale, 1e-5f);

    // Held while the pause panel is up and while the player's bullet flies.
    float held = Health();
    stat->PausePanel->SetActive(true);
    Frames(30);
    EXPECT_EQ(Health(), held);
    stat->PausePanel->SetActive(false);
    GameObject* bullet = Obj("Tracer(Clone)");
    Frames(30);
    EXPECT_EQ(Health(), held);
    engine::Destroy(bullet);
    Frames(2);
    EXPECT_LT(Health(), held);

    // The bar's frame is up only while the scope is.
    EXPECT_FALSE(barFrame->activeSelf());
    gun->Zooming = true;
    Frames(1);
    EXPECT_TRUE(barFrame->activeSelf());
    gun->Zooming = false;
    Frames(1);
    EXPECT_FALSE(barFrame->activeSelf());

    // Once the finishing shot is on its way, or nobody is left, it stops.
    held = Health();
    Gun::Var1 = Gun::LastEnemyKilled;
    Frames(30);
    EXPECT_EQ(Health(), held);
    Gun::Var1 = Gun::EnemyHit;
    counter->TotalEnemies = 0;
    Frames(30);
    EXPECT_EQ(Health(), held);
  }
}

TEST_F(ReturnFire, TheCrackAtFiftyAndTheDeathAtZeroRaisedOnce) {
  for (const Gunfight& s : kGunfights) {
    SCOPED_TRACE(s.level);
    Fresh();
    Build(s.level);
    KillOne();
    script->PlayerHealth = 50.5f;
    Frames(1);
    EXPECT_FALSE(crack->activeSelf());
    script->PlayerHealth = 50;
    Frames(1);
    EXPECT_TRUE(crack->activeSelf());

    script->PlayerHealth = 1.5f * s.drain;
    Frames(1);
    EXPECT_FALSE(stat->FailPanel->activeSelf());
    Frames(1);
    EXPECT_TRUE(stat->FailPanel->activeSelf()) << "at once";
    EXPECT_EQ(stat->FailReason->text, "You are dead");
    EXPECT_FALSE(script->PlayerDeadFlag);
    EXPECT_FALSE(script->FailFlag);
    RunFor(3);
    EXPECT_EQ(LogCount("levelFail" + std::to_string(s.level + 1)), 1) << coretest::LogText();
    EXPECT_FALSE(FlashOn(3)) << "the guns fall silent with the player";
  }
}

TEST_F(ReturnFire, Level4sSurvivorsTurnRaiseTheirGunsAndFlash) {
  Build(4);
  for (GameObject* man : men) EXPECT_FALSE(gunmentest::Param(man, "Shoot"));
  KillOne();
  for (int i : {1, 2}) {
    EXPECT_TRUE(gunmentest::Param(men[size_t(i)], "Shoot"));
    EXPECT_TRUE(FacesPlayer(men[size_t(i)]));
  }
  EXPECT_TRUE(GunAtPose(2) && GunAtPose(3));
  EXPECT_FALSE(script->Flag);
  // 0.5 s on, 1 s off, from 1 s after they turned.
  RunFor(0.95);
  EXPECT_FALSE(FlashOn(2));
  RunFor(0.1);
  EXPECT_TRUE(FlashOn(2) && FlashOn(3));
  RunFor(0.5);
  EXPECT_FALSE(FlashOn(2) || FlashOn(3));
  RunFor(1);
  EXPECT_TRUE(FlashOn(3));
  // A second death changes nothing more: they fired once.
  engine::Destroy(men[1]);
  counter->TotalEnemies = 1;
  Frames(1);
  EXPECT_TRUE(gunmentest::Param(men[2], "Shoot"));
}

TEST_F(ReturnFire, Level8sSurvivorOpensFireOnlyWhenHeIsTheLast) {
  Build(8);
  Frames(30);
  EXPECT_FALSE(gunmentest::Param(men[1], "Shoot"));
  KillOne();
  EXPECT_TRUE(gunmentest::Param(men[1], "Shoot"));
  EXPECT_TRUE(FacesPlayer(men[1]));
  EXPECT_TRUE(GunAtPose(3));
  RunFor(1.1);
  EXPECT_TRUE(FlashOn(3));
}

TEST_F(ReturnFire, Level8sPairDiesOfOneGoodHitWithTheRightRifleOrAmmunition) {
  struct Case {
    int gun, ammo, hp;
  };
  for (Case c : {Case{0, 0, 200}, Case{0, 1, 100}, Case{0, 3, 100}, Case{1, 0, 100}, Case{2, 0, 100},
                 Case{3, 0, 200}, Case{4, 3, 200}}) {
    SCOPED_TRACE("gun " + std::to_string(c.gun) + ", ammunition " + std::to_string(c.ammo));
    Fresh();
    game::keys::gun.set(c.gun);
    game::keys::GunAmmo1.set(c.ammo);
    Build(8, 200);
    EXPECT_EQ(*game::HitPointsOf(men[0]), c.hp);
    EXPECT_EQ(*game::HitPointsOf(men[1]), c.hp);
  }
}

}  // namespace
