// The staged story of level number 2: the dog's walk, its bark, and the bag carrier who becomes
// the target when he picks the bag up.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "game/core/results.h"
#include "game/levels/level3_work.h"
#include "game/levels_fixture.h"
#include "kit/spline/spline_follower.h"
#include "kit/spline/spline_path.h"

using namespace levelstest;

namespace {

class BagCarrierTest : public LevelsTest {
 protected:
  // The dog walks a 2 m path at 2 m/s, whose object switches off at its end; the carrier waits
  // beside a helper "5Ch" whose path is child 5 of "Paths Run".
  void Build() {
    MakeManager(2);
    dog = Person("Dog");
    dog->AddComponent<AudioSource>()->set_enabled(false);
    dogPath = Obj("DogPath");
    auto* path = dogPath->AddComponent<kit::SplinePath>();
    path->points = {Vec3(0, 0, 0), Vec3(0, 0, 2)};
    auto* walk = dogPath->AddComponent<kit::SplineFollower>();
    walk->target = dog;
    walk->speed = 2;
    walk->deactivateWhenStopped = true;
    dogsBag = Obj("DogsBag");
    realBag = Obj("RealBag", false);
    realBag2 = Obj("RealBag2", false);

    // Killed, he is swapped for his dead body, as the characters of a template are.
    carrier = Person("Carrier");
    carrier->GetComponent<kit::DamageManager>()->deadbody = {Ref<GameObject>(Obj("CarrierBody"))};
    carrier->set_tag("floor1");
    carrier->AddComponent<BoxCollider>()->set_enabled(false);
    carrier->AddComponent<game::FailDueToInnocentKill>();
    carrier->AddComponent<game::DecreaseCounter>()->set_enabled(false);
    carrierPath = Obj("CarrierPath", false);
    helper = Person("5Ch");
    GameObject* paths = Obj("Paths Run");
    for (int i = 0; i < 6; ++i) {
      GameObject* p = Obj("Run" + std::to_string(i), false);
      p->transform()->SetParent(paths->transform());
      if (i == 5) helperPath = p;
    }

    script = Obj("Level")->AddComponent<game::Level3Work>();
    script->Dog = dog;
    script->DogPath = dogPath;
    script->DogsBag = dogsBag;
    script->RealBag = realBag;
    script->RealBag2 = realBag2;
    script->RealTarget = carrier;
    script->RealTargetPath = carrierPath;
    Frames(1);
  }
  // Runs until the dog's path has switched itself off.
  void UntilTheDogArrives() {
    for (int i = 0; i < 120 && dogPath->activeSelf(); ++i) Frames(1);
    ASSERT_FALSE(dogPath->activeSelf());
  }
  bool Barking() const { return dog->GetComponent<AudioSource>()->enabled() && Param(dog, "Barking"); }
  bool IsTarget() const {
    return carrier->CompareTag("floor") && carrier->GetComponent<BoxCollider>()->enabled() &&
           carrier->GetComponent<game::DecreaseCounter>()->enabled() &&
           !carrier->GetComponent<game::FailDueToInnocentKill>()->enabled();
  }
  static void Kill(GameObject* g) { g->GetComponent<kit::DamageManager>()->hp = 0; }

  game::Level3Work* script = nullptr;
  GameObject *dog = nullptr, *dogPath = nullptr, *dogsBag = nullptr, *realBag = nullptr, *realBag2 = nullptr,
             *carrier = nullptr, *carrierPath = nullptr, *helper = nullptr, *helperPath = nullptr;
};

TEST_F(BagCarrierTest, TheDogBarksAndTheCarrierFetchesTheBagAndBecomesTheTarget) {
  Build();
  EXPECT_TRUE(Param(dog, "Run"));
  UntilTheDogArrives();
  Frames(1);
  EXPECT_FALSE(script->flag);
  EXPECT_TRUE(Barking());
  EXPECT_FALSE(dogsBag->activeSelf());
  EXPECT_TRUE(realBag->activeSelf());
  RunFor(1.9);
  EXPECT_FALSE(carrierPath->activeSelf());
  RunFor(0.2);  // 2 s after the bark: he walks, and so does the helper
  EXPECT_TRUE(carrierPath->activeSelf());
  EXPECT_TRUE(Param(carrier, "Walk"));
  EXPECT_TRUE(Param(helper, "Walk"));
  EXPECT_TRUE(helperPath->activeSelf());
  RunFor(2);  // 4 s: the dog goes quiet
  EXPECT_FALSE(Barking());
  EXPECT_FALSE(IsTarget());
  RunFor(2.5);  // 6.5 s: he has walked 4.5 s and picks the bag up
  EXPECT_FALSE(carrierPath->activeSelf());
  EXPECT_TRUE(Param(carrier, "Pick"));
  EXPECT_FALSE(Param(carrier, "Walk"));
  EXPECT_TRUE(IsTarget());
  RunFor(2);  // the bag is in his hand
  EXPECT_FALSE(realBag->activeSelf());
  EXPECT_TRUE(realBag2->activeSelf());
  EXPECT_FALSE(carrierPath->activeSelf());
  RunFor(1);  // and he walks off with it
  EXPECT_TRUE(carrierPath->activeSelf());
  EXPECT_TRUE(Param(carrier, "Walk"));
  EXPECT_FALSE(Param(carrier, "Pick"));
  // The dog's path, switched on again and ended again, drops no second bag.
  RunFor(10);
  EXPECT_FALSE(realBag->activeSelf());
  EXPECT_TRUE(realBag2->activeSelf());
}

TEST_F(BagCarrierTest, HisDeathIsAnInnocentsBeforeHePicksUpTheBagAndTheTargetsAfter) {
  struct Case {
    const char* what;
    double killAt;  // seconds after the dog arrives
    bool innocent;
  };
  for (const Case& c : {Case{"standing by", 1, true}, Case{"walking to the bag", 6.3, true},
                        Case{"holding the bag", 6.7, false}}) {
    Fresh();
    Build();
    UntilTheDogArrives();
    RunFor(c.killAt);
    Kill(carrier);
    RunFor(0.1);
    EXPECT_EQ(tally->TotalEnemies, c.innocent ? 1 : 0) << c.what;
    EXPECT_EQ(stat->a, c.innocent ? 0 : 1) << c.what;  // completed
    RunFor(4.1);
    EXPECT_EQ(stat->FailPanel->activeSelf(), c.innocent) << c.what;
    EXPECT_EQ(stat->CompletePanel->activeSelf(), !c.innocent) << c.what;
  }
}

TEST_F(BagCarrierTest, ADecisiveShotFreezesTheSequenceWhereItStands) {
  struct Case {
    const char* what;
    double shotAt;  // seconds after the dog arrives
    bool walked, becameTarget, bagInHand;
  };
  for (const Case& c : {Case{"before he walks", 1, false, false, false},
                        Case{"while he walks", 4, true, true, false},
                        Case{"as he picks up the bag", 6.7, true, true, false}}) {
    Fresh();
    Build();
    UntilTheDogArrives();
    RunFor(c.shotAt);
    game::Gun::Var1 = game::Gun::EnemyHit;
    RunFor(10);
    EXPECT_EQ(Param(carrier, "Walk") || Param(carrier, "Pick"), c.walked) << c.what;
    EXPECT_EQ(IsTarget(), c.becameTarget) << c.what;
    EXPECT_EQ(realBag2->activeSelf(), c.bagInHand) << c.what;
    EXPECT_FALSE(carrierPath->activeSelf()) << c.what;  // he never sets off with the bag
  }
}

TEST_F(BagCarrierTest, ADeadDogLeavesTheBagWhereItIs) {
  Build();
  Destroy(dog);
  Frames(1);
  dogPath->SetActive(false);
  RunFor(10);
  EXPECT_TRUE(dogsBag->activeSelf());
  EXPECT_FALSE(carrierPath->activeSelf());
  EXPECT_FALSE(IsTarget());
}

}  // namespace
