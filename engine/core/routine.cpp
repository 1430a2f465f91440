// The routine scheduler: every started routine with its owner, resumed by the frame loop.
#include <algorithm>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// One started routine, owning its coroutine frame through h. While running is set the body is on
// the call stack and its frame must not be destroyed, so a stop only sets stopped. Once done is
// set the frame is gone and the entry just waits to be swept out.
struct Entry {
  RoutineId id;
  std::string name;
  Ref<Behaviour> owner;
  Routine::handle_type h;
  bool running = false;
  bool stopped = false;
  bool done = false;
};

// Entries are held by pointer so that references to them survive the vector growing when a routine
// starts another one.
std::vector<std::unique_ptr<Entry>> entries;
// Holds unfinished routines only: a missing id is how a waiting parent learns that its child has
// ended.
std::unordered_map<RoutineId, Entry*> byId;
// Starts at 1 because 0 is returned for "no routine left to track".
RoutineId nextId = 1;
bool inEndOfFrame = false;

// Safe to repeat, as done is checked first. The entry stays in the vector, so loops over it are
// not disturbed.
void Finish(Entry& e) {
  if (e.done) return;
  e.done = true;
  if (e.h) {
    // Only a body that ran to its end can hold an error to report; one stopped midway is simply
    // destroyed.
    if (e.h.done() && e.h.promise().error) {
      try {
        std::rethrow_exception(e.h.promise().error);
      } catch (const std::exception& ex) {
        LogHookError(e.owner.get(), e.name.empty() ? "routine" : e.name.c_str(), ex.what());
      } catch (...) {
        LogHookError(e.owner.get(), e.name.empty() ? "routine" : e.name.c_str(), "unknown exception");
      }
    }
    e.h.destroy();
    e.h = {};
  }
  byId.erase(e.id);
}

// Runs the body to its next wait or its end, then carries out any stop the body requested on
// itself.
void Step(Entry& e) {
  e.running = true;
  e.h.resume();
  e.running = false;
  if (e.h.done() || e.stopped) Finish(e);
}

// The first step runs at once, inside the caller. A routine that ends in that step returns 0, not
// its id.
RoutineId Launch(Behaviour* owner, Routine r, std::string name) {
  auto e = std::make_unique<Entry>();
  e->id = nextId++;
  e->name = std::move(name);
  e->owner = Ref<Behaviour>(owner);
  e->h = r.release();
  e->h.promise().id = e->id;
  Entry* raw = e.get();
  entries.push_back(std::move(e));
  // Has to precede Step: awaiting a child during the first step finds the owner through this map.
  byId[raw->id] = raw;
  Step(*raw);
  return raw->done ? 0 : raw->id;
}

bool Ready(const detail::WaitState& w, bool endPhase) {
  using K = detail::WaitState::Kind;
  if (endPhase) return w.kind == K::EndOfFrame;
  // A wait begun in frame 10 is not considered before frame 11, even if its condition already
  // holds.
  if (w.kind == K::EndOfFrame || w.frame >= Time::frameCount()) return false;
  switch (w.kind) {
    case K::Seconds: return Time::timeAsDouble() >= w.at;
    case K::Realtime: return Time::unscaledTimeAsDouble() >= w.at;
    case K::Until: return w.pred();
    case K::While: return !w.pred();
    case K::Child: return byId.find(w.child) == byId.end();
    default: return true;
  }
}

}  // namespace

// Clears pred and child, so callers set them afterwards. Realtime waits are stamped from the
// unscaled clock, the others from the scaled one.
void detail::BeginWait(WaitState& w, WaitState::Kind kind) {
  w.kind = kind;
  w.frame = Time::frameCount();
  w.at = kind == WaitState::Realtime ? Time::unscaledTimeAsDouble() : Time::timeAsDouble();
  w.pred = {};
  w.child = 0;
  w.late = inEndOfFrame;
}

Routine::StateAwaiter Routine::promise_type::await_transform(WaitUntil w) {
  detail::BeginWait(wait, detail::WaitState::Until);
  wait.pred = w.pred;
  return {};
}

Routine::StateAwaiter Routine::promise_type::await_transform(WaitWhile w) {
  detail::BeginWait(wait, detail::WaitState::While);
  wait.pred = w.pred;
  return {};
}

Routine::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
  auto it = byId.find(id);
  Behaviour* owner = it != byId.end() ? it->second->owner.get() : nullptr;
  // The child shares its parent's owner but has no name, so stopping by name does not match it.
  // With no owner it is not started and counts as finished.
  RoutineId cid = owner ? Launch(owner, std::move(child), {}) : 0;
  if (cid) {
    detail::BeginWait(wait, detail::WaitState::Child);
    wait.child = cid;
  }
  return {this, cid == 0};
}

RoutineId Behaviour::StartCoroutine(Routine r, std::string name) {
  if (!r) return 0;
  if (!gameObject() || !gameObject()->activeInHierarchy()) {
    LogWarning(fmt::format("routine {} not started: \"{}\" is inactive", name.empty() ? "(unnamed)" : name,
                           gameObject() ? gameObject()->name() : ""));
    return 0;
  }
  return Launch(this, std::move(r), std::move(name));
}

bool Behaviour::StartCoroutine(std::string_view op) {
  const OpInfo* info = type() ? type()->FindOp(op) : nullptr;
  if (!info || !info->routine) return false;
  // The described call starts the routine under the operation's name, which StopCoroutine can then
  // match. Its id is dropped, so true means the operation exists, not that it is still running.
  World::Guard(this, info->name.c_str(), [&] { info->call(this, Value()); });
  return true;
}

namespace {
void StopWhere(const Behaviour* b, auto&& match) {
  for (auto& e : entries) {
    if (e->done || e->owner.get() != b || !match(*e)) continue;
    e->stopped = true;
    if (!e->running) Finish(*e);
  }
}
}  // namespace

void Behaviour::StopCoroutine(std::string_view name) {
  // An empty name matches nothing; otherwise it would stop every unnamed routine of this
  // behaviour, awaited children included.
  StopWhere(this, [&](const Entry& e) { return !name.empty() && e.name == name; });
}
void Behaviour::StopCoroutine(RoutineId id) {
  StopWhere(this, [&](const Entry& e) { return e.id == id; });
}
void Behaviour::StopAllCoroutines() { World::StopRoutinesOf(this); }

void World::StopRoutinesOf(const Behaviour* b) {
  StopWhere(b, [](const Entry&) { return true; });
}

void World::ResumeRoutines(bool endPhase) {
  inEndOfFrame = endPhase;
  // Routines started during the loop have already had their first step in Launch, so they are left
  // for a later call. Indexing is needed because those starts can reallocate the vector.
  size_t n = entries.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = *entries[i];
    if (e.done) continue;
    if (!e.owner) {
      Finish(e);
      continue;
    }
    detail::WaitState& w = e.h.promise().wait;
    if (endPhase && w.kind == detail::WaitState::EndOfFrame && w.frame == Time::frameCount() && w.late) {
      // Waited for the end of frame from within this end-of-frame phase: next frame's.
      continue;
    }
    bool ready = false;
    // The condition may call a predicate supplied by the routine, so it is evaluated under the
    // guard, and ready stays false unless Ready returns.
    Guard(e.owner.get(), "routine wait", [&] { ready = Ready(w, endPhase); });
    if (ready) Step(e);
  }
  inEndOfFrame = false;
  // Swept only after the loop, when no index or entry reference is still in use.
  std::erase_if(entries, [](const std::unique_ptr<Entry>& e) { return e->done; });
}

// Destroys unfinished frames without logging. Finish has already cleared h on ended entries, so no
// frame is destroyed twice. Numbering restarts, so ids kept from before may match new routines.
void ResetRoutines() {
  for (auto& e : entries)
    if (e->h) e->h.destroy();
  entries.clear();
  byId.clear();
  nextId = 1;
}

}  // namespace engine
