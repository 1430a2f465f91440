// HTTP GET against a local server: answers, failures, the hand-off to the main thread at the
// frame after the request, and cancellation.
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <thread>

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core_fixture.h"
#include "engine/platform/http.h"
#include "engine/platform/json_record.h"

namespace {

using engine::HttpError;
using engine::HttpOptions;
using engine::HttpRequest;
using engine::HttpResult;

// An HTTP server on 127.0.0.1, port chosen by the OS.
class LocalServer {
 public:
  LocalServer() {
    auto json = [](int status, std::string body) {
      return [status, body](const httplib::Request&, httplib::Response& r) {
        r.status = status;
        r.set_content(body, "application/json");
      };
    };
    server_.Get("/json", json(200, R"({"Ad_Status": true, "extra": 1})"));
    server_.Get("/fail", json(500, R"({"error": "down"})"));
    server_.Get("/big", json(200, std::string(4096, 'x')));
    server_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& r) {
      r.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
        if (offset >= 4096) {
          sink.done();
          return true;
        }
        std::string chunk(1024, 'y');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    server_.set_keep_alive_max_count(1);  // one request a connection, as the game makes them
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Listening before anyone may stop it: a stop that comes first is lost and the join never returns.
    while (port_ > 0 && !server_.is_running()) std::this_thread::yield();
  }
  ~LocalServer() {
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// A socket that listens and never accepts: connections complete in the backlog, no answer comes.
class SilentServer {
 public:
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 8);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~SilentServer() { close(fd_); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A port nothing listens on.
int ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

HttpOptions Short() {
  HttpOptions o;
  o.timeoutSeconds = 0.3;
  return o;
}

class HttpTest : public coretest::CoreTest {};

struct AdStatusResponse {
  bool Ad_Status = false;
  static void Describe(engine::JsonRecord<AdStatusResponse>& r) { r.optional("Ad_Status", &AdStatusResponse::Ad_Status); }
};

// Fetches and reads the switch from a routine, the way a script would.
class Fetcher : public engine::Behaviour {
 public:
  std::string url;
  std::optional<bool> status;
  HttpResult seen;
  engine::Routine Fetch() {
    HttpRequest req = HttpRequest::Get(url, Short());
    co_await engine::WaitUntil{[&req] { return req.done(); }};
    seen = req.result();
    status = engine::FromJson<AdStatusResponse>(req.result().body).Ad_Status;
  }
};
ENGINE_REGISTER(Fetcher, engine::Behaviour);

TEST_F(HttpTest, JsonAnswerReachesARoutine) {
  LocalServer server;
  auto* f = engine::GameObject::Create("fetcher")->AddComponent<Fetcher>();
  f->url = server.Url("/json");
  f->StartCoroutine(f->Fetch());
  // The answer is handed over as the next frame begins; the routine resumes in that frame.
  engine::Frame(coretest::kFrame);
  ASSERT_TRUE(f->status.has_value()) << f->seen.errorText;
  EXPECT_TRUE(*f->status);
  EXPECT_TRUE(f->seen.ok);
  EXPECT_EQ(f->seen.status, 200);
  EXPECT_EQ(f->seen.error, HttpError::None);
}

// Whenever the transfer ends, its answer reaches the game at the frame after the request: a
// request made between frames at the next one, a request made during a frame at the one after.
TEST_F(HttpTest, FinishRunsOnTheMainThreadAtTheFrameAfterTheRequest) {
  LocalServer server;
  std::thread::id calledOn;
  int64_t calledInFrame = -1, secondInFrame = -1;
  HttpRequest second;
  HttpRequest req = HttpRequest::Get(server.Url("/json"), Short(), [&](const HttpResult& r) {
    calledOn = std::this_thread::get_id();
    calledInFrame = engine::Time::frameCount();
    EXPECT_TRUE(r.ok);
    second = HttpRequest::Get(server.Url("/json"), Short(),
                              [&](const HttpResult&) { secondInFrame = engine::Time::frameCount(); });
  });
  EXPECT_FALSE(req.done());
  EXPECT_EQ(HttpRequest::Active(), 1u);

  coretest::Frames(1);
  EXPECT_TRUE(req.done());
  EXPECT_EQ(calledOn, std::this_thread::get_id());
  EXPECT_EQ(calledInFrame, 1);
  EXPECT_EQ(req.result().body, R"({"Ad_Status": true, "extra": 1})");
  EXPECT_FALSE(second.done()) << "asked during frame 1";
  coretest::Frames(1);
  EXPECT_TRUE(second.done());
  EXPECT_EQ(secondInFrame, 2);
  EXPECT_EQ(HttpRequest::Active(), 0u);
}

TEST_F(HttpTest, ManyRequestsAtOnceEachFinishOnceInTheOrderAsked) {
  LocalServer server;
  constexpr int kRequests = 12;
  std::vector<int> calls(kRequests, 0);
  std::vector<int> order;
  std::vector<HttpRequest> reqs;
  for (int i = 0; i < kRequests; ++i)
    // The server's listen backlog is short: a connection beyond it is retried a second later.
    reqs.push_back(HttpRequest::Get(server.Url(i % 2 ? "/json" : "/fail"), HttpOptions{}, [&calls, &order, i](const HttpResult&) {
      ++calls[i];
      order.push_back(i);
    }));
  coretest::Frames(3);
  for (int i = 0; i < kRequests; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i], 1);
    EXPECT_EQ(reqs[i].result().status, i % 2 ? 200 : 500);
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(HttpRequest::Active(), 0u);
}

TEST_F(HttpTest, FailuresAreClassified) {
  LocalServer server;
  SilentServer silent;
  struct Case {
    const char* what;
    std::string url;
    size_t cap;
    HttpError error;
    long status;
    bool connectionError;
  };
  const Case cases[] = {
      {"error status keeps its body", server.Url("/fail"), 1 << 20, HttpError::HttpStatus, 500, false},
      {"refused", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", 1 << 20, HttpError::ConnectionFailed, 0, true},
      {"never answers", silent.Url(), 1 << 20, HttpError::Timeout, 0, true},
      {"body over the cap", server.Url("/big"), 1000, HttpError::BodyTooLarge, 200, false},
      {"chunked body over the cap", server.Url("/big-chunked"), 1000, HttpError::BodyTooLarge, 200, false},
      {"body exactly at the cap", server.Url("/big"), 4096, HttpError::None, 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HttpOptions o = Short();
    o.maxBodyBytes = c.cap;
    HttpRequest req = HttpRequest::Get(c.url, o);
    engine::Frame(coretest::kFrame);
    ASSERT_TRUE(req.done());
    const HttpResult& r = req.result();
    EXPECT_EQ(r.error, c.error) << engine::HttpErrorName(r.error) << ": " << r.errorText;
    EXPECT_EQ(r.ok, c.error == HttpError::None);
    EXPECT_EQ(r.connectionError(), c.connectionError);
    if (!c.connectionError) {
      EXPECT_EQ(r.status, c.status);
    }
    if (c.error == HttpError::HttpStatus) {
      EXPECT_EQ(r.body, R"({"error": "down"})");
    }
    if (c.error == HttpError::BodyTooLarge) {
      EXPECT_TRUE(r.body.empty());
    }
    if (c.error == HttpError::None) {
      EXPECT_EQ(r.body.size(), 4096u);
    }
  }
}

TEST_F(HttpTest, OnlyHttpAndHttpsAreFetched) {
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://127.0.0.1/x", "127.0.0.1/api",
                          "", "http://", "http://exa mple.com/"}) {
    SCOPED_TRACE(url);
    bool called = false;
    HttpRequest req = HttpRequest::Get(url, Short(), [&](const HttpResult&) { called = true; });
    EXPECT_EQ(HttpRequest::Active(), 0u);
    engine::Frame(coretest::kFrame);
    ASSERT_TRUE(req.done());
    EXPECT_TRUE(called);
    EXPECT_EQ(req.result().error, HttpError::BadUrl);
  }
  EXPECT_TRUE(engine::IsHttpUrl("HTTPS://example.com/api/get_app/com.x"));
  EXPECT_TRUE(engine::LogContains("javascript:alert(1)"));
}

// A transfer with an hour's timeout to a silent server: cancelling must abort it, not wait.
TEST_F(HttpTest, CancelAndResetAbortHangingTransfers) {
  SilentServer silent;
  HttpOptions forever;
  forever.timeoutSeconds = 3600;
  bool called = false;
  HttpRequest a = HttpRequest::Get(silent.Url(), forever, [&](const HttpResult&) { called = true; });
  HttpRequest b = HttpRequest::Get(silent.Url(), forever, [&](const HttpResult&) { called = true; });
  a.Cancel();
  EXPECT_TRUE(a.done());
  EXPECT_EQ(a.result().error, HttpError::Cancelled);
  EXPECT_FALSE(b.done());

  engine::ResetAll();
  EXPECT_EQ(HttpRequest::Active(), 0u);
  EXPECT_TRUE(b.done());
  EXPECT_EQ(b.result().error, HttpError::Cancelled);
  coretest::Frames(3);
  EXPECT_FALSE(called);
}

// The window's frames never wait for a transfer, nor take an answer that has not come.
TEST_F(HttpTest, StreamingFramesDoNotWaitForATransfer) {
  struct Streaming {
    Streaming() { engine::SetBackgroundWork(engine::BackgroundWork::Streaming); }
    ~Streaming() { engine::SetBackgroundWork(engine::BackgroundWork::Lockstep); }
  } streaming;
  SilentServer silent;
  HttpOptions forever;
  forever.timeoutSeconds = 3600;
  HttpRequest req = HttpRequest::Get(silent.Url(), forever);
  coretest::Frames(3);
  EXPECT_FALSE(req.done());
  EXPECT_EQ(HttpRequest::Active(), 1u);
  engine::ResetAll();
  EXPECT_EQ(req.result().error, HttpError::Cancelled);
}

}  // namespace
