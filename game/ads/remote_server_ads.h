#pragma once
// The remote ad switch: once per launch it asks the ad-switch server whether the switch-gated
// ads are on and keeps the answer in ConfigAd. It also counts menu button presses between menu
// interstitials.
//
// The request is GET baseUrl + the application identifier ("app.identifier" in the settings);
// baseUrl comes from "remote_switch.base_url" unless the scene sets it. Only a connection failure
// (no answer, a timeout, a body past the cap) is retried: three attempts, 60 s apart. Any answer
// from the server, an error status included, is read as an AdStatusResponse.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/platform/json_record.h"

namespace game {

struct AdStatusResponse {
  bool Ad_Status = false;  // absent reads false
  static void Describe(engine::JsonRecord<AdStatusResponse>& r) {
    r.optional("Ad_Status", &AdStatusResponse::Ad_Status);
  }
};

class RemoteServerAds : public engine::Behaviour {
 public:
  bool ConfigAd = false;
  std::string baseUrl;  // empty: the deployment setting
  int MenuBtnCounter = 0;

  static inline engine::Ref<RemoteServerAds> instance;

  // Bounds of one status request.
  static constexpr double kRequestTimeoutSeconds = 5.0;
  static constexpr size_t kMaxBodyBytes = size_t(64) << 10;

  // The switch object: `instance`, else the first one in the loaded scenes, which from then on
  // survives scene loads. Null when there is none.
  static RemoteServerAds* Instance();

  void Awake() override;
  void Start() override;

  void DelayStart();
  void MenuCounterAd();
  void OnAdShown();
  void ShowInterstitialAd();

  static void Describe(engine::TypeBuilder<RemoteServerAds>& t);

 private:
  engine::Routine FetchAdStatus(std::string url);
};

}  // namespace game
