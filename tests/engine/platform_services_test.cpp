// Analytics sink, video player and deployment settings.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core_fixture.h"
#include "engine/data/content.h"
#include "engine/data/scene_file.h"
#include "engine/platform/analytics.h"
#include "engine/platform/http.h"
#include "engine/platform/prefs.h"
#include "engine/platform/settings.h"
#include "engine/platform/video_player.h"

namespace {

namespace fs = std::filesystem;
using engine::Analytics;
using engine::ContentError;
using engine::Settings;
using engine::VideoPlayer;

fs::path PlatformFixtures() { return fs::path(SNIPER_TEST_FIXTURES) / "platform"; }

// Expects one JSON value per line. parse throws on a malformed or half-written line, which fails
// the calling test, and a file that cannot be opened gives an empty list.
std::vector<nlohmann::json> ReadLines(const fs::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

class PlatformServicesTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    coretest::CoreTest::SetUp();
    // The process id keeps test processes that run at the same time apart. The directory is
    // cleared of leftovers but not created, so code that writes there has to create it.
    dir_ = fs::temp_directory_path() / ("sniper_platform_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    engine::Content::SetRoot(PlatformFixtures());
  }
  void TearDown() override {
    // Moves the saved store off the disk first, since a test may have opened it inside dir_, which
    // is deleted at the end.
    engine::PlayerPrefs::OpenInMemory();
    coretest::CoreTest::TearDown();
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(PlatformServicesTest, AnalyticsEventsGoToTheFileTheLogAndMemory) {
  Analytics::SetDirectory(dir_);
  // The trailing space in "Level " is part of the key and must reach the file, the log and memory
  // unchanged.
  Analytics::LogEvent("Level_1_Start", {{"Level ", 1}});
  Analytics::LogEvent("mixed", {{"b", true}, {"f", 2.5}, {"s", "x\"y"}});
  auto lines = ReadLines(dir_ / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "Level_1_Start");
  EXPECT_EQ(lines[0]["params"], nlohmann::json({{"Level ", 1}}));
  // nlohmann treats 1 and 1.0 as equal, so the comparison above would also pass for a float. This
  // checks that an integer stays an integer.
  EXPECT_TRUE(lines[0]["params"]["Level "].is_number_integer());
  EXPECT_EQ(lines[1]["params"], nlohmann::json({{"b", true}, {"f", 2.5}, {"s", "x\"y"}}));
  EXPECT_TRUE(engine::LogContains(R"(Analytics event Level_1_Start {"Level ":1})"));

  ASSERT_EQ(Analytics::Events().size(), 2u);
  const auto* e = Analytics::Find("Level_1_Start");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->params.at("Level "), engine::AnalyticsValue(1));
  EXPECT_EQ(Analytics::Find("Level_2_Start"), nullptr);

  // An event without a name is refused and logged, so the count stays at 2.
  Analytics::LogEvent("", {{"a", 1}});
  EXPECT_EQ(Analytics::Events().size(), 2u);
  EXPECT_TRUE(engine::LogContains("an event needs a name"));

  // A reset has to forget both the events and the directory, or the next test would go on writing
  // to this one's file.
  engine::ResetAll();
  EXPECT_TRUE(Analytics::Events().empty());
  EXPECT_TRUE(Analytics::FilePath().empty());
}

TEST_F(PlatformServicesTest, AnalyticsFileFollowsTheSavedStoreOrStaysInMemory) {
  engine::PlayerPrefs::OpenInMemory();
  Analytics::LogEvent("memory_only");
  EXPECT_TRUE(Analytics::FilePath().empty());
  EXPECT_NE(Analytics::Find("memory_only"), nullptr);

  // Opening a saved store on disk moves the analytics file beside it with no call to SetDirectory.
  engine::PlayerPrefs::OpenDirectory(dir_ / "save");
  EXPECT_EQ(Analytics::FilePath(), dir_ / "save" / "analytics.jsonl");
  Analytics::LogEvent("on_disk");
  auto lines = ReadLines(dir_ / "save" / "analytics.jsonl");
  // One line only: the event logged while there was no file is not written out afterwards.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["event"], "on_disk");

  // A directory that cannot be written: one warning, events still kept.
  fs::create_directories(dir_);
  // A regular file stands where a directory is needed. Unlike permission bits, this stops the
  // write even when the tests run as root.
  std::ofstream(dir_ / "blocker") << "not a directory";
  Analytics::SetDirectory(dir_ / "blocker");
  engine::ClearLog();
  Analytics::LogEvent("a");
  Analytics::LogEvent("b");
  int warnings = 0;
  // Each comparison adds 0 or 1, so this counts matching lines. Two events were logged but only
  // the first failure may warn.
  for (const auto& l : engine::LogLines()) warnings += l.find("analytics: cannot write") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  EXPECT_NE(Analytics::Find("b"), nullptr);
}

TEST_F(PlatformServicesTest, VideoPlaysForItsLengthAndRaisesLoopPoint) {
  auto* v = engine::GameObject::Create("screen")->AddComponent<VideoPlayer>();
  int reached = 0;
  v->AddLoopPointReached([&](VideoPlayer& p) {
    ++reached;
    EXPECT_EQ(&p, v);
  });
  // Turned off so that the clip can be checked at rest and playback starts only at the Play call
  // below.
  v->playOnAwake = false;
  v->set_clip("promo");
  EXPECT_DOUBLE_EQ(v->length(), 2.0);
  EXPECT_EQ(v->posterImage(), "promo_poster");
  EXPECT_EQ(v->caption(), "Promo");
  EXPECT_FALSE(v->isPlaying());

  v->Play();
  coretest::Frames(60, 0.02);  // 1.2 s
  EXPECT_NEAR(v->time(), 1.2, 1e-6);
  v->Pause();
  // Frames go by while paused, but the position must stay at 1.2.
  coretest::Frames(10, 0.02);
  EXPECT_NEAR(v->time(), 1.2, 1e-6);
  EXPECT_TRUE(v->isPaused());
  v->Play();
  EXPECT_FALSE(v->isPaused());
  // 39 frames add 0.78 s, which gives 1.98 s, just short of the 2 s clip. The two frames after
  // that would reach 2.02 s, so time must be held at exactly 2.0 and the callback must run once.
  coretest::Frames(39, 0.02);
  EXPECT_TRUE(v->isPlaying());
  EXPECT_EQ(reached, 0);
  coretest::Frames(2, 0.02);
  EXPECT_FALSE(v->isPlaying());
  EXPECT_DOUBLE_EQ(v->time(), 2.0);
  EXPECT_EQ(reached, 1);
  // A player resting at its end must not raise the loop point again.
  coretest::Frames(10, 0.02);
  EXPECT_EQ(reached, 1);

  v->Play();  // from the end: starts over
  EXPECT_DOUBLE_EQ(v->time(), 0.0);
  v->isLooping = true;
  // From 0, 250 * 0.02 = 5 s passes the end at 2 s and 4 s, so reached goes from 1 to 3 and 1 s is
  // left over. The part of a frame beyond the end must carry into the next loop, or the time would
  // drift from 1.0.
  coretest::Frames(250, 0.02);  // 5 s: two loops
  EXPECT_TRUE(v->isPlaying());
  EXPECT_EQ(reached, 3);
  EXPECT_NEAR(v->time(), 1.0, 1e-6);

  // Stop rewinds to 0, where Pause kept the position.
  v->Stop();
  EXPECT_DOUBLE_EQ(v->time(), 0.0);
  EXPECT_FALSE(v->isPlaying());
}

TEST_F(PlatformServicesTest, VideoFollowsScaledTimeUnlessToldOtherwise) {
  auto* scaled = engine::GameObject::Create("a")->AddComponent<VideoPlayer>();
  auto* real = engine::GameObject::Create("b")->AddComponent<VideoPlayer>();
  real->unscaledTime = true;
  scaled->set_clip("plain");
  real->set_clip("plain");
  scaled->Play();
  real->Play();
  // With the time scale at 0 the scaled player stands still, while the unscaled one covers 30 *
  // 0.02 = 0.6 s.
  engine::Time::timeScale = 0;
  coretest::Frames(30, 0.02);
  EXPECT_DOUBLE_EQ(scaled->time(), 0.0);
  EXPECT_NEAR(real->time(), 0.6, 1e-6);
  EXPECT_EQ(scaled->caption(), "plain");  // no title: the clip's name
  EXPECT_EQ(scaled->posterImage(), "");
}

TEST_F(PlatformServicesTest, PlayOnAwakeAndReflectedOperations) {
  engine::GameObject* go = engine::GameObject::Create("screen");
  // The object is switched off before the component is added, so the clip can be set before the
  // player wakes. Switching it on then starts playback, as playOnAwake is left at its default.
  go->SetActive(false);
  auto* v = go->AddComponent<VideoPlayer>();
  v->set_clip("plain");
  go->SetActive(true);
  EXPECT_TRUE(v->isPlaying());
  // Switching the object off stops the player and rewinds it; it does not merely pause.
  go->SetActive(false);
  EXPECT_FALSE(v->isPlaying());
  EXPECT_DOUBLE_EQ(v->time(), 0.0);

  // Looks the component up by its registered name, the way code that knows only strings would, so
  // renaming a field or operation breaks this test.
  const engine::TypeInfo* t = engine::Registry::Find("VideoPlayer");
  ASSERT_NE(t, nullptr);
  for (const char* f : {"clip", "isLooping", "playOnAwake", "time"}) EXPECT_NE(t->FindField(f), nullptr) << f;
  go->SetActive(true);
  t->FindOp("Stop")->call(v, {});
  EXPECT_FALSE(v->isPlaying());
  t->FindOp("Play")->call(v, {});
  EXPECT_TRUE(v->isPlaying());
  // The field's value comes back in a variant; std::get throws if the clip is held as anything but
  // a string.
  EXPECT_EQ(std::get<std::string>(t->FindField("clip")->get(v).v), "plain");
}

TEST_F(PlatformServicesTest, ScenesSetTheClipAndNameABadOne) {
  // The clip name is pasted into the JSON text unescaped, so pass only names without quotes or
  // backslashes.
  auto doc = [](const char* clip) {
    return nlohmann::json::parse(std::string(R"({"name": "Promo", "objects": [{"name": "Screen", "components": [
        {"type": "VideoPlayer", "fields": {"clip": ")") + clip + R"(", "isLooping": true}}]}]})");
  };
  engine::data::BuildScene(doc("promo"), "promo_scene.json", engine::SceneManager::CreateScene("Promo"));
  auto* v = engine::GameObject::Find("Screen")->GetComponent<VideoPlayer>();
  ASSERT_NE(v, nullptr);
  // Nothing calls Play here: the scene must set the clip before the player wakes for it to be
  // playing already.
  EXPECT_TRUE(v->isPlaying());
  EXPECT_TRUE(v->isLooping);
  EXPECT_DOUBLE_EQ(v->length(), 2.0);

  try {
    engine::data::BuildScene(doc("bad_type"), "promo_scene.json", engine::SceneManager::CreateScene("Promo2"));
    ADD_FAILURE() << "no error";
  } catch (const ContentError& e) {
    std::string what = e.what();
    // The message has to lead from the scene file through the object and its field to the clip's
    // own file and the bad key in it, so that a content author can find the fault from this one
    // line.
    for (const char* part : {"promo_scene.json", "Screen", "\"clip\"", "bad_type.json", "duration"})
      EXPECT_NE(what.find(part), std::string::npos) << part << " in " << what;
  }
}

TEST_F(PlatformServicesTest, BadClipsAreClearErrorsAndChangeNothing) {
  auto* v = engine::GameObject::Create("screen")->AddComponent<VideoPlayer>();
  v->set_clip("promo");
  struct Case {
    const char* clip;
    const char* inMessage;
  };
  // Each message starts from the clip's file name and then names the fault: a file that isn't
  // there, a wrong type, a value out of range, an absent field, or text that isn't JSON, for which
  // the line is given.
  const Case cases[] = {
      {"missing", "missing.json: cannot be read: no such file"},
      {"bad_type", "bad_type.json: field \"duration\": expected a number, got a string"},
      {"zero", "zero.json: field \"duration\": expected a positive number"},
      {"no_duration", "no_duration.json: missing field \"duration\""},
      {"broken", "broken.json: JSON parse error at line 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    try {
      v->set_clip(c.clip);
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.inMessage), std::string::npos) << e.what();
    }
    // A clip that fails to load must leave the previous one whole, so both its name and its length
    // are checked after each failure.
    EXPECT_EQ(v->clip(), "promo");
    EXPECT_DOUBLE_EQ(v->length(), 2.0);
  }
  // An empty name clears the clip without an error. Play then logs a message and stays stopped
  // instead of throwing.
  v->set_clip("");
  v->Play();
  EXPECT_FALSE(v->isPlaying());
  EXPECT_TRUE(engine::LogContains("Play without a clip"));
}

TEST_F(PlatformServicesTest, SettingsAreTypedAndNameTheFileAndKey) {
  // There is no Load call here: the values come from the settings file under the content root that
  // SetUp chose.
  EXPECT_EQ(Settings::GetString("app.identifier"), "com.example.test");
  EXPECT_EQ(Settings::GetInt("count"), 3);
  EXPECT_DOUBLE_EQ(Settings::GetNumber("ratio"), 0.25);
  EXPECT_TRUE(Settings::GetBool("enabled"));
  EXPECT_TRUE(Settings::Has("count"));
  EXPECT_FALSE(Settings::Has("nothing"));

  struct Case {
    std::function<void()> read;
    const char* inMessage;
  };
  // Getters do not convert: count holds the number 3, so it reads neither as "3" nor as true, and
  // the ratio 0.25 is not rounded to an integer. The last three cases fail while loading, before
  // any key is read.
  const Case cases[] = {
      {[] { Settings::GetString("ads.banner"); }, "settings.json: setting \"ads.banner\" is missing"},
      {[] { Settings::GetString("count"); }, "setting \"count\": expected a string"},
      {[] { Settings::GetBool("count"); }, "setting \"count\": expected true or false"},
      {[] { Settings::GetInt("ratio"); }, "setting \"ratio\": expected a whole number"},
      {[] { Settings::GetInt("big"); }, "setting \"big\": expected a whole number"},
      {[] { Settings::GetNumber("app.identifier"); }, "expected a number"},
      {[] { Settings::Load(PlatformFixtures() / "settings_nested.json"); }, "setting \"nested\": expected a string, number or boolean"},
      {[] { Settings::Load(PlatformFixtures() / "settings_list.json"); }, "settings must be a JSON object"},
      {[] { Settings::Load(PlatformFixtures() / "absent.json"); }, "absent.json: cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inMessage);
    try {
      // The results are thrown away, as only the exception matters.
      c.read();
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.inMessage), std::string::npos) << e.what();
    }
  }
  // A failed load keeps the settings that were there.
  EXPECT_EQ(Settings::GetInt("count"), 3);
}

// The shipped file: every deployment setting the game needs is there and well formed.
TEST_F(PlatformServicesTest, ShippedSettingsHoldEveryDeploymentValue) {
  // Two steps up from the fixtures folder and then into content: /repo/tests/fixtures would give
  // /repo/content.
  engine::Content::SetRoot(fs::path(SNIPER_TEST_FIXTURES).parent_path().parent_path() / "content");
  EXPECT_FALSE(Settings::GetString("app.identifier").empty());
  std::string base = Settings::GetString("remote_switch.base_url");
  // The identifier is appended directly to the base address, so without the final slash it would
  // run into the last path segment.
  EXPECT_TRUE(base.ends_with("/api/get_app/")) << base;
  EXPECT_TRUE(engine::IsHttpUrl(base + Settings::GetString("app.identifier")));
  for (const char* k : {"ads.app_id", "ads.banner", "ads.rectangle", "ads.interstitial", "ads.rewarded"})
    EXPECT_FALSE(Settings::GetString(k).empty()) << k;
  for (const char* k : {"links.store_page", "links.store_page_second", "links.developer_page", "links.privacy_policy",
                        "links.promo.fps1", "links.promo.fps2"})
    EXPECT_TRUE(engine::IsHttpUrl(Settings::GetString(k))) << k;
}

}  // namespace
