#pragma once
// The advert-consent panel: asks once whether adverts may be personalised, keeps the answer under
// "ConsentSet" (1 yes, 0 no) and starts the adverts either way.
#include "platform/handle.h"
#include "platform/object.h"

class ConcentAndPolicy : public sp::Component {
 public:
  SP_COMPONENT(ConcentAndPolicy)
  ConcentAndPolicy();

  sp::Ref<sp::GameObject> consentPanel;
  sp::Ref<sp::GameObject> privacyPanel;

  void Accept();
  void Decline();
  void ShowPrivacy();
  void PrivacyOkay();

  void Start() override;
  void Describe(sp::Fields& f) override;

 private:
  void Answer(int consent);
};
