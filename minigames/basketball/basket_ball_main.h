#pragma once
// Basketball: the child swipes up from the bottom strip and the ball flies in an arc towards where
// the finger let go, shrinking into the distance. Through the rim it falls into the net under
// gravity and scores; a flight that ends anywhere else costs a life.
#include <string>
#include <vector>

#include "minigames/frame/minigame_frame.h"
#include "platform/math.h"
#include "platform/tween.h"

class BasketBallMain : public MinigameFrame {
 public:
  SP_COMPONENT(BasketBallMain)
  static constexpr const char* kScene = "11. BasketBall Scene";
  // A swipe throws only when it starts below this height and ends above it.
  static constexpr float kThrowLine = -3;
  static constexpr float kFlightSeconds = 2;

  sp::Ref<sp::GameObject> ind;
  sp::Ref<sp::GameObject> endCollider;
  sp::Ref<sp::GameObject> basketBall;
  sp::Ref<sp::GameObject> net;
  sp::Ref<sp::GameObject> endPosition;
  sp::Ref<sp::GameObject> healthBar;
  sp::Ref<sp::GameObject>& lostGamePopup = losePopUp;
  sp::Ref<sp::GameObject> scoreObject;
  int maxScore = 3;
  const sp::AudioClip* basketBallHitSound = nullptr;
  const sp::AudioClip* cheerSound = nullptr;

  static inline int collided = 0;

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void Describe(sp::Fields& f) override;

  void CollidedWithCollider();
  void AddScore();
  void ResetAfterCollision();
  void ResetBall();
  void CheckHealth();

  bool throwing() const { return !throwBall; }
  int score() const { return score_; }
  // Whether the ball is on its way down this frame: the rim only counts a ball that drops into it.
  bool ballFalling() const { return falling_; }

 protected:
  std::string OwnScene() const override { return kScene; }
  void StopPlay() override;
  void Revived() override;
  const char* LosePopUpField() const override { return "lostGamePopup"; }

 private:
  void Throw(sp::Vec2 to);
  void ShowBall(bool on);
  void SetNetColliders(bool on);

  bool startDrag = false;
  sp::Vec2 mouseOriginalPosition;
  sp::Vec3 basketBallOriginalPos;
  sp::Vec2 loc;
  bool throwBall = true;
  int score_ = 0;
  bool falling_ = false;
  float lastBallY_ = 0;
  sp::Tween jump_;
};
