// The rifle's start-up (magazine size and ammunition) and its bolt and reload cycle.
#include "gun_fixture.h"

#include <limits>

namespace guntest {
namespace {

using game::Gun;

class GunCycle : public GunTest {
 protected:
  // Steps until the cycle state changes (or `limit` frames pass); returns the new state.
  int NextState(int limit = 300) {
    const int from = gun->gunState;
    for (int i = 0; i < limit && gun->gunState == from; ++i) Frames(1);
    return gun->gunState;
  }
};

TEST_F(GunCycle, TheMagazineFollowsTheRifleAndItsMagazineUpgrade) {
  struct Case {
    int rifle, magazineLevel, stored, expected;
  } cases[] = {
      {0, 0, 9, 2}, {0, 1, 9, 3}, {0, 2, 9, 4}, {0, 3, 9, 4}, {1, 0, 9, 4},
      {1, 3, 9, 4}, {2, 0, 9, 6}, {3, 2, 9, 6}, {4, 1, 9, 9}, {7, 0, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("rifle " + std::to_string(c.rifle) + " magazine " + std::to_string(c.magazineLevel));
    ResetAll();
    PlayerPrefs::OpenInMemory();
    PlayerPrefs::SetInt("gun", c.rifle);
    PlayerPrefs::SetInt("GunMagazine1", c.magazineLevel);
    PlayerPrefs::SetInt("NumOfBullets", c.stored);
    PlayerPrefs::SetInt("ammo", 33);
    // A rifle on its own, without a holder, starts whatever "gun" says.
    GameObject* r = GameObject::Create("Rifle");
    auto* g = r->AddComponent<Gun>();
    std::vector<GameObject*> marks;
    for (int i = 0; i < 8; ++i) {
      marks.push_back(GameObject::Create("Mark" + std::to_string(i)));
      marks.back()->SetActive(false);
      g->BulletsImage.emplace_back(marks.back());
    }
    Frames(1);
    EXPECT_EQ(PlayerPrefs::GetInt("NumOfBullets", -1), c.expected);
    EXPECT_EQ(g->Clip, c.expected);
    EXPECT_EQ(g->ClipSize, c.expected);
    EXPECT_EQ(PlayerPrefs::GetInt("ammo_pack", -1), c.expected);
    EXPECT_EQ(PlayerPrefs::GetInt("bullet_count", -1), c.expected);
    EXPECT_EQ(g->AmmoPack, 33);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(marks[size_t(i)]->activeSelf(), i < c.expected) << i;
  }
}

TEST_F(GunCycle, StartClearsTheVerdictAndCapsTheChamber) {
  Gun::Var1 = Gun::EnemyHit;
  Gun::dummyVar = 1;
  Gun::HeadshotCounter = 3;
  GameObject* r = GameObject::Create("Rifle");
  auto* g = r->AddComponent<Gun>();
  g->AmmoIn = 5;
  g->a = 1;
  g->ScopeFlag = false;
  g->Zooming = true;
  Frames(1);
  EXPECT_EQ(Gun::Var1, 0);
  EXPECT_EQ(Gun::dummyVar, 0);
  EXPECT_EQ(Gun::HeadshotCounter, 0);
  EXPECT_EQ(g->AmmoIn, 1);
  EXPECT_EQ(g->a, 0);
  EXPECT_TRUE(g->ScopeFlag);
  EXPECT_FALSE(g->Zooming);
}

TEST_F(GunCycle, ABoltActionShotCoolsBoltsAndChambersTheNextRound) {
  BuildMission();
  EXPECT_EQ(anim->cullingType, AnimationCullingType::AlwaysAnimate);
  ASSERT_EQ(gun->Clip, 2);
  gun->Shoot();
  EXPECT_EQ(gun->gunState, Gun::Cooling);
  EXPECT_EQ(gun->AmmoIn, 0);
  EXPECT_FALSE(gun->boltout);

  // The cooling start is never recorded: Cooling lasts until the clock passes CooldownTime.
  ASSERT_EQ(NextState(), Gun::Ready);
  EXPECT_GT(Time::time(), gun->CooldownTime);
  EXPECT_LT(Time::time(), gun->CooldownTime + 0.05f);

  ASSERT_EQ(NextState(), Gun::Bolting);
  EXPECT_EQ(gun->Clip, 1);
  EXPECT_TRUE(anim->IsPlaying("Bolt"));
  EXPECT_EQ(CountNamed("Shell(Clone)"), 0);

  // The shell comes out once the bolt clip passes BoltTime.
  while (!gun->boltout) Frames(1);
  EXPECT_GT(anim->GetState("Bolt")->normalizedTime(), gun->BoltTime);
  EXPECT_LT(anim->GetState("Bolt")->normalizedTime(), 0.9f);
  EXPECT_EQ(CountNamed("Shell(Clone)"), 1);
  EXPECT_EQ(gun->gunState, Gun::Bolting);
  EXPECT_EQ(gun->AmmoIn, 0);

  ASSERT_EQ(NextState(), Gun::Ready);
  EXPECT_GT(anim->GetState("Bolt")->normalizedTime(), 0.9f);
  EXPECT_EQ(gun->AmmoIn, 1);
  EXPECT_EQ(gun->Clip, 1);
  Frames(30);
  EXPECT_TRUE(anim->IsPlaying("Idle"));
  EXPECT_EQ(gun->gunState, Gun::Ready);

  // The ejected shell is pushed and goes after 5 s.
  GameObject* s = FindAny("Shell(Clone)");
  ASSERT_NE(s, nullptr);
  EXPECT_GT(glm::length(s->GetComponent<Rigidbody>()->velocity()), 0);
  RunFor(5);
  EXPECT_EQ(CountNamed("Shell(Clone)"), 0);
}

TEST_F(GunCycle, ZoomedBoltingMovesTheView) {
  BuildMission();
  gun->Shoot();
  gun->Zooming = true;
  ASSERT_EQ(NextState(), Gun::Ready);
  ASSERT_EQ(NextState(), Gun::Bolting);
  // Set this frame; the controller eases it back from there.
  EXPECT_GT(fps->cameraRotationOffset.z, 15);
  while (!gun->boltout) Frames(1);
  EXPECT_LT(fps->cameraRotationOffset.z, -3);
}

TEST_F(GunCycle, TheLastRoundEmptiesIntoAReload) {
  BuildMission();
  gun->Clip = 0;  // the chambered round is the last
  gun->Shoot();
  EXPECT_EQ(gun->gunState, Gun::ReloadStart);
  Frames(1);
  EXPECT_EQ(gun->gunState, Gun::Reloading);
  EXPECT_TRUE(anim->IsPlaying("Reload"));
  ASSERT_EQ(NextState(), Gun::Ready);
  EXPECT_GT(anim->GetState("Reload")->normalizedTime(), 0.8f);
  EXPECT_EQ(gun->Clip, gun->ClipSize);
  // The chamber is still empty: the bolt goes next.
  ASSERT_EQ(NextState(), Gun::Bolting);
  EXPECT_EQ(gun->Clip, gun->ClipSize - 1);
}

TEST_F(GunCycle, ReloadEmptiesTheRifleAndRefillsIt) {
  BuildMission();
  gun->Zooming = true;
  gun->Reload();
  EXPECT_EQ(gun->gunState, Gun::ReloadStart);
  EXPECT_EQ(gun->AmmoIn, 0);
  EXPECT_EQ(gun->Clip, 0);
  Frames(1);
  EXPECT_EQ(gun->gunState, Gun::Reloading);
  EXPECT_FALSE(gun->Zooming);
  // Another clip taking over is undone.
  anim->Play("Idle");
  Frames(1);
  EXPECT_TRUE(anim->IsPlaying("Reload"));
  ASSERT_EQ(NextState(), Gun::Ready);
  EXPECT_EQ(gun->Clip, 2);

  // Only from Ready.
  ASSERT_EQ(NextState(), Gun::Bolting);
  const int clip = gun->Clip;
  gun->Reload();
  EXPECT_EQ(gun->gunState, Gun::Bolting);
  EXPECT_EQ(gun->Clip, clip);
}

TEST_F(GunCycle, AFiniteReserveFillsWhatItCan) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  struct Case {
    int pack, clipSize;
    int clip, packAfter;
    int state;  // one frame after the reload was asked for
  } cases[] = {
      {0, 2, 0, 0, Gun::Ready},  // nothing to load: back to Ready at once
      {1, 2, 1, 0, Gun::Reloading},
      {5, 2, 2, 3, Gun::Reloading},
      // A saved magazine size below 0 (a rifle without a size of its own keeps the stored one)
      // takes nothing out and gives back; the reserve stops at the edge of int.
      {5, -3, -3, 8, Gun::Reloading},
      {kMax, kMin, kMin, kMax, Gun::Reloading},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pack) + " into " + std::to_string(c.clipSize));
    ResetAll();
    PlayerPrefs::OpenInMemory();
    BuildMission();
    gun->InfinityAmmo = false;
    gun->ClipSize = c.clipSize;
    gun->AmmoPack = c.pack;
    gun->Reload();
    Frames(1);
    EXPECT_EQ(gun->gunState, c.state);
    if (c.state == Gun::Reloading) {
      ASSERT_EQ(NextState(), Gun::Ready);
    }
    EXPECT_EQ(gun->Clip, c.clip);
    EXPECT_EQ(gun->AmmoPack, c.packAfter);
  }
}

TEST_F(GunCycle, WithoutAReloadClipTheRifleStaysReady) {
  BuildMission();
  gun->ReloadPose = "Missing";
  gun->Reload();
  Frames(1);
  EXPECT_EQ(gun->gunState, Gun::Ready);
  EXPECT_EQ(gun->Clip, 0);
}

TEST_F(GunCycle, SemiAutomaticChambersAtOnce) {
  BuildMission();
  gun->SemiAuto = true;
  gun->Shoot();
  EXPECT_EQ(gun->gunState, Gun::Ready);
  EXPECT_EQ(gun->AmmoIn, 1);
  EXPECT_EQ(gun->Clip, 1);
  EXPECT_EQ(CountNamed("Shell(Clone)"), 1);
  // The magazine's last round goes into the chamber and the reload starts at once.
  gun->Shoot();
  EXPECT_EQ(gun->Clip, 0);
  EXPECT_EQ(gun->AmmoIn, 1);
  EXPECT_EQ(gun->gunState, Gun::ReloadStart);
  gun->Shoot();
  EXPECT_EQ(CountNamed("Shell(Clone)"), 2) << "no shot while reloading";
}

TEST_F(GunCycle, TheMagazineCountIsSavedEveryFrame) {
  BuildMission();
  gun->Clip = 7;
  Frames(1);
  EXPECT_EQ(PlayerPrefs::GetInt("bullet_count", -1), 7);
}

}  // namespace
}  // namespace guntest
