#include "app/frame_step.h"

#include <cmath>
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

int FrameClock::Advance(double realSeconds) {
  backlog_ += realSeconds > 0 ? realSeconds : 0;
  int frames = 0;
  // A hair of slack, so that 1/60 s of wall clock is one frame despite rounding.
  constexpr double kSlack = 1e-9;
  while (backlog_ + kSlack >= kHeadlessFrame && frames < kMaxCatchUp) {
    backlog_ -= kHeadlessFrame;
    ++frames;
  }
  if (frames == kMaxCatchUp) backlog_ = std::fmod(backlog_, kHeadlessFrame);
  if (backlog_ < 0) backlog_ = 0;
  return frames;
}

void SetAfterFrame(std::function<void()> fn) { AfterFrame() = std::move(fn); }

void HeadlessStep() {
  const auto start = std::chrono::steady_clock::now();
  engine::Frame(kHeadlessFrame);
  if (AfterFrame()) AfterFrame()();
  if (WallClockWorkPending())
    std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<long long>(kHeadlessFrame * 1e6)));
}

}  // namespace sniper
