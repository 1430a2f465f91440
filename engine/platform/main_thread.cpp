/*
 * A mutex-guarded queue filled by Post and emptied by Drain, which a static initializer hooks into
 * the begin-frame phase along with a reset hook that discards queued tasks.
 */
#include "engine/platform/main_thread.h"

#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {

struct Queue {
  std::mutex mu;
  std::deque<std::function<void()>> tasks;
  std::thread::id owner = std::this_thread::get_id();
};

Queue& Q() {
  static Queue q;
  return q;
}

[[maybe_unused]] const bool kInit = [] {
  // Builds the queue during static initialization, so `owner` is the loading thread and not the
  // first one to post.
  Q();
  AddSystem(Phase::BeginFrame, "main-thread work", [] { MainThread::Drain(); });
  AddResetHook([] {
    std::deque<std::function<void()>> dropped;
    {
      std::lock_guard lock(Q().mu);
      dropped.swap(Q().tasks);
    }
    // Destroyed outside the lock: a task's captures may post again from their destructors.
  });
  return true;
}();

}  // namespace

void MainThread::Post(std::function<void()> fn) {
  // An empty function would throw when Drain called it.
  if (!fn) return;
  std::lock_guard lock(Q().mu);
  Q().tasks.push_back(std::move(fn));
}

size_t MainThread::Drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(Q().mu);
    // Taking the whole queue lets tasks run unlocked, so they can Post without deadlocking.
    batch.swap(Q().tasks);
  }
  size_t n = 0;
  for (auto& task : batch) {
    ++n;
    try {
      task();
    } catch (const std::exception& e) {
      LogError(fmt::format("main-thread task failed: {}", e.what()));
    } catch (...) {
      LogError("main-thread task failed");
    }
  }
  return n;
}

size_t MainThread::Pending() {
  std::lock_guard lock(Q().mu);
  return Q().tasks.size();
}

bool MainThread::IsCurrent() { return std::this_thread::get_id() == Q().owner; }

}  // namespace engine
