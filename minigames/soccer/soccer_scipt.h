#pragma once
// Soccer, a penalty shoot-out: the child pulls back from the ball like a slingshot, a dotted path
// shows where it will go, and on release the ball follows the path, one dot a frame, shrinking
// into the distance while the keeper dives. What the ball touches at the tenth dot decides the
// shot (goalCounterScript); the two talk through the ball-state fields of GameManager.
#include <string>
#include <vector>

#include "minigames/frame/minigame_frame.h"
#include "platform/math.h"

namespace sp {
class Animator;
}

class SoccerScipt : public MinigameFrame {
 public:
  SP_COMPONENT(SoccerScipt)
  static constexpr const char* kScene = "12. Soccer Scene";
  static constexpr const char* kIdle = "goalKeeperIdleAnimation";
  // The dot at which a shot is judged.
  static constexpr int kJudgedDot = 10;

  sp::Ref<sp::GameObject> ball;
  sp::Ref<sp::GameObject> TrajectoryPointPrefeb;
  float power = 5;
  int numOfTrajectoryPoints = 10;
  std::vector<sp::Ref<sp::GameObject>> trajectoryPoints;
  sp::Ref<sp::GameObject> goalkeeper;
  std::vector<std::string> goalKeeperAnimation;
  sp::Ref<sp::GameObject> indicators;
  int maxScore = 3;
  sp::Ref<sp::GameObject> scoreText;
  const sp::AudioClip* kickSound = nullptr;
  const sp::AudioClip* goalSound = nullptr;
  sp::Ref<sp::GameObject> goalText;
  std::vector<sp::Ref<sp::GameObject>>& soccerBar = lifes;

  void Start() override;
  void Update() override;
  void Describe(sp::Fields& f) override;

  void OnTouchBegin();
  void OnTouchEnded();
  sp::Vec2 GetForceFrom(sp::Vec3 fromPos, sp::Vec3 toPos) const;
  void SetTrajectoryPoints(sp::Vec3 pStartPosition, sp::Vec2 pVelocity);
  void GoalMissed();
  void ChangeText();

  bool aiming() const { return isPressed; }
  bool inPlay() const { return !stopGame; }

 protected:
  std::string OwnScene() const override { return kScene; }
  void StopPlay() override;
  void Revived() override;
  const char* LifesField() const override { return "soccerBar"; }

 private:
  sp::Animator* Keeper() const;
  void PutBallBack();
  void ScaleBanner(float to, bool animateAfter);
  void ShowScore();

  sp::Ref<sp::GameObject> selectedItem;
  sp::Vec3 previousPosition;
  sp::Vec3 ballPosition;
  sp::Vec3 location;
  bool stop = false;
  bool isPressed = false;
  int index = 0;
  float scaleDiff = 1;
  bool stopGame = false;
};
