#pragma once
// Per scene: the banner advert shown or hidden as the scene wants. In the main menu also the
// privacy pop-up shown on every start until it is accepted, which hides the menu, mutes the
// effects and stops game time while it is up.
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/scheduler.h"

class AdsScript : public sp::Component {
 public:
  SP_COMPONENT(AdsScript)
  AdsScript();

  sp::Ref<sp::GameObject> personalizeObjectPopUp;
  sp::Ref<sp::GameObject> websiteButton;
  std::string websiteLink;
  sp::Ref<sp::GameObject> exitPopUp;
  std::vector<sp::Ref<sp::GameObject>> UIButtons;
  std::vector<int> buttonsWhichAreFalse;
  bool showBannerAd = true;
  std::vector<sp::Ref<sp::AudioSource>> audios;

  void PrivacyPolicyPopUpButtonPressed();
  void PrivacyPolicyButtonPressed();
  void WebsiteButtonPressed();

  void Start() override;
  void OnDestroy() override;
  void Describe(sp::Fields& f) override;

 private:
  sp::Routine PopUpRoutine();
  void HideButtons();
  void RestoreButtons();
  void SetEffectsVolume(float v);

  bool buttonsHidden_ = false;
  bool stoppedTime_ = false;
};
