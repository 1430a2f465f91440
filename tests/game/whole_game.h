#pragma once
// A test of the game as it ships: set up as at launch, with an in-memory saved store whose
// tutorial is done and the log kept quiet; everything is reset afterwards.
#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/prefs.h"

namespace gametest {

class WholeGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAll();
    engine::SetLogEcho(false);
    sniper::SetUpGame();
    engine::PlayerPrefs::OpenInMemory();
    engine::PlayerPrefs::SetInt("Tutorial", 1);
  }
  void TearDown() override {
    engine::ResetAll();
    engine::PlayerPrefs::Close();
    engine::SetLogEcho(true);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Frame(1.0 / 60.0);
  }
};

}  // namespace gametest
