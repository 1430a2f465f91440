/*
 * Runs the simulated ad network: jobs queue with a due time, and one worker thread runs them when
 * the frame loop moves the clock on. At the end of each frame the main thread hands the worker the
 * new time and waits for it to catch up. Work for the main thread is posted with a generation
 * number, and a reset changes that number so that stale posts do nothing. The settings have a
 * mutex of their own; the clock function has none and belongs to the main thread.
 */
#include "kit/ads/sdk_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/main_thread.h"
#include "kit/ads/mobile_ads.h"
#include "kit/ads/overlay.h"
#include "kit/ads/simulation.h"

namespace kit {
namespace ads_detail {
namespace {

std::atomic<uint64_t> gGeneration{1};
std::atomic<bool> gRaiseOnMain{false};
std::atomic<bool> gInitialized{false};

class Worker {
 public:
  ~Worker() { Stop(); }

  void Add(double due, std::function<void()> job) {
    std::lock_guard lock(mu_);
    // The thread starts with the first job. It needs mu_ before it can run anything, so id_ is set
    // by the time a job asks IsCurrent.
    if (!thread_.joinable()) {
      stop_ = false;
      thread_ = std::thread([this] { Loop(); });
      id_ = thread_.get_id();
    }
    // The worker is not woken here. A job added between frames waits for the next Advance even if
    // it is already due; one added by a running job joins the same pass if it is due.
    jobs_.push_back({due, ++seq_, std::move(job)});
  }

  // Gives the SDK the new time and waits until it has run every job due by then. In lockstep
  // the frame waits however long that takes, so what the SDK posts lands before the next frame
  // on any machine; streaming, a callback that never returns must not freeze the game.
  void Advance(double now) {
    std::unique_lock lock(mu_);
    // The time never goes back, even if the clock function does.
    if (now > now_) now_ = now;
    // With no worker there is nobody to raise doneTick_, and the wait below would not end.
    if (!thread_.joinable()) return;
    uint64_t tick = ++tick_;
    wake_.notify_all();
    auto caughtUp = [&] { return doneTick_ >= tick; };
    if (engine::GetBackgroundWork() == engine::BackgroundWork::Lockstep) {
      // The main thread is blocked here, so a callback on the SDK thread must not wait for the
      // main thread.
      idle_.wait(lock, caughtUp);
    } else if (!idle_.wait_for(lock, std::chrono::seconds(2), caughtUp)) {
      lock.unlock();
      engine::LogWarning("ads: the SDK thread is still busy with a callback; the frame goes on");
    }
  }

  void Stop() {
    // Declared before the lock below, so the jobs are destroyed after it is released. A captured
    // object's destructor can then call into the worker without locking mu_ twice.
    std::vector<Job> dropped;
    {
      std::lock_guard lock(mu_);
      stop_ = true;
      wake_.notify_all();
    }
    // Joined without holding mu_, which the worker needs in order to see stop_ and leave. A job
    // already running is finished first; the queued ones are dropped.
    if (thread_.joinable() && std::this_thread::get_id() != id_) thread_.join();
    std::lock_guard lock(mu_);
    dropped.swap(jobs_);
    thread_ = std::thread();
    id_ = {};
    // Advance only lets the time grow, so without this a next run with a lower clock would find
    // its new jobs due at once.
    now_ = 0;
    tick_ = doneTick_ = 0;
    stop_ = false;
    // `dropped` goes out of scope here, on the calling thread.
  }

  double Now() {
    std::lock_guard lock(mu_);
    return now_;
  }
  bool IsCurrent() {
    std::lock_guard lock(mu_);
    return thread_.joinable() && std::this_thread::get_id() == id_;
  }

 private:
  struct Job {
    double due;
    uint64_t seq;
    std::function<void()> run;
  };

  void Loop() {
    std::unique_lock lock(mu_);
    while (true) {
      wake_.wait(lock, [&] { return stop_ || tick_ != doneTick_; });
      if (stop_) return;
      uint64_t tick = tick_;
      while (!stop_) {
        // Earliest due first; among equals, the order they were asked for.
        auto best = jobs_.end();
        // The tolerance absorbs rounding: a job asked for at 0.1 with a delay of 0.2 is due at
        // 0.30000000000000004, and must still run when the clock says 0.3.
        for (auto it = jobs_.begin(); it != jobs_.end(); ++it)
          if (it->due <= now_ + 1e-9 && (best == jobs_.end() || it->due < best->due ||
                                         (it->due == best->due && it->seq < best->seq)))
            best = it;
        if (best == jobs_.end()) break;
        // Taken out of the list before unlocking, because the job may call Add, which can
        // reallocate jobs_ and invalidate `best`.
        std::function<void()> run = std::move(best->run);
        jobs_.erase(best);
        lock.unlock();
        run();
        run = nullptr;  // captures go away before the lock is taken again
        lock.lock();
      }
      doneTick_ = tick;
      idle_.notify_all();
    }
  }

  std::mutex mu_;
  std::condition_variable wake_, idle_;
  std::thread thread_;
  std::thread::id id_;
  std::vector<Job> jobs_;
  uint64_t seq_ = 0, tick_ = 0, doneTick_ = 0;
  double now_ = 0;
  bool stop_ = false;
};

Worker& TheWorker() {
  static Worker w;
  return w;
}

void LogFromAnyThread(std::string line) {
  if (engine::MainThread::IsCurrent()) {
    engine::LogError(line);
  } else {
    engine::MainThread::Post([line = std::move(line)] { engine::LogError(line); });
  }
}

// An exception that left the worker's thread function would end the process, so callbacks are
// caught here.
void RunGuarded(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    LogFromAnyThread(std::string("ads: a callback failed: ") + e.what());
  } catch (...) {
    LogFromAnyThread("ads: a callback failed");
  }
}

[[maybe_unused]] const bool kInit = [] {
  engine::AddSystem(engine::Phase::EndFrame, "ads", [] {
    TickOverlays();
    TheWorker().Advance(AdsSimulation::Now());
  });
  engine::AddResetHook([] {
    // The worker stops before the generation moves on. In the other order, a callback still
    // running could post work stamped with the new number, and that work would survive the reset.
    TheWorker().Stop();
    gGeneration.fetch_add(1);
    gRaiseOnMain = false;
    gInitialized = false;
    ResetOverlays();
  });
  // The network (what it fills, how fast it answers) and its clock outlive a launch.
  engine::AddResetHook(
      [] {
        AdsSimulation::SetClock(nullptr);
        AdsSimulation::Set(AdsSimulationSettings{});
      },
      engine::ResetScope::Outside);
  return true;
}();

}  // namespace

void RunLater(double delay, std::function<void()> job) {
  // A negative or NaN delay counts as 0.
  double due = SdkNow() + (delay > 0 ? delay : 0);
  TheWorker().Add(due, std::move(job));
}

// Other threads get the worker's locked copy, since the clock function is not guarded.
double SdkNow() { return engine::MainThread::IsCurrent() ? AdsSimulation::Now() : TheWorker().Now(); }

bool OnSdkThread() { return TheWorker().IsCurrent(); }

uint64_t Generation() { return gGeneration.load(); }

void Deliver(std::function<void()> callback) {
  if (gRaiseOnMain.load()) {
    engine::MainThread::Post([gen = Generation(), cb = std::move(callback)] {
      if (gen == Generation()) RunGuarded(cb);
    });
  } else {
    RunGuarded(callback);
  }
}

void OnMain(std::function<void()> fn) {
  if (engine::MainThread::IsCurrent()) {
    fn();
    return;
  }
  engine::MainThread::Post([gen = Generation(), fn = std::move(fn)] {
    if (gen == Generation()) fn();
  });
}

}  // namespace ads_detail

// ---- MobileAds ----

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> done) {
  // The flag is set by the job, not by this call, so a second call made before the first completes
  // waits the full latency too.
  double delay = ads_detail::gInitialized.load() ? 0 : AdsSimulation::Get().initLatency;
  ads_detail::RunLater(delay, [done = std::move(done)] {
    ads_detail::gInitialized = true;
    if (!done) return;
    InitializationStatus status;
    status.adapters.push_back({"kit.ads.simulated", true, "Simulated network"});
    ads_detail::Deliver([done, status] { done(status); });
  });
}

bool MobileAds::IsInitialized() { return ads_detail::gInitialized.load(); }
void MobileAds::SetRaiseAdEventsOnMainThread(bool on) { ads_detail::gRaiseOnMain = on; }
bool MobileAds::RaiseAdEventsOnMainThread() { return ads_detail::gRaiseOnMain.load(); }
bool MobileAds::OnSdkThread() { return ads_detail::OnSdkThread(); }

void AdsEventExecutor::ExecuteInUpdate(std::function<void()> action) {
  if (!action) return;
  // Posted even from the main thread, so unlike OnMain it never runs the action inside the call.
  engine::MainThread::Post([gen = ads_detail::Generation(), action = std::move(action)] {
    if (gen == ads_detail::Generation()) action();
  });
}

// ---- AdsSimulation ----

namespace {

std::mutex& SettingsMutex() {
  static std::mutex m;
  return m;
}
AdsSimulationSettings& TheSettings() {
  static AdsSimulationSettings s;
  return s;
}
std::function<double()>& TheClock() {
  static std::function<double()> c;
  return c;
}

void CheckTime(double v, const std::string& field, bool positive = false) {
  // Written as !(v >= 0) so that NaN is refused too; v < 0 would let it pass.
  if (!(v >= 0) || (positive && !(v > 0)))
    throw std::invalid_argument("ads simulation: " + field + " must be " +
                                (positive ? "greater than 0" : "0 or more") + " seconds, got " +
                                std::to_string(v));
}

}  // namespace

AdsSimulationSettings AdsSimulation::Get() {
  std::lock_guard lock(SettingsMutex());
  return TheSettings();
}

void AdsSimulation::Set(const AdsSimulationSettings& s) {
  // Everything is checked before the lock is taken and the settings assigned, so a throw changes
  // nothing.
  CheckTime(s.latency, "latency");
  CheckTime(s.initLatency, "initLatency");
  CheckTime(s.autoCloseSeconds, "autoCloseSeconds", true);
  CheckTime(s.rewardAfterSeconds, "rewardAfterSeconds");
  CheckTime(s.appOpenExpirySeconds, "appOpenExpirySeconds", true);
  for (const auto& [unit, u] : s.units)
    if (u.latency) CheckTime(*u.latency, "units[\"" + unit + "\"].latency");
  std::lock_guard lock(SettingsMutex());
  TheSettings() = s;
}

void AdsSimulation::Update(const std::function<void(AdsSimulationSettings&)>& change) {
  AdsSimulationSettings s = Get();
  // Works on a copy with the mutex free, so `change` may call Get itself; if it throws, nothing is
  // stored.
  change(s);
  Set(s);
}

void AdsSimulation::SetClock(std::function<double()> clock) { TheClock() = std::move(clock); }

double AdsSimulation::Now() {
  const auto& c = TheClock();
  return c ? c() : engine::Time::unscaledTimeAsDouble();
}

}  // namespace kit
