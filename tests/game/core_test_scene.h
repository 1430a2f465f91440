/*
 * Lets tests run mission code without loading a scene. The fixture gives each test an in-memory
 * preference store, its helpers create named objects and wire them into a GameStat, and tests then
 * step frames and read panels, texts or the log. Fields have to be filled in before the first
 * frame is stepped, because Start reads them there.
 */
#pragma once
// The gameplay scene's mission pieces built in code: "GameManager" with GameStat and its HUD
// objects, and time stepping for the delayed result steps.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core_fixture.h"
#include "engine/platform/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/core/game_stat.h"
#include "game/base/prefs_keys.h"
#include "game/weapon/gun.h"

namespace coretest {

class MissionTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    engine::PlayerPrefs::OpenInMemory();
  }
  // Takes the scene down before closing the preferences, so objects that are still alive have an
  // open store until they go.
  void TearDown() override {
    CoreTest::TearDown();
    engine::PlayerPrefs::Close();
  }

  // Pass false to add components and set their fields before they wake; they wake when the object
  // is activated.
  static engine::GameObject* Obj(const std::string& name, bool active = true) {
    engine::GameObject* g = engine::GameObject::Create(name);
    g->SetActive(active);
    return g;
  }
  static engine::Text* TextObj(const std::string& name, const std::string& text = "") {
    auto* t = Obj(name)->AddComponent<engine::Text>();
    t->text = text;
    return t;
  }

  // "GameManager" with a GameStat whose panels start hidden and whose HUD starts shown. Start
  // runs on the first frame.
  game::GameStat* MakeGameStat(engine::GameObject* gm = nullptr) {
    // A caller may pass its own object, which lets the tally and GameStat share one "GameManager".
    if (!gm) gm = Obj("GameManager");
    auto* s = gm->AddComponent<game::GameStat>();
    s->PausePanel = Obj("PausePanel", false);
    s->PausePanelforOpenAd = Obj("PausePanelforOpenAd", false);
    s->CompletePanel = Obj("CompletePanel", false);
    s->FailPanel = Obj("FailPanel", false);
    s->ShopPanel = Obj("ShopPanel", false);
    s->RateUsPanel = Obj("RateUsPanel", false);
    s->topbarImage = Obj("topbarImage");
    s->TopBar = Obj("TopBar", false);
    panelCanvas = Obj("CanvasOfPanel")->AddComponent<engine::Canvas>();
    s->CanvasOfPanel = panelCanvas->gameObject();
    touchCanvas = Obj("CFCanvas")->AddComponent<engine::Canvas>();
    s->CFCanvas = touchCanvas->gameObject();
    s->FailReason = TextObj("FailReason", "scene reason");
    s->CompleteText = TextObj("CompleteText", "scene headline");
    s->GunView = Obj("GunView");
    s->Scope = Obj("Scope");
    s->StealthButton = Obj("StealthButton");
    return s;
  }

  // Counts 60 frames to a second. Adding 0.5 rounds to the nearest frame, so a product just under
  // 246 still gives 246 frames instead of being cut to 245.
  static void RunFor(double seconds) {
    const int frames = int(seconds * 60 + 0.5);
    Frames(frames);
  }

  // Counts lines that contain the text anywhere, each line once, so a short text also matches
  // longer messages.
  static int LogCount(const std::string& line) {
    int n = 0;
    for (const std::string& l : engine::LogLines()) n += l.find(line) != std::string::npos;
    return n;
  }

  engine::Canvas* panelCanvas = nullptr;
  engine::Canvas* touchCanvas = nullptr;
};

}  // namespace coretest
