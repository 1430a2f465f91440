// What the player sees of a mission, drawn off-screen at 1280x720 and checked by its pixels: the
// crosshair, the scope overlay, the failure panel, a night mission against a day one, the
// briefing drawn without its markup, and the pictures the shot_ scenarios take.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/aim.h"
#include "app/game_setup.h"
#include "app/scenario.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/platform/prefs.h"
#include "engine/platform/screen.h"
#include "engine/render/gl/context.h"
#include "engine/render/gl/frame.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "game/core/game_stat.h"
#include "game/core/tutorial.h"
#include "game/effects/typewriter.h"
#include "game/weapon/zoom.h"
#include "kit/touch/touch_input.h"
#include "game/whole_game.h"

using namespace engine;

namespace {

constexpr int kW = 1280, kH = 720;

struct Picture {
  std::vector<uint8_t> px;
  // A PNG of the frame's size; empty when it cannot be read.
  static Picture Load(const std::filesystem::path& file) {
    Picture p;
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (data && w == kW && h == kH) p.px.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return p;
  }
  const uint8_t* at(int x, int y) const { return &px[(size_t(y) * kW + size_t(x)) * 4]; }
  static float Luma(const uint8_t* p) { return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]; }
  // Mean brightness of a box, y from the top.
  float MeanLuma(int x0, int y0, int x1, int y1) const {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) sum += Luma(at(x, y));
    return float(sum / double((x1 - x0) * (y1 - y0)));
  }
  // Pixels of a box whose colour differs from `other`'s by more than `by` in some channel.
  int Differing(const Picture& other, int x0, int y0, int x1, int y1, int by = 40) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint8_t *a = at(x, y), *b = other.at(x, y);
        n += std::abs(a[0] - b[0]) > by || std::abs(a[1] - b[1]) > by || std::abs(a[2] - b[2]) > by;
      }
    return n;
  }
};

// A UI rectangle in picture coordinates (rows from the top), clamped to the frame.
struct Box {
  int x0, y0, x1, y1;
};
Box BoxOf(const GameObject* go) {
  const Rect r = go->GetComponent<RectTransform>()->screenRect();
  // Screen rects have y up from the bottom.
  auto clampX = [](float v) { return std::clamp(int(std::lround(v)), 0, kW); };
  auto clampY = [](float v) { return std::clamp(int(std::lround(v)), 0, kH); };
  return {clampX(r.min().x), clampY(kH - r.max().y), clampX(r.max().x), clampY(kH - r.min().y)};
}

class Screens : public gametest::WholeGameTest {
 protected:
  void SetUp() override {
    WholeGameTest::SetUp();
    Screen::SetResolution(kW, kH);
    std::string why;
    ASSERT_TRUE(gl::Context::CreateOffscreen(&why)) << why;
    gl::FrameTarget::UseOffscreen(kW, kH);
  }


  // Opens a mission and waits past its target intro, the white fade and the touch controls.
  static void OpenLevel(int level) {
    sniper::OpenLevelDirectly(level);
    sniper::PassTargetIntro();
    Frames(150);
  }

  static Picture Shot() {
    gl::RenderFrame();
    return {gl::FrameTarget::ReadPixels()};
  }
};

TEST_F(Screens, TheCrosshairMarksTheCentreWhenNotZoomed) {
  OpenLevel(0);
  GameObject* crosshair = GameObject::Find("HUD/Crosshair");
  ASSERT_TRUE(crosshair && crosshair->activeInHierarchy());
  const Picture with = Shot();
  crosshair->SetActive(false);
  const Picture without = Shot();
  // The crosshair's pixels are at the centre and only there.
  EXPECT_GT(with.Differing(without, kW / 2 - 32, kH / 2 - 32, kW / 2 + 32, kH / 2 + 32), 60);
  EXPECT_EQ(with.Differing(without, 0, 0, kW / 2 - 40, kH), 0);
  EXPECT_EQ(with.Differing(without, kW / 2 + 40, 0, kW, kH), 0);
}

TEST_F(Screens, TheScopeOverlayCoversTheViewWhenZoomed) {
  OpenLevel(0);
  const Picture open = Shot();
  GameObject* zoom = GameObject::Find("HUD/ZoomButton");
  ASSERT_NE(zoom, nullptr);
  std::string why;
  ASSERT_TRUE(EventSystem::Tap(zoom, &why)) << why;
  Frames(40);
  ASSERT_TRUE(GameObject::Find("HUD/Scope")->activeInHierarchy());
  const Picture scoped = Shot();
  // Black all round the lens, where no control of the HUD sits: below the stealth button, left
  // and right of the lens.
  for (const Box& b : {Box{0, 670, 200, kH}, Box{205, 360, 280, 560}, Box{1000, 150, 1040, 300}}) {
    EXPECT_LT(scoped.MeanLuma(b.x0, b.y0, b.x1, b.y1), 12.0f) << b.x0 << "," << b.y0;
    EXPECT_GT(open.MeanLuma(b.x0, b.y0, b.x1, b.y1), 20.0f) << "the view itself is not black at " << b.x0 << "," << b.y0;
  }
  // The world shows through the lens.
  EXPECT_GT(scoped.MeanLuma(kW / 2 - 100, kH / 2 - 100, kW / 2 + 100, kH / 2 + 100), 20.0f);
}

TEST_F(Screens, AnInnocentShotShowsTheFailurePanelWithAReadableReason) {
  OpenLevel(0);
  GameObject* characters = GameObject::Find("Characters");
  ASSERT_TRUE(characters && characters->transform()->childCount() > 1);
  GameObject* bystander = characters->transform()->GetChild(1)->gameObject();
  Collider* body = nullptr;
  for (Collider* c : bystander->GetComponentsInChildren<Collider>())
    if (!body || c->bounds().size().y > body->bounds().size().y) body = c;
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(sniper::AimAt(body->bounds().center, [] { Frames(1); }), "");
  kit::TouchDriver::Press("Fire1");
  Frames(3);
  kit::TouchDriver::Release("Fire1");
  Frames(60 * 5);
  game::GameStat* stat = game::GameStat::_instance.get();
  ASSERT_TRUE(stat && stat->FailPanel && stat->FailPanel->activeInHierarchy());
  Text* reason = stat->FailReason.get();
  ASSERT_NE(reason, nullptr);
  ASSERT_EQ(reason->text, "You Killed an innocent.");
  const Picture shown = Shot();
  const Box b = BoxOf(reason->gameObject());
  reason->set_enabled(false);
  const Picture blank = Shot();
  // The reason's letters stand out from the panel behind them.
  EXPECT_GT(shown.Differing(blank, b.x0, b.y0, b.x1, b.y1, 80), 200);
  EXPECT_EQ(shown.Differing(blank, 0, 0, kW, b.y0), 0);
}

TEST_F(Screens, ANightMissionIsDarkerThanADayMission) {
  // The sky above the city, clear of the HUD's panels.
  OpenLevel(0);
  const float day = Shot().MeanLuma(300, 170, 600, 320);
  ResetAll();
  SetUp();
  OpenLevel(13);
  const float night = Shot().MeanLuma(300, 170, 600, 320);
  EXPECT_LT(night, day * 0.6f) << "day " << day << ", night " << night;
}

TEST_F(Screens, TheBriefingIsDrawnWithoutItsMarkup) {
  OpenLevel(4);
  GameObject* box = GameObject::Find("Briefing/BriefingBox");
  ASSERT_TRUE(box && box->activeInHierarchy());
  auto* typewriter = box->GetComponent<game::AnimatedText3>();
  Text* text = GameObject::Find("Briefing/BriefingBox/BriefingText")->GetComponent<Text>();
  ASSERT_TRUE(typewriter && text);
  const std::string* full = typewriter->Briefing();
  ASSERT_TRUE(full && full->find('<') != std::string::npos) << "the briefing has markup";
  typewriter->set_enabled(false);
  text->text = *full;
  const Picture marked = Shot();
  // The same briefing without its colour tags (bold stays), and the whole markup as plain text.
  std::string uncoloured = *full;
  for (const std::string tag : {"<color=orange>", "</color>"})
    for (size_t at; (at = uncoloured.find(tag)) != std::string::npos;) uncoloured.erase(at, tag.size());
  text->text = uncoloured;
  const Picture noColour = Shot();
  text->text = *full;
  text->supportRichText = false;
  const Picture literal = Shot();
  text->text = "";
  const Picture empty = Shot();
  const Box b = BoxOf(text->gameObject());
  auto inked = [&](const Picture& p, int x, int y) {
    const uint8_t *a = p.at(x, y), *e = empty.at(x, y);
    return std::abs(a[0] - e[0]) + std::abs(a[1] - e[1]) + std::abs(a[2] - e[2]) > 90;
  };
  int markedInk = 0, literalInk = 0, differ = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      const bool m = inked(marked, x, y);
      markedInk += m;
      literalInk += inked(literal, x, y);
      differ += m != inked(noColour, x, y);
    }
  ASSERT_GT(markedInk, 500) << "the briefing draws letters";
  // Colour changes no letter's place: the tags take no room.
  // (Anti-aliased edges of orange and grey letters classify a little differently.)
  EXPECT_LT(differ, markedInk / 10) << differ << " of " << markedInk;
  // Drawn as text, the tags would add their own letters.
  EXPECT_LT(markedInk, literalInk * 0.9) << markedInk << " vs " << literalInk;
}

// The pictures of a shot_ scenario, taken in a folder of its own; the scene stays as the
// scenario left it.
class ScenarioShots : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    SetLogEcho(false);
    sniper::SetUpGame();
    dir = std::filesystem::temp_directory_path() / ("sniper_shots_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    home = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    std::filesystem::current_path(home);
    std::filesystem::remove_all(dir);
    ResetAll();
    SetLogEcho(true);
  }
  void Run(const char* scenario) {
    sniper::RunOptions o;
    o.file = std::filesystem::path(SNIPER_TEST_FIXTURES).parent_path() / "scenarios" / scenario;
    std::ostringstream out;
    ASSERT_EQ(sniper::RunScenario(o, out), 0) << out.str();
  }
  static Picture Shot(const char* file) {
    Picture p = Picture::Load(file);
    EXPECT_FALSE(p.px.empty()) << file;
    return p;
  }
  static Box BoxAt(const char* path) {
    GameObject* g = GameObject::Find(path);
    EXPECT_NE(g, nullptr) << path;
    return g ? BoxOf(g) : Box{0, 0, 1, 1};
  }
  static float Mean(const Picture& p, const Box& b, int channel) {
    double sum = 0;
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x) sum += p.at(x, y)[channel];
    return float(sum / double((b.x1 - b.x0) * (b.y1 - b.y0)));
  }
  std::filesystem::path dir, home;
};

TEST_F(ScenarioShots, TheFireButtonShowsThroughTheScope) {
  Run("shot_scope.scn");
  const Picture shot = Shot("shot_scope.png");
  ASSERT_FALSE(shot.px.empty());
  // The scope's black around the lens, and the red fire button with its white label on it.
  EXPECT_LT(shot.MeanLuma(205, 360, 280, 560), 12.0f);
  const Box fire = BoxAt("CFCanvas/FireButton");
  const Box core{fire.x0 + 40, fire.y0 + 40, fire.x1 - 40, fire.y1 - 40};
  EXPECT_GT(Mean(shot, core, 0), 90.0f);
  EXPECT_GT(Mean(shot, core, 0), 1.6f * Mean(shot, core, 1));
  const Box label = BoxAt("CFCanvas/FireButton/Label");
  int white = 0;
  for (int y = label.y0; y < label.y1; ++y)
    for (int x = label.x0; x < label.x1; ++x) white += *std::min_element(shot.at(x, y), shot.at(x, y) + 3) > 170;
  EXPECT_GT(white, 150) << "the FIRE label";
}

TEST_F(ScenarioShots, TheResultPanelsCoinBoxShowsTheRealBalance) {
  Run("shot_result.scn");
  const Picture paid = Shot("shot_result.png"), more = Shot("shot_result_more.png");
  ASSERT_FALSE(paid.px.empty() || more.px.empty());
  const Box coins = BoxAt("CanvasOfPanel/CoinsText");
  // Bright letters: the count is drawn at full strength, and only once.
  auto rightmostInk = [&](const Picture& p) {
    int right = -1;
    for (int y = coins.y0; y < coins.y1; ++y)
      for (int x = coins.x0; x < coins.x1; ++x)
        if (Picture::Luma(p.at(x, y)) > 150) right = std::max(right, x);
    return right;
  };
  const int paidRight = rightmostInk(paid), moreRight = rightmostInk(more);
  ASSERT_GT(paidRight, coins.x0) << "no count in the coin box";
  // "COINS :: 800" then "COINS :: 123456": three more digits of the same size, at full strength.
  EXPECT_GT(moreRight - paidRight, 40) << paidRight << " -> " << moreRight;
  EXPECT_GT(paid.Differing(more, coins.x0, coins.y0, coins.x1, coins.y1, 120), 150);
  // Nothing else on the panel's top bar changed with the balance.
  EXPECT_EQ(paid.Differing(more, coins.x1, 0, 640, coins.y1), 0);
}

TEST_F(ScenarioShots, ThePauseMenuStandsClearOfEverythingElse) {
  Run("shot_pause.scn");
  const Picture shot = Shot("shot_pause.png");
  ASSERT_FALSE(shot.px.empty());
  const Box frame = BoxAt("CanvasOfPanel/PausePanel/Frame");
  const Box title = BoxAt("CanvasOfPanel/PausePanel/Title");
  const Box resume = BoxAt("CanvasOfPanel/PausePanel/Resume");
  const Box home = BoxAt("CanvasOfPanel/PausePanel/Home");
  // Between and beside the title and the buttons the frame is its own plain colour: nothing of
  // the briefing, the target line or the HUD is drawn over it.
  const uint8_t* plain = shot.at(frame.x0 + 30, (title.y1 + resume.y0) / 2);
  auto plainIn = [&](const Box& b) {
    int off = 0;
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x) {
        const uint8_t* q = shot.at(x, y);
        off += std::abs(q[0] - plain[0]) > 10 || std::abs(q[1] - plain[1]) > 10 || std::abs(q[2] - plain[2]) > 10;
      }
    return off;
  };
  // (The frame's rounded corners and soft edges are left out.)
  EXPECT_EQ(plainIn({frame.x0 + 24, title.y1, frame.x1 - 24, resume.y0 - 2}), 0) << "under the title";
  EXPECT_EQ(plainIn({resume.x0, home.y1 + 2, resume.x1, frame.y1 - 16}), 0) << "under the buttons";
  EXPECT_EQ(plainIn({frame.x0 + 30, title.y1, resume.x0 - 4, home.y1}), 0) << "left of the buttons";
  EXPECT_EQ(plainIn({resume.x1 + 4, title.y1, frame.x1 - 30, home.y1}), 0) << "right of the buttons";
  // The title's letters are white on the frame, with nothing coloured mixed in.
  int white = 0, coloured = 0;
  for (int y = title.y0; y < title.y1; ++y)
    for (int x = title.x0; x < title.x1; ++x) {
      const uint8_t* q = shot.at(x, y);
      const int lo = std::min({q[0], q[1], q[2]}), hi = std::max({q[0], q[1], q[2]});
      white += lo > 200;
      coloured += hi - lo > 60;
    }
  EXPECT_GT(white, 400);
  EXPECT_EQ(coloured, 0);
}

}  // namespace
