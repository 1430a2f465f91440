/*
 * Fetches the ad switch and lets it gate the interstitial calls. Awake fills in the base address,
 * Start schedules DelayStart, and DelayStart builds the full address and starts the FetchAdStatus
 * coroutine. The result lands in ConfigAd, which MenuCounterAd and OnAdShown read; until an answer
 * is parsed it keeps the value it started with.
 */
#include "game/ads/remote_server_ads.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/platform/http.h"
#include "engine/platform/settings.h"
#include "game/ads/ad_calls.h"

namespace game {

RemoteServerAds* RemoteServerAds::Instance() {
  // An object already being destroyed counts as absent and leads to a new search, whose result,
  // null included, replaces the cached one.
  if (RemoteServerAds* s = instance.get(); s && !s->destroying()) return s;
  RemoteServerAds* found = engine::GameObject::FindObjectOfType<RemoteServerAds>();
  instance = found;
  if (found) engine::DontDestroyOnLoad(found);
  return found;
}

void RemoteServerAds::Awake() {
  if (baseUrl.empty()) baseUrl = engine::Settings::GetString("remote_switch.base_url");
}

void RemoteServerAds::Start() { Invoke("DelayStart", 0.15f); }

void RemoteServerAds::DelayStart() {
  std::string url = baseUrl + engine::Settings::GetString("app.identifier");
  engine::Log("Full API URL: " + url);
  // The coroutine takes the string by value, so it stays valid after this method returns.
  StartCoroutine(FetchAdStatus(std::move(url)), "FetchAdStatus");
}

engine::Routine RemoteServerAds::FetchAdStatus(std::string url) {
  // Counts failed attempts: the first two find 0 and 1 here and try again, the third finds 2 and
  // ends the routine.
  int failures = 0;
  for (;;) {
    co_await engine::WaitForSeconds{0.3f};
    // The request is made here and sent after the second wait.
    co_await engine::WaitForSeconds{0.3f};
    engine::HttpOptions options;
    options.timeoutSeconds = kRequestTimeoutSeconds;
    options.maxBodyBytes = kMaxBodyBytes;
    engine::HttpRequest req = engine::HttpRequest::Get(url, options);
    // Capturing `req` by reference works because it lives in the coroutine's frame throughout the
    // wait.
    co_await engine::WaitUntil{[&req] { return req.done(); }};
    co_await engine::WaitForSeconds{0.3f};

    const engine::HttpResult& r = req.result();
    // An error status is an answer: its body is read like any other.
    if (!r.ok && r.error != engine::HttpError::HttpStatus) {
      engine::Log("Error fetching ad status: " + r.errorText);
      if (failures > 1) co_return;
      ++failures;
      // The loop's two short waits follow, so a retry goes out about 60.6 s after the failure.
      co_await engine::WaitForSeconds{60.0f};
      continue;
    }
    try {
      ConfigAd = engine::FromJson<AdStatusResponse>(r.body).Ad_Status;
    } catch (const engine::JsonError& e) {
      engine::LogError(std::string("Ad status answer not read: ") + e.what());
      // A body that cannot be parsed is not retried, and ConfigAd is unchanged because the parse
      // throws before the assignment.
      co_return;
    }
    engine::Log(std::string("Ad_Status fetched from server: ") + (ConfigAd ? "True" : "False"));
    co_return;
  }
}

void RemoteServerAds::MenuCounterAd() {
  ++MenuBtnCounter;
  // Presses 1 to 3 show nothing and the fourth shows an ad and restarts the count. While the
  // switch is off the count keeps growing, so once it is past 3 the first press after the switch
  // comes on shows an ad.
  if (MenuBtnCounter > 3 && ConfigAd) {
    ads::ShowInterstitialAd(0);
    MenuBtnCounter = 0;
  }
}

void RemoteServerAds::OnAdShown() {
  if (ConfigAd)
    ShowInterstitialAd();
  else
    engine::Log("Interstitial ad is disabled via server.");
}

void RemoteServerAds::ShowInterstitialAd() { engine::Log("Showing interstitial ad..."); }

void RemoteServerAds::Describe(engine::TypeBuilder<RemoteServerAds>& t) {
  t.field("ConfigAd", &RemoteServerAds::ConfigAd)
      .field("baseUrl", &RemoteServerAds::baseUrl)
      .field("MenuBtnCounter", &RemoteServerAds::MenuBtnCounter)
      .static_field("instance", &RemoteServerAds::instance)
      .op("DelayStart", &RemoteServerAds::DelayStart)
      .op("MenuCounterAd", &RemoteServerAds::MenuCounterAd)
      .op("OnAdShown", &RemoteServerAds::OnAdShown)
      .op("ShowInterstitialAd", &RemoteServerAds::ShowInterstitialAd);
}

ENGINE_REGISTER(RemoteServerAds, engine::Behaviour);

}  // namespace game
