#pragma once
// The video button of a room: it drifts about a rectangle of the screen, and a tap asks whether to
// watch a rewarded advert for coins. A watched advert flies coinsToAward into the counter and the
// button is gone until the room is entered again; without a connection, or with no advert to
// show, a friendly pop-up says so and the button comes back.
//
// The button rides on the screen, not on the room: the rectangle (minX..maxX, minY..maxY) is in
// world units of the view measured from the screen's centre (100 reference pixels a unit), so the
// button stays in sight while the room pans beneath it. A button without a RectTransform drifts in
// its parent's space instead.
//
// While the question or a notice is up the game is paused (time scale 0), so the button stands
// still; the room's interaction lock holds everything else.
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui.h"

class RewardedVideoScript : public sp::Component {
 public:
  SP_COMPONENT(RewardedVideoScript)
  RewardedVideoScript();

  static constexpr float kPixelsPerUnit = 100;

  sp::Ref<sp::GameObject> videoAdButton;
  float minX = -4, maxX = 4, minY = 2.5f, maxY = 4;
  float speed = 0.6f;
  sp::Ref<sp::GameObject> NoInternetPopUp;
  sp::Ref<sp::GameObject> RewardedVideoNotAvailablePopUp;
  sp::Ref<sp::GameObject> videoAdPopUp;
  int coinsToAward = 0;
  // Optional: shows "+ coinsToAward" on the question pop-up.
  sp::Ref<sp::Text> coinsText;
  sp::Vec3 newPosition;
  sp::Vec3 currentPosition;

  void VideoAdButtonPressed();
  void YesPressed();
  void NoPressed();
  void ShowRewardedAd();
  void RewardSuccessfull();
  void RewardFailed();
  void OkButtonPressedForRewardedVideoNotAvailable();
  void OKButtonPressedForNoInternet();
  void GetNewPosition();

  bool rewarded() const { return rewarded_; }

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void Describe(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

 private:
  sp::Vec3 ButtonPosition() const;
  void PlaceButton(sp::Vec3 p);
  void SetQuestionButtons(bool on);
  void CloseNotice(sp::GameObject* popUp);
  void Pause(bool on);

  // Yes was taken and the advert has not answered yet: a second Yes would ask twice.
  bool waiting_ = false;
  bool rewarded_ = false;
  // The game is paused by this button's question or notices.
  bool paused_ = false;
};
