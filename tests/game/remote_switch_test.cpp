// The remote ad switch against a local server: the answer's timing and effect, the retries on
// connection failures only, the bounds of the request, the instance accessor and the menu counter.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/http.h"
#include "engine/platform/settings.h"
#include "game/ads/ad_calls.h"
#include "game/ads/remote_server_ads.h"

using namespace engine;
using game::RemoteServerAds;

namespace {

constexpr const char* kIdentifier = "com.test.sniper";

// Answers every GET with a fixed status and body; counts the requests and their paths.
class SwitchServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
  explicit SwitchServer(Handler h) {
    server_.Get(".*", [this, h](const httplib::Request& q, httplib::Response& r) {
      ++requests;
      {
        std::lock_guard lock(m_);
        lastPath_ = q.path;
      }
      h(q, r);
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Listening before anyone may stop it: a stop that comes first is lost and the join never returns.
    while (port_ > 0 && !server_.is_running()) std::this_thread::yield();
  }
  SwitchServer(int status, std::string body)
      : SwitchServer([status, body](const httplib::Request&, httplib::Response& r) {
          r.status = status;
          r.set_content(body, "application/json");
        }) {}
  ~SwitchServer() {
    stopping = true;
    server_.stop();
    thread_.join();
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/get_app/"; }
  std::string LastPath() {
    std::lock_guard lock(m_);
    return lastPath_;
  }
  std::atomic<int> requests{0};
  std::atomic<bool> stopping{false};

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex m_;
  std::string lastPath_;
};

// A port that refuses connections: bound for the test's length, never listening.
class RefusingPort {
 public:
  RefusingPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~RefusingPort() { ::close(fd_); }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/get_app/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

int CountLines(std::string_view prefix) {
  int n = 0;
  for (const std::string& l : LogLines()) n += l.starts_with(prefix);
  return n;
}

class RemoteSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    dir_ = std::filesystem::temp_directory_path() /
           ("remote_switch_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    ResetAll();
    std::filesystem::remove_all(dir_);
  }

  // Deployment settings pointing the switch at `base`.
  void UseServer(const std::string& base) {
    std::filesystem::path f = dir_ / "settings.json";
    std::ofstream(f) << R"({"remote_switch.base_url": ")" << base << R"(", "app.identifier": ")" << kIdentifier
                     << "\"}";
    Settings::Load(f);
  }

  RemoteServerAds* MakeSwitch(bool preset = false) {
    GameObject* go = GameObject::Create("RemoteServerAds");
    auto* s = go->AddComponent<RemoteServerAds>();
    s->ConfigAd = preset;
    return s;
  }

  // Steps frames of `dt` until `done` holds or `gameSeconds` have passed. An answer reaches the
  // game at the frame after its request, however long the transfer takes.
  template <class F>
  void RunUntil(F done, double gameSeconds, double dt = 1.0 / 60) {
    const double end = Time::timeAsDouble() + gameSeconds;
    while (!done() && Time::timeAsDouble() < end) Frame(dt);
  }

  std::filesystem::path dir_;
};

TEST_F(RemoteSwitchTest, AnswerTrueSwitchesOnAboutThreeQuartersOfASecondAfterStart) {
  SwitchServer server(200, R"({"Ad_Status": true, "other": [1, 2]})");
  UseServer(server.Base());
  RemoteServerAds* s = MakeSwitch();
  const double start = Time::timeAsDouble();
  constexpr double kFrame = 1.0 / 60;
  RunUntil([&] { return HttpRequest::Active() > 0; }, 5);
  // 0.15 s to DelayStart, then two waits of 0.3 s before the request is sent; each wait ends on
  // a frame.
  const double asked = Time::timeAsDouble();
  EXPECT_GE(asked - start, 0.75 - 1e-3);
  EXPECT_LT(asked - start, 0.75 + 5 * kFrame);
  EXPECT_FALSE(s->ConfigAd);

  // The answer at the next frame, then the routine's last wait of 0.3 s.
  RunUntil([&] { return s->ConfigAd; }, 5);
  EXPECT_TRUE(s->ConfigAd);
  EXPECT_EQ(server.requests, 1);
  EXPECT_EQ(server.LastPath(), std::string("/api/get_app/") + kIdentifier);
  EXPECT_GE(Time::timeAsDouble() - asked, kFrame + 0.3 - 1e-3);
  EXPECT_LT(Time::timeAsDouble() - asked, 3 * kFrame + 0.3);
  EXPECT_TRUE(LogContains(std::string("Full API URL: ") + server.Base() + kIdentifier));
  EXPECT_EQ(CountLines("Ad_Status fetched from server: True"), 1);
  EXPECT_TRUE(game::ads::ConfigAd());

  RunUntil([] { return false; }, 130, 1.0 / 3);
  EXPECT_EQ(server.requests, 1);  // once per launch
}

// Any answer, an error status included, is read once and never retried.
TEST_F(RemoteSwitchTest, AnswersAreReadOnceWhateverTheStatus) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    bool preset, expected;
    const char* logged;  // the fetched line, or null when the answer changes nothing
  } cases[] = {
      {"false after a preset true", 200, R"({"Ad_Status": false})", true, false, "Ad_Status fetched from server: False"},
      {"error status without the member", 500, R"({"x":1})", true, false, "Ad_Status fetched from server: False"},
      {"error status with true", 404, R"({"Ad_Status": true})", false, true, "Ad_Status fetched from server: True"},
      {"not JSON", 200, "<html>busy</html>", true, true, nullptr},
      {"not an object", 200, "[true]", true, true, nullptr},
      {"wrong type", 200, R"({"Ad_Status": "yes"})", true, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAll();
    SwitchServer server(c.status, c.body);
    UseServer(server.Base());
    RemoteServerAds* s = MakeSwitch(c.preset);
    RunUntil([] { return false; }, 3);
    EXPECT_EQ(s->ConfigAd, c.expected);
    EXPECT_EQ(CountLines("Ad_Status fetched from server: "), c.logged ? 1 : 0);
    if (c.logged) {
      EXPECT_TRUE(LogContains(c.logged));
    }
    EXPECT_EQ(CountLines("Error fetching ad status: "), 0);
    RunUntil([] { return false; }, 70, 1.0 / 3);
    EXPECT_EQ(server.requests, 1);
  }
}

TEST_F(RemoteSwitchTest, UnreachableServerIsTriedThreeTimesAMinuteApartThenLeftAlone) {
  RefusingPort port;
  UseServer(port.Base());
  RemoteServerAds* s = MakeSwitch(true);
  RunUntil([] { return CountLines("Error fetching ad status: ") >= 1; }, 5);
  EXPECT_EQ(CountLines("Error fetching ad status: "), 1);
  const double first = Time::timeAsDouble();
  RunUntil([] { return CountLines("Error fetching ad status: ") >= 2; }, 70, 1.0 / 30);
  EXPECT_EQ(CountLines("Error fetching ad status: "), 2);
  // 60 s, then the three waits of 0.3 s of the next attempt.
  EXPECT_NEAR(Time::timeAsDouble() - first, 60.9, 0.5);
  RunUntil([] { return false; }, 300, 1.0 / 3);
  EXPECT_EQ(CountLines("Error fetching ad status: "), 3);
  EXPECT_TRUE(s->ConfigAd);
  EXPECT_EQ(CountLines("Ad_Status fetched from server: "), 0);
  EXPECT_EQ(HttpRequest::Active(), 0u);
}

// A server that never answers and one that sends megabytes are cut off as connection failures.
TEST_F(RemoteSwitchTest, RequestIsBoundedInTimeAndSize) {
  {
    SwitchServer* self = nullptr;
    SwitchServer server([&self](const httplib::Request&, httplib::Response& r) {
      while (!self || !self->stopping) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      r.set_content(R"({"Ad_Status": true})", "application/json");
    });
    self = &server;
    UseServer(server.Base());
    RemoteServerAds* s = MakeSwitch();
    const auto t0 = std::chrono::steady_clock::now();
    RunUntil([] { return CountLines("Error fetching ad status: ") >= 1; }, 1e9);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(CountLines("Error fetching ad status: "), 1);
    EXPECT_GE(waited, RemoteServerAds::kRequestTimeoutSeconds - 0.5);
    EXPECT_LT(waited, RemoteServerAds::kRequestTimeoutSeconds + 3);
    EXPECT_FALSE(s->ConfigAd);
    ResetAll();  // cancels the retry before the server goes
  }
  {
    std::string huge = R"({"Ad_Status": true, "pad": ")" + std::string(4 << 20, 'x') + "\"}";
    SwitchServer server(200, huge);
    UseServer(server.Base());
    RemoteServerAds* s = MakeSwitch();
    RunUntil([] { return CountLines("Error fetching ad status: ") >= 1; }, 10);
    EXPECT_EQ(CountLines("Error fetching ad status: "), 1);
    EXPECT_FALSE(s->ConfigAd);
    // Cut off and retried like a lost connection.
    RunUntil([] { return CountLines("Error fetching ad status: ") >= 2; }, 70, 1.0 / 30);
    EXPECT_EQ(server.requests, 2);
    EXPECT_FALSE(s->ConfigAd);
  }
}

TEST_F(RemoteSwitchTest, InstanceFindsTheFirstSwitchAndKeepsItAcrossSceneLoads) {
  EXPECT_EQ(RemoteServerAds::Instance(), nullptr);
  EXPECT_FALSE(game::ads::ConfigAd());

  std::ofstream(dir_ / "a.json") << R"({"name": "A", "objects": []})";
  std::ofstream(dir_ / "b.json") << R"({"name": "B", "objects": []})";
  SceneManager::SetBuildList({{"A", dir_ / "a.json"}, {"B", dir_ / "b.json"}});
  SceneManager::LoadSceneNow("A");
  UseServer(RefusingPort().Base());
  RemoteServerAds* first = MakeSwitch(true);
  RemoteServerAds* second = MakeSwitch(false);
  EXPECT_EQ(RemoteServerAds::Instance(), first);
  EXPECT_EQ(RemoteServerAds::instance.get(), first);
  EXPECT_TRUE(game::ads::ConfigAd());

  SceneManager::LoadSceneNow("B");
  Frame(1.0 / 60);
  EXPECT_EQ(RemoteServerAds::Instance(), first);  // kept
  (void)second;
  EXPECT_EQ(GameObject::FindObjectsOfType<RemoteServerAds>().size(), 1u);

  Destroy(first->gameObject());
  Frame(1.0 / 60);
  EXPECT_EQ(RemoteServerAds::Instance(), nullptr);
  EXPECT_FALSE(game::ads::ConfigAd());
}

TEST_F(RemoteSwitchTest, MenuCounterShowsAnInterstitialOnTheFourthPressWhileOn) {
  UseServer(RefusingPort().Base());
  RemoteServerAds* s = MakeSwitch(true);
  ClearLog();
  for (int press = 1; press <= 3; ++press) {
    s->MenuCounterAd();
    EXPECT_EQ(s->MenuBtnCounter, press);
  }
  EXPECT_EQ(CountLines(""), 0);
  s->MenuCounterAd();
  EXPECT_EQ(s->MenuBtnCounter, 0);
  EXPECT_GE(CountLines(""), 1);  // the ad manager's interstitial request

  // Off, the count grows; the first press after the switch turns on shows one.
  s->ConfigAd = false;
  for (int press = 1; press <= 6; ++press) s->MenuCounterAd();
  EXPECT_EQ(s->MenuBtnCounter, 6);
  s->ConfigAd = true;
  s->MenuCounterAd();
  EXPECT_EQ(s->MenuBtnCounter, 0);
}

TEST_F(RemoteSwitchTest, OnAdShownFollowsTheSwitch) {
  UseServer(RefusingPort().Base());
  RemoteServerAds* s = MakeSwitch(false);
  s->OnAdShown();
  EXPECT_TRUE(LogContains("Interstitial ad is disabled via server."));
  EXPECT_FALSE(LogContains("Showing interstitial ad..."));
  s->ConfigAd = true;
  s->OnAdShown();
  EXPECT_TRUE(LogContains("Showing interstitial ad..."));
}

}  // namespace
