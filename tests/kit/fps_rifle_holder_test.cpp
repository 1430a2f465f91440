// The rifle holder: which rifle it takes up at start and where its commands go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core_fixture.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "kit/fps/rifle_holder.h"

using namespace engine;
using coretest::Frames;
using coretest::Journal;

namespace {

// Builds a player rig with three rifles that write each command they get to the shared journal as
// "Rifle1.Shoot", then compares the whole journal, so order, extra calls and missing calls are all
// checked. The saved "gun" number has to be written before the first frame, because the holder
// picks its rifle when it starts. SendEveryCommand then drives the holder and the journal tells
// which rifle answered. The rig pointers live in the fixture, so a test that builds a second rig
// must empty the rifle list first.
class RecordingRifle : public kit::Rifle {
 public:
  void Note(const std::string& what) { Journal().push_back(name() + "." + what); }
  void Shoot() override { Note("Shoot"); }
  void Zoom() override { Note("Zoom"); }
  void ZoomToggle() override { Note("ZoomToggle"); }
  void Reload() override { Note("Reload"); }
  // The cast to int keeps the entry short: -1.0 is written as "-1" and not "-1.000000".
  void ZoomDelta(float plus) override { Note("ZoomDelta(" + std::to_string(int(plus)) + ")"); }
  void OffsetAdjust(Vec2 adj) override {
    Note("OffsetAdjust(" + std::to_string(int(adj.x)) + "," + std::to_string(int(adj.y)) + ")");
  }
  // Writes the entry first and then runs the real switch, so the activeSelf checks see its effect.
  void SetActive(bool on) override {
    Note(on ? "SetActive(true)" : "SetActive(false)");
    kit::Rifle::SetActive(on);
  }
};

class RifleHolderTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    PlayerPrefs::OpenInMemory();
  }
  void TearDown() override {
    PlayerPrefs::OpenInMemory();
    CoreTest::TearDown();
  }
  // A player rig: holder with a camera child and three rifles below it, in order.
  kit::RifleHolder* MakeRig() {
    GameObject* rig = GameObject::Create("Player");
    holder = rig->AddComponent<kit::RifleHolder>();
    GameObject* cam = GameObject::Create("FPSCamera");
    cam->transform()->SetParent(rig->transform());
    camera = cam->AddComponent<Camera>();
    for (const char* n : {"Rifle0", "Rifle1", "Rifle2"}) {
      GameObject* g = GameObject::Create(n);
      g->transform()->SetParent(cam->transform());
      // Appended in creation order, so rifles[1] is the one that gun number 1 selects.
      rifles.push_back(g->AddComponent<RecordingRifle>());
    }
    return holder;
  }
  void SendEveryCommand() {
    holder->Shoot();
    holder->Zoom();
    holder->ZoomToggle();
    holder->Reload();
    // The rifle receives this one as ZoomDelta, so the journal shows a different name from the
    // holder's.
    holder->ZoomAdjust(-1);
    holder->OffsetAdjust(Vec2(0, 1));
  }
  kit::RifleHolder* holder = nullptr;
  Camera* camera = nullptr;
  std::vector<RecordingRifle*> rifles;
};

TEST_F(RifleHolderTest, StartPutsEveryRifleAwayThenTakesUpTheSavedOne) {
  PlayerPrefs::SetInt("gun", 1);
  MakeRig();
  holder->ZoomToggle();  // before start there is no current rifle
  Frames(1);
  // The early ZoomToggle left no entry, and the saved rifle is put away with the others before it
  // is taken up.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Rifle0.SetActive(false)", "Rifle1.SetActive(false)",
                                                 "Rifle2.SetActive(false)", "Rifle1.SetActive(true)"}));
  for (RecordingRifle* r : rifles) EXPECT_EQ(r->NormalCamera.get(), camera);
  EXPECT_EQ(holder->current(), rifles[1]);
  EXPECT_FALSE(rifles[0]->gameObject()->activeSelf());
  EXPECT_TRUE(rifles[1]->gameObject()->activeSelf());
  EXPECT_FALSE(rifles[2]->gameObject()->activeSelf());

  Journal().clear();
  SendEveryCommand();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Rifle1.Shoot", "Rifle1.Zoom", "Rifle1.ZoomToggle",
                                                 "Rifle1.Reload", "Rifle1.ZoomDelta(-1)",
                                                 "Rifle1.OffsetAdjust(0,1)"}));

  Journal().clear();
  holder->SwitchGun();
  // Going from gun 1 to gun 2 touches just those two; Rifle0 gets no call.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Rifle1.SetActive(false)", "Rifle2.SetActive(true)"}));
  EXPECT_EQ(holder->current(), rifles[2]);
}

TEST_F(RifleHolderTest, WithoutARifleCommandsDoNothing) {
  struct Case {
    const char* what;
    int gun;
  };
  // Valid numbers are 0 to 2, so 3 is one past the end and -1 one before the start.
  for (Case c : {Case{"gun past the list", 3}, Case{"negative gun", -1}}) {
    SCOPED_TRACE(c.what);
    ResetAll();
    Journal().clear();
    // The old pointers belong to objects that ResetAll has just removed.
    rifles.clear();
    PlayerPrefs::SetInt("gun", c.gun);
    MakeRig();
    Frames(1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Rifle0.SetActive(false)", "Rifle1.SetActive(false)",
                                                   "Rifle2.SetActive(false)"}));
    EXPECT_EQ(holder->current(), nullptr);
    Journal().clear();
    SendEveryCommand();
    EXPECT_TRUE(Journal().empty());
  }

  // The chosen rifle destroyed: nothing to forward to.
  ResetAll();
  Journal().clear();
  rifles.clear();
  PlayerPrefs::SetInt("gun", 0);
  MakeRig();
  Frames(1);
  Destroy(rifles[0]->gameObject());
  Frames(1);
  // Drops the entries from starting up, so what is left can come from the commands alone.
  Journal().clear();
  SendEveryCommand();
  EXPECT_TRUE(Journal().empty());

  // A holder that owns no rifle at all.
  ResetAll();
  auto* empty = GameObject::Create("Empty")->AddComponent<kit::RifleHolder>();
  Frames(1);
  // There is no rifle to forward to or switch to; both calls must simply return.
  empty->Shoot();
  empty->SwitchGun();
  EXPECT_EQ(empty->current(), nullptr);
}

}  // namespace
