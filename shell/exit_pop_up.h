#pragma once
// The quit confirmation the device back key opens on the main menu.
#include <vector>

#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/object.h"

class ExitPopUp : public sp::Component {
 public:
  SP_COMPONENT(ExitPopUp)
  ExitPopUp();

  sp::Ref<sp::GameObject> ExitPopBg;
  sp::Ref<sp::GameObject> blackTexture;
  std::vector<sp::Ref<sp::GameObject>> arrayOfButtonsToHide;
  const sp::AudioClip* buttonClickSound = nullptr;

  void YesButton();
  void NoButton();

  void Start() override;
  void Update() override;
  void Describe(sp::Fields& f) override;

 private:
  void Click();
  void SetShown(bool on);
};
