#pragma once
// Headless frames: 1/60 s each, as fast as the machine allows. Work on other threads (a scene
// file read in the background, an HTTP request) reaches the game in lockstep, at the frame its
// request fixes (engine::BackgroundWork), so a run never depends on the machine's speed.
#include <functional>

namespace sniper {

inline constexpr double kHeadlessFrame = 1.0 / 60.0;

// The window's frames: wall-clock time into fixed frames of kHeadlessFrame, at most
// kMaxCatchUp before each present. A longer stall is dropped (the game slows down rather than
// racing to catch up), keeping what is left of a frame.
class FrameClock {
 public:
  static constexpr int kMaxCatchUp = 4;
  // The frames to run now, `realSeconds` after the last call.
  int Advance(double realSeconds);

 private:
  double backlog_ = 0;
};

// One frame of 1/60 s.
void HeadlessStep();
// Runs after every headless frame until cleared with an empty function (a screenshot waiting
// for its moment).
void SetAfterFrame(std::function<void()> fn);

}  // namespace sniper
