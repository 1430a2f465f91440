#pragma once
// Routines: C++20 coroutines owned by a behaviour, resumed by the frame loop.
//
//   Routine Gun::Reload() {
//     co_await WaitForSeconds(3.5f);   // scaled time: held while the time scale is 0
//     ...
//   }
//   StartCoroutine(Reload(), "Reload");
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <exception>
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
// The condition of WaitUntil and WaitWhile: a callable returning bool that holds no resources
// (it captures references, pointers and plain values). GCC 12 may destroy the temporaries of a
// co_await operand twice; a condition that owned something (a shared_ptr, a string, a
// std::function) would be freed twice, so such a capture does not compile.
class Condition {
  static constexpr size_t kSize = 48;

 public:
  Condition() = default;
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Condition> && std::is_invocable_r_v<bool, std::decay_t<F>&>)
  Condition(F f) {  // NOLINT: converts implicitly, as WaitUntil{[&] { ... }} needs
    using Fn = std::decay_t<F>;
    static_assert(std::is_trivially_copyable_v<Fn> && std::is_trivially_destructible_v<Fn>,
                  "a wait condition must not own anything: capture by reference or pointer");
    static_assert(sizeof(Fn) <= kSize && alignof(Fn) <= alignof(std::max_align_t),
                  "a wait condition captures at most a few references");
    ::new (static_cast<void*>(buf_)) Fn(f);
    call_ = [](unsigned char* p) -> bool { return (*std::launder(reinterpret_cast<Fn*>(p)))(); };
  }
  explicit operator bool() const { return call_ != nullptr; }
  bool operator()() const { return call_(buf_); }

 private:
  alignas(std::max_align_t) mutable unsigned char buf_[kSize] = {};  // a mutable lambda may change
  bool (*call_)(unsigned char*) = nullptr;
};

struct WaitUntil {
  Condition pred;
};
struct WaitWhile {
  Condition pred;
};

namespace detail {

struct WaitState {
  enum Kind { None, Seconds, Realtime, Frame, EndOfFrame, Until, While, Child } kind = None;
  double at = 0;                // Seconds: scaled time; Realtime: unscaled time
  Condition pred;               // Until, While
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

  // A wait whose state await_transform already put in the promise.
  struct StateAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(handle_type) const noexcept {}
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
    StateAwaiter await_transform(WaitUntil w);
    StateAwaiter await_transform(WaitWhile w);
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
  } else {
    static_assert(std::is_same_v<W, EndOfFrame>);
    detail::BeginWait(s, K::EndOfFrame);
  }
}

}  // namespace engine
