// The level templates: the names, tags and order the mission scripts look up, the wiring of every
// character's hit colliders to its health, the paths, and clear sight lines from the firing
// position to whoever must be shot.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/math.h"
#include "engine/core_fixture.h"
#include "engine/data/content.h"
#include "engine/data/scene_file.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "game/ballistics/hit_zones.h"
#include "game/effects/body_pose.h"
#include "kit/fps/damage_manager.h"
#include "kit/spline/spline_follower.h"
#include "kit/spline/spline_path.h"
#include "game/game_content.h"

using namespace engine;

namespace {

struct LevelCase {
  const char* file;                                     // content path of the template
  std::vector<std::string> characters;                  // "Characters" children, in order
  std::vector<std::string> pathTargets;                 // the character each "Paths Run" child carries
  std::vector<int> activePaths;                         // children of "Paths Run" moving from the start
  std::map<std::string, int> tags;                      // collider tags under "Characters"
  std::map<std::string, int> hp;                        // starting hit points of named characters
  std::vector<std::string> names;                       // further objects looked up by name
  std::vector<std::string> offFirstChild;               // objects whose child 0 starts hidden
  int lights = 0;                                       // at least this many Light components
  std::vector<std::string> sight;                       // bodies that must be in plain view
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.file; }

const std::vector<LevelCase>& Cases() {
  static const std::vector<LevelCase> cases = {
      {"levels/level_1",
       {"Real Target", "Bystander Green", "Bystander White", "Bystander Red", "Bystander Yellow"},
       {"Real Target", "Bystander Green", "Bystander White"},
       {},
       {{"Head", 1}, {"floor", 1}, {"floor1", 8}},
       {{"Real Target", 100}, {"Bystander Green", 100}},
       {},
       {},
       0,
       {"Real Target"}},
      {"levels/level_5",
       {"Terrorist Left", "Terrorist Centre", "Terrorist Right", "Passer-by Green", "Passer-by White"},
       {"Passer-by Green", "Passer-by White"},
       {},
       {{"Head1", 3}, {"Criminal", 3}, {"floor1", 4}},
       {{"Terrorist Left", 100}, {"Terrorist Centre", 100}, {"Terrorist Right", 100}},
       {"Enemy Gun1", "Gun Pos1", "Enemy Gun2", "Gun Pos2", "Enemy Gun3", "Gun Pos3"},
       {"Enemy Gun1", "Enemy Gun2", "Enemy Gun3"},
       0,
       {"Terrorist Left", "Terrorist Centre", "Terrorist Right"}},
      {"levels/level_9",
       {"Fat Criminal", "Black Criminal", "Civilian Woman", "Civilian Man"},
       {"Civilian Woman", "Civilian Man"},
       {},
       {{"Head1", 2}, {"Criminal", 2}, {"floor1", 4}},
       {{"Fat Criminal", 200}, {"Black Criminal", 200}, {"Civilian Woman", 100}},
       {"Enemy Gun2", "Gun Pos2", "Enemy Gun3", "Gun Pos3"},
       {"Enemy Gun2", "Enemy Gun3"},
       0,
       {"Fat Criminal", "Black Criminal"}},
      {"levels/level_11",
       {"Drug Boss", "Bodyguard Look-alike", "Shopper", "Old Man"},
       {"Drug Boss", "Bodyguard Look-alike", "Shopper"},
       {0},
       {{"Head", 1}, {"floor", 1}, {"floor1", 6}},
       {{"Drug Boss", 100}},
       {"Level Timer", "Limo Car"},
       {"Limo Car"},
       0,
       {"Drug Boss"}},
      {"levels/level_14",
       {"IT Guy", "Night Walker", "Couple Man", "Couple Woman"},
       {"IT Guy", "Night Walker", "Couple Man", "Couple Woman"},
       {},
       {{"Head", 1}, {"floor", 1}, {"floor1", 6}},
       {{"IT Guy", 100}},
       {"ATM", "Laptop"},
       {},
       4,
       {"IT Guy"}},
      {"levels/level_12",
       {"Steve", "Salesman", "Customer", "Car Washer", "Commuter"},
       {"Steve", "Salesman", "Customer", "Car Washer", "Commuter"},
       {0},
       {{"Head", 1}, {"floor", 1}, {"floor1", 8}},
       {{"Steve", 100}},
       {"Sports Car", "Door Hinge", "Front Axle", "Getaway Watch", "Coupe Seat Path", "Car Keys"},
       {},
       0,
       {"Steve"}},
      {"levels/level_13",
       {"Sack Robber", "Cash Robber", "Crate Robber", "Beared", "Civilian_Mother", "Blue Shirt2", "Female With Coat"},
       {"Sack Robber", "Cash Robber", "Crate Robber", "Beared", "Civilian_Mother", "Blue Shirt2", "Female With Coat"},
       {0, 1, 2},
       {{"Head1", 3}, {"Criminal", 3}, {"floor1", 8}},
       {{"Sack Robber", 100}, {"Cash Robber", 100}, {"Crate Robber", 100}},
       {"Fail Cubes", "Getaway Van", "Corner Grocery"},
       {},
       0,
       {"Sack Robber", "Cash Robber", "Crate Robber"}},
  };
  return cases;
}

class LevelTemplateTest : public coretest::CoreTest, public ::testing::WithParamInterface<LevelCase> {
 protected:
  gametest::GameContent content_;

  // The level as the gameplay scene makes it: a clone of the template, one frame on.
  GameObject* Spawn() {
    GameObject* level = Instantiate(data::LoadPrefab(GetParam().file));
    engine::Frame(coretest::kFrame);
    Physics::SyncTransforms();
    return level;
  }
};

std::string ExpectedRootName(const std::string& file) {
  return "Level_" + file.substr(file.find('_') + 1) + "(Clone)";
}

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

TEST_P(LevelTemplateTest, NamesTagsAndWiringMatchWhatTheScriptsLookUp) {
  const LevelCase& c = GetParam();
  GameObject* level = Spawn();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->name(), ExpectedRootName(c.file));

  Transform* chars = level->transform()->Find("Characters");
  Transform* paths = level->transform()->Find("Paths Run");
  Transform* marker = level->transform()->Find("player_position");
  ASSERT_TRUE(chars && paths && marker);
  // Everything solid that is not a person: walls, ground, cars, props.
  std::vector<Collider*> solids;
  for (Collider* col : level->GetComponentsInChildren<Collider>(true)) {
    if (!col->isTrigger && !CharacterOf(chars, col->transform())) solids.push_back(col);
  }

  // The people, in the order the finishers and the AI address them, each with its health.
  ASSERT_EQ(chars->childCount(), int(c.characters.size()));
  for (int i = 0; i < chars->childCount(); ++i) {
    GameObject* person = chars->GetChild(i)->gameObject();
    EXPECT_EQ(person->name(), c.characters[i]) << "Characters#" << i;
    EXPECT_NE(person->GetComponent("Animator"), nullptr) << person->name();
    auto* health = person->GetComponent<kit::DamageManager>();
    ASSERT_NE(health, nullptr) << person->name();
    EXPECT_GE(health->deadbody.size(), 3u) << person->name();
    // The body left behind wears what the living character wore.
    // A jointed model the pose drives, dressed part by part.
    auto* pose = person->GetComponent<game::BodyPose>();
    EXPECT_TRUE(pose && pose->rigged()) << person->name() << ": no jointed model";
    std::vector<std::string> worn = MaterialNames(person->transform()->Find("Model"));
    EXPECT_EQ(worn.size(), 16u) << person->name();
    for (auto& body : health->deadbody) {
      ASSERT_TRUE(body) << person->name() << ": empty dead body";
      EXPECT_EQ(MaterialNames(body->transform()->Find("Corpse/Model")), worn) << person->name() << ": " << body->name();
    }
    if (auto it = c.hp.find(person->name()); it != c.hp.end()) {
      EXPECT_EQ(health->hp, it->second) << person->name();
    }

    // Firing position: 20-30 m up, people 40-120 m away, and the rig (turned half round) faces them.
    Vec3 from = marker->position();
    float d = glm::length(person->transform()->position() - from);
    EXPECT_TRUE(d >= 40 && d <= 120) << person->name() << " is " << d << " m away";
    Vec3 facing = Euler(marker->eulerAngles() + Vec3(0, 180, 0)) * Vec3(0, 0, 1);
    Vec3 to = person->transform()->position() - from;
    to.y = 0;
    EXPECT_GT(glm::dot(glm::normalize(to), facing), 0.7f) << person->name() << " is off to the side";
    for (Collider* solid : solids) {
      EXPECT_FALSE(solid->geometry().Contains(person->transform()->position() + Vec3(0, 1, 0)))
          << person->name() << " stands inside " << solid->gameObject()->name();
    }
  }
  EXPECT_TRUE(marker->position().y >= 20 && marker->position().y <= 31) << marker->position().y;

  // Every hit collider names the character that owns it, and its zone feeds that character.
  std::map<std::string, int> tags;
  for (Collider* col : chars->gameObject()->GetComponentsInChildren<Collider>(true)) {
    GameObject* go = col->gameObject();
    ++tags[go->tag()];
    GameObject* owner = CharacterOf(chars, go->transform());
    auto* link = go->GetComponent<game::GetParent>();
    ASSERT_NE(link, nullptr) << go->name() << " of " << owner->name() << " has no GetParent";
    EXPECT_EQ(link->parentobj.get(), owner) << go->name() << " of " << owner->name();
    auto* hitHead = go->GetComponent<game::Hit_Head>();
    auto* hitBody = go->GetComponent<game::Hit_Body>();
    ASSERT_TRUE(hitHead || hitBody) << go->name() << " of " << owner->name() << " has no hit zone";
    kit::DamageManager* fed = hitHead ? hitHead->damageManage.get() : hitBody->damageManage.get();
    EXPECT_EQ(fed, owner->GetComponent<kit::DamageManager>()) << go->name() << " of " << owner->name();
  }
  EXPECT_EQ(tags, c.tags);
  if (c.tags.count("Head")) {
    EXPECT_EQ(chars->GetChild(0)->Find("Head")->gameObject()->tag(), "Head") << "the lone target is Characters#0";
  }

  // Paths: child n carries its character from where that character stands; only the listed ones
  // run from the start.
  ASSERT_EQ(paths->childCount(), int(c.pathTargets.size()));
  for (int i = 0; i < paths->childCount(); ++i) {
    GameObject* p = paths->GetChild(i)->gameObject();
    bool shouldRun = std::find(c.activePaths.begin(), c.activePaths.end(), i) != c.activePaths.end();
    EXPECT_EQ(p->activeSelf(), shouldRun) << "Paths Run#" << i;
    auto* follower = p->GetComponent<kit::SplineFollower>();
    ASSERT_TRUE(follower && p->GetComponent<kit::SplinePath>()) << "Paths Run#" << i;
    GameObject* target = follower->target.get();
    ASSERT_NE(target, nullptr) << "Paths Run#" << i;
    EXPECT_EQ(target->name(), c.pathTargets[i]) << "Paths Run#" << i;
    EXPECT_EQ(target->transform()->parent(), chars) << "Paths Run#" << i;
    auto* spline = p->GetComponent<kit::SplinePath>();
    if (!shouldRun) {
      Vec3 start = spline->WorldPoints().front();
      EXPECT_LT(glm::length(start - target->transform()->position()), 0.3f) << "Paths Run#" << i << " jumps";
    }
    // A runner at chest height never passes through a wall, a car or a prop.
    for (int s = 0; s <= 100; ++s) {
      Vec3 at = spline->PointAt(s / 100.0f) + Vec3(0, 1, 0);
      for (Collider* solid : solids) {
        ASSERT_FALSE(solid->geometry().Contains(at))
            << "Paths Run#" << i << " runs through " << solid->gameObject()->name() << " at " << at.x << ", " << at.z;
      }
    }
  }

  for (const std::string& n : c.names) EXPECT_NE(GameObject::Find(n), nullptr) << n;
  for (const std::string& n : c.offFirstChild) {
    GameObject* g = GameObject::Find(n);
    ASSERT_TRUE(g && g->transform()->childCount() > 0) << n;
    EXPECT_FALSE(g->transform()->GetChild(0)->gameObject()->activeSelf()) << n << " child 0";
  }
  EXPECT_GE(int(level->GetComponentsInChildren<Light>(true).size()), c.lights);
  EXPECT_FALSE(GameObject::FindGameObjectsWithTag("Building").empty());
}

// A shot from the firing position at each named character's body or head reaches it, not a
// wall, a car or a bystander.
TEST_P(LevelTemplateTest, SightLinesFromTheFiringPositionAreClear) {
  const LevelCase& c = GetParam();
  GameObject* level = Spawn();
  Vec3 from = level->transform()->Find("player_position")->position();
  for (const std::string& name : c.sight) {
    for (const char* zone : {"Body", "Head"}) {
      Transform* part = level->transform()->Find("Characters/" + name + "/" + zone);
      ASSERT_NE(part, nullptr) << name << "/" << zone;
      Vec3 aim = part->gameObject()->GetComponent<Collider>()->geometry().position;
      RaycastHit hit;
      ASSERT_TRUE(Physics::Raycast(from, glm::normalize(aim - from), hit, 1800)) << name << ": nothing hit";
      ASSERT_NE(hit.collider, nullptr);
      EXPECT_EQ(hit.collider->gameObject(), part->gameObject())
          << name << "/" << zone << ": the shot meets " << hit.collider->gameObject()->name() << " ("
          << hit.collider->gameObject()->tag() << ") at " << hit.distance << " m";
    }
  }
}

// Killing the first character swaps him for a dead body lying where he stood.
TEST_P(LevelTemplateTest, ADeathLeavesTheBodyLyingWhereTheCharacterStood) {
  GameObject* level = Spawn();
  GameObject* person = level->transform()->Find("Characters")->GetChild(0)->gameObject();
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

INSTANTIATE_TEST_SUITE_P(Levels, LevelTemplateTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) {
                           std::string f = info.param.file;
                           return f.substr(f.find('/') + 1);
                         });

}  // namespace
