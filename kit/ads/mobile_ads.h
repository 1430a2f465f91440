#pragma once
// The advertising network's SDK, simulated with its real shape: requests go to the SDK's own
// thread, which stands in for the network and raises every callback there (or hands it to the
// main thread when asked to). The game hands follow-up work to the main thread through
// AdsEventExecutor.
//
// The simulated network runs on the SDK clock (AdsSimulation::Now, by default the engine's real
// frame time): at the end of each frame the clock is moved on and the main thread waits until the
// SDK thread has raised everything due by then, so a run is reproducible. A callback raised on
// the SDK thread must not touch engine objects (nor the engine log); it posts that work instead.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kit {

// Error codes of loads and shows.
enum class AdErrorCode : int {
  InternalError = 0,
  InvalidRequest = 1,
  NetworkError = 2,
  NoFill = 3,
  // Show failures.
  AdAlreadyUsed = 10,
  AdExpired = 11,
  AnotherAdShowing = 12,
  ShowFailed = 13,
};

struct AdError {
  int code = 0;
  std::string message;
  std::string domain = "kit.ads";
};
struct LoadAdError : AdError {};

// A paid event: the estimated earnings of one impression.
struct AdValue {
  std::string currencyCode = "USD";
  int64_t valueMicros = 0;  // millionths of the currency unit
};

struct Reward {
  std::string type;
  double amount = 0;
};

// Targeting of a request; the simulated network ignores it.
struct AdRequest {
  std::vector<std::string> keywords;
};

struct AdapterStatus {
  std::string name;
  bool ready = false;
  std::string description;
};
struct InitializationStatus {
  std::vector<AdapterStatus> adapters;
};

// A list of callbacks. Add and Remove from any thread; Raise runs the listeners outside the lock,
// in the order they were added.
template <class... A>
class AdEvent {
 public:
  using Fn = std::function<void(A...)>;
  int Add(Fn fn) {
    std::lock_guard lock(mu_);
    listeners_.emplace_back(++next_, std::move(fn));
    return next_;
  }
  void Remove(int id) {
    std::lock_guard lock(mu_);
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  void Clear() {
    std::lock_guard lock(mu_);
    listeners_.clear();
  }
  AdEvent& operator+=(Fn fn) {
    Add(std::move(fn));
    return *this;
  }
  bool empty() const {
    std::lock_guard lock(mu_);
    return listeners_.empty();
  }
  void Raise(const A&... a) const {
    std::vector<std::pair<int, Fn>> copy;
    {
      std::lock_guard lock(mu_);
      copy = listeners_;
    }
    for (auto& l : copy)
      if (l.second) l.second(a...);
  }

 private:
  mutable std::mutex mu_;
  std::vector<std::pair<int, Fn>> listeners_;
  int next_ = 0;
};

class MobileAds {
 public:
  // Starts the SDK; `done` is raised on the SDK thread once it is ready (again for each later
  // call, which completes at once).
  static void Initialize(std::function<void(const InitializationStatus&)> done);
  static bool IsInitialized();

  // When on, callbacks are raised on the main thread at the start of the next frame instead of
  // on the SDK thread. Off by default.
  static void SetRaiseAdEventsOnMainThread(bool on);
  static bool RaiseAdEventsOnMainThread();

  // True on the SDK's own thread (where callbacks are raised).
  static bool OnSdkThread();
};

// The SDK's hand-off to the main thread: runs an action at the start of the next frame.
class AdsEventExecutor {
 public:
  static void ExecuteInUpdate(std::function<void()> action);
};

}  // namespace kit
