/*
 * Asks for advert consent once and starts the adverts either at once, when an answer is already
 * stored, or right after the answer is given. Both answers go through Answer and differ only in
 * the number stored.
 */
#include "shell/concent_and_policy.h"

#include "ads_analytics/mob_ads_network.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/prefs.h"

using namespace sp;

namespace {
void InitializeAds(const GameObject* from) {
  if (MobAdsNetwork::instance) MobAdsNetwork::instance->InitializeAds();
  else Log("ConcentAndPolicy on " + from->Path() + ": no ads wrapper (MobAdsNetwork) is living; adverts stay off");
}
void SetShown(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

ConcentAndPolicy::ConcentAndPolicy() {
  RegisterOperation("Accept", [this] { Accept(); });
  RegisterOperation("Decline", [this] { Decline(); });
  RegisterOperation("ShowPrivacy", [this] { ShowPrivacy(); });
  RegisterOperation("PrivacyOkay", [this] { PrivacyOkay(); });
}

void ConcentAndPolicy::Describe(Fields& f) {
  f.Field("consentPanel", consentPanel);
  f.Field("privacyPanel", privacyPanel);
}

void ConcentAndPolicy::Start() {
  // Only the presence of the key counts, not its value: a stored 0 skips the panel just as a
  // stored 1 does.
  if (PlayerPrefs::HasKey("ConsentSet")) {
    InitializeAds(gameObject());
    SetShown(consentPanel, false);
  } else {
    SetShown(consentPanel, true);
  }
}

void ConcentAndPolicy::Answer(int consent) {
  // The answer is stored first, so it is already in the preferences when InitializeAds runs.
  PlayerPrefs::SetInt("ConsentSet", consent);
  SetShown(consentPanel, false);
  InitializeAds(gameObject());
}

void ConcentAndPolicy::Accept() { Answer(1); }
void ConcentAndPolicy::Decline() { Answer(0); }
void ConcentAndPolicy::ShowPrivacy() { SetShown(privacyPanel, true); }
void ConcentAndPolicy::PrivacyOkay() { SetShown(privacyPanel, false); }
