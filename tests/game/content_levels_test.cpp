// Every level template that exists: what its mission's AI director step, its finisher and the
// rifle's reactions reach (names, tags, children in the order they use them), the tally's count,
// the people's wiring and dress, the paths, and, from the player's own camera in the gameplay
// scene, a clear and aimable shot at every target when he is meant to be shot.
//
// What the level facts and the director's steps tell is derived from them; the table below holds
// only what a template alone cannot tell: who must be in view and when, which paths are under way
// from the start, what else the level's own scripts look up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/aim.h"
#include "app/game_setup.h"
#include "common/level_templates.h"
#include "engine/anim/animator.h"
#include "engine/core/gameobject.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core_fixture.h"
#include "engine/data/content.h"
#include "engine/data/scene_file.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/ui/slider.h"
#include "game/ai/ai_car_new.h"
#include "game/ballistics/hit_zones.h"
#include "game/base/level_facts.h"
#include "game/core/enemy_counter.h"
#include "game/core/results.h"
#include "game/effects/body_pose.h"
#include "game/game_content.h"
#include "game/weapon/gun.h"
#include "kit/fps/damage_manager.h"
#include "kit/fps/fps_controller.h"
#include "kit/spline/spline_follower.h"
#include "kit/spline/spline_path.h"
#include "kit/touch/touch_input.h"
#include "kit/tween/tween_components.h"

using namespace engine;
using game::Children;

namespace {

// ---- What a template alone cannot tell ----

// Someone who must be in clear view and in reach from `from` to `until` seconds of the level's
// game time (checked every half second; `until` below `from` means the one moment `from`).
struct Sighting {
  std::string who;
  float from = 0;
  float until = -1;
};

struct LevelCase {
  int level = -1;
  std::vector<Sighting> sight;      // every target, while he is meant to be shot
  std::vector<int> moving{};        // "Paths Run" children under way from the start
  std::vector<std::string> names{};  // further objects the briefing stages or the level's scripts look up
  std::string rangeCube{};          // blocks the stock rifle's shot on purpose: the opposite is checked
  std::vector<Sighting> shots{};    // scenery the player is meant to shoot first (at `from`): in view, and shot
};

const std::vector<LevelCase>& Cases() {
  static const std::vector<LevelCase> cases = {
      {.level = 0, .sight = {{"Real Target", 1, 10}}, .names = {"Corner Shop"}},
      // The man in the red cap walks across the square and round the west block (out of sight at
      // about 52 s).
      {.level = 1, .sight = {{"Cap Guy", 1, 40}}, .names = {"Target Running Path", "Concert Hall", "Square"}},
      // The boss is a target only once he holds the bag the dog brought.
      {.level = 2, .sight = {{"Drug Boss", 16, 22}}, .names = {"Dog", "Dog Path", "Bag On Back", "Fail Cube", "Bag Handover"}},
      {.level = 3, .sight = {{"Mr Ashton", 1, 10}}, .names = {"Cafe", "Alley"}},
      {.level = 4, .sight = {{"Terrorist Left", 1, 10}, {"Terrorist Centre", 1, 10}, {"Terrorist Right", 1, 10}}},
      {.level = 5, .sight = {{"Cap Target", 1, 10}, {"Robber With Sack", 1, 10}, {"Getaway Driver", 1, 10}},
       .names = {"Shop Front", "Alley", "Getaway Car"}},
      // The killer creeps along the far quay, behind the range cube until the muzzle is upgraded.
      {.level = 6, .sight = {{"Green Shirt Killer", 7, 32}}, .moving = {0}, .names = {"Level Scripts"}, .rangeCube = "Range Cube"},
      {.level = 7, .sight = {{"Briefcase Man", 1, 10}}, .moving = {1}, .names = {"Park", "Alley"}},
      {.level = 8, .sight = {{"Fat Criminal", 1, 10}, {"Black Criminal", 1, 10}}},
      {.level = 9, .sight = {{"Cap Target Grey Level 10", 0.5, 22}}, .names = {"Metro Entrance", "News Kiosk", "Level Scripts"}},
      // The boss walks the kerb to his limousine: in view all the way.
      {.level = 10, .sight = {{"Drug Boss", 0, 30}}, .moving = {0}, .names = {"Limo Car", "Lookout Camera"}},
      // Steve walks from the showroom to the coupe and gets in at about 28 s.
      {.level = 11, .sight = {{"Steve", 1, 26}}, .moving = {0},
       .names = {"Sports Car", "Door Hinge", "Front Axle", "Getaway Watch", "Coupe Seat Path", "Car Keys"}},
      // The robbers run from the grocery; the first reaches the van at about 20 s.
      {.level = 12, .sight = {{"Sack Robber", 1, 15}, {"Cash Robber", 1, 15}, {"Crate Robber", 1, 15}}, .moving = {0, 1, 2},
       .names = {"Fail Cubes", "Getaway Van", "Corner Grocery"}},
      // The IT guy hacks the cash machine until the machine is emptied at 45 s.
      {.level = 13, .sight = {{"IT Guy", 1, 42}}, .names = {"ATM", "Laptop", "ATM Lamp", "City Bank", "Bank Alley", "Level Scripts"}},
      // The man in the blue cap at the cafe across the boulevard, behind the range cube until the
      // muzzle's second level; the exchange is over at 40 s.
      {.level = 14, .sight = {{"Blue Hat Agent", 1, 38}}, .names = {"Street Cafe", "Cafe Alley", "Level Scripts"}, .rangeCube = "Range Cube"},
      // The lady in the red dress holds the boutique's staff at gunpoint in its doorway.
      {.level = 15, .sight = {{"Angry Lady", 1, 30}}, .names = {"Boutique Front", "Precinct Paving", "Fountain"}},
      // The getaway car turns onto Freight Road at about 6 s; its tyre shot at 12 s, the robbers are
      // out beside it 4.5 s and 7.5 s later.
      {.level = 16, .sight = {{"Red Hoodie", 17, 30}, {"Leather Jacket", 20, 30}},
       .moving = {0, 1}, .names = {"Getaway Car", "Police Car", "Getaway Drive", "Getaway Goal", "Tyre Marker", "Tyres", "Door Hinge"},
       .shots = {{"RTyre", 12}}},
      // The assassin crosses the market to Agent Kazim at the fruit stall and shoots him at 30 s.
      {.level = 17, .sight = {{"Assassin", 1, 29.5}}, .names = {"Fountain", "Fruit Stall", "Assassin Approach", "Tea House"}},
      // The man in the grey suit walks to the media van's tail (about 30 s) and stops there.
      {.level = 18, .sight = {{"Real Target", 1, 40}}, .moving = {0}, .names = {"Media Van", "Van Tail", "Studios", "Coffee Cart"}},
      // The thug walks up Grocer Row and turns into the alley at about 25 s.
      {.level = 19, .sight = {{"Real Target", 1, 22}}, .moving = {4}, .names = {"SportBike", "Fail Cube", "Corner Grocery"}},
      // The plotters stand round their car until the plan goes out at 40 s.
      {.level = 20, .sight = {{"Fat Man", 1, 38}, {"Man In Black", 1, 38}, {"Man In Blue", 1, 38}},
       .names = {"Plot Watch", "Plot Laptop", "Car Park Deck"}},
      // The saloon halts at about 18 s; the gangster is out at 20.4 s and walks from 22.4 s to the
      // hotel's door, which he reaches at about 42 s.
      {.level = 21, .sight = {{"Gangster", 21, 40}},
       .names = {"Grand Hotel", "Hotel Entrance", "Fail Cube", "Level Scripts", "Drop-off Loop"}},
      // The bomber walks along the road into the square and reaches the crowd at about 44 s; his
      // handler stands across the road.
      {.level = 22, .sight = {{"Bomber", 1, 40}, {"Handler", 1, 40}}, .moving = {0},
       .names = {"Lantern Square", "Bus Shelter", "Fail Cube", "Level Scripts"}},
      // The gangsters hang about the court until the first of them falls; then they scatter.
      {.level = 23, .sight = {{"Cap", 1, 12}, {"Green", 1, 12}, {"Grey", 1, 12}, {"Red", 1, 12}},
       .names = {"Fail Cubes", "Level Scripts", "Court Surface", "Graffiti Wall"}},
      // The blackmailer and his bodyguard wait outside the hotel until the clock runs out.
      {.level = 24, .sight = {{"ManWithJacket", 1, 55}, {"BodyGuard", 1, 55}},
       .names = {"Level Scripts", "Grand Hotel", "Limousine", "Canopy"}},
  };
  return cases;
}

const LevelCase* CaseOf(int level) {
  for (const LevelCase& c : Cases())
    if (c.level == level) return &c;
  return nullptr;
}

std::string File(int level) { return "content/levels/" + leveltest::TemplateName(level) + ".json"; }

// The case of `level`; a template without one fails, saying what to add.
const LevelCase& CaseOrFail(int level) {
  if (const LevelCase* c = CaseOf(level)) return *c;
  ADD_FAILURE() << File(level) << " (level number " << level << ") has no case in Cases() of "
                << "tests/game/content_levels_test.cpp: add {.level = " << level
                << ", .sight = {{\"<target's name>\", <from s>, <until s>}, ...}} naming every target and "
                << "when he is meant to be shot (and .moving, .names, .rangeCube where they apply)";
  static const LevelCase none;
  return none;
}

// ---- What the mission's scripts reach ----

Children Only(std::vector<int> i) { return Children{.indices = std::move(i)}; }
Children From(int first) { return Children{.from = first}; }
Children Both(std::vector<int> i, int first) { return Children{.indices = std::move(i), .from = first}; }

// What one script step does to the level's children: paths it switches on or off, followers
// whose speed or position it changes, people whose parameters it sets.
struct Reach {
  std::string step;
  Children paths{};
  Children followers{};
  Children people{};
  std::vector<std::string> params{};
  Children childAt3{};  // people whose child 3 it shows
};

// The AI director's reaction step of mission m (level number + 1).
struct DirectorStep {
  Reach reach;
  bool criminals = false;        // every "Criminal" turns and aims
  bool armedByOrder = false;     // ... and the k-th (in scene order) holds "Enemy Gun"k, posed by "Gun Pos"k
  std::vector<int> guns{};       // numbered guns and poses it moves by name
  std::vector<std::string> names{};
};

DirectorStep DirectorStepOf(int m) {
  const std::string step = "the director's Level" + std::to_string(m);
  const Children all = From(0);
  switch (m) {
    case 3: case 4: case 8: case 15: case 16: case 20: case 23: case 32: case 33:
      return {.reach = {step, all, {}, all, {"Run"}}};
    case 5: return {.reach = {step, {}, {}, {}, {"Shoot"}}, .criminals = true, .armedByOrder = true};
    case 7: return {.reach = {step, Only({0}), {}, Only({0}), {"Run", "Nervous"}}};
    case 9: return {.reach = {step, {}, {}, {}, {"Shoot"}}, .criminals = true, .guns = {3, 2}};
    case 10: return {.reach = {step, all}};
    case 11: return {.reach = {step, {}, Only({0})}};
    case 12: return {.reach = {step, all, {}, all, {"Run"}}};
    case 13: return {.reach = {step, all, Only({0, 1, 2}), Both({0, 1, 2, 3}, 0), {"Nervous", "Rifle Run"}}};
    case 14: return {.reach = {step, Both({0}, 1), {}, Both({0}, 1), {"Laptop Close", "Run"}}, .names = {"Laptop"}};
    case 18: return {.reach = {step, all, {}, Both({0}, 1), {"Nervous", "Run"}}};
    case 19: return {.reach = {step, Both({0}, 1), {}, Both({0}, 1), {"Nervous", "Run"}}};
    case 22: return {.reach = {step, From(1), {}, all, {"Run"}}};
    case 28: return {.reach = {step}, .names = {"Level_28(Clone)"}};
    case 34: return {.reach = {step, {}, {}, Only({0, 1}), {"Die"}, Only({0, 1})}};
    default: return {.reach = {step}};  // nothing, or a message only
  }
}

// Whether the finisher can ever run: always, or after the lone target's kill.
bool FinisherRuns(const game::Finisher& f, bool loneTarget) { return f.present && (f.always || loneTarget); }

// Whether the finisher that follows the lone target's kill sets child 0 of "Characters" off along
// the first path. A target carried on as the bullet arrives would be missed, so there child 0 is
// a bystander and the main target comes later.
bool FinisherCarriesOffChild0(const game::LevelFacts& facts) {
  const game::Finisher& f = facts.finisher;
  const auto hasChild0 = [](const Children& c) {
    return c.from == 0 || std::find(c.indices.begin(), c.indices.end(), 0) != c.indices.end();
  };
  return FinisherRuns(f, true) && f.reveal.empty() && hasChild0(f.paths) &&
         std::any_of(f.people.begin(), f.people.end(), [&](const game::Release& r) { return hasChild0(r.who); });
}

// Everything the rifle and the bullet camera do to the level's children by index.
std::vector<Reach> RifleReaches(const game::LevelFacts& facts, bool loneTarget) {
  std::vector<Reach> out;
  const game::InnocentShotReaction& shot = facts.innocentShot;
  out.push_back({"the rifle's innocent shot", shot.startPaths});
  out.push_back({"the rifle's innocent shot", shot.stopPaths});
  out.push_back({"the rifle's enemy hit", facts.enemyHit.stopOnLastEnemy});
  if (FinisherRuns(facts.finisher, loneTarget)) {
    const std::string step = "the finisher DoThis" + std::to_string(facts.level + 1);
    out.push_back({step, facts.finisher.paths});
    for (const game::Release& r : facts.finisher.people) out.push_back({step, {}, {}, r.who, {r.param}});
  }
  if (facts.launch.people == game::PeopleOnLaunch::StopRunning)
    out.push_back({"the bullet camera's launch", {}, {}, From(0), {"Run"}});
  if (facts.launch.people == game::PeopleOnLaunch::StopWalkerAndRunners) {
    out.push_back({"the bullet camera's launch", {}, {}, Only({0}), {"Walk"}});
    out.push_back({"the bullet camera's launch", {}, {}, From(1), {"Run"}});
  }
  return out;
}

// People the rifle names, with the parameters it sets on them.
std::map<std::string, std::set<std::string>> NamedPeople(const game::LevelFacts& facts) {
  std::map<std::string, std::set<std::string>> out;
  const game::InnocentShotReaction& shot = facts.innocentShot;
  if (!shot.runner.empty()) {
    out[shot.runner].insert("Run");
    if (shot.runnerLowersWeapon) out[shot.runner].insert("WeaponReady");
  }
  for (const std::string& n : shot.crowd) out[n].insert("Run");
  for (const std::string& n : facts.enemyHit.runOnWound) out[n].insert("Run");
  if (!facts.launch.freeze.empty()) out[facts.launch.freeze];
  return out;
}

// Indices of `which` among `count` children; what is missing goes to `missing`.
std::vector<int> Resolve(const Children& which, int count, std::vector<std::string>& missing) {
  std::vector<int> out;
  for (int i : which.indices) {
    if (i < count) out.push_back(i);
    else missing.push_back("child " + std::to_string(i));
  }
  if (which.from >= 0) {
    if (which.from >= count) missing.push_back("children from " + std::to_string(which.from));
    for (int i = which.from; i < count; ++i) out.push_back(i);
  }
  return out;
}

// ---- Helpers ----

// Every part's materials, part by part, under `t` (a jointed model).
std::vector<std::string> MaterialNames(Transform* t) {
  std::vector<std::string> names;
  if (!t) return names;
  for (auto* r : t->gameObject()->GetComponentsInChildren<MeshRenderer>(true)) {
    for (const MaterialRef& m : r->sharedMaterials) names.push_back(r->name() + ":" + (m ? m->name : ""));
  }
  return names;
}

// The "Characters" child that holds `t`, or null.
GameObject* CharacterOf(Transform* characters, Transform* t) {
  for (; t && t->parent(); t = t->parent())
    if (t->parent() == characters) return t->gameObject();
  return nullptr;
}

// The "Characters" child that "Paths Run" child `i` carries, or null.
GameObject* Carried(Transform* paths, int i) {
  auto* f = paths->GetChild(i)->gameObject()->GetComponent<kit::SplineFollower>();
  return f ? f->target.get() : nullptr;
}

std::string NameOf(const GameObject* g) { return g ? g->name() : std::string("nobody"); }

const std::vector<int>& Levels() {
  static const std::vector<int> levels =
      leveltest::FindTemplates(gametest::GameContentDir(), game::kLevelCount).levels;
  return levels;
}

std::string ParamName(const ::testing::TestParamInfo<int>& info) { return leveltest::TemplateName(info.param); }

// ---- The template as the gameplay scene creates it ----

class LevelTemplateTest : public coretest::CoreTest, public ::testing::WithParamInterface<int> {
 protected:
  gametest::GameContent content_;

  // A clone of the template, one frame on.
  GameObject* Spawn() {
    GameObject* level = Instantiate(data::LoadPrefab("levels/" + leveltest::TemplateName(GetParam())));
    engine::Frame(coretest::kFrame);
    Physics::SyncTransforms();
    return level;
  }
};

TEST(LevelTemplates, EveryFileInTheLevelsFolderIsTheTemplateOfALevelNumber) {
  const leveltest::TemplateFiles found = leveltest::FindTemplates(gametest::GameContentDir(), game::kLevelCount);
  EXPECT_FALSE(found.levels.empty());
  EXPECT_TRUE(found.strays.empty()) << "content/levels/ holds files that no level loads (level_1 to level_"
                                    << game::kLevelCount << ".json): " << ::testing::PrintToString(found.strays);
}

TEST_P(LevelTemplateTest, HasItsCaseAndItsLevelFacts) {
  const int level = GetParam();
  CaseOrFail(level);
  EXPECT_EQ(game::LevelFactsOf(level).level, level)
      << File(level) << " has no row in the level facts (game/base/level_facts.cpp)";
}

// The people: in the order the scripts address them, each wired to its own health, dressed the
// same dead or alive, tagged as the tally counts them.
TEST_P(LevelTemplateTest, PeopleAreWiredTaggedAndCountedAsTheTallyExpects) {
  const int level = GetParam();
  const game::LevelFacts& facts = game::LevelFactsOf(level);
  GameObject* root = Spawn();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "Level_" + std::to_string(level + 1) + "(Clone)");
  Transform* chars = root->transform()->Find("Characters");
  Transform* marker = root->transform()->Find("player_position");
  ASSERT_TRUE(chars && marker && root->transform()->Find("Paths Run"))
      << "a template holds \"Characters\", \"Paths Run\" and \"player_position\"";
  std::vector<Collider*> solids;  // walls, ground, cars, props: everything solid but the people
  for (Collider* col : root->GetComponentsInChildren<Collider>(true))
    if (!col->isTrigger && !CharacterOf(chars, col->transform())) solids.push_back(col);
  // Someone hidden until a script shows him is checked as he will be: shown.
  for (GameObject* g : chars->gameObject()->children())
    if (!g->activeSelf()) g->SetActive(true);
  engine::Frame(coretest::kFrame);

  int counted = 0, loneTargets = 0;
  for (int i = 0; i < chars->childCount(); ++i) {
    GameObject* person = chars->GetChild(i)->gameObject();
    SCOPED_TRACE("Characters#" + std::to_string(i) + " " + person->name());
    EXPECT_NE(person->GetComponent<Animator>(), nullptr);
    auto* health = person->GetComponent<kit::DamageManager>();
    ASSERT_NE(health, nullptr);
    EXPECT_GE(health->deadbody.size(), 3u) << "dead bodies: back, front, head shot";
    auto* pose = person->GetComponent<game::BodyPose>();
    EXPECT_TRUE(pose && pose->rigged()) << "no jointed model";
    // The body left behind wears what the living character wore.
    std::vector<std::string> worn = MaterialNames(person->transform()->Find("Model"));
    EXPECT_EQ(worn.size(), 16u);
    for (auto& body : health->deadbody) {
      ASSERT_TRUE(body) << "empty dead body";
      EXPECT_EQ(MaterialNames(body->transform()->Find("Corpse/Model")), worn) << body->name();
    }

    // Each hit collider names its character, and its zone feeds that character's health.
    std::set<std::string> tags;
    for (Collider* col : person->GetComponentsInChildren<Collider>(true)) {
      GameObject* go = col->gameObject();
      tags.insert(go->tag());
      auto* link = go->GetComponent<game::GetParent>();
      ASSERT_NE(link, nullptr) << go->name() << " has no GetParent";
      EXPECT_EQ(link->parentobj.get(), person) << go->name();
      auto* hitHead = go->GetComponent<game::Hit_Head>();
      auto* hitBody = go->GetComponent<game::Hit_Body>();
      ASSERT_TRUE(hitHead || hitBody) << go->name() << " has no hit zone";
      EXPECT_EQ(hitHead ? hitHead->damageManage.get() : hitBody->damageManage.get(), health) << go->name();
    }
    // A counted person (the tally's watcher) is hit as a target or an enemy, everyone else as an
    // innocent; the rifle kills at once at exactly 100 hit points, a tough enemy has 200.
    auto* counter = person->GetComponent<game::DecreaseCounter>();
    const bool counts = counter != nullptr;
    counted += counts;
    // A hand-over starts as an innocent whose own box, off until a script makes him the target,
    // then covers him whole and is tagged as the target.
    auto* innocentWatch = person->GetComponent<game::FailDueToInnocentKill>();
    const bool handOver = counter && !counter->enabled() && innocentWatch && innocentWatch->enabled();
    const bool lone = !handOver && (tags.count("Head") || tags.count("floor"));
    loneTargets += lone || handOver;
    if (handOver) {
      auto* ownBox = person->GetComponent<Collider>();
      ASSERT_TRUE(ownBox && !ownBox->enabled()) << "a hand-over's own box starts off";
      tags.erase(person->tag());
      EXPECT_EQ(tags, std::set<std::string>{"floor1"}) << "a hand-over is an innocent until he becomes the target";
      EXPECT_EQ(health->hp, 100);
    } else if (counts) {
      const std::set<std::string> want = lone ? std::set<std::string>{"Head", "floor"} : std::set<std::string>{"Head1", "Criminal"};
      EXPECT_EQ(tags, want) << "a counted person: head and body tagged as the lone target or as an enemy";
      EXPECT_TRUE(health->hp == 100 || (!lone && health->hp == 200)) << health->hp << " hit points";
    } else {
      EXPECT_EQ(tags, std::set<std::string>{"floor1"}) << "not counted by the tally, so an innocent";
      EXPECT_EQ(health->hp, 100);
      EXPECT_NE(person->GetComponent<game::FailDueToInnocentKill>(), nullptr) << "an innocent's death fails the mission";
    }
    if (i == 0 && !FinisherCarriesOffChild0(facts)) {
      EXPECT_TRUE(counts) << "child 0 of \"Characters\" is the main target";
    }

    // The firing position overlooks them: 40 to 120 m off, in front of the rig (turned half
    // round), no one inside a wall.
    Vec3 from = marker->position();
    Vec3 to = person->transform()->position() - from;
    EXPECT_TRUE(glm::length(to) >= 40 && glm::length(to) <= 120) << glm::length(to) << " m away";
    to.y = 0;
    Vec3 facing = Euler(marker->eulerAngles() + Vec3(0, 180, 0)) * Vec3(0, 0, 1);
    EXPECT_GT(glm::dot(glm::normalize(to), facing), 0.7f) << "off to the side";
    for (Collider* solid : solids)
      EXPECT_FALSE(solid->geometry().Contains(person->transform()->position() + Vec3(0, 1, 0)))
          << "stands inside " << solid->gameObject()->name();
  }
  EXPECT_TRUE(marker->position().y >= 20 && marker->position().y <= 31) << "firing position at " << marker->position().y;

  // The tally starts at the row's count, or where the template's SceneTally sets it when the row
  // leaves it to the scene, and each counted person lowers it once.
  const std::vector<game::SceneTally*> sceneTally = root->GetComponentsInChildren<game::SceneTally>(true);
  EXPECT_LE(sceneTally.size(), 1u) << "one SceneTally sets the starting tally";
  std::optional<int> start = facts.enemies;
  if (facts.enemies) {
    EXPECT_TRUE(sceneTally.empty()) << "a SceneTally where the level facts fix the count does nothing";
  } else if (!sceneTally.empty()) {
    start = sceneTally[0]->TotalEnemies;
  }
  if (start)
    EXPECT_EQ(counted, *start) << "people with DecreaseCounter against the starting tally";
  else
    EXPECT_GE(counted, 1);
  EXPECT_LE(loneTargets, 1) << "one lone target at most";
  if (loneTargets) {
    EXPECT_EQ(start.value_or(1), 1) << "a lone target's kill ends the mission";
  }
  EXPECT_FALSE(GameObject::FindGameObjectsWithTag("Building").empty()) << "walls the rifle hits as buildings";
}

// What the director step, the finisher and the rifle's reactions reach exists, in the child
// order they use.
TEST_P(LevelTemplateTest, WhatTheScriptsReachIsThereInTheirOrder) {
  const int level = GetParam();
  const game::LevelFacts& facts = game::LevelFactsOf(level);
  const LevelCase& c = CaseOrFail(level);
  GameObject* root = Spawn();
  Transform* chars = root->transform()->Find("Characters");
  Transform* paths = root->transform()->Find("Paths Run");
  ASSERT_TRUE(chars && paths);
  const int people = chars->childCount(), runs = paths->childCount();
  bool loneTarget = !GameObject::FindGameObjectsWithTag("Head").empty();

  // Every path carries one of the people; a path not under way starts where its person stands.
  for (int i = 0; i < runs; ++i) {
    GameObject* p = paths->GetChild(i)->gameObject();
    SCOPED_TRACE("Paths Run#" + std::to_string(i) + " " + p->name());
    auto* follower = p->GetComponent<kit::SplineFollower>();
    auto* spline = p->GetComponent<kit::SplinePath>();
    ASSERT_TRUE(follower && spline) << "a path is a SplinePath with its SplineFollower";
    GameObject* target = follower->target.get();
    ASSERT_TRUE(target && target->transform()->parent() == chars) << "carries " << NameOf(target)
                                                                   << ", not one of \"Characters\"";
    const bool moving = std::find(c.moving.begin(), c.moving.end(), i) != c.moving.end();
    EXPECT_EQ(p->activeSelf(), moving) << (moving ? "should be under way from the start" : "under way from the start");
    if (!moving) {
      EXPECT_LT(glm::length(spline->WorldPoints().front() - target->transform()->position()), 0.3f)
          << "starts away from " << target->name() << ", who would jump";
    }
  }

  // Every target and enemy has his moments in view.
  for (game::DecreaseCounter* counted : chars->gameObject()->GetComponentsInChildren<game::DecreaseCounter>(true)) {
    const std::string who = counted->gameObject()->name();
    EXPECT_TRUE(std::any_of(c.sight.begin(), c.sight.end(), [&](const Sighting& s) { return s.who == who; }))
        << who << " counts for the tally but the case names no moment he is in view";
  }

  // The steps' reach by index.
  const DirectorStep director = DirectorStepOf(level + 1);
  std::vector<Reach> reaches = RifleReaches(facts, loneTarget);
  reaches.push_back(director.reach);
  for (const Reach& r : reaches) {
    SCOPED_TRACE(r.step);
    std::vector<std::string> missing;
    Resolve(r.paths, runs, missing);
    Resolve(r.followers, runs, missing);  // every path has its follower, as checked above
    EXPECT_TRUE(missing.empty()) << "\"Paths Run\" (" << runs << " children) lacks " << ::testing::PrintToString(missing);
    missing.clear();
    for (int i : Resolve(r.people, people, missing)) {
      auto* anim = chars->GetChild(i)->gameObject()->GetComponent<Animator>();
      for (const std::string& p : r.params)
        EXPECT_TRUE(anim && anim->HasParameter(p)) << "Characters#" << i << " has no parameter \"" << p << "\"";
    }
    for (int i : Resolve(r.childAt3, people, missing))
      EXPECT_GE(chars->GetChild(i)->childCount(), 4) << "Characters#" << i << " has no child 3 to show";
    EXPECT_TRUE(missing.empty()) << "\"Characters\" (" << people << " children) lacks " << ::testing::PrintToString(missing);
    // A path named by index carries the person of that index (the first escape path, the main
    // target; mission 13's three runners on the first three).
    for (const Children* named : {&r.paths, &r.followers})
      for (int i : named->indices)
        if (i < runs && i < people && r.step == director.reach.step) {
          EXPECT_EQ(NameOf(Carried(paths, i)), chars->GetChild(i)->gameObject()->name()) << "Paths Run#" << i;
        }
  }

  // The finisher unfreezes whom it sets moving: a path it starts carries someone it releases.
  if (FinisherRuns(facts.finisher, loneTarget) && facts.finisher.reveal.empty()) {
    std::vector<std::string> ignored;
    std::set<std::string> released;
    for (const game::Release& rel : facts.finisher.people)
      for (int i : Resolve(rel.who, people, ignored)) released.insert(chars->GetChild(i)->gameObject()->name());
    for (int i : Resolve(facts.finisher.paths, runs, ignored))
      EXPECT_TRUE(released.count(NameOf(Carried(paths, i))))
          << "the finisher starts Paths Run#" << i << " but leaves " << NameOf(Carried(paths, i))
          << " frozen: he would glide along it";
  }
  if (!facts.finisher.reveal.empty()) {
    GameObject* g = GameObject::Find(facts.finisher.reveal);
    ASSERT_TRUE(g && g->transform()->childCount() > 0) << "the finisher shows child 0 of \"" << facts.finisher.reveal << "\"";
    EXPECT_FALSE(g->transform()->GetChild(0)->gameObject()->activeSelf()) << facts.finisher.reveal << " child 0 starts hidden";
  }
  if (facts.finisher.bikeFallDelay > 0) {
    GameObject* bike = GameObject::Find("SportBike");
    EXPECT_TRUE(bike && bike->GetComponent<kit::TweenRotation>()) << "the finisher tips \"SportBike\" over by its rotation tween";
  }

  // The rifle's innocent shot: its runner is one of the people and runs the paths it starts.
  for (const auto& [name, params] : NamedPeople(facts)) {
    Transform* t = chars->Find(name);
    ASSERT_NE(t, nullptr) << "the rifle's reactions name \"" << name << "\" among \"Characters\"";
    auto* anim = t->gameObject()->GetComponent<Animator>();
    for (const std::string& p : params) EXPECT_TRUE(anim && anim->HasParameter(p)) << name << ": \"" << p << "\"";
  }
  if (!facts.innocentShot.runner.empty()) {
    std::vector<std::string> ignored;
    for (int i : Resolve(facts.innocentShot.startPaths, runs, ignored))
      EXPECT_EQ(NameOf(Carried(paths, i)), facts.innocentShot.runner) << "the innocent shot starts Paths Run#" << i;
  }
  if (!facts.launch.paths.empty()) {
    EXPECT_NE(GameObject::Find(facts.launch.paths), nullptr) << "the bullet camera's launch stops \"" << facts.launch.paths << "\"";
  }
  if (level == 16) {
    EXPECT_NE(GameObject::Find("RTyre"), nullptr) << "the target car's tyre the rifle reacts to";
  }

  // Armed criminals: the guns the director and the rifle pose, each with its muzzle flash
  // hidden until they fire, on the criminal who holds it.
  std::vector<GameObject*> criminals = GameObject::FindGameObjectsWithTag("Criminal");
  if (director.criminals) {
    EXPECT_FALSE(criminals.empty()) << director.reach.step << " turns the \"Criminal\"s";
  }
  std::map<int, GameObject*> guns;  // k: the person who must hold "Enemy Gun"k
  if (director.armedByOrder)
    for (size_t k = 0; k < criminals.size(); ++k) guns[int(k) + 1] = CharacterOf(chars, criminals[k]->transform());
  for (int k : director.guns) guns.emplace(k, nullptr);
  if (chars->Find("Fat Criminal") && chars->Find("Black Criminal")) {  // the rifle's partner reaction
    guns[3] = chars->Find("Black Criminal")->gameObject();
    guns[2] = chars->Find("Fat Criminal")->gameObject();
  }
  for (const auto& [k, holder] : guns) {
    const std::string gun = "Enemy Gun" + std::to_string(k), pose = "Gun Pos" + std::to_string(k);
    GameObject* g = GameObject::Find(gun);
    GameObject* p = GameObject::Find(pose);
    ASSERT_TRUE(g && p) << gun << " and " << pose;
    ASSERT_GT(g->transform()->childCount(), 0) << gun << " has no muzzle flash";
    EXPECT_FALSE(g->transform()->GetChild(0)->gameObject()->activeSelf()) << gun << "'s muzzle flash starts hidden";
    if (holder) {
      EXPECT_EQ(NameOf(CharacterOf(chars, g->transform())), holder->name()) << gun;
      EXPECT_EQ(NameOf(CharacterOf(chars, p->transform())), holder->name()) << pose;
    }
  }

  // Named objects: the director's, the level's own.
  std::vector<std::string> names = director.names;
  names.insert(names.end(), c.names.begin(), c.names.end());
  if (!c.rangeCube.empty()) names.push_back(c.rangeCube);
  for (const std::string& n : names) EXPECT_NE(GameObject::Find(n), nullptr) << n;
  if (GameObject* cubes = GameObject::Find("Fail Cubes")) {
    ASSERT_GE(cubes->transform()->childCount(), 2) << "\"Fail Cubes\": two trigger volumes";
    for (int i = 0; i < 2; ++i) {
      auto* col = cubes->transform()->GetChild(i)->gameObject()->GetComponent<Collider>();
      EXPECT_TRUE(col && col->isTrigger) << "Fail Cubes#" << i << " is a trigger volume";
    }
  }
  // A timed mission has its clock.
  if (!facts.failure.timeUp.empty()) {
    auto timers = root->GetComponentsInChildren<game::LevelTimer>(true);
    ASSERT_EQ(timers.size(), 1u) << "a timed mission (the row's time-up text) has one LevelTimer";
    EXPECT_TRUE(timers[0]->TimeFlag);
    for (const Sighting& s : c.sight)
      EXPECT_LT(std::max(s.from, s.until), float(timers[0]->time)) << s.who << " is meant to be shot after the clock ran out";
  }
}

// Runners keep to the streets: a runner at chest height never passes through a wall, a car or a
// prop.
TEST_P(LevelTemplateTest, RunnersNeverPassThroughSolids) {
  GameObject* root = Spawn();
  Transform* chars = root->transform()->Find("Characters");
  Transform* paths = root->transform()->Find("Paths Run");
  ASSERT_TRUE(chars && paths);
  std::vector<Collider*> solids;
  for (Collider* col : root->GetComponentsInChildren<Collider>(true))
    if (!col->isTrigger && !CharacterOf(chars, col->transform())) solids.push_back(col);
  for (int i = 0; i < paths->childCount(); ++i) {
    auto* spline = paths->GetChild(i)->gameObject()->GetComponent<kit::SplinePath>();
    ASSERT_NE(spline, nullptr) << "Paths Run#" << i;
    for (int s = 0; s <= 100; ++s) {
      Vec3 at = spline->PointAt(s / 100.0f) + Vec3(0, 1, 0);
      for (Collider* solid : solids)
        ASSERT_FALSE(solid->geometry().Contains(at))
            << "Paths Run#" << i << " runs through " << solid->gameObject()->name() << " at " << at.x << ", " << at.z;
    }
  }
}

// Traffic keeps to its loop: every self-driving car has its waypoints, and over a minute of the
// level it stays upright on the road, on the straights in its lane (clear of the parked cars'),
// and reaches waypoint after waypoint.
TEST_P(LevelTemplateTest, TrafficDrivesItsLoopUprightOnTheRoad) {
  GameObject* root = Spawn();
  struct Track {
    game::AiCarNew* car;
    int heading, reached = 0;
    float lowestUp = 1, lowest = 1e9f, highest = -1e9f, widest = 0;
    Vec3 widestAt{};
  };
  std::vector<Track> cars;
  for (game::AiCarNew* car : root->GetComponentsInChildren<game::AiCarNew>(true)) {
    if (!car->isActiveAndEnabled()) continue;  // off until a script sets it going: its own tests drive it
    SCOPED_TRACE(car->gameObject()->name());
    ASSERT_TRUE(car->pathGroup) << "a self-driving car without its \"pathGroup\"";
    ASSERT_GE(car->path.size(), 4u) << "its loop has too few waypoints";
    cars.push_back({car, car->currentPathObj});
  }
  const auto side = [](Vec3 p, Vec3 a, Vec3 b) {  // p's distance from the lane a-b, on the ground
    const glm::vec2 q(p.x, p.z), u(a.x, a.z), v(b.x, b.z);
    const float t = std::clamp(glm::dot(q - u, v - u) / glm::dot(v - u, v - u), 0.0f, 1.0f);
    return glm::length(q - (u + t * (v - u)));
  };
  for (int frame = 0; frame < 60 * 60 && !cars.empty(); ++frame) {
    coretest::Frames(1);
    for (Track& t : cars) {
      const Vec3 at = t.car->transform()->position();
      const int n = int(t.car->path.size());
      if (t.car->currentPathObj != t.heading) {
        EXPECT_EQ(t.car->currentPathObj, (t.heading + 1) % n) << t.car->gameObject()->name() << " skipped a waypoint";
        t.heading = t.car->currentPathObj;
        ++t.reached;
      }
      t.lowestUp = std::min(t.lowestUp, t.car->transform()->up().y);
      t.lowest = std::min(t.lowest, at.y);
      t.highest = std::max(t.highest, at.y);
      // A waypoint counts as reached some metres before it: the car is on one of the two legs
      // up to the one it heads for.
      const auto point = [&](int back) { return t.car->path[size_t((t.heading + n - back) % n)]->position(); };
      const float off = std::min(side(at, point(2), point(1)), side(at, point(1), point(0)));
      const Vec3 in = point(1) - point(2), out = point(0) - point(1);
      const bool straight = std::abs(in.x * out.z - in.z * out.x) < 1e-3f * glm::length(in) * glm::length(out);
      if (straight && off > t.widest) t.widest = off, t.widestAt = at;
    }
  }
  for (const Track& t : cars) {
    SCOPED_TRACE(t.car->gameObject()->name());
    EXPECT_GT(t.lowestUp, 0.98f) << "it tipped";
    EXPECT_TRUE(t.lowest > -0.2f && t.highest < 0.3f) << "off the ground: its height ran from " << t.lowest << " to " << t.highest;
    EXPECT_LT(t.widest, 1.2f) << "it strayed " << t.widest << " m from its lane at " << t.widestAt.x << ", " << t.widestAt.z;
    // A minute at about 30 km/h is some 500 m: 35 waypoints at the loops' spacing of at most 10 m.
    EXPECT_GE(t.reached, 35) << "it got stuck";
  }
}

// Killing the first character swaps him for a dead body lying where he stood.
TEST_P(LevelTemplateTest, ADeathLeavesTheBodyLyingWhereTheCharacterStood) {
  GameObject* level = Spawn();
  GameObject* person = nullptr;  // the first one shown: a hidden one does not live yet
  for (GameObject* g : level->transform()->Find("Characters")->gameObject()->children())
    if (!person && g->activeSelf()) person = g;
  ASSERT_NE(person, nullptr);
  Ref<GameObject> living(person);
  Vec3 stood = person->transform()->position();
  person->GetComponent<kit::DamageManager>()->hp = 0;
  coretest::Frames(3);
  EXPECT_FALSE(living) << "the living character is removed";
  std::vector<GameObject*> bodies;
  GameObject::ForEachInScenes([&](GameObject* g) {
    if (g->name().starts_with("Dead Body") && !g->destroying()) bodies.push_back(g);
  });
  ASSERT_EQ(bodies.size(), 1u);
  Transform* corpse = bodies[0]->transform()->Find("Corpse");
  ASSERT_NE(corpse, nullptr);
  EXPECT_LT(glm::length(bodies[0]->transform()->position() - stood), 0.5f);
  EXPECT_LT(std::abs(corpse->up().y), 0.3f) << "the corpse lies down";
  EXPECT_LT(corpse->position().y - stood.y, 0.3f) << "on the ground";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelTemplateTest, ::testing::ValuesIn(Levels()), ParamName);

// ---- Sight and reach from the player's camera, in the gameplay scene ----

// The rifle's ray reaches this far.
constexpr float kRifleRay = 1800;
// A head is aimable through the scope when it spans at least this many pixels of a 720-line view:
// the crosshair's centre then has 4 px of slack on either side, more than the look input's
// smallest step at that zoom moves it, and the face and hair stay apart as two colours.
constexpr float kHeadPixels = 8;
constexpr float kViewLines = 720;
// A lamp lights a face at night when it reaches it with a tenth of a full light's strength or more.
constexpr float kLampLight = 0.1f;

class LevelSightTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ResetAll();
    SetLogEcho(false);
    sniper::SetUpGame();
    PlayerPrefs::OpenInMemory();  // a fresh player: the starter rifle, no upgrades
    PlayerPrefs::SetInt("Tutorial", 1);
  }
  void TearDown() override {
    ResetAll();
    PlayerPrefs::Close();
    SetLogEcho(true);
  }
};

// At every moment a target is meant to be shot, a ray from the player's camera meets his head
// first, within the rifle's reach, with the head big enough at the starter rifle's strongest zoom
// to aim at, and lit by a lamp at night. A range cube instead stops the shot until it is taken
// away (the muzzle upgrade), and then the head is in plain view.
TEST_P(LevelSightTest, EveryTargetIsInViewAndInReachWhenHeIsMeantToBeShot) {
  const int level = GetParam();
  const LevelCase& c = CaseOrFail(level);
  ASSERT_FALSE(c.sight.empty());
  sniper::OpenLevelDirectly(level);
  const double start = Time::timeAsDouble();
  sniper::PassTargetIntro();
  Frame(1.0 / 60.0);

  Camera* camera = Camera::main();
  game::Gun* rifle = game::Gun::Current();
  auto* look = GameObject::FindObjectOfType<kit::FPSController>();
  ASSERT_TRUE(camera && rifle && rifle->slide && look && !rifle->ZoomFOVLists.empty());
  const int top = std::clamp(int(rifle->slide->maxValue), 0, int(rifle->ZoomFOVLists.size()) - 1);
  const float fov = rifle->ZoomFOVLists[size_t(top)];
  const float pixelsPerRadian = kViewLines / 2 / std::tan(glm::radians(fov) / 2);
  const bool night = game::LevelFactsOf(level).sky != game::Sky::Day;
  GameObject* cube = c.rangeCube.empty() ? nullptr : GameObject::Find(c.rangeCube);
  if (!c.rangeCube.empty()) {
    ASSERT_NE(cube, nullptr) << c.rangeCube;
  }

  struct Moment {
    float at;
    std::string who;
  };
  std::vector<Moment> moments;
  for (const Sighting& s : c.shots) moments.push_back({s.from, s.who});
  for (const Sighting& s : c.sight)
    for (float t = s.from; t <= std::max(s.from, s.until) + 1e-3f; t += 0.5f) moments.push_back({t, s.who});
  std::stable_sort(moments.begin(), moments.end(), [](const Moment& a, const Moment& b) { return a.at < b.at; });

  for (const Moment& m : moments) {
    while (Time::timeAsDouble() - start < m.at) Frame(1.0 / 60.0);
    Physics::SyncTransforms();
    char at[32];
    std::snprintf(at, sizeof at, " at %.1f s", m.at);
    const std::string when = m.who + at;
    if (std::any_of(c.shots.begin(), c.shots.end(), [&](const Sighting& s) { return s.who == m.who && s.from == m.at; })) {
      // The player turns onto it, it is the first thing the ray meets, and he fires.
      GameObject* thing = GameObject::Find(m.who);
      auto* col = thing ? thing->GetComponent<Collider>() : nullptr;
      ASSERT_TRUE(col && col->enabled()) << when << ": nothing to shoot";
      const std::string why = sniper::AimAt(col->bounds().center, [] { Frame(1.0 / 60.0); }, 0.05f);
      ASSERT_EQ(why, "") << when;
      Physics::SyncTransforms();
      RaycastHit hit;
      const Vec3 eye = camera->transform()->position();
      ASSERT_TRUE(Physics::Raycast(eye, glm::normalize(col->bounds().center - eye), hit, kRifleRay)) << when;
      EXPECT_EQ(hit.collider, col) << when << ": the shot meets " << hit.collider->gameObject()->name();
      kit::TouchDriver::Press("Fire1");
      Frame(1.0 / 60.0);
      kit::TouchDriver::Release("Fire1");
      continue;
    }
    Transform* t = GameObject::Find("Characters") ? GameObject::Find("Characters")->transform()->Find(m.who + "/Head") : nullptr;
    ASSERT_NE(t, nullptr) << when << ": no head (is he one of \"Characters\"?)";
    auto* head = t->gameObject()->GetComponent<Collider>();
    ASSERT_TRUE(head && head->enabled()) << when;
    const Vec3 eye = camera->transform()->position();
    const ColliderGeometry g = head->geometry();
    const Vec3 to = g.position - eye;
    const float distance = glm::length(to);
    const Vec3 dir = to / distance;

    EXPECT_LE(distance, kRifleRay) << when << " is beyond the rifle's ray";
    const float pitch = glm::degrees(std::asin(dir.y));
    EXPECT_TRUE(pitch >= look->minPitch && pitch <= look->maxPitch)
        << when << ": the view cannot tilt to " << pitch << " degrees";
    const float pixels = 2 * g.radius / distance * pixelsPerRadian;
    EXPECT_GE(pixels, kHeadPixels) << when << ": the head is " << pixels << " px across at the zoom's field of view of "
                                   << fov << " degrees, " << distance << " m off";
    if (night) {
      // A lamp on the player's side of him: the side the scope sees.
      bool lit = false;
      for (Light* l : Light::ActiveLights())
        lit |= l->type != LightType::Directional && l->Attenuation(g.position) >= kLampLight &&
               glm::dot(l->transform()->position() - g.position, eye - g.position) > 0;
      EXPECT_TRUE(lit) << when << ": no lamp lights the side the player sees at night";
    }

    RaycastHit hit;
    const bool reached = Physics::Raycast(eye, dir, hit, kRifleRay);
    if (cube) {
      ASSERT_TRUE(reached) << when;
      EXPECT_TRUE(hit.collider->transform() == cube->transform() || hit.collider->transform()->IsChildOf(cube->transform()))
          << when << ": the stock rifle's shot is not stopped by " << c.rangeCube << " but meets "
          << hit.collider->gameObject()->name();
      cube->SetActive(false);
      Physics::SyncTransforms();
    }
    ASSERT_TRUE(Physics::Raycast(eye, dir, hit, kRifleRay)) << when << ": the shot meets nothing";
    // A hand-over's own box, once it is on, is where he is hit as the target.
    GameObject* whole = t->parent()->gameObject();
    const bool asTarget = hit.collider == head || (hit.collider->gameObject() == whole && whole->CompareTag("floor"));
    EXPECT_TRUE(asTarget) << when << ": the shot meets " << hit.collider->gameObject()->name() << " (\""
                                  << hit.collider->gameObject()->tag() << "\") at " << hit.distance << " of " << distance << " m";
    if (cube) {
      cube->SetActive(true);
      Physics::SyncTransforms();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelSightTest, ::testing::ValuesIn(Levels()), ParamName);

}  // namespace
