#pragma once
// What the simulated network answers. Process-wide; ResetAll restores the defaults, a new launch
// (ResetProcess) keeps them. A request
// takes the settings in force when it is made; its outcome is worked out on the SDK thread once
// its latency has passed.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "kit/ads/mobile_ads.h"

namespace kit {

// Per ad unit: what differs from the general settings.
struct AdsUnitSettings {
  std::optional<bool> fill;
  std::optional<int> loadErrorCode;
  std::optional<double> latency;
};

struct AdsSimulationSettings {
  bool fill = true;              // false: loads end in no fill
  int loadErrorCode = 0;         // non-zero: loads fail with this code (and loadErrorMessage)
  std::string loadErrorMessage = "Simulated load failure.";
  bool showFails = false;        // shows of full-screen ads fail with showErrorCode
  int showErrorCode = int(AdErrorCode::ShowFailed);
  std::string showErrorMessage = "Simulated show failure.";
  double latency = 0.25;         // seconds from a load request to its outcome
  double initLatency = 0.1;      // seconds from Initialize to its completion
  double autoCloseSeconds = 5;   // a full-screen ad nobody closes closes itself after this
  double rewardAfterSeconds = 5; // a rewarded ad closed at least this long after showing pays
  double appOpenExpirySeconds = 4 * 3600.0;
  Reward reward{"coins", 10};
  AdValue paid{"USD", 1500};
  std::map<std::string, AdsUnitSettings> units;  // by ad unit id
};

class AdsSimulation {
 public:
  static AdsSimulationSettings Get();
  // Throws std::invalid_argument naming the field for a negative time or a non-positive
  // auto-close time; the settings in force stay as they were.
  static void Set(const AdsSimulationSettings& s);
  static void Update(const std::function<void(AdsSimulationSettings&)>& change);

  static void SetFill(bool fill) { Update([&](AdsSimulationSettings& s) { s.fill = fill; }); }
  static void SetLatency(double seconds) { Update([&](AdsSimulationSettings& s) { s.latency = seconds; }); }

  // The SDK clock, in seconds; read on the main thread only. By default the engine's real
  // (unscaled) time. Tests give their own to jump hours ahead.
  static void SetClock(std::function<double()> clock);
  static double Now();
};

}  // namespace kit
