// Delayed calls of operations by name, counted in scaled time.
#include <algorithm>
#include <set>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Plain data, so the heap moves it cheaply.
struct Pending {
  double due;
  uint64_t seq;
  int64_t frame;  // frame in which it was scheduled: it never runs in that frame
  Ref<Behaviour> owner;
  const std::string* name;  // the operation's own name, or an interned one
  const OpInfo* op;         // null: nothing behind the name, the call does nothing
  float rate;               // > 0: repeating
  bool cancelled = false;
};

struct Later {
  bool operator()(const Pending& a, const Pending& b) const {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
  }
};

std::vector<Pending> heap;
std::vector<Pending> held;  // due while the queue runs, but scheduled in this frame
std::set<std::string, std::less<>> names;  // names with no operation behind them
uint64_t nextSeq = 1;

const std::string* NameOf(const OpInfo* op, std::string_view name) {
  if (op) return &op->name;
  auto it = names.find(name);
  if (it == names.end()) it = names.emplace(name).first;
  return &*it;
}

void Push(Pending p) {
  heap.push_back(p);
  std::push_heap(heap.begin(), heap.end(), Later());
}

void Schedule(Behaviour* b, std::string_view name, float delay, float rate) {
  const OpInfo* op = b->type() ? b->type()->FindOp(name) : nullptr;
  Push({Time::timeAsDouble() + std::max(delay, 0.0f), nextSeq++, Time::frameCount(), Ref<Behaviour>(b),
        NameOf(op, name), op, rate});
}

template <class F>
void ForEachPending(F&& f) {
  for (Pending& p : heap) f(p);
  for (Pending& p : held) f(p);
}

}  // namespace

void Behaviour::Invoke(std::string_view op, float delay) { Schedule(this, op, delay, 0); }

void Behaviour::InvokeRepeating(std::string_view op, float delay, float rate) {
  if (rate <= 0) {
    LogWarning(fmt::format("InvokeRepeating of \"{}\" with rate {}: called once", op, rate));
    rate = 0;
  }
  Schedule(this, op, delay, rate);
}

void Behaviour::CancelInvoke() {
  ForEachPending([&](Pending& p) {
    if (p.owner.get() == this) p.cancelled = true;
  });
}

void Behaviour::CancelInvoke(std::string_view op) {
  ForEachPending([&](Pending& p) {
    if (p.owner.get() == this && *p.name == op) p.cancelled = true;
  });
}

bool Behaviour::IsInvoking() const {
  bool any = false;
  ForEachPending([&](Pending& p) { any |= !p.cancelled && p.owner.get() == this; });
  return any;
}

bool Behaviour::IsInvoking(std::string_view op) const {
  bool any = false;
  ForEachPending([&](Pending& p) { any |= !p.cancelled && p.owner.get() == this && *p.name == op; });
  return any;
}

void World::RunDueInvokes() {
  double now = Time::timeAsDouble();
  int64_t frame = Time::frameCount();
  while (!heap.empty() && heap.front().due <= now) {
    std::pop_heap(heap.begin(), heap.end(), Later());
    Pending p = heap.back();
    heap.pop_back();
    if (p.cancelled) continue;
    Behaviour* b = p.owner.get();
    if (!b) continue;
    if (p.frame >= frame) {
      held.push_back(p);
      continue;
    }
    if (p.rate > 0) {  // rescheduled first, so the call itself may cancel it
      Pending again = p;
      again.due += p.rate;
      again.seq = nextSeq++;
      Push(again);
    }
    if (p.op) {
      const OpInfo* op = p.op;
      Guard(b, p.name->c_str(), [&] { op->call(b, Value()); });
    }
  }
  for (Pending& p : held)
    if (!p.cancelled) Push(p);
  held.clear();
}

void ResetInvokes() {
  heap.clear();
  held.clear();
  nextSeq = 1;
}

}  // namespace engine
