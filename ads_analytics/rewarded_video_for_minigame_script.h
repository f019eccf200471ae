#pragma once
// The revival offer's video button in the ball games: it asks the ads wrapper for a rewarded
// advert and, while the child deals with a failure message, holds the game's own offer countdown.
//
// The game is reached by operation name on the main camera's components ("StopVideoButton",
// "ResumeVideoButton", "RegainHealth"), so this layer needs no knowledge of the minigames; in a
// scene whose camera has none of them those steps do nothing.
#include "platform/handle.h"
#include "platform/object.h"

class RewardedVideoForMinigameScript : public sp::Component {
 public:
  SP_COMPONENT(RewardedVideoForMinigameScript)
  RewardedVideoForMinigameScript();

  sp::Ref<sp::GameObject> videoAdButton;
  sp::Ref<sp::GameObject> videoAdPopUp;  // optional yes/no question
  sp::Ref<sp::GameObject> NoInternetPopUp;
  sp::Ref<sp::GameObject> RewardedVideoNotAvailablePopUp;

  void VideoAdButtonPressed() { ShowRewardedAd(); }
  void YesPressed() { ShowRewardedAd(); }
  void NoPressed();
  void ShowRewardedAd();
  void RewardSuccessfull();
  void RewardFailed();
  void OkButtonPressedForRewardedVideoNotAvailable();
  void OKButtonPressedForNoInternet();

  void Describe(sp::Fields& f) override;

 private:
  void CallOnGame(const char* operation);
  void BringBackOffer(sp::GameObject* popUp);
};
