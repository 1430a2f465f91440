#include "app/frame_step.h"

#include <cmath>

#include "engine/core/engine.h"

namespace sniper {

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
  engine::Frame(kHeadlessFrame);
  if (AfterFrame()) AfterFrame()();
}

}  // namespace sniper
