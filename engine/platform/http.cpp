#include "engine/platform/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <list>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

struct HttpRequest::State {
  std::string url;
  HttpOptions options;
  Callback callback;
  std::atomic<bool> cancel{false};
  // The transfer's multi handle while its worker polls it, so that a cancel can wake the poll.
  std::mutex multiMu;
  CURLM* multi = nullptr;
  // Main thread only.
  bool done = false;
  HttpResult result;
};

namespace {

using State = HttpRequest::State;

// Stops a transfer at once: the worker's poll wakes and sees the flag.
void Interrupt(State& s) {
  s.cancel = true;
  std::lock_guard lock(s.multiMu);
  if (s.multi) curl_multi_wakeup(s.multi);
}

// A request on its way: its transfer runs on `thread` (none for an address refused at once) and
// leaves its result in `result`; the main thread takes it from there.
struct Worker {
  std::thread thread;
  std::shared_ptr<State> state;
  int64_t requestedIn = 0;  // the frame count when asked: delivered at a later frame only
  HttpResult result;        // written by the worker before `finished`
  std::atomic<bool> finished{false};
};

// Requests in the order they were made. Only the main thread adds, delivers and cancels; the
// workers write their own result and flag.
struct Workers {
  std::list<Worker> list;

  ~Workers() { StopAll(); }

  void StopAll() {
    std::list<Worker> all;
    all.swap(list);
    for (Worker& w : all) Interrupt(*w.state);
    for (Worker& w : all)
      if (w.thread.joinable()) w.thread.join();
  }

  // The begin-frame hand-over, in request order: every request made before this frame, in
  // lockstep waiting for its transfer; streaming, those whose transfer is over.
  void Deliver() {
    const bool stream = GetBackgroundWork() == BackgroundWork::Streaming;
    std::list<Worker> due;
    for (auto it = list.begin(); it != list.end();) {
      auto next = std::next(it);
      if (Time::frameCount() > it->requestedIn && (!stream || it->finished.load())) due.splice(due.end(), list, it);
      it = next;
    }
    for (Worker& w : due) {
      if (w.thread.joinable()) w.thread.join();
      Finish(w.state, std::move(w.result));  // may start new requests
    }
  }

  size_t Transfers() const {
    return size_t(std::count_if(list.begin(), list.end(), [](const Worker& w) { return w.thread.joinable(); }));
  }

  static void Finish(const std::shared_ptr<State>& s, HttpResult r);
};

Workers& W() {
  static Workers w;
  return w;
}

void CurlInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
  std::string body;
  size_t cap;
  bool tooLarge = false;
};

size_t OnWrite(char* data, size_t size, size_t n, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t len = size * n;
  if (sink->body.size() + len > sink->cap) {
    sink->tooLarge = true;
    return 0;  // anything short of len aborts the transfer
  }
  sink->body.append(data, len);
  return len;
}

HttpResult Fail(HttpError e, std::string text, long status = 0) {
  HttpResult r;
  r.error = e;
  r.errorText = std::move(text);
  r.status = status;
  return r;
}

// The whole transfer, on the worker. A cancel wakes its poll (Interrupt), and ending never waits
// for a name lookup still under way: the lookup's thread is left to finish on its own.
HttpResult Transfer(State& s) {
  CURL* e = curl_easy_init();
  CURLM* m = curl_multi_init();
  if (!e || !m) {
    if (e) curl_easy_cleanup(e);
    if (m) curl_multi_cleanup(m);
    return Fail(HttpError::ConnectionFailed, "could not start a transfer");
  }
  Sink sink{{}, s.options.maxBodyBytes};
  char errbuf[CURL_ERROR_SIZE] = {0};
  long timeoutMs = std::max(1L, std::lround(s.options.timeoutSeconds * 1000.0));

  curl_easy_setopt(e, CURLOPT_URL, s.url.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(s.options.maxBodyBytes));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnWrite);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
  curl_multi_add_handle(m, e);
  {
    std::lock_guard lock(s.multiMu);
    s.multi = m;
  }

  CURLcode code = CURLE_OK;
  bool cancelled = false;
  for (;;) {
    int running = 0;
    CURLMcode mc = curl_multi_perform(m, &running);
    if (mc != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
    if (!running) {
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(m, &left))
        if (msg->msg == CURLMSG_DONE) code = msg->data.result;
      break;
    }
    if (s.cancel) {
      cancelled = true;
      break;
    }
    curl_multi_poll(m, nullptr, 0, 1000, nullptr);
  }
  {
    std::lock_guard lock(s.multiMu);
    s.multi = nullptr;
  }

  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  std::string text = errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(code));
  curl_multi_remove_handle(m, e);
  curl_easy_cleanup(e);
  curl_multi_cleanup(m);

  if (cancelled) return Fail(HttpError::Cancelled, "cancelled");
  if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
    return Fail(HttpError::BodyTooLarge, fmt::format("body larger than {} bytes", s.options.maxBodyBytes), status);
  switch (code) {
    case CURLE_OK:
      break;
    case CURLE_OPERATION_TIMEDOUT:
      return Fail(HttpError::Timeout, text, status);
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return Fail(HttpError::BadUrl, text);
    default:
      return Fail(HttpError::ConnectionFailed, text, status);
  }
  HttpResult r;
  r.status = status;
  r.body = std::move(sink.body);
  if (status >= 400) {
    r.error = HttpError::HttpStatus;
    r.errorText = fmt::format("HTTP status {}", status);
  } else {
    r.ok = true;
  }
  return r;
}

void Workers::Finish(const std::shared_ptr<State>& s, HttpResult r) {
  if (s->done || s->cancel) return;
  s->result = std::move(r);
  s->done = true;
  if (s->callback) {
    HttpRequest::Callback cb = std::move(s->callback);
    s->callback = nullptr;
    cb(s->result);
  }
}

[[maybe_unused]] const bool kInit = [] {
  AddSystem(Phase::BeginFrame, "http", [] { W().Deliver(); });
  AddResetHook([] { HttpRequest::CancelAll(); });
  return true;
}();

const HttpResult& EmptyResult() {
  static const HttpResult r;
  return r;
}
const std::string& EmptyString() {
  static const std::string s;
  return s;
}

}  // namespace

std::string_view HttpErrorName(HttpError e) {
  switch (e) {
    case HttpError::None: return "none";
    case HttpError::BadUrl: return "bad URL";
    case HttpError::ConnectionFailed: return "connection failed";
    case HttpError::Timeout: return "timeout";
    case HttpError::HttpStatus: return "HTTP error status";
    case HttpError::BodyTooLarge: return "body too large";
    case HttpError::Cancelled: return "cancelled";
  }
  return "unknown";
}

bool IsHttpUrl(std::string_view url) {
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  CURLU* u = curl_url();
  if (!u) return false;
  bool ok = false;
  std::string s(url);
  if (curl_url_set(u, CURLUPART_URL, s.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
      std::string sc(scheme);
      std::transform(sc.begin(), sc.end(), sc.begin(), [](unsigned char c) { return char(std::tolower(c)); });
      ok = (sc == "http" || sc == "https") && host[0] != '\0';
    }
    curl_free(scheme);
    curl_free(host);
  }
  curl_url_cleanup(u);
  return ok;
}

HttpRequest HttpRequest::Get(std::string url, HttpOptions options, Callback onDone) {
  auto s = std::make_shared<State>();
  s->url = std::move(url);
  s->options = options;
  s->callback = std::move(onDone);
  Worker& w = W().list.emplace_back();
  w.state = s;
  w.requestedIn = Time::frameCount();
  if (!IsHttpUrl(s->url)) {
    LogWarning(fmt::format("HTTP GET refused, not an http or https address: \"{}\"", s->url));
    w.result = Fail(HttpError::BadUrl, "not an http or https address");
    w.finished = true;
    return HttpRequest(s);
  }
  CurlInit();
  w.thread = std::thread([&w] {
    w.result = Transfer(*w.state);
    w.finished = true;
  });
  return HttpRequest(s);
}

bool HttpRequest::done() const { return s_ && s_->done; }
const HttpResult& HttpRequest::result() const { return s_ ? s_->result : EmptyResult(); }
const std::string& HttpRequest::url() const { return s_ ? s_->url : EmptyString(); }

void HttpRequest::Cancel() {
  if (!s_ || s_->done) return;
  Interrupt(*s_);
  s_->callback = nullptr;
  s_->result = Fail(HttpError::Cancelled, "cancelled");
  s_->done = true;
}

size_t HttpRequest::Active() { return W().Transfers(); }

void HttpRequest::CancelAll() {
  std::vector<std::shared_ptr<State>> states;
  for (Worker& w : W().list) states.push_back(w.state);
  for (auto& s : states) HttpRequest(s).Cancel();
  W().StopAll();
}

}  // namespace engine
