#pragma once
// Engine-internal state shared by the core's translation units.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace engine {

void LogHookError(const Component* c, const char* hook, const char* what);

class World {
 public:
  struct Slot {
    Object* obj = nullptr;
    uint32_t gen = 1;
  };
  struct TimedDestroy {
    double at;
    Handle h;
  };
  struct System {
    int id;
    Phase phase;
    std::string name;
    std::function<void()> fn;
  };

  // Object table.
  static Handle Register(Object* o);
  static void Unregister(Object* o);

  // Hooks, guarded: an exception is logged and the hook ends.
  template <class F>
  static void Guard(const Component* c, const char* hook, F&& f);

  // Activation.
  static void RefreshActive(GameObject* go);
  static void RefreshActive(const std::vector<GameObject*>& roots);
  static void Activate(Component* c);    // object became active: Awake, OnEnable, queue Start
  static void Deactivate(Component* c);  // object stopped being active: OnDisable
  static void QueueStart(Component* c);
  static void StartDequeued(Component* c) { c->startQueued_ = false; }
  static void MarkStarted(Component* c) {
    c->started_ = true;
    c->startQueued_ = false;
  }
  static uint32_t HooksOf(const Component* c) { return c->hooks_; }

  // Destruction.
  static void DestroyNow(GameObject* go);
  static void DestroyNow(Component* c);
  static void FlushDestroys();
  // Takes the object out of its parent's children or its scene's roots.
  static std::unique_ptr<GameObject> Detach(GameObject* go);
  static void Attach(std::unique_ptr<GameObject> go, GameObject* parent, Scene* scene, int index = -1);
  static GameObject* NewObject(std::string name, Scene* scene, GameObject* parent, bool isTemplate);
  // Drops the entries of the lists whose behaviour is gone (FreeDestroyed does, before it
  // frees them).
  static void CompactLists();
  static GameObject* CloneObject(const GameObject* original, GameObject* parent);

  // Lists of behaviours by hook, in creation order, walked every frame. An entry whose behaviour
  // was destroyed points into the graveyard (its id reads empty) until FreeDestroyed drops it.
  static std::vector<Behaviour*>& List(uint32_t hook);
  // A behaviour pendingStarts names, or null once it is gone.
  static Behaviour* Live(Handle h) { return static_cast<Behaviour*>(detail::Resolve(h)); }

  // Routines of a behaviour.
  static void StopRoutinesOf(const Behaviour* b);
  static void ResumeRoutines(bool endOfFrame);
  static void RunDueInvokes();
  static void ResetSchedulers();

  // Scenes.
  static Scene* ActiveScene();
  static Scene* PersistentScene();
  static void ProcessSceneSwitch();
  static void PollAsyncLoads();
  // Drops the lists' entries of what was destroyed, then frees it. Called where no hook can be
  // running: at the end of a frame and on reset.
  static void FreeDestroyed();
  static void ResetScenes();
  static Scene* templates();
  static void InitScene(Scene& s, std::string name, int index);

  static void RunSystems(Phase p);

  static inline std::vector<Slot> slots;
  static inline std::vector<uint32_t> freeSlots;
  // These name objects by id: an entry whose object is gone reads empty, whatever order
  // destroys, scene changes and compaction come in.
  static inline std::vector<Handle> pendingStarts;
  static inline std::vector<Handle> destroyQueue;
  static inline std::vector<TimedDestroy> timedDestroys;
  static inline std::vector<Behaviour*> fixedList, updateList, lateList, guiList;
  // Destroyed objects, already out of the hierarchy and out of the object table (their ids read
  // empty). They stay until FreeDestroyed, so that a hook of theirs still running when they went
  // (a scene loaded at once from a hook) returns into live memory and the lists can tell them
  // dead.
  static inline std::vector<std::unique_ptr<Object>> graveyard;
  static inline bool listsDirty = false;
  static inline std::vector<System> systems;
  static inline int nextSystemId = 1;
  struct ResetHook {
    ResetScope scope;
    std::function<void()> fn;
  };
  static inline std::vector<ResetHook> resetHooks;
  static inline BackgroundWork backgroundWork = BackgroundWork::Lockstep;
};

template <class F>
void World::Guard(const Component* c, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    LogHookError(c, hook, e.what());
  } catch (...) {
    LogHookError(c, hook, "unknown exception");
  }
}

}  // namespace engine
