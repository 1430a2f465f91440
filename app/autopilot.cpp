#include "app/autopilot.h"

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/aim.h"
#include "app/frame_step.h"
#include "app/game_setup.h"
#include "app/scope_shot.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/platform/prefs.h"
#include "engine/ui/event_system.h"
#include "game/ballistics/health.h"
#include "game/ballistics/hit_zones.h"
#include "game/core/game_stat.h"
#include "game/core/on_selected_level.h"
#include "game/core/tutorial.h"
#include "game/core/enemy_counter.h"
#include "game/base/show.h"
#include "game/menus/level_selection.h"
#include "game/menus/main_menu.h"
#include "game/weapon/gun.h"
#include "game/weapon/level_loading.h"
#include "kit/touch/touch_input.h"

namespace sniper {

namespace {

// Frames of the fire button's press. The shot leaves in the first of them, before anyone has
// moved on from where they stood when the view stopped turning.
constexpr int kPressFrames = 3;
constexpr int kSampleFrames = 4;        // frames over which a target's speed is measured
constexpr float kLeadTolerance = 0.03f;  // metres a led shot may land off the aim point
constexpr int kClearLineAttempts = 12;   // half seconds of waiting for a clear line
// Scenery the rifle reacts to by the collider's name.
constexpr const char* kNamedScenery[] = {"RTyre"};

class Pilot {
 public:
  Pilot(std::ostream& out, std::function<void(engine::Collider*)> beforeFirstShot)
      : out_(out), beforeFirstShot_(std::move(beforeFirstShot)) {}

  void Say(const std::string& what) {
    out_ << "autoplay [" << fmt::format("{:7.2f}", engine::Time::unscaledTime()) << "] " << what << std::endl;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) HeadlessStep();
  }
  void Seconds(double s) { Frames(int(s * 60.0 + 0.5)); }

  // Runs frames until `done` holds, for at most `seconds` of frames.
  template <class F>
  bool Until(F done, double seconds) {
    for (int i = 0; i < int(seconds * 60.0); ++i) {
      if (done()) return true;
      HeadlessStep();
    }
    return done();
  }

  static bool InScene(const char* name) { return engine::SceneManager::GetActiveScene()->name() == name; }

  // Taps a UI element as a finger would, once it takes taps (for at most `seconds`).
  bool TapWhenReady(engine::GameObject* go, const std::string& what, double seconds = 5) {
    engine::Ref<engine::GameObject> target(go);
    if (!Until([&] { return target && engine::EventSystem::TapProblem(target.get()).empty(); }, seconds)) {
      Say("cannot tap " + what + ": " + (target ? engine::EventSystem::TapProblem(target.get()) : "it is not there"));
      return false;
    }
    Say("tap " + what);
    engine::EventSystem::Tap(target.get());
    Frames(1);
    return true;
  }
  bool TapWhenReady(const char* path, const std::string& what, double seconds = 5) {
    return TapWhenReady(engine::GameObject::Find(path), what, seconds);
  }

  static game::MainMenu* menu() { return game::MainMenu::Instance.get(); }
  static game::MyLevelSelection* levels() { return game::MyLevelSelection::Instance.get(); }
  static bool MenuUp() {
    return InScene("Menu Scene") && menu() && (game::Showing(menu()->MainPanel) || game::Showing(menu()->LevelSelection));
  }

  // Launches the game: the start-up scene, then the main menu (and its welcome gift on a first
  // launch).
  bool Launch() {
    Say("launch");
    try {
      engine::SceneManager::LoadSceneNow(0);
    } catch (const std::exception& e) {
      Say(std::string("the start-up scene could not be loaded: ") + e.what());
      return false;
    }
    if (!Until(MenuUp, 30)) {
      Say("the main menu did not come up");
      return false;
    }
    Say("the main menu, " + std::to_string(engine::PlayerPrefs::GetInt("coins", 0)) + " coins");
    if (game::Showing(menu()->RewardPanel)) {
      if (!TapWhenReady("MenuCanvas/RewardPanel/Frame/Collect", "the welcome gift")) return false;
      Until([] { return !game::Showing(menu()->RewardPanel); }, 3);
      Say("the gift paid: " + std::to_string(engine::PlayerPrefs::GetInt("coins", 0)) + " coins");
    }
    return true;
  }

  // From the main menu through the rifle screen to the level selection.
  bool OpenLevelSelection() {
    if (game::Showing(menu()->LevelSelection)) return true;
    return TapWhenReady("MenuCanvas/MainPanel/Play", "Play") &&
           TapWhenReady("MenuCanvas/GunSelection1/Continue", "Continue") &&
           Until([] { return levels() && game::Showing(menu()->LevelSelection); }, 3);
  }

  // Which levels the level selection opens, and which it highlights.
  void SayLevelSelection() {
    game::MyLevelSelection* l = levels();
    int open = 0, lit = -1;
    for (size_t i = 0; i < l->Levels.size(); ++i) {
      auto* b = l->Levels[i] ? l->Levels[i]->GetComponent<engine::Button>() : nullptr;
      if (b && b->interactable()) open = int(i);
      if (i < l->LevelButtonsToBeAnimate.size() && game::Showing(l->LevelButtonsToBeAnimate[i])) lit = int(i);
    }
    Say("the level selection: levels 0 to " + std::to_string(open) + " open, level " + std::to_string(lit) +
        " highlighted");
  }

  // Picks the mission on the level selection and presses play; false when it cannot.
  bool StartFromLevelSelection(int level) {
    game::MyLevelSelection* l = levels();
    if (size_t(level) >= l->Levels.size() || !l->Levels[size_t(level)]) return false;
    engine::Ref<engine::GameObject> button = l->Levels[size_t(level)];
    // Scroll the list until the button shows, as the wheel over the list does.
    engine::GameObject* list = engine::GameObject::Find("MenuCanvas/LevelSelection/LevelFrame");
    for (int i = 0; i < 40 && !engine::EventSystem::TapProblem(button.get()).empty() && list; ++i) {
      if (auto at = engine::EventSystem::ScreenCenter(list)) engine::EventSystem::ScrollAt(*at, {0, -1});
      Frames(1);
    }
    if (!TapWhenReady(button.get(), "mission " + std::to_string(level + 1))) return false;
    if (!TapWhenReady("MenuCanvas/LevelSelection/Play", "play")) return false;
    if (!Until([] { return InScene("Gameplay"); }, 20)) {
      Say("the gameplay scene did not load");
      return false;
    }
    return true;
  }

  // Opens a mission the level selection keeps locked, as the scenario runner's level command
  // does.
  bool OpenDirectly(int level) {
    try {
      OpenLevelDirectly(level);
    } catch (const std::exception& e) {
      Say(std::string("the gameplay scene could not be loaded: ") + e.what());
      return false;
    }
    return true;
  }

  static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }

  game::GameStat* stat() const { return game::GameStat::_instance.get(); }
  bool Won() const { return stat() && Shown(stat()->CompletePanel); }
  bool Lost() const { return stat() && Shown(stat()->FailPanel); }

  // The collider to shoot next: the lone target's head, else its body, else an enemy's head
  // (or body) that is still alive; with none of them in the scene, scenery the rifle reacts to by
  // name (the getaway car's tyre, whose shot lets the robbers out), once.
  engine::Collider* NextTarget() const {
    for (const char* tag : {"Head", "floor", "Head1", "Criminal"}) {
      for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag(tag)) {
        auto* col = go->GetComponent<engine::Collider>();
        if (!col || !col->enabled()) continue;
        const int* hp = game::HitPointsOf(game::OwnerOf(go));
        if (hp && *hp > 0) return col;
      }
    }
    for (const char* name : kNamedScenery) {
      engine::GameObject* go = engine::GameObject::Find(name);
      auto* col = go ? go->GetComponent<engine::Collider>() : nullptr;
      if (col && col->enabled() && !shotScenery_.count(name)) return col;
    }
    return nullptr;
  }

  // A finger on the on-screen fire button for a few frames while the touch controls are on,
  // else "Fire1" as the mouse's left button gives it.
  void PressFire() {
    engine::GameObject* button = engine::GameObject::Find("CFCanvas/FireButton");
    if (button && engine::EventSystem::TapProblem(button).empty()) {
      const engine::Vec2 at = *engine::EventSystem::ScreenCenter(button);
      engine::EventSystem::PointerDown(at);
      Frames(kPressFrames);
      engine::EventSystem::PointerUp(at);
      return;
    }
    kit::TouchDriver::Press("Fire1");
    Frames(kPressFrames);
    kit::TouchDriver::Release("Fire1");
  }

  static engine::Vec3 Centre(const engine::Ref<engine::GameObject>& part) {
    auto* col = part ? part->GetComponent<engine::Collider>() : nullptr;
    return col ? col->bounds().center : engine::Vec3(0);
  }

  // Turns the view onto a collider, leading it when it moves: its velocity over the last frames
  // says where it will be once the view has turned (a guess of as many frames as the last turn
  // took, until a turn takes as long as was guessed).
  std::string AimLeading(const engine::Ref<engine::GameObject>& part) {
    const engine::Vec3 before = Centre(part);
    Frames(kSampleFrames);
    if (!part) return "the target is gone";
    const engine::Vec3 perFrame = (Centre(part) - before) / float(kSampleFrames);
    int lead = 0;
    for (int round = 0; round < 4; ++round) {
      int turned = 0;
      std::string why = AimAt(Centre(part) + perFrame * float(lead), [&] {
        Frames(1);
        ++turned;
      });
      if (!why.empty() || !part) return why.empty() ? "the target is gone" : why;
      if (glm::length(perFrame) * float(std::abs(turned - lead)) < kLeadTolerance) return {};
      lead = turned;
    }
    return {};
  }

  // Whether a shot along the view now meets the one aimed at, not someone or something in front
  // of him.
  static bool LineIsClear(const engine::Ref<engine::GameObject>& owner) {
    engine::Camera* cam = engine::Camera::main();
    engine::RaycastHit hit;
    return cam && owner &&
           engine::Physics::Raycast(engine::Ray(cam->transform()->position(), cam->transform()->forward()), hit, 1800) &&
           hit.collider && game::OwnerOf(hit.collider->gameObject()) == owner.get();
  }

  // The target intro of some levels: wait for "tap anywhere", tap, and let the rifle view
  // come back.
  void ThroughTheIntro() {
    if (!Until(TargetIntroWaits, 3)) return;
    game::HandAnimationScript* hand = game::HandAnimationScript::instance.get();
    Say("the target intro: tap");
    std::string why;
    if (!hand->SlideButton || !engine::EventSystem::Tap(hand->SlideButton->gameObject(), &why)) {
      Say("cannot tap the intro: " + why);
      return;
    }
    Seconds(2.5);
  }

  int Play(int level) {
    if (!game::OnSelectedLevel::HasTemplate(level)) {
      Say("level " + std::to_string(level) + " (mission " + std::to_string(level + 1) +
          ") has no level template yet: there is nothing to play");
      return 2;
    }
    if (!Launch() || !OpenLevelSelection()) return 1;
    SayLevelSelection();
    Say("playing level " + std::to_string(level) + " (mission " + std::to_string(level + 1) + ")");
    const int open = engine::PlayerPrefs::GetInt("level_complete", 0);
    if (level > open) {
      Say("level " + std::to_string(level) + " is locked (levels 0 to " + std::to_string(open) +
          " are open): opening it directly");
      if (!OpenDirectly(level)) return 1;
    } else if (!StartFromLevelSelection(level)) {
      return 1;
    }
    ThroughTheIntro();
    Seconds(1.0);  // the white fade, the level's start-up and the touch controls

    for (int shot = 0; shot < 12 && !Won() && !Lost(); ++shot) {
      // Wait for the rifle to be ready again and the magazine to be reloaded.
      Until(
          [] {
            auto* reload = game::level_loading::instance.get();
            return game::Gun::Active && game::Gun::Current() && game::Gun::Current()->gunState == game::Gun::Ready &&
                   game::Gun::Current()->AmmoIn > 0 && !(reload && reload->temp);
          },
          8);
      // Someone may become a target only later (the bag carrier once he holds the bag): wait
      // for him as a player would.
      Until([this] { return NextTarget() != nullptr || Won() || Lost(); }, 30);
      engine::Collider* target = NextTarget();
      if (!target) {
        Say("nobody left to shoot");
        break;
      }
      // The pilot aims with the rifle view: through the scope the view sways too much to settle.
      if (game::Gun* rifle = game::Gun::Current(); rifle && rifle->Zooming) {
        Say("lowering the scope");
        LowerScope();
        target = NextTarget();
        if (!target) continue;
      }
      engine::Ref<engine::GameObject> owner(game::OwnerOf(target->gameObject()));
      engine::Ref<engine::GameObject> part(target->gameObject());
      const std::string who = owner->name(), what = part->name();
      Say("aiming at " + who + " (" + what + ", tag \"" + target->tag() + "\")");
      // Aims until the line is clear; false when there is no steady aim.
      bool clear = false;
      const auto aim = [&] {
        clear = false;
        for (int attempt = 0; attempt < kClearLineAttempts && !clear; ++attempt) {
          std::string why = AimLeading(part);
          if (!why.empty()) {  // no steady aim: the mission ends as it will
            Say("cannot aim: " + why);
            return false;
          }
          clear = LineIsClear(owner);
          if (!clear) {
            Say("someone or something is in the line: waiting");
            Seconds(0.5);
          }
        }
        return true;
      };
      if (!aim()) break;
      if (clear && shot == 0 && beforeFirstShot_) {
        beforeFirstShot_(target);
        if (!aim()) break;  // that took frames: someone moving has moved on
      }
      if (!clear) {
        Say("no clear shot at " + who);
        return 1;
      }
      Say("fire");
      if (!game::HitPointsOf(owner.get())) shotScenery_.insert(what);
      PressFire();
      Frames(2);
      const int* hp = owner ? game::HitPointsOf(owner.get()) : nullptr;
      Say("verdict " + std::to_string(game::Gun::Var1) + "; " + who +
          (hp ? " has " + std::to_string(*hp) + " hit points" : std::string(" is down")));
      if (game::Gun::dummyVar == 1) {
        Say("the bullet camera follows the shot");
        Until([this] { return Won() || Lost(); }, 60);
      } else {
        Seconds(1.0);  // the fire lock and the bolt
      }
    }
    if (!Until([this] { return Won() || Lost(); }, 60)) {
      Say("the mission did not end");
      return 1;
    }
    if (Lost()) {
      Say("mission failed: \"" + (stat()->FailReason ? stat()->FailReason->text : std::string()) + "\"");
      return 1;
    }
    Say("mission won: \"" + (stat()->CompleteText ? stat()->CompleteText->text : std::string()) + "\"");
    // Next takes taps once the panel's score lines are out.
    engine::Ref<engine::GameObject> next(engine::GameObject::Find("CanvasOfPanel/CompletePanel/Next"));
    Until([&] { return next && engine::EventSystem::TapProblem(next.get()).empty(); }, 10);
    std::string why;
    if (!next || !engine::EventSystem::Tap(next.get(), &why)) {
      Say("cannot press Next: " + (next ? why : std::string("no Next button")));
      return 0;
    }
    Say("next");
    if (!Until([] { return MenuUp() && levels() && game::Showing(menu()->LevelSelection); }, 30)) {
      Say("the level selection did not come up; scene \"" + engine::SceneManager::GetActiveScene()->name() + "\"");
      return 0;
    }
    SayLevelSelection();
    return 0;
  }

 private:
  std::ostream& out_;
  std::function<void(engine::Collider*)> beforeFirstShot_;
  std::set<std::string> shotScenery_;
};

}  // namespace

int RunAutopilot(const AutopilotOptions& options, std::ostream& out) {
  engine::Random::InitState(options.seed);
  if (options.saveDir)
    engine::PlayerPrefs::OpenDirectory(*options.saveDir);
  else
    engine::PlayerPrefs::OpenInMemory();
  // The player knows the controls: no tutorial (it needs a person to follow it).
  if (engine::PlayerPrefs::GetInt("Tutorial", 0) == 0) engine::PlayerPrefs::SetInt("Tutorial", 1);
  Pilot pilot(out, options.beforeFirstShot);
  return pilot.Play(options.level);
}

}  // namespace sniper
