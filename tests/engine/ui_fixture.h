#pragma once
// Shared pieces of the UI tests: a clean world per test with the game's content folder (fonts),
// and small builders for canvases and UI objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/data/content.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace uitest {

inline std::filesystem::path Fixtures() { return std::filesystem::path(SNIPER_TEST_FIXTURES) / "ui"; }
inline std::filesystem::path GameContent() {
  return std::filesystem::path(SNIPER_TEST_FIXTURES).parent_path().parent_path() / "content";
}

class UITest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetLogEcho(false);
    saved_ = engine::Content::Root();
    engine::ResetAll();
    engine::Content::SetRoot(GameContent());
  }
  void TearDown() override {
    engine::ResetAll();
    engine::Content::SetRoot(saved_);
  }
  static void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine::Frame(1.0 / 60);
  }

 private:
  std::filesystem::path saved_;
};

// A top-level canvas scaled from a 1280x720 layout.
inline engine::Canvas* MakeCanvas(const std::string& name, int order = 0) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->AddComponent<engine::RectTransform>();
  auto* c = go->AddComponent<engine::Canvas>();
  c->sortingOrder = order;
  go->AddComponent<engine::CanvasScaler>();
  return c;
}

// A child rectangle of `parent`: centre anchors, the given canvas-unit centre and size.
inline engine::RectTransform* MakeRect(engine::GameObject* parent, const std::string& name, engine::Vec2 pos,
                                       engine::Vec2 size) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->sizeDelta = size;
  rt->set_anchoredPosition(pos);
  return rt;
}

template <class T>
T* MakeWith(engine::GameObject* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size) {
  return MakeRect(parent, name, pos, size)->gameObject()->template AddComponent<T>();
}

inline std::string LogText() {
  std::string s;
  for (const std::string& l : engine::LogLines()) s += l + "\n";
  return s;
}

}  // namespace uitest
