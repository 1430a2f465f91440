#pragma once
// The SDK's worker thread: jobs wait for the SDK clock to reach their due time, then run on it.
// The clock moves only when the frame loop advances it, and Advance waits until everything due
// has run. Internal to kit/ads.
#include <cstdint>
#include <functional>

namespace kit::ads_detail {

// Runs `job` on the SDK thread once the SDK clock has moved `delay` seconds past now.
void RunLater(double delay, std::function<void()> job);
// Now on the SDK clock: the clock itself on the main thread, the last time the frame loop gave
// the SDK elsewhere.
double SdkNow();
bool OnSdkThread();

// Raises a callback where the settings say: here (on the SDK thread), or on the main thread at
// the next frame. An exception from it is logged on the main thread.
void Deliver(std::function<void()> callback);
// Runs `fn` on the main thread: now when already there, else at the next frame. Dropped by a
// reset in between.
void OnMain(std::function<void()> fn);
// Moves on with each ResetAll; work posted before a reset checks it and does nothing.
uint64_t Generation();

}  // namespace kit::ads_detail
