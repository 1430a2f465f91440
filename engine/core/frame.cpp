/*
 * Runs one frame of the game loop and the resets that return it to its starting state. Frame
 * advances the clock, starts queued behaviours, catches up on fixed steps, then runs updates,
 * routines, due invokes, late updates and the remaining system phases, and ends with destroys and
 * scene switches. It works on static state in World and Time, so the clock has to be set before
 * the first hook reads it. Systems of one phase run in the order AddSystem registered them.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

void ResetInvokes();
void ResetRoutines();

int AddSystem(Phase phase, std::string name, std::function<void()> fn) {
  int id = World::nextSystemId++;
  World::systems.push_back({id, phase, std::move(name), std::move(fn)});
  return id;
}

void RemoveSystem(int id) {
  std::erase_if(World::systems, [&](const World::System& s) { return s.id == id; });
}

void AddResetHook(std::function<void()> fn, ResetScope scope) { World::resetHooks.push_back({scope, std::move(fn)}); }

void SetBackgroundWork(BackgroundWork mode) { World::backgroundWork = mode; }
BackgroundWork GetBackgroundWork() { return World::backgroundWork; }

// An exception ends only the system that threw it: it is logged with the system's name and the
// later ones still run.
void World::RunSystems(Phase p) {
  for (size_t i = 0; i < systems.size(); ++i) {
    if (systems[i].phase != p) continue;
    try {
      systems[i].fn();
    } catch (const std::exception& e) {
      LogError(fmt::format("{} in system {}", e.what(), systems[i].name));
    }
  }
}

namespace {

// Destroy was called on the component, its object or one above it.
bool Doomed(const Component* c) {
  if (c->destroying()) return true;
  for (const GameObject* g = c->gameObject(); g; g = g->parent())
    if (g->destroying()) return true;
  return false;
}

void RunStarts() {
  // Starts queued by a Start run in the same pass. What goes at the end of this frame never
  // starts (a second singleton destroying itself while it wakes).
  for (size_t i = 0; i < World::pendingStarts.size(); ++i) {
    Behaviour* b = World::Live(World::pendingStarts[i]);
    if (!b) continue;
    if (b->started() || !b->isActiveAndEnabled() || Doomed(b)) {
      World::StartDequeued(b);
      continue;
    }
    // Marked even when the class has no Start hook, because RunList skips behaviours that have not
    // started.
    World::MarkStarted(b);
    if (World::HooksOf(b) & kHookStart)
      World::Guard(b, "Start", [&] { b->Start(); });
  }
  World::pendingStarts.clear();
}

template <class F>
void RunList(std::vector<Behaviour*>& list, const char* hook, F&& call) {
  size_t n = list.size();  // behaviours added during the pass wait for their Start
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = list[i];
    // An earlier hook in this pass may have destroyed or disabled this behaviour, so its state is
    // checked right before the call.
    if (!b->handle().gen || !b->started() || !b->isActiveAndEnabled()) continue;
    World::Guard(b, hook, [&] { call(b); });
  }
}

}  // namespace

void Frame(double realSeconds) {
  realSeconds = std::max(realSeconds, 0.0);
  // With the default maximum a 2 s stall counts as 1/3 s, on the unscaled clock too.
  double real = std::min(realSeconds, double(Time::maximumDeltaTime));
  double scale = std::max(0.0f, Time::timeScale);
  double scaled = real * scale;
  Time::frameCount_++;
  Time::unscaledDeltaTime_ = float(real);
  Time::unscaledTime_ += real;
  Time::deltaTime_ = float(scaled);
  Time::time_ += scaled;

  World::RunSystems(Phase::BeginFrame);
  RunStarts();

  Time::fixedAccumulator_ += scaled;
  double step = std::max(1e-4f, Time::fixedDeltaTime);
  // Enough steps to catch up with this frame, never a runaway burst.
  int budget = int(std::ceil(double(Time::maximumDeltaTime) / step)) + 1;
  // With the defaults the budget is ceil(16.67) + 1 = 18 steps. The 1e-9 keeps rounding error from
  // pushing a due step into the next frame.
  while (Time::fixedAccumulator_ + 1e-9 >= step && budget-- > 0) {
    Time::fixedAccumulator_ -= step;
    Time::fixedTime_ += step;
    Time::inFixed_ = true;
    RunList(World::fixedList, "FixedUpdate", [](Behaviour* b) { b->FixedUpdate(); });
    World::RunSystems(Phase::FixedStep);
    Time::inFixed_ = false;
  }
  // The budget drops below zero only if a step was still due when it ran out. At timeScale 2 a 1/3
  // s frame owes 33 steps, runs 18 and discards the rest.
  if (budget < 0) Time::fixedAccumulator_ = 0;

  RunList(World::updateList, "Update", [](Behaviour* b) { b->Update(); });
  World::ResumeRoutines(false);
  World::RunDueInvokes();
  RunList(World::lateList, "LateUpdate", [](Behaviour* b) { b->LateUpdate(); });
  World::RunSystems(Phase::Animate);
  World::RunSystems(Phase::Render);
  RunList(World::guiList, "OnGUI", [](Behaviour* b) { b->OnGUI(); });
  World::ResumeRoutines(true);
  World::RunSystems(Phase::EndFrame);
  World::FlushDestroys();
  World::PollAsyncLoads();
  World::ProcessSceneSwitch();
  World::FreeDestroyed();
}

void Time::Reset() {
  timeScale = 1;
  fixedDeltaTime = 0.02f;
  maximumDeltaTime = 1.0f / 3.0f;
  time_ = unscaledTime_ = fixedTime_ = fixedAccumulator_ = 0;
  deltaTime_ = unscaledDeltaTime_ = 0;
  frameCount_ = 0;
  inFixed_ = false;
}

void ResetProcess() {
  World::ResetScenes();
  World::pendingStarts.clear();
  World::destroyQueue.clear();
  World::timedDestroys.clear();
  World::FreeDestroyed();
  ResetInvokes();
  ResetRoutines();
  Time::Reset();
  Registry::ResetStatics();
  for (auto& hook : World::resetHooks)
    if (hook.scope == ResetScope::Process) hook.fn();
}

void ResetAll() {
  ResetProcess();
  for (auto& hook : World::resetHooks)
    if (hook.scope == ResetScope::Outside) hook.fn();
  // Last, so that lines logged during the reset are cleared as well.
  ClearLog();
}

}  // namespace engine
