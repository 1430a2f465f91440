// UI benchmarks: pointer events over a full menu, rich-text parsing and text measuring.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/content.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace {

using engine::Vec2;

// A stopwatch for one benchmark loop. It runs from construction, so it has to be created right
// before the loop, after all set-up, and read right after it, because whatever happens in between
// is counted.
class UiClock {
 public:
  UiClock() : start_(std::chrono::steady_clock::now()) {}
  benchmark::Counter MicrosPerIteration() const {
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start_).count();
    // Holds the total time; the library divides it by the number of iterations when it reports the
    // counter.
    return benchmark::Counter(us, benchmark::Counter::kAvgIterations);
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

// Creates an object with a RectTransform under parent, or at the root when parent is null. Anchors
// and pivot keep their defaults, and callers that need others set them afterwards.
engine::RectTransform* Rect(engine::GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
  engine::GameObject* go = engine::GameObject::Create(name);
  if (parent) go->transform()->SetParent(parent->transform(), false);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->sizeDelta = size;
  rt->set_anchoredPosition(pos);
  return rt;
}

const char* kBriefing =
    "City has been occupied by the <color=orange> <b> gangsters </b> </color> and they are harassing the women. "
    "Set the women free by killing the <color=orange>  <b> gangsters </b> </color>.";

// Goal: a frame with a finger dragging over a menu of ~300 graphics (a scrolling list of 37
// level buttons under three full panels) in at most 100 us.
constexpr double kDragGoalUs = 100;

void BM_DragOverMenu(benchmark::State& state) {
  engine::SetLogEcho(false);
  engine::ResetAll();
  engine::SceneManager::CreateScene("Bench");
  engine::GameObject* canvas = Rect(nullptr, "Canvas", {0, 0}, {0, 0})->gameObject();
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::CanvasScaler>();
  for (int p = 0; p < 3; ++p) {
    engine::GameObject* panel = Rect(canvas, "Panel" + std::to_string(p), {0, 0}, {1280, 720})->gameObject();
    // Only the even images of the first two panels take the pointer, 50 of the 150; the others
    // have raycastTarget off.
    for (int i = 0; i < 50; ++i)
      Rect(panel, "Deco" + std::to_string(i), {float(i * 20 - 500), float(p * 100 - 300)}, {16, 16})
          ->gameObject()
          ->AddComponent<engine::Image>()
          ->raycastTarget = i % 2 == 0 && p < 2;
  }
  engine::GameObject* view = Rect(canvas, "LevelSelection", {0, 0}, {600, 500})->gameObject();
  view->AddComponent<engine::Image>();
  view->AddComponent<engine::Mask>();
  auto* sr = view->AddComponent<engine::ScrollRect>();
  engine::RectTransform* content = Rect(view, "Content", {0, 0}, {0, 37 * 60.0f});
  // Stretched along the view's top edge with the pivot at its own top, so the list rests at y = 0
  // and y grows as it scrolls up.
  content->anchorMin = {0, 1};
  content->anchorMax = {1, 1};
  content->pivot = {0.5f, 1};
  sr->content = engine::Ref<engine::RectTransform>(content);
  sr->horizontal = false;
  for (int i = 0; i < 37; ++i) {
    // Rows are 60 apart and 50 high. The last one is centred at -2190 and ends at -2215, inside
    // the content's height of 2220.
    engine::RectTransform* b = Rect(content->gameObject(), "Level" + std::to_string(i), {0, -30 - 60.0f * i}, {500, 50});
    b->anchorMin = b->anchorMax = {0.5f, 1};
    b->gameObject()->AddComponent<engine::Image>();
    b->gameObject()->AddComponent<engine::Button>();
    auto* label = Rect(b->gameObject(), "Text", {0, 0}, {500, 50})->gameObject()->AddComponent<engine::Text>();
    label->text = "LEVEL " + std::to_string(i + 1);
    // With the label out of the way, a press on a row goes to the button's own image.
    label->raycastTarget = false;
  }
  // A frame for the new menu before the first touch arrives.
  engine::Frame(1.0 / 60);

  Vec2 at(640, 200);
  engine::Input::InjectTouch(1, engine::TouchPhase::Began, at);
  // The press gets a frame of its own, so the moves that follow are a drag from y = 200.
  engine::Frame(1.0 / 60);
  float dir = 1;
  UiClock clock;
  for (auto _ : state) {
    at.y += dir * 4;
    // The finger goes up and down between 156 and 564, turning one move after it passes a limit.
    // The list is thus pulled at most 364, well short of the 1720 it could scroll, and its lower
    // end never comes into play.
    if (at.y > 560 || at.y < 160) dir = -dir;
    engine::Input::InjectTouch(1, engine::TouchPhase::Moved, at);
    engine::Frame(1.0 / 60);
  }
  // Read before the finger lifts, so that the closing frame is not counted.
  benchmark::Counter us = clock.MicrosPerIteration();
  // Also taken while the finger is down. With the finger at 300 the list should be at 100; at 160
  // it should be at 0. Runs of fewer than 10 iterations skip that check.
  float moved = content->anchoredPosition().y;
  engine::Input::InjectTouch(1, engine::TouchPhase::Ended, at);
  engine::Frame(1.0 / 60);
  // The list follows the finger from where it went down, never above its top.
  if (state.iterations() >= 10 && std::abs(moved - std::max(0.0f, at.y - 200)) > 0.5f) {
    state.SkipWithError("the list did not follow the finger");
    return;
  }
  state.counters["goal_us"] = kDragGoalUs;
  state.counters["frame_us"] = us;
}
BENCHMARK(BM_DragOverMenu)->Unit(benchmark::kMicrosecond);

// Goal: a briefing's runs in at most 5 us.
constexpr double kParseGoalUs = 5;

void BM_RichTextRuns(benchmark::State& state) {
  engine::TextStyle base;
  size_t runs = 0;
  UiClock clock;
  for (auto _ : state) {
    auto r = engine::ParseRichText(kBriefing, base);
    runs = r.size();
    benchmark::DoNotOptimize(r.data());
  }
  // Each tag starts a new run, and the spaces between tags are runs too. Each highlighted name
  // gives three (space, bold word, space), and with the text before, between and after them that
  // makes 3 + 3 + 3 = 9.
  if (runs != 9) state.SkipWithError("wrong runs");
  state.counters["goal_us"] = kParseGoalUs;
  state.counters["iter_us"] = clock.MicrosPerIteration();
}
BENCHMARK(BM_RichTextRuns);

// Goal: measuring a briefing (both faces) in at most 20 us.
constexpr double kMeasureGoalUs = 20;

void BM_TextPreferredWidth(benchmark::State& state) {
  engine::SetLogEcho(false);
  engine::ResetAll();
  engine::SceneManager::CreateScene("Bench");
  engine::Text* t = engine::GameObject::Create("T")->AddComponent<engine::Text>();
  t->text = kBriefing;
  t->fontSize = 24;
  // Measured once before the clock starts, so that font loading is not in the result. A width of
  // zero means there was nothing to measure with.
  float w = t->preferredWidth();  // loads the fonts
  if (w <= 0) {
    state.SkipWithError("no font (run from the source tree or set SNIPER_CONTENT_DIR)");
    return;
  }
  UiClock clock;
  for (auto _ : state) benchmark::DoNotOptimize(w = t->preferredWidth());
  state.counters["goal_us"] = kMeasureGoalUs;
  state.counters["iter_us"] = clock.MicrosPerIteration();
}
BENCHMARK(BM_TextPreferredWidth);

}  // namespace
