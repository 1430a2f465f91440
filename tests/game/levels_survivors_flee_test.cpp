// The missions whose survivors flee once the first of their group falls: the four gangsters of
// level number 23, who turn nervous and then scatter, and the blackmailer and his bodyguard of
// level number 24, whose fall sets everyone running.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/levels/level24_work.h"
#include "game/levels/level25_work.h"
#include "game/levels_fixture.h"

using namespace levelstest;

namespace {

// Counts how often its object is switched on, and switches it off again at once, so that every
// later switching on is seen as well.
class PathSwitchCounter : public Behaviour {
 public:
  int count = 0;
  void OnEnable() override {
    ++count;
    gameObject()->SetActive(false);
  }
};

// ---- Level number 23 ----

class GangstersTest : public LevelsTest {
 protected:
  // A person whose state machine also knows "Crouch Walk".
  static GameObject* Gangster(const std::string& name) {
    GameObject* g = Obj(name);
    g->AddComponent<kit::DamageManager>()->hp = 100;
    g->AddComponent<Animator>()->SetController(AnimatorController::Parse(nlohmann::json::parse(R"({"parameters": [
          {"name": "Run", "type": "bool"}, {"name": "Nervous", "type": "bool"},
          {"name": "Crouch Walk", "type": "bool"}],
        "states": [{"name": "Idle", "length": 1}]})"),
                                                                       "person.json"));
    return g;
  }
  void Build() {
    men.clear();
    paths.clear();
    MakeManager(23, 4);
    for (const char* n : {"Cap", "Green", "Grey", "Red"}) {
      men[n] = Gangster(n);
      paths[n] = Obj("PathFor" + std::string(n), false);
    }
    script = Obj("Level")->AddComponent<game::Level24Work>();
    script->Cap = men["Cap"];
    script->Green = men["Green"];
    script->Grey = men["Grey"];
    script->Red = men["Red"];
    script->PathForCap = paths["Cap"];
    script->PathForGreen = paths["Green"];
    script->PathForGrey = paths["Grey"];
    script->PathForRed = paths["Red"];
    Frames(1);
  }
  // Removed from the scene and counted off the tally, as a death does.
  void Kill(const std::string& who) {
    Destroy(men[who]);
    men.erase(who);
    --tally->TotalEnemies;
  }
  // The living with `param` set.
  std::set<std::string> With(const char* param) {
    std::set<std::string> out;
    for (auto& [n, g] : men)
      if (Param(g, param)) out.insert(n);
    return out;
  }
  std::set<std::string> PathsOn() {
    std::set<std::string> out;
    for (auto& [n, p] : paths)
      if (p->activeSelf()) out.insert(n);
    return out;
  }

  game::Level24Work* script = nullptr;
  std::map<std::string, GameObject*> men, paths;
};

struct ScatterCase {
  const char* first;  // the first man killed
  std::set<std::string> run, crouch, nervous, paths;
};

TEST_F(GangstersTest, OneSecondAfterTheFirstKillTheRestTurnNervousAndThreeSecondsLaterScatter) {
  const std::vector<ScatterCase> cases = {
      {"Cap", {"Green"}, {"Grey", "Red"}, {"Green", "Grey", "Red"}, {"Green", "Grey", "Red"}},
      {"Green", {}, {"Grey", "Red"}, {"Cap", "Grey", "Red"}, {"Grey", "Red"}},
      {"Grey", {"Green"}, {"Red"}, {"Cap", "Green", "Red"}, {"Green", "Red"}},
      {"Red", {"Green"}, {"Grey"}, {"Cap", "Green", "Grey"}, {"Green", "Grey"}},
  };
  for (const ScatterCase& c : cases) {
    SCOPED_TRACE(std::string("first killed: ") + c.first);
    Fresh();
    Build();
    RunFor(2.1);  // armed
    Kill(c.first);
    Frames(1);
    EXPECT_FALSE(script->flag);
    RunFor(0.9);
    EXPECT_TRUE(With("Nervous").empty());
    RunFor(0.15);
    EXPECT_EQ(With("Nervous"), c.nervous);
    RunFor(2.8);  // 3.85 s after the kill: still standing
    EXPECT_TRUE(With("Run").empty());
    EXPECT_TRUE(With("Crouch Walk").empty());
    EXPECT_TRUE(PathsOn().empty());
    RunFor(0.3);
    EXPECT_EQ(With("Run"), c.run);
    EXPECT_EQ(With("Crouch Walk"), c.crouch);
    EXPECT_EQ(With("Nervous"), c.nervous);  // Cap stays, nervous
    EXPECT_EQ(PathsOn(), c.paths);
    // A second kill sets nothing going again.
    Kill(*c.paths.begin());
    for (auto& [n, p] : paths) p->SetActive(false);
    RunFor(5);
    EXPECT_TRUE(PathsOn().empty());
  }
}

TEST_F(GangstersTest, TwoGoneWhenTheyTurnNervousRunBothTestsAndScatterTwice) {
  Build();
  for (auto& [n, p] : paths) p->AddComponent<PathSwitchCounter>();
  RunFor(2.1);
  Kill("Green");
  RunFor(0.5);
  Kill("Red");  // before the survivors turn nervous
  RunFor(0.6);
  EXPECT_EQ(With("Nervous"), (std::set<std::string>{"Cap", "Grey"}));
  RunFor(3.1);
  // Green gone: Grey and Red's paths; Red gone: Green and Grey's. Each test of the two runs
  // scatter twice, so each of its paths is switched on twice.
  EXPECT_EQ(paths["Green"]->GetComponent<PathSwitchCounter>()->count, 2);
  EXPECT_EQ(paths["Grey"]->GetComponent<PathSwitchCounter>()->count, 4);
  EXPECT_EQ(paths["Red"]->GetComponent<PathSwitchCounter>()->count, 2);
  EXPECT_EQ(paths["Cap"]->GetComponent<PathSwitchCounter>()->count, 0);
  EXPECT_EQ(With("Crouch Walk"), (std::set<std::string>{"Grey"}));
  EXPECT_TRUE(With("Run").empty());
}

TEST_F(GangstersTest, NothingHappensWhileAllFourStandOrWhenTwoFallInOneFrame) {
  Build();
  RunFor(10);
  EXPECT_TRUE(With("Nervous").empty());
  // Two in one frame: the tally skips 3, the watcher never sees the first kill.
  Kill("Cap");
  Kill("Grey");
  RunFor(6);
  EXPECT_TRUE(script->flag);
  EXPECT_TRUE(With("Nervous").empty());
  EXPECT_TRUE(PathsOn().empty());
}

TEST_F(GangstersTest, AKillBeforeTheWatcherIsArmedIsSeenWhenItArms) {
  Build();
  Kill("Red");
  RunFor(1.9);
  EXPECT_FALSE(script->flag);
  RunFor(1.2);  // armed at 2 s and seen at once: nervous a second later
  EXPECT_EQ(With("Nervous"), (std::set<std::string>{"Cap", "Green", "Grey"}));
}

// ---- Level number 24 ----

class BlackmailerTest : public LevelsTest {
 protected:
  // "Characters" as in the template: the blackmailer, the bodyguard and three passers-by; three
  // escape paths.
  void Build() {
    people.clear();
    paths.clear();
    MakeManager(24, 2);
    GameObject* characters = Obj("Characters");
    for (const char* n : {"ManWithJacket", "BodyGuard", "Passer 1", "Passer 2", "Passer 3"}) {
      people[n] = Person(n);
      people[n]->transform()->SetParent(characters->transform());
    }
    GameObject* holder = Obj("Paths Run");
    for (int i = 0; i < 3; ++i) {
      paths.push_back(Obj("Run" + std::to_string(i), false));
      paths.back()->transform()->SetParent(holder->transform());
    }
    script = Obj("Level")->AddComponent<game::Level25Work>();
    script->BodyGuard = people["BodyGuard"];
    script->ManWithJacket = people["ManWithJacket"];
    Frames(1);
  }
  void Kill(const std::string& who) {
    Destroy(people[who]);
    people.erase(who);
    --tally->TotalEnemies;
  }
  std::set<std::string> With(const char* param) {
    std::set<std::string> out;
    for (auto& [n, g] : people)
      if (Param(g, param)) out.insert(n);
    return out;
  }
  int PathsOn() const {
    int n = 0;
    for (GameObject* p : paths) n += p->activeSelf();
    return n;
  }

  game::Level25Work* script = nullptr;
  std::map<std::string, GameObject*> people;
  std::vector<GameObject*> paths;
};

TEST_F(BlackmailerTest, AtTheFirstKillTheSurvivorTurnsNervousAndThePassersByFlee) {
  // The dead one leaves "Characters": its children 1 to 3 are then the three passers-by, the
  // last of whom was child 4; the survivor, child 0, stays.
  for (const char* first : {"ManWithJacket", "BodyGuard"}) {
    SCOPED_TRACE(std::string("first killed: ") + first);
    Fresh();
    Build();
    const std::string survivor = std::string(first) == "BodyGuard" ? "ManWithJacket" : "BodyGuard";
    RunFor(2.1);
    Kill(first);
    RunFor(0.9);
    EXPECT_EQ(PathsOn(), 0);
    EXPECT_TRUE(With("Run").empty());
    RunFor(0.2);
    EXPECT_EQ(With("Nervous"), (std::set<std::string>{survivor}));
    EXPECT_EQ(PathsOn(), 3);
    EXPECT_EQ(With("Run"), (std::set<std::string>{"Passer 1", "Passer 2", "Passer 3"}));
  }
}

TEST_F(BlackmailerTest, NobodyMovesWhileBothStandOrOnceBothAreDown) {
  Build();
  RunFor(8);
  EXPECT_EQ(PathsOn(), 0);
  Kill("BodyGuard");
  Kill("ManWithJacket");  // together: the tally goes from 2 to 0
  RunFor(3);
  EXPECT_EQ(PathsOn(), 0);
  EXPECT_TRUE(With("Run").empty());
}

TEST_F(BlackmailerTest, WithoutEscapePathsThePeopleStillRun) {
  Build();
  Destroy(GameObject::Find("Paths Run"));
  RunFor(2.1);
  Kill("ManWithJacket");
  RunFor(1.1);
  EXPECT_EQ(With("Run"), (std::set<std::string>{"Passer 1", "Passer 2", "Passer 3"}));
  EXPECT_EQ(With("Nervous"), (std::set<std::string>{"BodyGuard"}));
  EXPECT_FALSE(script->flag);
}

}  // namespace
