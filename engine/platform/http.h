#pragma once
// HTTP GET on a worker thread, finished on the main thread.
//
//   HttpRequest req = HttpRequest::Get(url);                  // poll
//   co_await WaitUntil{[&req] { return req.done(); }};
//   if (req.result().ok) ...
//
//   HttpRequest::Get(url, {}, [](const HttpResult& r) { ... });   // callback
//
// The transfer runs on its own thread; its result is handed to the main thread and becomes
// visible (done() turns true, the callback runs) during the begin-frame phase of the first frame
// after the request, never on the worker: in lockstep (every headless run) that frame waits for
// the transfer, so the answer reaches the game at the frame the request fixes, however long the
// transfer takes; streaming (the window), at the first such frame after the transfer is over.
// Requests are handed over in the order they were made. Only http and https addresses are
// fetched; anything else finishes on the next frame with HttpError::BadUrl. A body larger than
// the cap aborts the transfer. A cancel stops the transfer at once, even in the middle of a name
// lookup (which is left to finish on its own thread); ResetAll (a quit) and process exit cancel
// every transfer and wait for its thread, which ends at once. Start and read requests on the main
// thread. Redirects are followed (at most 5, http and https only).
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum class HttpError {
  None,
  BadUrl,            // not an http or https address
  ConnectionFailed,  // no answer could be had: refused, unresolved host, reset, TLS failure
  Timeout,           // the whole transfer took longer than the timeout
  HttpStatus,        // the server answered with a status of 400 or above (the body is kept)
  BodyTooLarge,      // the body passed the cap; nothing of it is kept
  Cancelled,
};
std::string_view HttpErrorName(HttpError e);

struct HttpResult {
  bool ok = false;         // a status below 400 with the whole body
  long status = 0;         // the HTTP status; 0 when no answer came
  std::string body;
  HttpError error = HttpError::None;
  std::string errorText;   // for the log

  // The request never reached a server's answer (what a caller would retry).
  bool connectionError() const { return error == HttpError::ConnectionFailed || error == HttpError::Timeout; }
};

struct HttpOptions {
  double timeoutSeconds = 10.0;
  size_t maxBodyBytes = size_t(1) << 20;
};

class HttpRequest {
 public:
  using Callback = std::function<void(const HttpResult&)>;

  static HttpRequest Get(std::string url, HttpOptions options = {}, Callback onDone = {});

  HttpRequest() = default;  // an empty handle: never done
  // Set on the main thread when the result has arrived or the request was cancelled.
  bool done() const;
  // Valid once done(); an empty result before.
  const HttpResult& result() const;
  const std::string& url() const;
  // Aborts the transfer: done() at once with HttpError::Cancelled; the callback does not run.
  void Cancel();
  explicit operator bool() const { return bool(s_); }

  // Transfers not handed to the game yet (their thread may be over).
  static size_t Active();
  // Cancels every transfer and waits for the worker threads.
  static void CancelAll();

  struct State;

 private:
  explicit HttpRequest(std::shared_ptr<State> s) : s_(std::move(s)) {}
  std::shared_ptr<State> s_;
};

// True for an absolute http:// or https:// address with a host (scheme in any case).
bool IsHttpUrl(std::string_view url);

}  // namespace engine
