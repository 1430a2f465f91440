/*
 * Drives two level-picking menus whose unlock state comes from saved preferences. On the
 * soldier-mission screen, Start picks the first panel and enables the unlocked buttons, the panel
 * buttons switch between title, chapters and mission lists, and setlevel saves the chosen number
 * before starting the timed load in LoadMission. That load opens the same scene for every mission,
 * so the choice is carried by the saved number. The other screen sets its marks once in Start and
 * saves the chosen name and number; it loads nothing itself.
 */
#include "game/menus/older_screens.h"

#include <algorithm>
#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "engine/platform/settings.h"
#include "game/core/pause_menu.h"
#include "game/base/prefs_keys.h"
#include "game/base/show.h"

namespace game {

namespace {

void SetInteractable(const engine::Ref<engine::Button>& button, bool on) {
  if (engine::Button* b = button.get()) b->set_interactable(on);
}

// Exact, case-sensitive match against the build list; LoadMission asks this before loading, so a
// missing scene ends in a log line instead of a load attempt.
bool InBuild(std::string_view scene) {
  const auto& build = engine::SceneManager::buildList();
  return std::any_of(build.begin(), build.end(), [&](const engine::BuildEntry& e) { return e.name == scene; });
}

}  // namespace

// ---- levelSelection ----

void levelSelection::Start() {
  // The flag is cleared as soon as it is read, so it opens the chapter panel for one start, and
  // the next start without a press shows the title again.
  if (PauseGame::IsNextLevelButtonClick) {
    PauseGame::IsNextLevelButtonClick = false;
    Show(mission, true);
    Show(levelsel, false);
    Show(main, false);
  } else {
    Show(main, true);
    Show(mission, false);
    Show(levelsel, false);
  }
  engine::Time::timeScale = 1;

  const int sound = keys::SoundCheck.get();
  if (sound == 1) {
    SetSoundIcons(true);
  } else if (sound == 2) {
    SetSoundIcons(false);
    engine::AudioListener::pause = true;
  }

  // Mission 1 is always open; mission i + 1 opens once "MissionCheck" passes i.
  const int unlocked = keys::MissionCheck.get();
  // Index 0 is left out of both loops, so the first buttons keep the state the scene gave them.
  // With MissionCheck at 3, b[1] and b[2] (missions 2 and 3) are enabled and b[3] is not.
  for (size_t i = 1; i < b.size(); ++i) SetInteractable(b[i], int(i) < unlocked);
  // A chapter opens only past a multiple of ten: mis[1] at 11, not at 10, and mis[2] at 21.
  for (size_t k = 1; k < mis.size(); ++k) SetInteractable(mis[k], unlocked > int(k) * 10);
}

void levelSelection::SetSoundIcons(bool on) {
  Show(SoundOn, on);
  Show(SoundOff, !on);
}

void levelSelection::SoundOnn() {
  SetSoundIcons(true);
  engine::AudioListener::volume = 1;
  keys::SoundCheck.set(1);
}

void levelSelection::SoundOf() {
  SetSoundIcons(false);
  engine::AudioListener::volume = 0;
  keys::SoundCheck.set(2);
}

void levelSelection::Play() {
  Show(mission, true);
  Show(main, false);
}

void levelSelection::BackMission() {
  Show(mission, true);
  Show(levelsel, false);
}

void levelSelection::BackMain() {
  Show(main, true);
  Show(mission, false);
}

void levelSelection::MissionLevel(int a) {
  if (a < 0 || a >= int(level.size())) {
    engine::LogError("levelSelection: no mission panel " + std::to_string(a) + " (there are " +
                     std::to_string(level.size()) + ")");
    return;
  }
  // All panels are hidden first, so changing chapter never leaves two lists showing.
  for (const GameObjectRef& panel : level) Show(panel, false);
  Show(level[size_t(a)], true);
  Show(levelsel, true);
}

void levelSelection::setlevel(int a) {
  if (a < 1 || a > kMissions) {
    engine::LogError("levelSelection: no soldier mission " + std::to_string(a) + " (1 to 50)");
    return;
  }
  // Saved before the wait starts, since LoadMission reads the number back if it has to report a
  // failed load.
  keys::Level.set(a);
  Show(loding, true);
  StopCoroutine("LoadMission");  // a second press restarts the wait instead of loading twice
  StartCoroutine(LoadMission(), "LoadMission");
}

engine::Routine levelSelection::LoadMission() {
  co_await engine::WaitForSeconds{kFirstWait};
  co_await engine::WaitForSeconds{kSecondWait};
  if (!InBuild(kMissionScene)) {
    // Without the mission scene the screen stays usable: the loading panel goes away again.
    engine::LogError(std::string("levelSelection: cannot load soldier mission ") +
                     std::to_string(keys::Level.get()) + ": the scene \"" + kMissionScene +
                     "\" is not in the build");
    Show(loding, false);
    co_return;
  }
  engine::SceneManager::LoadScene(kMissionScene);
}

void levelSelection::OpenLink(const char* key) {
  try {
    engine::Application::OpenURL(engine::Settings::GetString(key));
  } catch (const engine::ContentError& e) {
    engine::LogError(std::string("levelSelection: no link to open: ") + e.what());
  }
}

void levelSelection::RateUs() { OpenLink("links.store_page"); }
void levelSelection::MoreDev() { OpenLink("links.developer_page"); }

void levelSelection::Quit() {
  engine::Log("quit");
  engine::Application::Quit();
}

void levelSelection::Describe(engine::TypeBuilder<levelSelection>& t) {
  t.field("main", &levelSelection::main)
      .field("mission", &levelSelection::mission)
      .field("levelsel", &levelSelection::levelsel)
      .field("SoundOn", &levelSelection::SoundOn)
      .field("SoundOff", &levelSelection::SoundOff)
      .field("loding", &levelSelection::loding)
      .field("b", &levelSelection::b)
      .field("mis", &levelSelection::mis)
      .field("level", &levelSelection::level)
      .op("Play", &levelSelection::Play)
      .op("BackMission", &levelSelection::BackMission)
      .op("BackMain", &levelSelection::BackMain)
      .op("MissionLevel", &levelSelection::MissionLevel)
      .op("setlevel", &levelSelection::setlevel)
      .takes(1, kMissions)
      .op("SoundOnn", &levelSelection::SoundOnn)
      .op("SoundOf", &levelSelection::SoundOf)
      .op("RateUs", &levelSelection::RateUs)
      .op("MoreDev", &levelSelection::MoreDev)
      .op("Quit", &levelSelection::Quit)
      .op("LoadMission", &levelSelection::LoadMission);
}

// ---- unlock_level ----

void unlock_level::Start() {
  int done = keys::level_complete.get();
  // With 22 stored, no index from 0 to 21 would match and the screen would have no current mark,
  // so the value is pulled back to 21 and saved.
  if (done == kLastLevel + 1) {
    done = kLastLevel;
    keys::level_complete.set(done);
  }
  // The loop below does not touch current_btn on other levels or locked_btn on the current one, so
  // everything has to be hidden here first.
  for (auto* marks : {&lock_btn, &current_btn, &cleared_btn, &locked_btn})
    for (const GameObjectRef& m : *marks) Show(m, false);

  // The lists may differ in length; a missing entry becomes an empty reference, which keeps the
  // index in range.
  auto at = [](const std::vector<GameObjectRef>& marks, size_t i) {
    return i < marks.size() ? marks[i] : GameObjectRef{};
  };
  const size_t count = std::max({lock_btn.size(), current_btn.size(), cleared_btn.size(), locked_btn.size()});
  // With done at 5, marks 0 to 4 are shown as cleared, 5 as current, and 6 upward get both lock
  // marks.
  for (size_t i = 0; i < count; ++i) {
    const int n = int(i);
    if (n == done) {
      Show(at(lock_btn, i), false);
      Show(at(cleared_btn, i), false);
      Show(at(current_btn, i), true);
    } else {
      const bool locked = n > done;
      Show(at(lock_btn, i), locked);
      Show(at(locked_btn, i), locked);
      Show(at(cleared_btn, i), !locked);
    }
  }
}

void unlock_level::set_level_name(std::string name) { keys::level_name.set(name); }
void unlock_level::set_level_number(int n) { keys::level_num.set(n); }

void unlock_level::Describe(engine::TypeBuilder<unlock_level>& t) {
  t.field("lock_btn", &unlock_level::lock_btn)
      .field("current_btn", &unlock_level::current_btn)
      .field("cleared_btn", &unlock_level::cleared_btn)
      .field("locked_btn", &unlock_level::locked_btn)
      .op("set_level_name", &unlock_level::set_level_name)
      .op("set_level_number", &unlock_level::set_level_number);
}

ENGINE_REGISTER(levelSelection, engine::Behaviour);
ENGINE_REGISTER(unlock_level, engine::Behaviour);

}  // namespace game
