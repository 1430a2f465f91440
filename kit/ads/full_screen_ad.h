#pragma once
// Full-screen ads: interstitials, rewarded videos and app-open ads.
//
// Load is static and asynchronous: the completion is raised on the SDK thread with the ad, or
// with a load error and no ad. A loaded ad shows once: Show covers the screen with the ad's
// overlay; a second Show (or one after expiry, or while another full-screen ad is up: that one
// may be retried) raises OnAdFullScreenContentFailed instead. A show the simulation makes fail
// uses the ad up as well. A destroyed ad raises nothing more; showing it only logs a warning.
// The overlay closes from its close control, or by itself after the simulation's auto-close time of real time (time scale does not matter).
// Showing raises opened, impression and paid; a click on the ad raises clicked; closing raises
// closed. A rewarded ad pays (its reward callback, then closed) when it closes at least the
// simulation's reward time after it was shown; closed earlier it pays nothing.
//
// Show and Destroy may be called from any thread; the UI work happens on the main thread.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/gameobject.h"
#include "engine/ui/text.h"
#include "kit/ads/mobile_ads.h"

namespace kit {

namespace ads_detail {
void TickOverlays();
void ResetOverlays();
}  // namespace ads_detail

enum class FullScreenKind { Interstitial, Rewarded, AppOpen };

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd();
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  AdEvent<> OnAdFullScreenContentOpened;
  AdEvent<> OnAdFullScreenContentClosed;
  AdEvent<AdError> OnAdFullScreenContentFailed;
  AdEvent<> OnAdImpressionRecorded;
  AdEvent<> OnAdClicked;
  AdEvent<AdValue> OnAdPaid;

  const std::string& unitId() const { return unitId_; }
  FullScreenKind kind() const { return kind_; }

  // Not yet shown, not destroyed and (app-open) not expired. Main thread.
  bool CanShowAd() const;
  void Destroy();
  bool destroyed() const { return destroyed_; }

  // On screen now. Main thread.
  bool IsShowing() const;
  // The overlay while shown (main thread); null otherwise.
  engine::GameObject* overlay() const { return overlay_.get(); }
  // What the close control does.
  void Close();

 protected:
  FullScreenAd(FullScreenKind kind, std::string unitId, double loadedAt, double expiresAfter);
  void ShowNow(std::function<void(Reward)> onReward);
  // Past its expiry time (only app-open ads have one).
  bool PastExpiry() const;
  using LoadDone = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<LoadAdError>)>;
  static void LoadAny(FullScreenKind kind, const std::string& unitId, LoadDone done);

 private:
  friend void ads_detail::TickOverlays();
  friend void ads_detail::ResetOverlays();
  bool FailIfUnusable();
  void Fail(AdErrorCode code, std::string message);
  void Finish(bool notify);
  void Click();

  const FullScreenKind kind_;
  const std::string unitId_;
  const double loadedAt_;      // SDK clock
  const double expiresAfter_;  // app-open only; 0: never
  std::atomic<bool> destroyed_{false};
  // Main thread only.
  bool shown_ = false;
  double shownAt_ = 0;
  engine::Ref<engine::GameObject> overlay_;
  std::function<void(Reward)> onReward_;
  Reward reward_;
  double rewardAfter_ = 0;
  double autoClose_ = 0;
  AdValue paid_;
  engine::Ref<engine::Text> countdown_;
};

class InterstitialAd : public FullScreenAd {
 public:
  using Callback = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>)>;
  static void Load(const std::string& unitId, const AdRequest& request, Callback done);
  void Show();

 private:
  friend class FullScreenAd;
  using FullScreenAd::FullScreenAd;
};

class RewardedAd : public FullScreenAd {
 public:
  using Callback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<LoadAdError>)>;
  static void Load(const std::string& unitId, const AdRequest& request, Callback done);
  // `onReward` is raised with the reward's amount and type when the ad pays.
  void Show(std::function<void(Reward)> onReward);

 private:
  friend class FullScreenAd;
  using FullScreenAd::FullScreenAd;
};

// Expires (can no longer be shown) the simulation's expiry time after it loaded, 4 hours by
// default, on the SDK clock.
class AppOpenAd : public FullScreenAd {
 public:
  using Callback = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<LoadAdError>)>;
  static void Load(const std::string& unitId, const AdRequest& request, Callback done);
  void Show();
  bool expired() const;

 private:
  friend class FullScreenAd;
  using FullScreenAd::FullScreenAd;
};

}  // namespace kit
