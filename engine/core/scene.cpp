/*
 * Keeps the process-wide scene state: the build list, the open scene, the scene of kept objects,
 * the template scene and the loads under way. LoadScene and LoadSceneAsync only record a request;
 * PollAsyncLoads collects finished parses, and ProcessSceneSwitch then activates at most one scene
 * per call. However a load was asked for, it ends in ActivateScene, which destroys the old
 * objects, runs the loading hooks, builds from the parsed JSON and runs the loaded hooks.
 */
#include "engine/core/scene.h"

#include <nlohmann/json.hpp>

#include <future>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/scene_file.h"

namespace engine {
namespace {

// One background load. The worker's result sits in parsed until PollAsyncLoads moves it to doc or
// sets failed; ProcessSceneSwitch then removes the entry.
struct AsyncLoad {
  std::shared_ptr<AsyncOperation> op;
  int index;
  int64_t requestedIn;  // the frame count when asked: ready at a later frame only
  std::future<std::shared_ptr<nlohmann::json>> parsed;
  std::shared_ptr<nlohmann::json> doc;
  bool failed = false;
};

// At most one scene is in open, because ActivateScene and CreateScene clear it before adding
// theirs. The template scene is left out of openView, so a search through OpenScenes does not meet
// template objects.
struct SceneState {
  std::vector<BuildEntry> build;
  std::vector<std::unique_ptr<Scene>> open;  // in load order
  std::unique_ptr<Scene> persistent;
  std::unique_ptr<Scene> templates;
  std::vector<Scene*> openView;
  // Build index of a plain load waiting for ProcessSceneSwitch, -1 for none. A later request
  // overwrites an earlier one.
  int pendingIndex = -1;
  std::vector<AsyncLoad> async;
};

SceneState& S() {
  static SceneState s;
  return s;
}

// Built on first call, so a hook can be registered even while statics elsewhere are being
// initialised. ResetScenes leaves it alone.
std::vector<std::function<void(Scene*)>>& LoadedHooks() {
  static std::vector<std::function<void(Scene*)>> hooks;
  return hooks;
}

std::vector<std::function<void()>>& LoadingHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

// Has to follow every change to open or persistent: openView holds raw pointers, which would
// dangle once a scene is freed.
void RefreshView() {
  SceneState& s = S();
  s.openView.clear();
  for (auto& sc : s.open) s.openView.push_back(sc.get());
  if (s.persistent) s.openView.push_back(s.persistent.get());
}

std::unique_ptr<Scene> NewScene(std::string name, int index) {
  auto sc = std::make_unique<Scene>();
  World::InitScene(*sc, std::move(name), index);
  return sc;
}

// With duplicate names the first entry wins; -1 when the name is absent.
int IndexOf(std::string_view name) {
  const auto& b = S().build;
  for (size_t i = 0; i < b.size(); ++i)
    if (b[i].name == name) return int(i);
  return -1;
}

bool ValidIndex(int i) { return i >= 0 && size_t(i) < S().build.size(); }

// DestroyNow detaches the root it is given, and that is what shrinks roots and ends the loop.
// Reading roots again each time copes with OnDestroy hooks that add or remove roots.
void DestroyOpenScenes() {
  SceneState& s = S();
  for (auto& sc : s.open)
    while (!sc->roots().empty()) World::DestroyNow(sc->roots().back().get());
  s.open.clear();
  RefreshView();
}

// The new scene is made active before BuildScene runs, so objects created by hooks during the
// build land in it and not in the old one. The old objects are gone before the loading hooks reset
// scene-wide state.
void ActivateScene(int index, const nlohmann::json& doc) {
  SceneState& s = S();
  DestroyOpenScenes();
  s.open.push_back(NewScene(s.build[size_t(index)].name, index));
  RefreshView();
  Scene* scene = s.open.back().get();
  for (auto& hook : LoadingHooks()) hook();
  data::BuildScene(doc, s.build[size_t(index)].file.string(), scene);
  for (auto& hook : LoadedHooks()) hook(scene);
}

}  // namespace

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (auto& r : roots_) out.push_back(r.get());
  return out;
}

void World::InitScene(Scene& s, std::string name, int index) {
  s.name_ = std::move(name);
  s.buildIndex_ = index;
}

// Never null: with nothing open, an empty scene is made. Build index -1 marks a scene that is not
// from the build list.
Scene* World::ActiveScene() {
  SceneState& s = S();
  if (s.open.empty()) {
    s.open.push_back(NewScene("Untitled", -1));
    RefreshView();
  }
  return s.open.back().get();
}

Scene* World::PersistentScene() {
  SceneState& s = S();
  if (!s.persistent) {
    s.persistent = NewScene("DontDestroyOnLoad", -1);
    RefreshView();
  }
  return s.persistent.get();
}

Scene* World::templates() {
  SceneState& s = S();
  if (!s.templates) s.templates = NewScene("(templates)", -1);
  return s.templates.get();
}

// Empties the scenes and drops the requests; the build list and the hooks stay.
void World::ResetScenes() {
  SceneState& s = S();
  DestroyOpenScenes();
  for (Scene* sc : {s.persistent.get(), s.templates.get()})
    if (sc)
      while (!sc->roots().empty()) DestroyNow(sc->roots().back().get());
  s.persistent.reset();
  s.templates.reset();
  s.pendingIndex = -1;
  // A future is no longer valid once get has taken its result, so only loads not yet collected are
  // waited for.
  for (AsyncLoad& a : s.async)
    if (a.parsed.valid()) a.parsed.wait();
  s.async.clear();
  RefreshView();
}

void World::PollAsyncLoads() {
  SceneState& s = S();
  const bool stream = backgroundWork == BackgroundWork::Streaming;
  for (AsyncLoad& a : s.async) {
    // A load asked for in frame 10 is passed over while the count is 10 and first looked at in
    // frame 11, however fast the worker was.
    if (a.doc || a.failed || !a.parsed.valid() || Time::frameCount() <= a.requestedIn) continue;
    // In lockstep the read is waited for here (get), whenever the worker gets to it.
    if (stream && a.parsed.wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
    try {
      // Rethrows whatever the worker threw, so a file that cannot be read or parsed ends in the
      // catch below.
      a.doc = a.parsed.get();
      a.op->progress_ = 0.9f;
    } catch (const std::exception& e) {
      LogError(std::string("scene load failed: ") + e.what());
      a.failed = true;
      // Done although no scene came, so that code waiting on isDone goes on; progress stays at 0.
      a.op->done_ = true;
    }
  }
}

void World::ProcessSceneSwitch() {
  SceneState& s = S();
  // The first ready and allowed background load, else a plain load request.
  for (size_t i = 0; i < s.async.size(); ++i) {
    AsyncLoad& a = s.async[i];
    if (a.failed) {
      // Stepping back keeps the next entry from being skipped. At i = 0 the unsigned index wraps,
      // and the loop's increment brings it back to 0.
      s.async.erase(s.async.begin() + long(i--));
      continue;
    }
    if (!a.doc || !a.op->allowSceneActivation) continue;
    // Taken out of the vector before activation: hooks run by ActivateScene may call
    // LoadSceneAsync, and the growing vector would invalidate the reference.
    AsyncLoad done = std::move(a);
    s.async.erase(s.async.begin() + long(i));
    // Drops a plain request made before this switch. One made by a hook during the activation is
    // set later and so waits for the next call.
    s.pendingIndex = -1;
    try {
      ActivateScene(done.index, *done.doc);
    } catch (const std::exception& e) {
      LogError(std::string("scene load failed: ") + e.what());
    }
    done.op->progress_ = 1.0f;
    done.op->done_ = true;
    return;
  }
  if (s.pendingIndex < 0) return;
  // Cleared before loading, so that a LoadScene call from an Awake in the new scene is kept for
  // the next switch.
  int index = std::exchange(s.pendingIndex, -1);
  try {
    SceneManager::LoadSceneNow(index);
  } catch (const std::exception& e) {
    LogError(std::string("scene load failed: ") + e.what());
  }
}

// ---- SceneManager ----

void SceneManager::SetBuildList(std::vector<BuildEntry> entries) { S().build = std::move(entries); }

void SceneManager::LoadBuildList(const std::filesystem::path& file) {
  nlohmann::json doc = data::ReadJsonFile(file);
  if (!doc.is_array()) throw ContentError(file.string() + ": expected a list of {\"name\", \"file\"}");
  // Collected aside, so a bad entry throws with the previous build list still in place.
  std::vector<BuildEntry> entries;
  for (size_t i = 0; i < doc.size(); ++i) {
    const auto& e = doc[i];
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") || !e["file"].is_string())
      throw ContentError(file.string() + ": entry " + std::to_string(i) + ": needs \"name\" and \"file\" strings");
    // In a list at levels/build.json, the file "a.json" becomes levels/a.json; an absolute path
    // replaces the folder.
    entries.push_back({e["name"].get<std::string>(), file.parent_path() / e["file"].get<std::string>()});
  }
  SetBuildList(std::move(entries));
}

const std::vector<BuildEntry>& SceneManager::buildList() { return S().build; }
int SceneManager::sceneCountInBuildSettings() { return int(S().build.size()); }

void SceneManager::LoadScene(std::string_view name) {
  int i = IndexOf(name);
  if (i < 0) {
    LogError("scene \"" + std::string(name) + "\" is not in the build");
    return;
  }
  S().pendingIndex = i;
}

void SceneManager::LoadScene(int index) {
  if (!ValidIndex(index)) {
    LogError("scene index " + std::to_string(index) + " is not in the build");
    return;
  }
  S().pendingIndex = index;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
  auto op = std::make_shared<AsyncOperation>();
  if (!ValidIndex(index)) {
    LogError("scene index " + std::to_string(index) + " is not in the build");
    op->done_ = true;
    return op;
  }
  // Copied for the worker, which then never reads the build list that the main thread may replace.
  std::filesystem::path file = S().build[size_t(index)].file;
  AsyncLoad a{op, index, Time::frameCount(), {}, nullptr};
  // The worker only reads and parses; what the game sees of the load changes on the main thread.
  a.parsed = std::async(std::launch::async,
                        [file] { return std::make_shared<nlohmann::json>(data::ReadJsonFile(file)); });
  S().async.push_back(std::move(a));
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  int i = IndexOf(name);
  if (i < 0) {
    LogError("scene \"" + std::string(name) + "\" is not in the build");
    auto op = std::make_shared<AsyncOperation>();
    op->done_ = true;
    return op;
  }
  return LoadSceneAsync(i);
}

// The file is read before ActivateScene destroys anything, so unreadable or malformed JSON leaves
// the open scene as it was.
void SceneManager::LoadSceneNow(int index) {
  if (!ValidIndex(index)) throw std::runtime_error("scene index " + std::to_string(index) + " is not in the build");
  nlohmann::json doc = data::ReadJsonFile(S().build[size_t(index)].file);
  ActivateScene(index, doc);
}

void SceneManager::LoadSceneNow(std::string_view name) {
  int i = IndexOf(name);
  if (i < 0) throw std::runtime_error("scene \"" + std::string(name) + "\" is not in the build");
  LoadSceneNow(i);
}

void SceneManager::AddSceneLoadedHook(std::function<void(Scene*)> hook) { LoadedHooks().push_back(std::move(hook)); }
void SceneManager::AddSceneLoadingHook(std::function<void()> hook) { LoadingHooks().push_back(std::move(hook)); }

Scene* SceneManager::GetActiveScene() { return World::ActiveScene(); }

const std::vector<Scene*>& SceneManager::OpenScenes() {
  if (S().openView.empty() && (!S().open.empty() || S().persistent)) RefreshView();
  return S().openView;
}

// Unlike ActivateScene, runs neither the loading nor the loaded hooks.
Scene* SceneManager::CreateScene(std::string name) {
  SceneState& s = S();
  DestroyOpenScenes();
  s.open.push_back(NewScene(std::move(name), -1));
  RefreshView();
  return s.open.back().get();
}

}  // namespace engine
