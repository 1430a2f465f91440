#pragma once
// The ads' on-screen UI, built on the main thread: the full-screen cover of an interstitial,
// rewarded or app-open ad and the strip of a banner. Internal to kit/ads.
#include <functional>
#include <string>

#include "engine/core/gameobject.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace kit::ads_detail {

inline constexpr int kFullScreenOrder = 30000;
inline constexpr int kBannerOrder = 29000;
// Canvas units of the ads' canvases: a landscape phone's size in density-independent pixels,
// which is what ad sizes are given in.
inline constexpr float kRefWidth = 640, kRefHeight = 360;

struct FullScreenParts {
  engine::GameObject* root = nullptr;
  engine::Text* countdown = nullptr;
};
// A canvas above everything: a dark panel (a click on it is a click on the ad), the title
// "Test Ad" with the kind of ad, a countdown and a close control.
FullScreenParts MakeFullScreenOverlay(const std::string& kind, const std::string& unitId,
                                      std::function<void()> onClick, std::function<void()> onClose);

// A banner's strip: a canvas holding one rectangle of the ad's size at `anchor` (x, y fractions
// of the screen; the rectangle's matching corner sits there) moved by `offset` canvas units.
engine::GameObject* MakeBannerStrip(const std::string& label, engine::Vec2 size, std::function<void()> onClick);
// Places the strip's rectangle.
void PlaceBannerStrip(engine::GameObject* strip, engine::Vec2 anchor, engine::Vec2 offset);
engine::RectTransform* BannerRect(engine::GameObject* strip);

// The frame loop's hook (end of frame, before the SDK clock moves on): closes a full-screen ad
// whose time is up and updates its countdown.
void TickOverlays();
void ResetOverlays();

}  // namespace kit::ads_detail
