/*
 * Simulates a banner ad from load to removal. LoadAd waits out the configured latency, works out
 * success or failure from the simulation settings and, on success, marks the banner loaded on the
 * main thread. Refresh then makes the strip match the loaded and visible flags; showing, hiding
 * and moving all change their fields on the main thread and end in it. Queued work holds a shared
 * pointer to the banner, and the atomic destroyed flag lets work that is still waiting drop out.
 */
#include "kit/ads/banner_view.h"

#include <utility>

#include "engine/platform/main_thread.h"
#include "kit/ads/overlay.h"
#include "kit/ads/sdk_thread.h"
#include "kit/ads/simulation.h"

namespace kit {
namespace {

// Anchors run from 0 at the left and bottom to 1 at the right and top. Custom shares the top-left
// anchor because its coordinates are measured from that corner.
engine::Vec2 AnchorOf(AdPosition p) {
  switch (p) {
    case AdPosition::Top: return {0.5f, 1};
    case AdPosition::Bottom: return {0.5f, 0};
    case AdPosition::TopLeft: return {0, 1};
    case AdPosition::TopRight: return {1, 1};
    case AdPosition::BottomLeft: return {0, 0};
    case AdPosition::BottomRight: return {1, 0};
    case AdPosition::Center: return {0.5f, 0.5f};
    case AdPosition::Custom: return {0, 1};
  }
  return {0.5f, 0.5f};
}

}  // namespace

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position, int x, int y)
    : unitId_(std::move(unitId)), size_(size), position_(position), x_(x), y_(y) {}

// Creation goes through a shared pointer because the operations call shared_from_this, which needs
// an existing shared owner. The private constructor rules out make_shared.
std::shared_ptr<BannerView> BannerView::Create(std::string unitId, AdSize size, AdPosition position) {
  return std::shared_ptr<BannerView>(new BannerView(std::move(unitId), size, position, 0, 0));
}

std::shared_ptr<BannerView> BannerView::Create(std::string unitId, AdSize size, int x, int y) {
  return std::shared_ptr<BannerView>(new BannerView(std::move(unitId), size, AdPosition::Custom, x, y));
}

// May run on the SDK thread: the strip goes on the main thread.
BannerView::~BannerView() {
  // The queued work below outlives this object, so it captures a copy of the reference and not the
  // banner itself.
  engine::Ref<engine::GameObject> strip = strip_;
  if (!strip.handle().gen) return;
  if (engine::MainThread::IsCurrent()) {
    if (engine::GameObject* g = strip.get()) engine::Destroy(g);
  } else {
    ads_detail::OnMain([strip] {
      if (engine::GameObject* g = strip.get()) engine::Destroy(g);
    });
  }
}

bool BannerView::IsDisplayed() const {
  engine::GameObject* s = strip_.get();
  return loaded_ && visible_ && !destroyed_ && s && s->activeSelf();
}

// Destroyed is tested when the task runs and again at delivery, since Destroy can come between the
// two. The captured pointer keeps the banner alive until then.
void BannerView::RaiseLater(std::function<void(BannerView&)> raise) {
  auto self = shared_from_this();
  ads_detail::RunLater(0, [self, raise = std::move(raise)] {
    if (self->destroyed_) return;
    ads_detail::Deliver([self, raise] {
      if (!self->destroyed_) raise(*self);
    });
  });
}

void BannerView::LoadAd(const AdRequest&) {
  if (destroyed_) return;
  // The settings are copied at the call, so changing them while the load is pending does not alter
  // its latency or outcome.
  AdsSimulationSettings s = AdsSimulation::Get();
  double latency = s.latency;
  if (auto it = s.units.find(unitId_); it != s.units.end() && it->second.latency) latency = *it->second.latency;
  auto self = shared_from_this();
  ads_detail::RunLater(latency, [self, s] {
    if (self->destroyed_) return;
    // The outcome, worked out here on the SDK thread.
    LoadAdError error;
    const AdsUnitSettings* u = nullptr;
    if (auto it = s.units.find(self->unitId_); it != s.units.end()) u = &it->second;
    // A value set for the unit wins even when it is 0: with a general code of 3 and a unit code of
    // 0, the load goes on to the fill check.
    int code = u && u->loadErrorCode ? *u->loadErrorCode : s.loadErrorCode;
    bool fill = u && u->fill ? *u->fill : s.fill;
    if (self->unitId_.empty()) {
      error.code = int(AdErrorCode::InvalidRequest);
      error.message = "Invalid request: the ad unit id is empty.";
    } else if (self->size_.width <= 0 || self->size_.height <= 0) {
      error.code = int(AdErrorCode::InvalidRequest);
      error.message = "Invalid request: the banner size " + std::to_string(self->size_.width) + "x" +
                      std::to_string(self->size_.height) + " is not positive.";
    } else if (code != 0) {
      error.code = code;
      error.message = s.loadErrorMessage;
    } else if (!fill) {
      error.code = int(AdErrorCode::NoFill);
      error.message = "No fill: the network has no ad for this request.";
    } else {
      ads_detail::Deliver([self] { self->OnBannerAdLoaded.Raise(); });
      ads_detail::OnMain([self] {
        // Destroy may have been called while this was queued; without the check the banner would
        // be marked loaded again.
        if (self->destroyed_) return;
        self->loaded_ = true;
        // Set per load, so reloading a visible banner records another impression, and a load
        // finished while hidden keeps its impression pending until the strip is shown.
        self->impressionDue_ = true;
        self->Refresh();
      });
      return;
    }
    ads_detail::Deliver([self, error] { self->OnBannerAdLoadFailed.Raise(error); });
  });
}

void BannerView::Refresh() {
  if (destroyed_) return;
  bool want = loaded_ && visible_;
  engine::GameObject* strip = strip_.get();
  if (!want) {
    // The strip is only deactivated, so a later Show reuses the same object.
    if (strip) strip->SetActive(false);
    return;
  }
  if (!strip) {
    // The strip's click handler must not own the banner; a shared pointer here would keep it alive
    // as long as the strip, and the destructor that removes the strip could not run.
    std::weak_ptr<BannerView> weak = weak_from_this();
    std::string label = (size_ == AdSize::MediumRectangle() ? "Medium rectangle " : "Banner ") +
                        std::to_string(size_.width) + "x" + std::to_string(size_.height);
    strip = ads_detail::MakeBannerStrip(label, {float(size_.width), float(size_.height)}, [weak] {
      if (auto b = weak.lock()) b->Click();
    });
    strip_ = strip;
  }
  engine::Vec2 offset{0, 0};
  // Custom y counts downwards while the offset counts upwards, so (10, 20) becomes (10, -20).
  if (position_ == AdPosition::Custom) offset = {float(x_), -float(y_)};
  ads_detail::PlaceBannerStrip(strip, AnchorOf(position_), offset);
  strip->SetActive(true);
  if (impressionDue_) {
    // Cleared before the events are queued, so a later Refresh, for example after a move, does not
    // record the same load twice.
    impressionDue_ = false;
    AdValue paid = AdsSimulation::Get().paid;
    RaiseLater([](BannerView& b) { b.OnAdImpressionRecorded.Raise(); });
    RaiseLater([paid](BannerView& b) { b.OnAdPaid.Raise(paid); });
  }
}

// The three events are queued separately, so a Destroy between two of them stops the rest.
void BannerView::Click() {
  if (!IsDisplayed()) return;
  RaiseLater([](BannerView& b) { b.OnAdClicked.Raise(); });
  RaiseLater([](BannerView& b) { b.OnAdFullScreenContentOpened.Raise(); });
  RaiseLater([](BannerView& b) { b.OnAdFullScreenContentClosed.Raise(); });
}

void BannerView::Show() {
  auto self = shared_from_this();
  ads_detail::OnMain([self] {
    self->visible_ = true;
    self->Refresh();
  });
}

// Also works before the load has finished: the flag is remembered and the loaded banner stays off
// screen until Show.
void BannerView::Hide() {
  auto self = shared_from_this();
  ads_detail::OnMain([self] {
    self->visible_ = false;
    self->Refresh();
  });
}

void BannerView::SetPosition(AdPosition position) {
  auto self = shared_from_this();
  ads_detail::OnMain([self, position] {
    self->position_ = position;
    if (position != AdPosition::Custom) self->x_ = self->y_ = 0;
    self->Refresh();
  });
}

void BannerView::SetPosition(int x, int y) {
  auto self = shared_from_this();
  ads_detail::OnMain([self, x, y] {
    self->position_ = AdPosition::Custom;
    self->x_ = x;
    self->y_ = y;
    self->Refresh();
  });
}

void BannerView::Destroy() {
  // The exchange lets just one caller proceed, even with calls from several threads, and makes
  // pending events drop out before the strip is removed.
  if (destroyed_.exchange(true)) return;
  auto self = shared_from_this();
  ads_detail::OnMain([self] {
    if (engine::GameObject* g = self->strip_.get()) engine::Destroy(g);
    self->strip_.reset();
    self->loaded_ = false;
  });
}

}  // namespace kit
