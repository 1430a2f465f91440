#pragma once
// Routines: C++20 coroutines owned by a behaviour, resumed by the frame loop.
//
//   Routine Gun::Reload() {
//     co_await WaitForSeconds(3.5f);   // scaled time: held while the time scale is 0
//     ...
//   }
//   StartCoroutine(Reload(), "Reload");
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

using RoutineId = uint64_t;

struct WaitForSeconds {
  float seconds;
};
struct WaitForSecondsRealtime {
  float seconds;
};
struct NextFrame {};
struct EndOfFrame {};
struct WaitUntil {
  std::function<bool()> pred;
};
struct WaitWhile {
  std::function<bool()> pred;
};

namespace detail {

struct WaitState {
  enum Kind { None, Seconds, Realtime, Frame, EndOfFrame, Until, While, Child } kind = None;
  double at = 0;                // Seconds: scaled time; Realtime: unscaled time
  std::function<bool()> pred;   // Until, While
  RoutineId child = 0;          // Child
  int64_t frame = 0;            // frame in which the routine suspended
  bool late = false;            // suspended during the end-of-frame phase
};

void BeginWait(WaitState& w, WaitState::Kind kind);

}  // namespace detail

class Routine {
 public:
  struct promise_type;
  using handle_type = std::coroutine_handle<promise_type>;

  template <class W>
  struct Awaiter {
    promise_type* p;
    W w;
    bool await_ready() const noexcept { return false; }
    void await_suspend(handle_type) noexcept;
    void await_resume() const noexcept {}
  };

  struct ChildAwaiter {
    promise_type* p;
    bool ready;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(handle_type) const noexcept {}
    void await_resume() const noexcept {}
  };

  struct promise_type {
    detail::WaitState wait;
    std::exception_ptr error;
    RoutineId id = 0;  // set when started

    Routine get_return_object() { return Routine(handle_type::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    Awaiter<WaitForSeconds> await_transform(WaitForSeconds w) { return {this, w}; }
    Awaiter<WaitForSecondsRealtime> await_transform(WaitForSecondsRealtime w) { return {this, w}; }
    Awaiter<NextFrame> await_transform(NextFrame w) { return {this, w}; }
    Awaiter<EndOfFrame> await_transform(EndOfFrame w) { return {this, w}; }
    Awaiter<WaitUntil> await_transform(WaitUntil w) { return {this, std::move(w)}; }
    Awaiter<WaitWhile> await_transform(WaitWhile w) { return {this, std::move(w)}; }
    // Runs another routine under the same owner and waits for it to end.
    ChildAwaiter await_transform(Routine&& child);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }
  explicit operator bool() const { return bool(h_); }
  handle_type release() { return std::exchange(h_, {}); }

 private:
  explicit Routine(handle_type h) : h_(h) {}
  handle_type h_;
};

template <class W>
void Routine::Awaiter<W>::await_suspend(handle_type) noexcept {
  using K = detail::WaitState::Kind;
  detail::WaitState& s = p->wait;
  if constexpr (std::is_same_v<W, WaitForSeconds>) {
    detail::BeginWait(s, K::Seconds);
    s.at += w.seconds;
  } else if constexpr (std::is_same_v<W, WaitForSecondsRealtime>) {
    detail::BeginWait(s, K::Realtime);
    s.at += w.seconds;
  } else if constexpr (std::is_same_v<W, NextFrame>) {
    detail::BeginWait(s, K::Frame);
  } else if constexpr (std::is_same_v<W, EndOfFrame>) {
    detail::BeginWait(s, K::EndOfFrame);
  } else if constexpr (std::is_same_v<W, WaitUntil>) {
    detail::BeginWait(s, K::Until);
    s.pred = std::move(w.pred);
  } else {
    detail::BeginWait(s, K::While);
    s.pred = std::move(w.pred);
  }
}

}  // namespace engine
