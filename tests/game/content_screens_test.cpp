// Every screen of a mission laid out at 1280x720, as the real scene shows it: nothing the player
// reads or taps is covered by another piece of the UI or lies where the ad banners go, no text
// shows through another, every text fits its box, and every level's own texts fit theirs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/game_stat.h"
#include "game/effects/mission_texts.h"
#include "game/effects/target_text.h"
#include "kit/ads/banner_view.h"
#include "kit/ads/overlay.h"
#include "game/whole_game.h"

using namespace engine;

namespace {

constexpr float kW = 1280, kH = 720;

bool Overlap(const Rect& a, const Rect& b) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 1 && h > 1;
}

bool Inside(const Rect& in, const Rect& out) {
  constexpr float e = 1;
  return in.x >= out.x - e && in.y >= out.y - e && in.x + in.width <= out.x + out.width + e &&
         in.y + in.height <= out.y + out.height + e;
}

bool CoversScreen(const Rect& r) { return r.x <= 0 && r.y <= 0 && r.x + r.width >= kW && r.y + r.height >= kH; }

// Where a text's letters are, in screen pixels (y up): its laid-out lines aligned in its box.
Rect InkOf(const Text* t) {
  const RectTransform* rt = t->rectTransform();
  const Rect box = rt->screenRect();
  const Vec2 s = rt->screenScale();
  float w = 0, h = 0;
  for (const TextLine& l : t->Layout()) w = std::max(w, l.width), h += l.height;
  w *= s.x, h *= s.y;
  const int a = int(t->alignment), col = a % 3, row = a / 3;
  const float x = col == 0 ? box.x : col == 1 ? box.x + (box.width - w) / 2 : box.x + box.width - w;
  const float y = row == 0 ? box.y + box.height - h : row == 1 ? box.y + (box.height - h) / 2 : box.y;
  return {x, y, w, h};
}

bool HasInk(const Text* t) { return t->color.a > 0.05f && t->text.find_first_not_of(' ') != std::string::npos; }

bool IsControl(const GameObject* g) {
  return g->GetComponent<Selectable>() || g->GetComponent("TouchButton") || g->GetComponent("TouchPad");
}

bool IsUnder(const GameObject* g, const GameObject* ancestor) {
  for (; g; g = g->parent())
    if (g == ancestor) return true;
  return false;
}

std::string PathOf(const GameObject* g) {
  std::string p = g->name();
  for (const GameObject* q = g->parent(); q; q = q->parent()) p = q->name() + "/" + p;
  return p;
}

// Where the ads go, scaled from the ad canvas's reference height as the banners are.
Rect AdPlace(kit::AdSize size, bool top) {
  const float scale = kH / kit::ads_detail::kRefHeight;
  const float w = float(size.width) * scale, h = float(size.height) * scale;
  return {kW - w, top ? kH - h : 0, w, h};
}
const Rect kBanner = AdPlace(kit::AdSize::Banner(), true);
const Rect kRectangle = AdPlace(kit::AdSize::MediumRectangle(), false);

// One thing the player reads (a text's letters) or taps (a control), as drawn.
struct Piece {
  size_t index;  // in the draw list
  GameObject* go;
  Rect rect;
};

// Checks the screen as drawn now. What lies under a modal panel's shade (the last screen-wide
// shade that takes the pointer) is not for reading, but no text may show through another.
void ExpectReadable(const std::string& screen, const std::vector<Rect>& adPlaces) {
  SCOPED_TRACE(screen);
  const std::vector<UIDrawItem> items = ui::DrawList();
  size_t front = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const Graphic* g = items[i].graphic;
    if (g->raycastTarget && g->color.a >= 0.5f && CoversScreen(items[i].rect)) front = i + 1;
  }
  auto drawnRect = [&](size_t i) {
    const auto* t = dynamic_cast<const Text*>(items[i].graphic);
    return t ? InkOf(t) : items[i].rect;
  };
  // A screen-wide shade that lets the view through dims it; it hides nothing.
  auto covers = [&](size_t j) {
    const Graphic* g = items[j].graphic;
    if (g->color.a < 0.05f) return false;
    if (auto* t = dynamic_cast<const Text*>(g); t && !HasInk(t)) return false;
    return !(CoversScreen(items[j].rect) && !g->raycastTarget && g->color.a < 0.5f);
  };
  std::vector<Piece> read, behindTexts;
  for (size_t i = 0; i < items.size(); ++i) {
    Graphic* g = items[i].graphic;
    if (items[i].sortingOrder >= kit::ads_detail::kBannerOrder) continue;  // the ads: their places are checked
    auto* t = dynamic_cast<Text*>(g);
    if (t && !HasInk(t)) continue;
    if (i < front) {
      if (t) behindTexts.push_back({i, g->gameObject(), InkOf(t)});
      continue;
    }
    if (t || IsControl(g->gameObject())) read.push_back({i, g->gameObject(), drawnRect(i)});
  }
  ASSERT_FALSE(read.empty());
  const Rect whole{0, 0, kW, kH};
  for (const Piece& p : read) {
    const std::string name = PathOf(p.go);
    // Screen-wide catchers (the look pad, "tap anywhere") lie under everything on purpose.
    if (!p.go->GetComponent<Text>() && CoversScreen(p.rect)) continue;
    EXPECT_TRUE(Inside(p.rect, whole)) << name << " leaves the screen";
    for (const Rect& ad : adPlaces) EXPECT_FALSE(Overlap(p.rect, ad)) << name << " lies where an ad goes";
    for (size_t j = p.index + 1; j < items.size(); ++j) {
      const Graphic* over = items[j].graphic;
      if (IsUnder(over->gameObject(), p.go) || !covers(j) || items[j].sortingOrder >= kit::ads_detail::kBannerOrder) continue;
      // A control is covered by what takes its touches; its own label is checked as a text.
      if (!p.go->GetComponent<Text>() && !over->raycastTarget) continue;
      EXPECT_FALSE(Overlap(p.rect, drawnRect(j))) << name << " is covered by " << PathOf(over->gameObject());
    }
    if (auto* t = p.go->GetComponent<Text>()) {
      const Rect box = t->rectTransform()->screenRect();
      EXPECT_LE(p.rect.height, box.height + 1) << name << ": \"" << t->text << "\" is taller than its box";
      if (t->horizontalOverflow == HorizontalWrapMode::Wrap) {
        EXPECT_LE(p.rect.width, box.width + 1) << name << ": \"" << t->text << "\" is wider than its box";
      }
      // A wrapped text belongs in the box it sits on.
      const Graphic* frame = p.go->parent() ? p.go->parent()->GetComponent<Graphic>() : nullptr;
      if (t->horizontalOverflow == HorizontalWrapMode::Wrap && frame && !CoversScreen(frame->rectTransform()->screenRect())) {
        EXPECT_TRUE(Inside(p.rect, frame->rectTransform()->screenRect())) << name << ": \"" << t->text << "\" spills out";
      }
    }
  }
  for (const Piece& b : behindTexts)
    for (const Piece& p : read) {
      if (!p.go->GetComponent<Text>() || !Overlap(b.rect, p.rect)) continue;
      // Hidden when something nearly opaque between them lies over all its letters.
      const float x0 = std::max(b.rect.x, p.rect.x), y0 = std::max(b.rect.y, p.rect.y);
      const Rect both{x0, y0, std::min(b.rect.x + b.rect.width, p.rect.x + p.rect.width) - x0,
                      std::min(b.rect.y + b.rect.height, p.rect.y + p.rect.height) - y0};
      bool hidden = false;
      for (size_t j = b.index + 1; j < p.index && !hidden; ++j)
        hidden = items[j].graphic->color.a >= 0.9f && Inside(both, items[j].rect);
      EXPECT_TRUE(hidden) << PathOf(b.go) << " shows through under " << PathOf(p.go);
    }
}

class MissionScreens : public gametest::WholeGameTest {
 protected:
  void SetUp() override {
    WholeGameTest::SetUp();
    Screen::SetResolution(int(kW), int(kH));
  }
  static void Seconds(double s) { Frames(int(s * 60 + 0.5)); }
  // Opens a mission past its target intro, the white fade and the touch controls' hand-over.
  static void Open(int level) {
    sniper::OpenLevelDirectly(level);
    sniper::PassTargetIntro();
    Frames(150);
  }
  static void Tap(const char* path) {
    GameObject* g = GameObject::Find(path);
    ASSERT_NE(g, nullptr) << path;
    std::string why;
    ASSERT_TRUE(EventSystem::Tap(g, &why)) << why;
  }
  // An object by path from an active root, shown or hidden.
  static void Show(std::string path, bool on = true) {
    const size_t slash = path.find('/');
    GameObject* root = GameObject::Find(path.substr(0, slash));
    Transform* t = root ? root->transform()->Find(path.substr(slash + 1)) : nullptr;
    GameObject* g = t ? t->gameObject() : nullptr;
    ASSERT_NE(g, nullptr) << path;
    g->SetActive(on);
  }
  static game::GameStat* Stat() { return game::GameStat::_instance.get(); }
};

TEST_F(MissionScreens, TheIntroTheViewTheScopeAndThePauseMenu) {
  sniper::OpenLevelDirectly(0);
  for (int i = 0; i < 180 && !sniper::TargetIntroWaits(); ++i) Frames(1);
  ASSERT_TRUE(sniper::TargetIntroWaits());
  Frames(150);  // the white fade runs on while time stands still
  ASSERT_TRUE(sniper::TargetIntroWaits());
  ExpectReadable("target intro", {kBanner});
  ASSERT_TRUE(sniper::PassTargetIntro());
  Frames(150);
  ExpectReadable("rifle view", {kBanner});
  Tap("HUD/ZoomButton");
  Frames(40);
  ASSERT_TRUE(GameObject::Find("HUD/Scope")->activeInHierarchy());
  ASSERT_TRUE(GameObject::Find("CFCanvas/FireButton")->activeInHierarchy());
  ExpectReadable("scope", {kBanner});
  Tap("HUD/PauseButton");
  Frames(2);
  ASSERT_TRUE(Stat()->PausePanel->activeInHierarchy());
  ExpectReadable("pause", {kBanner, kRectangle});
}

TEST_F(MissionScreens, TheResultPanels) {
  Open(0);
  Stat()->CompleteFun();
  Seconds(9);
  ASSERT_TRUE(Stat()->CompletePanel->activeInHierarchy());
  ExpectReadable("completion", {kBanner});
  Show("HUD/NoAdsNotice");
  ExpectReadable("completion without a video", {kBanner});
  Show("HUD/NoAdsNotice", false);
  Show("CanvasOfPanel/CompletePanel/RewardGranted");
  ExpectReadable("reward doubled", {kBanner});
  Show("PauseMenu/RateUsPanel");
  ExpectReadable("rate us", {kBanner});

  ResetAll();
  SetUp();
  Open(0);
  Stat()->FailFun();
  Seconds(5);
  ASSERT_TRUE(Stat()->FailPanel->activeInHierarchy());
  ExpectReadable("failure", {kBanner, kRectangle});
}

TEST_F(MissionScreens, TheOlderResultScreens) {
  for (const char* result : {"complete", "failed"}) {
    ResetAll();
    SetUp();
    Open(4);
    PlayerPrefs::SetString("level_failed_complete", result);
    Seconds(2);
    ExpectReadable(std::string("older result: ") + result, {kBanner});
  }
}

TEST_F(MissionScreens, EveryPieceOfTheHudAtOnce) {
  // The timed mission with its clock, both warnings, the health bar, the screen crack, the
  // head-shot banner and the zoom picture all up together.
  Open(10);
  ASSERT_TRUE(GameObject::Find("HUD/Timer")->activeInHierarchy());
  for (const char* piece : {"HUD/WarningImage", "HUD/SpottedWarning", "HUD/SpottedWarning/Banner/Marker", "HUD/PowerOuter",
                            "HUD/CrackImage", "HUD/HeadshotImage", "HUD/ZoomImage"})
    Show(piece);
  ExpectReadable("timed mission", {kBanner});
  // A mission without the intro: the briefing, typed out, and the target line.
  ResetAll();
  SetUp();
  Open(4);
  Seconds(10);
  ASSERT_TRUE(GameObject::Find("Briefing/Target Text")->activeInHierarchy());
  ExpectReadable("briefing", {kBanner});
  Tap("HUD/PauseButton");
  Frames(2);
  ExpectReadable("pause over the briefing", {kBanner, kRectangle});
}

TEST_F(MissionScreens, EveryLevelsTextsFitTheirBoxes) {
  Open(4);
  Text* briefing = GameObject::Find("Briefing/BriefingBox/BriefingText")->GetComponent<Text>();
  auto* target = GameObject::Find("Briefing/Target Text")->GetComponent<game::ShowingTargerText>();
  ASSERT_TRUE(briefing && target && target->TargetText);
  game::GameStat* stat = Stat();
  auto fits = [](Text* t, const std::string& what) {
    t->text = what;
    const Rect ink = InkOf(t), box = t->rectTransform()->screenRect();
    EXPECT_LE(ink.height, box.height + 1) << PathOf(t->gameObject()) << ": \"" << what << "\"";
    EXPECT_LE(ink.width, box.width + 1) << PathOf(t->gameObject()) << ": \"" << what << "\"";
  };
  // The AI director's warnings.
  Text* warning = GameObject::Find("HUD")->transform()->Find("SpottedWarning/Banner/Message")->gameObject()->GetComponent<Text>();
  ASSERT_TRUE(warning);
  for (const char* w : {"You have been noticed", "You are Spotted", "You Are Spotted", "Target is aware of your Presence",
                        "Target is going away", "Lady is Killed"})
    fits(warning, w);
  ASSERT_EQ(game::MarkedBriefings().size(), 37u);
  ASSERT_EQ(target->Texts.size(), 37u);
  for (int level = 0; level < 37; ++level) {
    SCOPED_TRACE(level);
    fits(briefing, game::MarkedBriefings()[size_t(level)]);
    fits(target->TargetText.get(), target->Texts[size_t(level)]);
    PlayerPrefs::SetInt("level_num", level);
    stat->CompleteFun();
    fits(stat->CompleteText.get(), stat->CompleteText->text);
    for (void (game::GameStat::*reason)() : {&game::GameStat::MyFun01, &game::GameStat::MyFun2, &game::GameStat::MyFun3,
                                             &game::GameStat::MyFun4, &game::GameStat::MyFun5, &game::GameStat::MyFun6,
                                             &game::GameStat::MyFun7}) {
      (stat->*reason)();
      fits(stat->FailReason.get(), stat->FailReason->text);
    }
  }
}

}  // namespace
