#pragma once
// The facts of each mission, one row per level number (0 to 36): what the tally, the level
// set-up, the result panels, the rifle, the bullet camera, the briefing, the tutorial, the menus
// and the armory need to know about the mission being played or offered. Adding a mission is
// adding its row (and its template and scripts).
//
// Names of scene objects and animation parameters in the rows are the ones the level templates
// carry. Child indices count the children of "Paths Run" (the paths) or "Characters" (the people).
#include <optional>
#include <string>
#include <vector>

namespace game {

inline constexpr int kLevelCount = 37;

// Children of a holder by index: the listed ones, and every one from `from` to the last.
struct Children {
  std::vector<int> indices{};
  int from = -1;  // -1: none

  bool empty() const { return indices.empty() && from < 0; }
  bool operator==(const Children&) const = default;
};

// People switched on (state machine enabled) with one bool parameter set to true.
struct Release {
  Children who{};
  std::string param{};

  bool operator==(const Release&) const = default;
};

// The sky of the mission: night levels swap in the night sky, some of them with fog.
enum class Sky { Day, Night, NightWithFog };

// Failure panel texts that differ by mission; the other reasons are the same everywhere.
struct FailureReasons {
  std::string innocent = "You Killed an innocent.";
  std::string tooEarlyName{};  // shooting the "innocent" of this name shows `tooEarly` instead
  std::string tooEarly{};
  std::string timeUp{};        // empty: the text set in the scene stays
  std::string targetLost = "You lost your Target";

  bool operator==(const FailureReasons&) const = default;
};

// What the rifle sets going when an innocent is shot.
struct InnocentShotReaction {
  std::string runner{};             // gets "Run" = true
  bool runnerLowersWeapon = false;  // ... after "WeaponReady" = false
  Children startPaths{};
  std::vector<std::string> crowd{};  // 0.5 s later every path starts and these run, but the one shot
  Children stopPaths{};

  bool empty() const { return runner.empty() && startPaths.empty() && crowd.empty() && stopPaths.empty(); }
  bool operator==(const InnocentShotReaction&) const = default;
};

// What the rifle sets going when an enemy is hit.
struct EnemyHitReaction {
  std::vector<std::string> runOnWound{};  // a hit that leaves enemies: every path starts, these run
  Children stopOnLastEnemy{};             // the killing shot on the last enemy: these paths stop

  bool empty() const { return runOnWound.empty() && stopOnLastEnemy.empty(); }
  bool operator==(const EnemyHitReaction&) const = default;
};

// What happens to the people when the bullet camera launches (their state machines are
// switched off before this).
enum class PeopleOnLaunch {
  Frozen,                // nothing more
  StopRunning,           // "Run" = false on every one
  StopWalkerAndRunners,  // "Walk" = false on the first, "Run" = false on the others
  Wake,                  // every state machine back on
};

// How the rifle stops the mission's runners when the bullet camera launches.
struct LaunchStop {
  std::string paths{};          // the holder whose children are switched off; empty: none
  bool pathsHolderToo = false;  // the holder itself as well
  PeopleOnLaunch people = PeopleOnLaunch::Frozen;
  std::string freeze{};  // this one's state machine is switched off as well

  bool operator==(const LaunchStop&) const = default;
};

// The bullet camera's finisher ("DoThis" + (level number + 1)): which of the frozen crowd it
// sets moving once the bullet has arrived.
struct Finisher {
  bool present = false;
  bool always = false;     // else only after the lone target's kill, not the last enemy's
  std::string logLine{};   // written first
  Children paths{};        // switched on
  std::vector<Release> people{};
  std::string reveal{};    // instead of paths and people: child 0 of this object is shown
  float bikeFallDelay = 0;  // > 0: "SportBike" tips over this many seconds later

  bool operator==(const Finisher&) const = default;
};

// The starter rifle's zoom with the first scope.
struct ScopeOne {
  int zoomMax = 12;
  bool redDot = true;

  bool operator==(const ScopeOne&) const = default;
};

// The requirement icons shown for the next mission to play with the starter rifle.
enum class Feature { Damage, Range, Zoom, Magazine };
// How an icon's badges follow the owned level of the feature's attachment (scope for Zoom,
// muzzle for Range, magazine for Magazine, ammunition for Damage); None: badge 0.
enum class BadgeTest { None, A1, B1, C2 };
struct RequirementIcon {
  Feature feature = Feature::Damage;
  BadgeTest test = BadgeTest::None;

  bool operator==(const RequirementIcon&) const = default;
};
struct Requirements {
  std::vector<RequirementIcon> slots{};  // the first, second and third slot
  std::vector<Feature> hidden{};         // an icon neither placed nor hidden stays as it is

  bool operator==(const Requirements&) const = default;
};

struct LevelFacts {
  int level = -1;

  // The tally: counted enemies at the start (none: the count set on the tally in the scene
  // stays), and the count the completion panel pays for (none: the starting count).
  std::optional<int> enemies{};
  std::optional<int> paidEnemies{};

  Sky sky = Sky::Day;

  std::string headline{};  // the completion headline; empty: the one set in the scene
  FailureReasons failure{};

  // The opening: the target picture with the animated hand, or the target text at once; the
  // guided tutorial of the first mission.
  bool handIntro = false;
  std::string targetPicture{};  // sprite of the hand intro
  bool guidedTutorial = false;

  std::string targetLine{};
  std::string briefing{};        // the plain briefing
  std::string markedBriefing{};  // the briefing with its target phrase in orange bold

  // The rifle.
  InnocentShotReaction innocentShot{};
  EnemyHitReaction enemyHit{};
  LaunchStop launch{};

  // The bullet camera.
  Finisher finisher{};
  bool trailGlide = false;          // the trailing camera glides out to the side of the bullet
  float bulletCameraFarClip = 1500;

  bool warningPanel = true;  // the AI director shows its warning once the player is noticed

  // The result panels and the level selection.
  int reward = 0;
  bool hintButton = false;
  std::string hintLinkKey{};  // the settings key of the hint link

  // The armory.
  ScopeOne scopeOne{};
  Requirements requirements{};

  int olderMenuAmmo = 1;  // "ammo" written by the older mission menu (missions 0 to 21)
};

// The row of `level`; any other number gets a row of defaults (level -1, no count, no finisher,
// no texts).
const LevelFacts& LevelFactsOf(int level);
// The row of the level being played (the saved "level_num").
const LevelFacts& PlayedLevelFacts();

}  // namespace game
