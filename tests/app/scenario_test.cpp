// The scenario runner: parsing and its errors, paths, checks, calls and exit codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/scenario.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/content.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "kit/ads/simulation.h"
#include "kit/fps/fps_controller.h"
#include "kit/touch/touch_input.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;
using namespace sniper;

// A component for scenarios to read and call. Scene data fills its fields: the Probe scene starts
// `count` at 3, not at the 0 given here. The operations leave their mark in a field, the log or
// the panel, where a later `expect` can see it.
class ScnProbe : public Behaviour {
 public:
  int count = 0;
  std::string label;
  Ref<GameObject> target;
  Ref<GameObject> panel;
  std::vector<int> list;
  // Static, so it belongs to no single probe and is not set back by loading a scene; a path reads
  // it through the class, as in "@ScnProbe.Var1".
  static inline int Var1 = 0;
  static inline Ref<ScnProbe> instance;

  // With several probes in a scene, the last one to wake takes `instance`.
  void Awake() override { instance = this; }
  void Bump() { ++count; }
  void Add(int n) { count += n; }
  void Say(std::string s) { Log("probe says " + s); }
  // The scene must have set `panel` on the probe this is called on.
  void ShowPanel() { panel->SetActive(true); }
  // Bump is named by a string, so renaming the method means changing this text too. The delay is
  // long enough for a scenario to check both sides of it: unchanged after 0.5 s, one higher soon
  // after 1 s.
  void Later() { Invoke("Bump", 1.0f); }
  void SetVar(int v) { Var1 = v; }

  // The names given here are the ones paths and calls use. An operation's parameter type also
  // decides what the parser accepts: Add takes an int, so 2.5 and 3e9 are refused, and Say takes a
  // string, so a bare 3 is refused.
  static void Describe(TypeBuilder<ScnProbe>& t) {
    t.field("count", &ScnProbe::count)
        .field("label", &ScnProbe::label)
        .field("target", &ScnProbe::target)
        .field("panel", &ScnProbe::panel)
        .field("list", &ScnProbe::list)
        .static_field("Var1", &ScnProbe::Var1)
        .static_field("instance", &ScnProbe::instance)
        .op("Bump", &ScnProbe::Bump)
        .op("Add", &ScnProbe::Add)
        .op("Say", &ScnProbe::Say)
        .op("ShowPanel", &ScnProbe::ShowPanel)
        .op("Later", &ScnProbe::Later)
        .op("SetVar", &ScnProbe::SetVar);
  }
};
ENGINE_REGISTER(ScnProbe, Behaviour);

// Look input to the first-person controller, as the game's input script passes it on.
class ScnLook : public Behaviour {
 public:
  // The axes are assigned each frame rather than added up, so a look lasts only as long as its
  // input does.
  void Update() override {
    // An object without the controller is left alone.
    if (auto* fps = gameObject()->GetComponent<kit::FPSController>())
      fps->input.look = Vec2(kit::TouchInput::GetAxis("Mouse X"), kit::TouchInput::GetAxis("Mouse Y"));
  }
};
ENGINE_REGISTER(ScnLook, Behaviour);

const fs::path kFixtures = fs::path(SNIPER_TEST_FIXTURES) / "app";

// Gives an empty folder of its own to each name and process. The process id keeps test programs
// running side by side apart, and the caller removes the folder when done.
fs::path TempDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("sniper-scn-" + name + "-" + std::to_string(::getpid()));
  // An earlier process may have had the same id and stopped before cleaning up, so leftovers go
  // first.
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// Runs scenarios inside the test process against the fixture scenes, with engine state reset
// around each test. Runs within one test share that state unless the test resets it.
class ScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    SetLogEcho(false);
    // Scene names are checked against this list while a scenario is parsed, so even tests that
    // only parse need it. Tests that call ResetAll halfway do not load it again.
    SceneManager::LoadBuildList(kFixtures / "build.json");
    dir_ = TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    ResetAll();
    // The echo setting is global to the process, so it is turned back on for the tests that
    // follow.
    SetLogEcho(true);
    fs::remove_all(dir_);
  }

  // Runs a scenario in this process; returns the exit code, keeps the transcript.
  int Run(const std::string& text) {
    fs::path f = dir_ / "t.scn";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // runner opens the file.
    std::ofstream(f) << text;
    RunOptions o;
    o.file = f;
    std::ostringstream out;
    // No reset comes before this: the loaded scene and held buttons carry over from the previous
    // Run, and some tests rely on it. The preferences do not, as no save folder is given.
    int code = RunScenario(o, out);
    // Replaces the previous run's transcript, so check one before starting the next.
    transcript_ = out.str();
    return code;
  }

  fs::path dir_;
  std::string transcript_;
};

TEST(ScenarioParse, TokensAndComments) {
  // In this raw string the text x\\y holds two backslashes, which the tokenizer must turn into
  // one. The first # is inside quotes and stays; the second starts a comment and adds no token.
  auto t = Tokenize(R"(expect text "A \"quoted\" # not a comment" == "x\\y"  # a comment)");
  ASSERT_EQ(t.size(), 5u);
  EXPECT_EQ(t[2].text, "A \"quoted\" # not a comment");
  // The parser needs this flag to tell "b" from b: a text comparison with the bare word is an
  // error.
  EXPECT_TRUE(t[2].quoted);
  EXPECT_EQ(t[4].text, "x\\y");
  EXPECT_FALSE(t[3].quoted);
}

TEST_F(ScenarioTest, ParseErrorsNameTheLineAndReason) {
  struct Case {
    const char* line;
    // Otherwise a part of the expected message, not the whole of it.
    const char* error;  // empty: parses
  };
  // `level` counts from 0 to 36 but LevelAnimate takes 1 to 37, so 37 is refused by one and
  // accepted by the other. The frame limit matches the limit in seconds: 3600 s at 60 frames a
  // second is 216000. A call on a plain object path names no class, so its operation is only
  // looked for among all classes; whether the object exists is not asked until the run.
  const Case cases[] = {
      {"wait 1.5", ""},
      {"until active \"GameManager\" within 5", ""},
      {"expect field \"@ScnProbe.Var1\" >= 2", ""},
      {"expect text \"A\" contains \"b\"", ""},
      {"expect text \"A\" == b", "quoted text"},
      {"expect value \"A\" contains 1", "bad comparison"},
      {"memory 0", "memory MB"},
      {"ads maybe", "ads fill|nofill"},
      {"drag 10", "drag DX DY"},
      {"set \"A\" high", "set PATH NUMBER"},
      {"type \"A\" Ann", "type PATH"},
      {"call \"GameManager:ScnProbe\" Add 3", ""},
      {"pref string UserName \"Guest\"", ""},
      {"jump 3", "unknown command \"jump\""},
      {"wait -1", "wait SECONDS"},
      {"wait soon", "wait SECONDS"},
      {"frames 1.5", "frames N"},
      {"pref int coins lots", "whole number"},
      {"pref int coins 99999999999", "32-bit"},
      {"pref bool coins 1", "int, float or string"},
      {"pref string UserName Guest", "quoted text"},
      {"expect active \"tag:\"", "bad path"},
      {"expect field \"GameManager:\" == 1", "class name must follow"},
      {"expect field \"@Gun..x\" == 1", "field name must follow"},
      {"expect field \"A:B\" ~ 1", "bad comparison"},
      {"expect pref int coins contains 1", "bad comparison"},
      {"expect count \"GameManager\" == 1", "tag: path"},
      {"expect scene \"Nowhere\"", "no scene \"Nowhere\""},
      {"scene \"Nowhere\"", "no scene \"Nowhere\""},
      {"until active \"A\" within never", "seconds after \"within\""},
      {"expect wobbly \"A\"", "unknown check"},
      {"level -1", "level N"},
      {"level 0 1", "level N"},
      {"aim", "aim PATH"},
      {"aim \"tag:\"", "bad path"},
      {"expect \"open", "not closed"},
      {"call \"A\" \"Op\"", "a name, not a text"},
      // Every number within its range, checked as the file is read: durations at most an hour of
      // game time, level numbers 0 to 36, the game's ints and floats, an operation's own range.
      {"wait 3600", ""},
      {"frames 216000", ""},
      {"until active \"A\" within 3600", ""},
      {"level 36", ""},
      {"pref int coins -2147483648", ""},
      {"call \"type:MyLevelSelection\" LevelAnimate 37", ""},
      {"call \"GameManager\" Add 2147483647", ""},
      {"frames 3000000000", "frames N, N a whole number from 0 to 216000"},
      {"frames 216001", "frames N"},
      {"wait 1e10", "wait SECONDS, SECONDS a number from 0 to 3600 (an hour of game time)"},
      {"wait 1e300", "wait SECONDS"},
      {"wait 1.6e17", "wait SECONDS"},
      {"wait 3600.5", "wait SECONDS"},
      {"wait nan", "wait SECONDS"},
      {"wait inf", "wait SECONDS"},
      {"wait -inf", "wait SECONDS"},
      {"until active \"A\" within 1e10", "at most 3600"},
      {"until active \"A\" within 1e300", "at most 3600"},
      {"until active \"A\" within nan", "at most 3600"},
      {"until active \"A\" within 0", "more than 0"},
      {"level 2147483647", "level N, N a level number from 0 to 36 (the mission the player sees as N + 1)"},
      {"level 37", "level N"},
      {"level 1.5", "level N"},
      {"pref int coins 3e9", "32-bit"},
      {"pref int coins 2147483648", "32-bit"},
      {"pref float volume 1e39", "from -3.4e38 to 3.4e38"},
      {"pref float volume nan", "pref float KEY X"},
      {"memory 2147483648", "memory MB"},
      {"drag 1e30 0", "drag DX DY"},
      {"drag 0 nan", "drag DX DY"},
      {"set \"A\" 1e30", "set PATH NUMBER"},
      {"expect value \"A\" == 1e39", "from -3.4e38 to 3.4e38"},
      {"expect field \"A:B.c\" == -1e300", "from -3.4e38 to 3.4e38"},
      {"expect timescale == inf", "from -3.4e38 to 3.4e38"},
      {"expect pref int coins == 3000000000", "32-bit"},
      {"expect count \"tag:Criminal\" > 1e10", "32-bit"},
      {"call \"type:MyLevelSelection\" LevelAnimate -2147483648", "LevelAnimate: it takes a whole number from 1 to 37"},
      {"call \"type:MyLevelSelection\" LevelAnimate 3e9", "from 1 to 37, not 3e9"},
      {"call \"type:MyLevelSelection\" LevelAnimate 1e30", "from 1 to 37, not 1e30"},
      {"call \"type:MyLevelSelection\" set_level_number 0", "from 1 to 37"},
      {"call \"GameManager:ScnProbe\" Add 3e9", "bad value for Add: it takes a whole number from -2147483648 to 2147483647"},
      {"call \"GameManager:ScnProbe\" Add 2.5", "bad value for Add"},
      {"call \"GameManager:ScnProbe\" Add", "needs a value"},
      {"call \"GameManager:ScnProbe\" Bump 1", "takes no value"},
      {"call \"@ScnProbe\" Say 3", "a quoted text"},
      {"call \"GameManager:ScnProbe\" Fly", "ScnProbe has no operation \"Fly\""},
      {"call \"GameManager\" Add -1e39", "bad value for Add"},
      {"call \"GameManager\" NoSuchOperationAnywhere", "no class has an operation"},
  };
  for (const Case& c : cases) {
    ParseResult r = ParseScenario(std::string("# first line\n") + c.line + "\n");
    if (*c.error == 0) {
      EXPECT_TRUE(r.errors.empty()) << c.line << ": " << (r.errors.empty() ? "" : r.errors[0].message);
      continue;
    }
    // Exactly one error: a bad line must not set off further messages.
    ASSERT_EQ(r.errors.size(), 1u) << c.line;
    EXPECT_EQ(r.errors[0].line, 2) << c.line;
    EXPECT_NE(r.errors[0].message.find(c.error), std::string::npos) << c.line << " -> " << r.errors[0].message;
  }
}

// A file is read line by line within its bounds: a line too long, a file too large and a flood of
// errors each end in exit 2 without holding the file in memory.
TEST_F(ScenarioTest, TheFileAndItsLinesAreBounded) {
  // The middle line has 12 bytes before the 5000 x's and a quote after them, 5013 in all. It is
  // dropped with one error, while the lines on either side still become commands.
  ParseResult r = ParseScenario("wait 0\nexpect log \"" + std::string(5000, 'x') + "\"\nwait 0\n");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].line, 2);
  EXPECT_EQ(r.errors[0].message, "the line is longer than 4096 bytes");
  EXPECT_EQ(r.commands.size(), 2u);
  EXPECT_EQ(r.commands[1].line, 3);

  // A line of exactly the limit is allowed, and the last line needs no newline.
  r = ParseScenario(std::string(kMaxScenarioLineBytes, ' ') + "\nwait 0");
  // gtest evaluates the message only when the check fails, and then errors[0] exists.
  EXPECT_TRUE(r.errors.empty()) << r.errors[0].message;

  std::string lines;
  for (int i = 0; i < 120; ++i) lines += "jump\n";
  r = ParseScenario(lines);
  EXPECT_EQ(r.errors.size(), 50u);
  // Errors past the first 50 are counted but not kept: 120 bad lines give 50 listed and 70
  // unlisted.
  EXPECT_EQ(r.unlisted, 70u);

  // 10 MB of waits: refused before it is read, and by the reader when the size is not known first.
  std::string big;
  while (big.size() <= 10 * kMaxScenarioFileBytes) big += "wait 0\n";
  std::ofstream(dir_ / "big.scn") << big;
  RunOptions o;
  o.file = dir_ / "big.scn";
  std::ostringstream out;
  EXPECT_EQ(RunScenario(o, out), 2);
  // Compared whole: the message has no line number, and nothing else may be printed.
  EXPECT_EQ(out.str(), o.file.string() + ": error: the file is larger than 1048576 bytes (1 MB)\n");
  // A stream does not give its size beforehand, so here the reader itself has to stop at the
  // limit.
  std::istringstream in(big);
  r = ParseScenario(in);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].line, 0);
  // Each "wait 0" line takes 7 bytes, so at most 1048576 / 7 = 149796 whole lines fit in the
  // limit.
  EXPECT_LT(r.commands.size(), kMaxScenarioFileBytes / 7 + 1);

  o.file = dir_;  // a folder
  EXPECT_EQ(RunScenario(o, out), 2);
  // `out` still holds the earlier message, so this searches it instead of comparing it whole.
  EXPECT_NE(out.str().find("cannot be read"), std::string::npos);
}

// One scenario covers the ways to write a path: by hierarchy, by index, by tag, by type, through a
// static and through a reference held in a field. It ends with exit code 0 only if each check
// holds, so a failure has to be looked up in the transcript.
TEST_F(ScenarioTest, PathsChecksAndCalls) {
  // The order matters, as the counts build up: 3 at the start, 7 after Add 4, 8 after Bump, and 9
  // once the delayed Bump arrives. "Reason" starts as both shown and inactive, because its own
  // flag is on while its parent panel is off; ShowPanel makes it active without touching it.
  int code = Run(R"(
scene "Probe"
expect active "GameManager"
expect field "GameManager:ScnProbe.count" == 3
expect field "GameManager:ScnProbe.label" == "ready"
expect field "GameManager:ScnProbe.label" contains "ea"
expect field "GameManager:ScnProbe.list#1" == 5
expect field "GameManager:ScnProbe.target" == "Real Target"
expect active "GameManager:ScnProbe.target/Head"
expect active "Characters/Real Target/Head"
expect active "Characters#1/Head"
expect field "@ScnProbe.count" == 3
expect field "type:ScnProbe.count" == 3
expect field "@ScnProbe.Var1" == 0
expect active "tag:Criminal#1"
expect count "tag:Criminal" == 2
expect count "tag:Nobody" == 0
expect inactive "Characters/Hidden One"
expect hidden "Canvas/FailPanel"
expect inactive "Canvas/FailPanel/Reason"
expect shown "Canvas/FailPanel/Reason"
expect gone "Nobody"
expect gone "Characters/Nobody"
expect enabled "GameManager:ScnProbe"
call "GameManager:ScnProbe" Add 4
call "GameManager" Bump
expect field "@ScnProbe.count" == 8
call "@ScnProbe" SetVar 2
expect field "@ScnProbe.Var1" == 2
call "type:ScnProbe" Say "hello there"
expect log "probe says hello there"
expect no-log "probe says goodbye"
call "GameManager:ScnProbe" ShowPanel
expect active "@ScnProbe.panel"
expect active "GameManager:ScnProbe.panel/Reason"
call "GameManager:ScnProbe" Later
wait 0.5
expect field "@ScnProbe.count" == 8
until field "@ScnProbe.count" == 9 within 1
expect timescale == 1
)");
  EXPECT_EQ(code, 0) << transcript_;
}

TEST_F(ScenarioTest, PlayerActionsGoThroughTheUiAndInput) {
  // The count tells whether the controls' handlers ran: the tap brings it to 1 and the slider to
  // 2. The slider is set to 6.4 but must read 6. Each press is followed by a frame before its
  // release, so the game gets to see the button held.
  int code = Run(R"(
scene "Menu"
expect text "Canvas/Title" == "<b>Ready</b>"
expect text "GameManager:ScnProbe.panel" contains "Ready"
expect interactable "Canvas/Play"
expect not-interactable "Canvas/Locked"
tap "Canvas/Play"
expect field "@ScnProbe.count" == 1
set "Canvas/Volume" 6.4
expect value "Canvas/Volume" == 6
expect field "@ScnProbe.count" == 2
type "Canvas/Name" "Ann"
expect text "Canvas/Name" == "Ann"
expect log "probe says Ann"
memory 512
ads nofill
expect volume == 1
press "Jump"
frames 1
release "Jump"
press "P"
frames 1
release "P"
fire
frames 1
drag 120 -40
)");
  EXPECT_EQ(code, 0) << transcript_;
  // The values set by `memory` and `ads` are still in place after the run has ended.
  EXPECT_EQ(SystemInfo::systemMemorySize(), 512);
  EXPECT_FALSE(kit::AdsSimulation::Get().fill);

  // Refused actions say why.
  struct Case {
    const char* body;
    const char* says;
  };
  // These lines parse, so they fail with exit code 1 during the run. For "Canvas/Under" the reason
  // must name Cover.
  const Case cases[] = {
      {"tap \"Canvas/Locked\"", "not interactable"},
      {"tap \"Canvas/Under\"", "Cover"},
      {"tap \"Canvas/Nothing\"", "cannot tap"},
      {"expect event \"level_start\"", "no events"},
      {"expect text \"Canvas/Play\" == \"x\"", "no text"},
  };
  for (const Case& c : cases) {
    ResetAll();
    SetLogEcho(false);
    EXPECT_EQ(Run(std::string("scene \"Menu\"\n") + c.body), 1) << c.body << "\n" << transcript_;
    EXPECT_NE(transcript_.find(c.says), std::string::npos) << c.body << "\n" << transcript_;
  }
  // One tap must count once: the scene is loaded afresh, so the count is 1 and the check for 2 has
  // to fail.
  EXPECT_EQ(Run("scene \"Menu\"\ntap \"Canvas/Play\"\nexpect field \"@ScnProbe.count\" == 2"), 1);
}

TEST_F(ScenarioTest, LevelOpensTheGameplaySceneAndAimTurnsTheView) {
  int code = Run(R"(
level 3
expect pref int level_num == 3
expect pref int level_num1 == 3
expect scene "Range"
aim "Man"
)");
  ASSERT_EQ(code, 0) << transcript_;
  // The view now looks at the man's body (his largest collider), through the look input.
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  // Brings the colliders up to date with the transforms; otherwise the ray could test old
  // positions.
  Physics::SyncTransforms();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(cam->transform()->position(), cam->transform()->forward(), hit, 1800));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Body");
  // The controller's own yaw has changed, so the turn came through its input and not from moving
  // the camera directly.
  EXPECT_NE(GameObject::Find("Player")->GetComponent<kit::FPSController>()->yaw, 0.0f);

  // There is no `scene` or `level` line, so this goes on in the scene already open and `cam` stays
  // valid.
  code = Run("aim \"Man/Head\"");
  ASSERT_EQ(code, 0) << transcript_;
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast(cam->transform()->position(), cam->transform()->forward(), hit, 1800));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Head");

  EXPECT_EQ(Run("aim \"Nobody\""), 1);
  EXPECT_NE(transcript_.find("cannot aim at"), std::string::npos) << transcript_;
}

TEST_F(ScenarioTest, InputReachesTheGameFrameByFrame) {
  // The button is still held when this run ends; the next run only releases it.
  Run("scene \"Menu\"\npress \"Fire1\"\nframes 1");
  EXPECT_TRUE(Input::GetButton("Fire1"));
  Run("release \"Fire1\"\nframes 1");
  EXPECT_FALSE(Input::GetButton("Fire1"));
  // The button-up state lasts for a single frame, so the run above must end exactly one frame
  // after the release.
  EXPECT_TRUE(Input::GetButtonUp("Fire1"));
}

TEST_F(ScenarioTest, FailuresStopWithTheLineAndWhatWasFound) {
  struct Case {
    const char* body;
    int code;
    const char* says;
  };
  // Exit code 2 means the file is wrong, 1 that the run failed. The first case has both faults and
  // must give 2, because the whole file is parsed before any of it runs. A missing class, field or
  // operation is found while parsing; a missing object such as "Nobody" only during the run.
  const Case cases[] = {
      {"scene \"Probe\"\nexpect field \"@ScnProbe.count\" == 4\nfail-never-reached 1", 2, "unknown command"},
      {"scene \"Probe\"\nexpect field \"@ScnProbe.count\" == 4", 1, ":3: expectation failed"},
      {"scene \"Probe\"\nexpect field \"@ScnProbe.count\" == 4", 1, "found 3"},
      {"scene \"Probe\"\nuntil field \"@ScnProbe.count\" == 4 within 0.5", 1, "did not hold within 0.5 s"},
      {"scene \"Probe\"\nexpect active \"Canvas/FailPanel\"", 1, "found inactive"},
      {"scene \"Probe\"\nexpect gone \"GameManager\"", 1, "it is active"},
      {"scene \"Probe\"\nexpect field \"GameManager:ScnProbe.nothing\" == 1", 2, "has no field \"nothing\""},
      {"scene \"Probe\"\nexpect field \"GameManager:NoSuchClass.x\" == 1", 2, "no class \"NoSuchClass\""},
      {"scene \"Probe\"\ncall \"GameManager:ScnProbe\" Fly", 2, "no operation \"Fly\""},
      {"scene \"Probe\"\ncall \"GameManager:ScnProbe\" Add", 2, "needs a value"},
      {"scene \"Probe\"\ncall \"GameManager:ScnProbe\" Add \"three\"", 2, "bad value"},
      {"scene \"Probe\"\ncall \"Nobody\" Bump", 1, "no object \"Nobody\""},
      {"scene \"Probe\"\nexpect field \"@ScnProbe.label\" < \"b\"", 2, "texts compare with"},
  };
  for (const Case& c : cases) {
    ResetAll();
    SetLogEcho(false);
    EXPECT_EQ(Run(std::string("# case\n") + c.body), c.code) << c.body << "\n" << transcript_;
    EXPECT_NE(transcript_.find(c.says), std::string::npos) << c.body << "\n" << transcript_;
  }
}

TEST_F(ScenarioTest, FreshStoreWithoutSaveDir) {
  EXPECT_EQ(Run("pref int coins 5\nexpect pref int coins == 5\n"), 0) << transcript_;
  // The second run, in the same process, must not see the 5 stored by the first; keys without a
  // value read as 0 and an empty text.
  EXPECT_EQ(Run("expect pref int coins == 0\nexpect pref string UserName == \"\"\n"), 0) << transcript_;
}

// The real binary: exit codes and a save folder read back by a second run.
std::pair<int, std::string> RunBinary(const std::string& args) {
  // `timeout` ends a hanging run with status 124, which matches none of the expected codes. The
  // shell splits `args` at spaces, so paths in it must have none. Error output is merged in so
  // that the tests can search it.
  std::string cmd = "timeout 120 " + std::string(SNIPER_BINARY) + " --headless " + args + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // The result is a wait status, from which the exit code still has to be extracted. The output
  // was read to its end first, so the child cannot be stuck on a full pipe.
  int status = ::pclose(p);
  return {WEXITSTATUS(status), out};
}

TEST(ScenarioBinary, ExitCodesAndSavedValuesAcrossRuns) {
  fs::path d = TempDir("binary");
  auto write = [&](const char* name, const char* text) {
    std::ofstream(d / name) << text;
    return (d / name).string();
  };
  // The folder is not created here; the first run has to do that.
  std::string save = (d / "save").string();
  std::string first = write("first.scn", "pref int coins 1200\npref string UserName \"Kit\"\nwait 0.1\n");
  std::string second = write("second.scn", "expect pref int coins == 1200\nexpect pref string UserName == \"Kit\"\n");
  std::string wrong = write("wrong.scn", "# header\nexpect pref int coins == 7\n");
  std::string unknown = write("unknown.scn", "wait 1\n\nteleport home\n");

  auto [c1, o1] = RunBinary("--scenario " + first + " --save-dir " + save);
  EXPECT_EQ(c1, 0) << o1;
  auto [c2, o2] = RunBinary("--scenario " + second + " --save-dir " + save);
  EXPECT_EQ(c2, 0) << o2;
  auto [c3, o3] = RunBinary("--scenario " + second);  // no save folder: a fresh store
  EXPECT_EQ(c3, 1) << o3;
  auto [c4, o4] = RunBinary("--scenario " + wrong);
  EXPECT_EQ(c4, 1) << o4;
  // The message gives the file, the line, the check as written and the value found, which is 0
  // because the store is fresh.
  EXPECT_NE(o4.find("wrong.scn:2: expectation failed: pref int coins == 7: found 0"), std::string::npos) << o4;
  auto [c5, o5] = RunBinary("--scenario " + unknown);
  EXPECT_EQ(c5, 2) << o5;
  EXPECT_NE(o5.find("unknown.scn:3: error: unknown command \"teleport\""), std::string::npos) << o5;
  auto [c6, o6] = RunBinary("--scenario " + (d / "missing.scn").string());
  EXPECT_EQ(c6, 2) << o6;
  fs::remove_all(d);
}

// Values out of range end the real binary's run before it starts, with exit code 2 and the line,
// where they used to abort it, run it for ever, pass at once or overflow in the game.
TEST(ScenarioBinary, NumbersOutOfRangeAreFileErrors) {
  fs::path d = TempDir("ranges");
  const char* lines[] = {
      "frames 3000000000",
      "wait 1e10",
      "wait 1e300",
      "wait 1.6e17",
      "until log \"never\" within 1e10",
      "until log \"never\" within 1e300",
      "level 2147483647",
      "call \"type:MyLevelSelection\" LevelAnimate -2147483648",
      "call \"type:MyLevelSelection\" LevelAnimate 3e9",
      "call \"type:MyLevelSelection\" LevelAnimate 1e30",
      "pref int coins 3e9",
  };
  for (const char* line : lines) {
    // The last line could not hold after the first, so a run that got that far would end in 1;
    // exit code 2 shows that the bad line stopped it beforehand.
    std::ofstream(d / "bad.scn") << "pref int coins 1\n" << line << "\nexpect pref int coins == 2\n";
    auto [code, out] = RunBinary("--scenario " + (d / "bad.scn").string());
    EXPECT_EQ(code, 2) << line << "\n" << out;
    EXPECT_NE(out.find("bad.scn:2: error: "), std::string::npos) << line << "\n" << out;
  }
  fs::remove_all(d);
}

// `boot` is a new launch: after a first launch and a mission in one run, a second `boot` prints
// what a new process given the same saved store prints.
TEST(ScenarioBinary, BootLaunchesAsANewProcessDoes) {
  fs::path d = TempDir("boot");
  const std::string first =
      "pref int Tutorial 1\nboot\nuntil scene \"Menu Scene\" within 15\nframes 2\n"
      "tap \"MenuCanvas/RewardPanel/Frame/Collect\"\nlevel 0\n"
      "until active \"@HandAnimationScript.TapAnywhere\" within 5\ntap \"@HandAnimationScript.SlideButton\"\n"
      "wait 3\naim \"Characters/Real Target/Head\"\nfire\nuntil active \"@GameStat.CompletePanel\" within 30\n";
  const std::string second =
      "boot\nuntil scene \"Menu Scene\" within 15\nwait 3\ntap \"MenuCanvas/MainPanel/Play\"\n"
      "tap \"MenuCanvas/GunSelection1/Continue\"\nwait 2\nexpect pref int Initapp == 2\n";
  auto write = [&](const char* name, const std::string& text) {
    std::ofstream(d / name) << text;
    return (d / name).string();
  };
  // The folder "apart" is shared by two processes, one for each launch, while "together" serves a
  // single process that runs both scripts in a row.
  auto [c1, o1] = RunBinary("--scenario " + write("first.scn", first) + " --save-dir " + (d / "apart").string());
  ASSERT_EQ(c1, 0) << o1;
  auto [c2, apart] = RunBinary("--scenario " + write("second.scn", second) + " --save-dir " + (d / "apart").string());
  ASSERT_EQ(c2, 0) << apart;
  auto [c3, together] = RunBinary("--scenario " + write("both.scn", first + second) + " --save-dir " + (d / "together").string());
  ASSERT_EQ(c3, 0) << together;
  // What the second launch prints after its boot (the boot line has the time before it).
  auto launch = [](const std::string& t) {
    // Searches from the end, since the joined script boots twice and only the last launch is
    // compared. The cut starts on the line after the boot line.
    size_t from = t.find('\n', t.rfind("] > boot")) + 1;
    return t.substr(from, t.rfind("scenario passed") - from);
  };
  // Two empty outputs would also be equal, so this makes sure there is something to compare.
  EXPECT_GT(launch(apart).size(), 500u);
  EXPECT_EQ(launch(together), launch(apart));
  fs::remove_all(d);
}

}  // namespace
