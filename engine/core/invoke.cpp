// Delayed calls of operations by name, counted in scaled time.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {
namespace {

struct Pending {
  double due;
  uint64_t seq;
  int64_t frame;  // frame in which it was scheduled: it never runs in that frame
  Ref<Behaviour> owner;
  std::string name;
  const OpInfo* op;  // null: nothing behind the name, the call does nothing
  float rate;        // > 0: repeating
  bool cancelled = false;
};

struct Later {
  bool operator()(const Pending& a, const Pending& b) const {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
  }
};

std::vector<Pending> heap;
uint64_t nextSeq = 1;

void Schedule(Behaviour* b, std::string_view name, float delay, float rate) {
  const OpInfo* op = b->type() ? b->type()->FindOp(name) : nullptr;
  heap.push_back({Time::timeAsDouble() + std::max(delay, 0.0f), nextSeq++, Time::frameCount(), Ref<Behaviour>(b),
                  std::string(name), op, rate});
  std::push_heap(heap.begin(), heap.end(), Later());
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
  for (Pending& p : heap)
    if (p.owner.get() == this) p.cancelled = true;
}

void Behaviour::CancelInvoke(std::string_view op) {
  for (Pending& p : heap)
    if (p.owner.get() == this && p.name == op) p.cancelled = true;
}

bool Behaviour::IsInvoking() const {
  for (const Pending& p : heap)
    if (!p.cancelled && p.owner.get() == this) return true;
  return false;
}

bool Behaviour::IsInvoking(std::string_view op) const {
  for (const Pending& p : heap)
    if (!p.cancelled && p.owner.get() == this && p.name == op) return true;
  return false;
}

void World::RunDueInvokes() {
  double now = Time::timeAsDouble();
  int64_t frame = Time::frameCount();
  std::vector<Pending> notYet;  // due, but scheduled in this frame
  while (!heap.empty() && heap.front().due <= now) {
    std::pop_heap(heap.begin(), heap.end(), Later());
    Pending p = std::move(heap.back());
    heap.pop_back();
    if (p.cancelled) continue;
    Behaviour* b = p.owner.get();
    if (!b) continue;
    if (p.frame >= frame) {
      notYet.push_back(std::move(p));
      continue;
    }
    if (p.rate > 0) {
      Pending again = p;
      again.due += p.rate;
      again.seq = nextSeq++;
      heap.push_back(std::move(again));
      std::push_heap(heap.begin(), heap.end(), Later());
    }
    if (p.op) {
      const OpInfo* op = p.op;
      Guard(b, p.name.c_str(), [&] { op->call(b, Value()); });
    }
  }
  for (Pending& p : notYet) {
    heap.push_back(std::move(p));
    std::push_heap(heap.begin(), heap.end(), Later());
  }
}

void ResetInvokes() {
  heap.clear();
  nextSeq = 1;
}

}  // namespace engine
