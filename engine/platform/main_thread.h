#pragma once
// Work handed to the main thread. Any thread may Post; the frame loop runs what is queued at the
// start of each frame (begin-frame phase), in the order it was posted. Work posted while the queue
// is being run waits for the next frame. A task that throws is logged and the rest still run.
// ResetAll drops whatever is still queued.
//
// The queue keeps a run deterministic only if other threads post while the main thread waits
// for them (the ads SDK posts while the frame waits for it to catch up with the clock); a thread
// posting whenever it is done would decide the frame its work lands in. HTTP answers do not come
// this way: the request's frame decides when they land (engine/platform/http.h).
#include <cstddef>
#include <functional>

namespace engine {

class MainThread {
 public:
  static void Post(std::function<void()> fn);
  // Runs the tasks queued so far; returns how many ran. The frame loop calls it.
  static size_t Drain();
  static size_t Pending();
  // The thread that runs the frame loop (the one that loaded the engine).
  static bool IsCurrent();
};

}  // namespace engine
