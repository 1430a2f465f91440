#pragma once
// Banner ads: a strip of a fixed size at a screen position. A loaded banner shows as soon as it
// loads unless it was hidden; Show and Hide switch its strip on and off, SetPosition moves it,
// Destroy removes it for good (nothing is raised for it after that). Each load that is displayed
// records one impression (and a paid event); a click on the strip raises clicked, then opened
// and closed (the landing page is not simulated).
//
// Every operation may be called from any thread; the strip is made and changed on the main
// thread. Queries are for the main thread.
#include <atomic>
#include <memory>
#include <string>

#include "engine/core/gameobject.h"
#include "kit/ads/mobile_ads.h"

namespace kit {

// In density-independent pixels: the ads' canvas is 640 x 360 of them, scaled to the screen.
struct AdSize {
  int width = 0;
  int height = 0;
  static constexpr AdSize Banner() { return {320, 50}; }
  static constexpr AdSize MediumRectangle() { return {300, 250}; }
  bool operator==(const AdSize&) const = default;
};

// Custom: the banner's top-left corner at (x, y) from the screen's top-left corner.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center, Custom };

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  static std::shared_ptr<BannerView> Create(std::string unitId, AdSize size, AdPosition position);
  static std::shared_ptr<BannerView> Create(std::string unitId, AdSize size, int x, int y);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  AdEvent<> OnBannerAdLoaded;
  AdEvent<LoadAdError> OnBannerAdLoadFailed;
  AdEvent<> OnAdImpressionRecorded;
  AdEvent<> OnAdClicked;
  AdEvent<> OnAdFullScreenContentOpened;
  AdEvent<> OnAdFullScreenContentClosed;
  AdEvent<AdValue> OnAdPaid;

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void SetPosition(AdPosition position);
  void SetPosition(int x, int y);
  void Destroy();

  const std::string& unitId() const { return unitId_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  bool IsLoaded() const { return loaded_; }
  bool destroyed() const { return destroyed_; }
  // The strip is on screen: loaded, not hidden, not destroyed.
  bool IsDisplayed() const;
  // The strip's object once made (main thread); null before the first display or after Destroy.
  engine::GameObject* strip() const { return strip_.get(); }

 private:
  BannerView(std::string unitId, AdSize size, AdPosition position, int x, int y);
  void Refresh();  // main thread
  void Click();
  void RaiseLater(std::function<void(BannerView&)> raise);

  const std::string unitId_;
  const AdSize size_;
  std::atomic<bool> destroyed_{false};
  // Main thread only.
  AdPosition position_;
  int x_ = 0, y_ = 0;
  bool visible_ = true;
  bool loaded_ = false;
  bool impressionDue_ = false;
  engine::Ref<engine::GameObject> strip_;
};

}  // namespace kit
