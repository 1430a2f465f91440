#include "app/frame_step.h"

#include <chrono>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/http.h"

namespace sniper {

bool WallClockWorkPending() { return engine::HttpRequest::Active() > 0 || engine::SceneManager::LoadsInFlight() > 0; }

namespace {
std::function<void()>& AfterFrame() {
  static std::function<void()> fn;
  return fn;
}
}  // namespace

void SetAfterFrame(std::function<void()> fn) { AfterFrame() = std::move(fn); }

void HeadlessStep() {
  const auto start = std::chrono::steady_clock::now();
  engine::Frame(kHeadlessFrame);
  if (AfterFrame()) AfterFrame()();
  if (WallClockWorkPending())
    std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<long long>(kHeadlessFrame * 1e6)));
}

}  // namespace sniper
