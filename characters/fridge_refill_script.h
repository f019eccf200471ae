#pragma once
// The room's fridge refills: a tap on an empty fridge's refill button asks whether to spend
// `refillAmount` coins; yes refills that fridge (or, short of coins, says so), no closes the
// question. Scene files bind the buttons to the operations "RefillButtonPressed(i)" (fridge i of
// fridgeToRefill), "RefillPopupPressed(true)", "RefillPopupPressed(false)" and "OkButtonPressed".
#include <vector>

#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/ui.h"

class FridgeHandler;

class FridgeRefillScript : public sp::Component {
 public:
  SP_COMPONENT(FridgeRefillScript)

  sp::Ref<sp::GameObject> refillPopUp;
  sp::Ref<sp::GameObject> notEnoughCoinPopUp;
  std::vector<sp::Ref<sp::GameObject>> fridgeToRefill;
  int refillAmount = 0;
  const sp::AudioClip* refillSound = nullptr;
  sp::Ref<sp::ParticleSystem> refillPS;
  int buttonIndex = 0;
  // Optional: the price shown beside a coin on the pop-up (small children do not read words), and
  // the sound heard when the coins fall short.
  sp::Ref<sp::Text> priceText;
  const sp::AudioClip* notEnoughSound = nullptr;

  void RefillButtonPressed(int index);
  void RefillPopupPressed(bool isPressed);
  void OkButtonPressed();
  bool popUpOpen() const { return state_ != State::Idle; }

  void Awake() override;
  void Describe(sp::Fields& f) override;

 private:
  enum class State { Idle, Asking, NotEnough };
  static void SetButtons(sp::GameObject* popUp, bool on);
  FridgeHandler* Fridge(int index) const;
  State state_ = State::Idle;
};
