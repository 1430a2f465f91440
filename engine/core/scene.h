#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  std::vector<GameObject*> GetRootGameObjects() const;

 private:
  friend class World;
  friend class SceneManager;
  friend class GameObject;
  friend class Transform;
  std::string name_;
  int buildIndex_ = -1;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

// A background scene load. The file is read and parsed on a worker. The load is ready at the end
// of the first frame after the request (see BackgroundWork: in lockstep that frame waits for the
// worker; streaming, it is the first such frame at which the worker is done); the objects are
// made on the main thread at the end of the first frame in which the load is ready and allowed
// to activate.
class AsyncOperation {
 public:
  // 0 while loading, 0.9 once ready (and while held back), 1 once the scene is active.
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  friend class World;
  float progress_ = 0;
  bool done_ = false;
};

struct BuildEntry {
  std::string name;
  std::filesystem::path file;
};

class SceneManager {
 public:
  // The build list: index i is entry i.
  static void SetBuildList(std::vector<BuildEntry> entries);
  // Reads a JSON list [{"name": ..., "file": ...}] with files relative to the list's folder.
  static void LoadBuildList(const std::filesystem::path& file);
  static const std::vector<BuildEntry>& buildList();
  static int sceneCountInBuildSettings();

  // Replaces the open scenes (objects kept by DontDestroyOnLoad stay) at the end of this frame.
  // An unknown name or index is logged and ignored.
  static void LoadScene(std::string_view name);
  static void LoadScene(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  // Loads now, outside the frame loop (start-up, tests, the scenario runner). Throws
  // std::runtime_error for an unknown scene or a bad scene file.
  static void LoadSceneNow(std::string_view name);
  static void LoadSceneNow(int buildIndex);

  static Scene* GetActiveScene();
  // The open scenes in load order; the scene of kept objects comes last.
  static const std::vector<Scene*>& OpenScenes();
  // A fresh, empty active scene (tests).
  static Scene* CreateScene(std::string name);

  // Called after a scene's objects are built and awake (navigation builds its mesh here).
  // Kept across ResetAll.
  static void AddSceneLoadedHook(std::function<void(Scene*)> hook);
  // Called when a scene replaces the open ones, before its objects are built: scene-wide state
  // starts again from its defaults (the sky and fog), for the new scene to set its own.
  // Kept across ResetAll.
  static void AddSceneLoadingHook(std::function<void()> hook);

 private:
  friend class World;
};

}  // namespace engine
