// Every component class the engine, the kit and the game register sits on some object of a scene,
// prefab or level template in content/, or is listed below with the reason it may not yet.
#include <cxxabi.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/reflect.h"
#include "engine/data/scene_file.h"
#include "game/game_content.h"

namespace {

// Classes that may sit in no content file, each with its reason.
const std::map<std::string, std::string>& MayBeUnplaced() {
  // The shared reasons are std::string rather than plain literals because many entries below join
  // one to a phrase with +, which two literals cannot do. Several are worded to end a longer
  // sentence: "the movement stick of " + soldier reads "the movement stick of the soldier mode, a
  // later issue", so rewording one changes every entry that uses it.
  static const std::string armory = "a screen of the armory (upgrade screen, gun screens), a later issue";
  static const std::string missions = "for characters or props of missions whose templates come with later issues";
  static const std::string soldier = "the soldier mode, a later issue";
  static const std::string loader = "a start-up loader the build does not use: the start-up scene has NewSplashScript";
  static const std::string ui = "an engine UI control no screen of the build uses yet";
  static const std::string tween = "a kit tween component no screen of the build animates with yet";
  static const std::string indicator =
      "a progress indicator for the start-up screen, which shows its own fill bar and percentage";
  static const std::string typewriter =
      "a typewriter variant no screen uses: the menu types with AnimatedText, a mission with AnimatedText3";
  static const auto placedBy = [](const std::string& levels) {
    return "placed by the level templates of level numbers " + levels;
  };
  static const std::string prop = "a generic prop the level templates place where their staging needs it";
  // Keyed by registered class name, case and underscores included: "DamageManager1" and
  // "damage_manager_1" are two entries. std::map keeps the first of two pairs with the same key
  // and drops the second without complaint, so a class entered twice would show only its first
  // reason.
  static const std::map<std::string, std::string> list = {
      {"AnimatedText1", typewriter},
      {"AnimatedText2", typewriter},
      {"CharacterController", "the walking player of " + soldier + "; the sniper rig stands still"},
      {"checkpoint_rotation", "a turning marker " + missions},
      {"comp", "a prop script " + missions},
      {"DamageManager1", "a health variant " + missions},
      {"damage_manager_1", "a health variant " + missions},
      {"damage_manager_2", "a health variant " + missions},
      {"DestroyObject", prop},
      {"Dropdown", ui},
      {"DropdownItem", "made at run time by a Dropdown for each of its options"},
      {"EnemyBullet", "enemy fire: the return-fire missions and " + soldier},
      {"follow_camera", armory},
      {"GamePlay", "the mission controller of " + soldier},
      {"GunUpgradeShared", "the older upgrade screen's shared flag; that screen derives from it, " + armory},
      {"GridLayoutGroup", ui},
      {"Hit_Body1", "a hit zone of a health variant " + missions},
      {"hit_body_1", "a hit zone of a health variant " + missions},
      {"HorizontalLayoutGroup", ui},
      {"HorizontalOrVerticalLayoutGroup", ui},
      {"InputField", ui},
      {"KillScoreDisplay", "the kit's optional kill-score display; the HUD has none and nothing depends on it"},
      {"LoadingController", loader},
      {"LoadingDots", indicator},
      {"LoadingScene", loader},
      {"LoadingScript", indicator},
      {"NavMeshAgent", "navigation of the walking characters " + missions},
      {"NavMeshSurface", "navigation of the walking characters " + missions},
      {"onAnimatoionOnStartOfAnimator", prop},
      {"PauseGame", "the pause menu of " + soldier},
      {"PlayParkourAnimation", "a trigger reaction along the escape paths " + missions},
      {"RemoveRigidBody", "pins a falling body where it lands, " + missions},
      {"rotate_object", armory},
      {"sample", "arms the blast trigger of a legacy start script, which comes with a later issue"},
      {"SceneLoader", loader},
      {"SelectionSpriteScript", armory},
      {"SetPositionOfPlayer", prop},
      {"SettingParentNull", prop},
      {"SplashScript", loader},
      {"SpriteRenderer", "the engine's world-space sprite; the game draws its pictures through the UI"},
      {"StopBoss", "a trigger reaction along the escape paths " + missions},
      {"StopManForLevel26", "the second real target of the 26th mission, whose template comes with a later issue"},
      {"Toggle", ui},
      {"ToggleGroup", ui},
      {"TouchJoystick", "the movement stick of " + soldier},
      {"TweenColor", tween},
      {"TweenScale", tween},
      {"VerticalLayoutGroup", ui},
      {"VideoPlayer", "the cross-promotion video carousel, a later issue"},
  };
  return list;
}

// The class names on the components of every object in `doc`, however deep.
void CollectTypes(const nlohmann::json& doc, std::set<std::string>& out) {
  // An array adds no name itself, it only passes the search on to its elements. Strings, numbers
  // and nulls fall through both tests and end the recursion.
  if (doc.is_array()) {
    for (const auto& v : doc) CollectTypes(v, out);
    return;
  }
  if (!doc.is_object()) return;
  // A malformed or missing "components" or "type" is skipped here, not reported; this walk only
  // gathers names, and the test decides what to make of them.
  if (auto c = doc.find("components"); c != doc.end() && c->is_array())
    for (const auto& comp : *c)
      if (comp.is_object() && comp.contains("type") && comp["type"].is_string()) out.insert(comp["type"]);
  // Goes into every member whatever its key, so the walk needs no knowledge of how child objects
  // are nested. It also enters the components' own fields, and an object with "components" held in
  // one of those counts too.
  for (const auto& [key, v] : doc.items()) CollectTypes(v, out);
}

// Gathers into a set, so a class used in many files appears once and the test looks it up once.
std::set<std::string> PlacedClasses() {
  // Seeded by hand because the walk only sees what is written under "components"; without it
  // Transform would be reported as unplaced unless some file listed it there.
  std::set<std::string> placed = {"Transform"};  // every object has one
  const std::filesystem::path root = gametest::GameContentDir();
  // The iterator throws when one of the three folders does not exist, so a missing folder fails
  // the test and is not taken for an empty one.
  for (const char* dir : {"scenes", "prefabs", "levels"})
    for (const auto& e : std::filesystem::recursive_directory_iterator(root / dir))
      if (e.is_regular_file() && e.path().extension() == ".json")
        CollectTypes(engine::data::ReadJsonFile(e.path()), placed);
  return placed;
}

// Classes of the engine, the kit and the game; not those a test binary registers for itself.
bool OfTheGame(const engine::TypeInfo& t) {
  int status = 0;
  // __cxa_demangle returns a buffer from malloc, which is why the pointer carries std::free as its
  // deleter; the default delete would be wrong for it.
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(t.type.name(), nullptr, nullptr, &status),
                                                    &std::free);
  // A name that cannot be demangled is treated as foreign, so its class is left out of the check.
  if (status != 0 || !name) return false;
  const std::string n = name.get();
  // The prefixes match from the start of the fully qualified name: kit::RifleHolder passes, while
  // a class in an unnamed namespace demangles to "(anonymous namespace)::..." and does not. A
  // component added under a new top-level namespace goes unchecked until its prefix joins these.
  return n.starts_with("engine::") || n.starts_with("kit::") || n.starts_with("game::");
}

// Checks both directions: a class in no content file must be listed, and a listed class must not
// be in content, so the list shrinks as content grows.
TEST(ContentComponents, EveryRegisteredClassIsPlacedOrListedWithItsReason) {
  const std::set<std::string> placedNames = PlacedClasses();
  std::vector<const engine::TypeInfo*> placed;
  for (const std::string& n : placedNames) {
    const engine::TypeInfo* t = engine::Registry::Find(n);
    // Fatal, because the pointer is stored and dereferenced for every registered class below.
    ASSERT_NE(t, nullptr) << "content names the unregistered class " << n;
    placed.push_back(t);
  }
  const auto& listed = MayBeUnplaced();
  for (const engine::TypeInfo* t : engine::Registry::All()) {
    if (!t->create || !OfTheGame(*t)) continue;  // abstract bases; test fixtures
    bool inContent = false;
    // The direction matters: the placed class is asked whether it is a t. Asked the other way
    // round, a placed base would excuse all its unplaced subclasses.
    for (const engine::TypeInfo* p : placed) inContent |= p->IsA(*t);  // a placed subclass places its base
    if (inContent) {
      EXPECT_FALSE(listed.contains(t->name)) << t->name << " is placed now: take it off the list";
      continue;
    }
    EXPECT_TRUE(listed.contains(t->name)) << t->name << " sits in no scene, prefab or level template";
  }
  for (const auto& [name, reason] : listed) {
    // The loop above walks registered classes only, so a misspelt key or one left behind by a
    // rename would go unnoticed without this lookup.
    EXPECT_NE(engine::Registry::Find(name), nullptr) << name << " is listed but not a registered class";
    EXPECT_FALSE(reason.empty()) << name << " needs its reason";
  }
}

}  // namespace
