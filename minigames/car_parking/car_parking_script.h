#pragma once
// Car parking, seen from above: the car rolls in, the barrier slides away, a few words say what to
// do, and the child drives with two pedals (backward, forward) and two steering buttons. Stopping
// inside the free bay's window while the bar fills wins; every knock on a parked car or a cone
// costs a life, and the last one ends the game.
//
// One of the layouts in `maps` is shown; a retry from the lose pop-up shows the same one again
// (GameManager::sceneRepeated), any other start draws one at random. The car is a dynamic body
// pushed along its own nose; it turns only while it rolls, the other way when it rolls backward.
// CarHitScript on the car tells this controller what it touched.
#include <string>
#include <vector>

#include "minigames/frame/minigame_frame.h"
#include "platform/math.h"
#include "platform/tween.h"

namespace sp {
class Rigidbody2D;
class AudioSource;
}  // namespace sp

class CarParkingScript : public MinigameFrame {
 public:
  SP_COMPONENT(CarParkingScript)
  static constexpr const char* kScene = "10. Car Parking Scene";
  // The names the on-screen driving controls feed.
  static constexpr const char* kSteering = "Vertical";
  static constexpr const char* kBackwardPedal = "LeftRace";
  static constexpr const char* kForwardPedal = "RightRace";
  // Where the car stops after rolling in, before the barrier opens.
  static constexpr float kArrivalX = 10;

  static inline sp::Ref<CarParkingScript> instance;

  sp::Ref<sp::GameObject> car;
  sp::Ref<sp::GameObject> carParkingBar;
  float maxPitch = 2;
  sp::Ref<sp::GameObject> leftButton, rightButton, upButton, downButton;
  sp::Ref<sp::GameObject> edgeCollider;
  sp::Ref<sp::GameObject> entry;
  std::vector<sp::Ref<sp::GameObject>> maps;
  std::vector<sp::Ref<sp::GameObject>>& lifeObject = lifes;
  const sp::AudioClip* carHitSound = nullptr;
  const sp::AudioClip* carAlarmSound = nullptr;
  const sp::AudioClip* barrierSound = nullptr;
  std::vector<std::string> textToShow;
  sp::Ref<sp::GameObject>& gameoverPopUp = losePopUp;
  float parkingOffsetX = 0.5f, parkingOffsetY = 0.5f;
  float accelerationPower = 5;
  float steeringPower = 5;

  CarParkingScript();
  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void Describe(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

  void HitAnotherCar();
  void InParkingSpot();
  void OnDown();
  void OnGameComplete();
  void ChangeText();
  void GameOver();
  void GameoverPopUpButtonPressed(bool pressed);

  // What the tests and the benchmark look at.
  bool driving() const { return gameStart; }
  bool pedalHeld() const { return pressed; }
  float motorPitch() const { return pitch; }
  int layoutShown() const { return layout_; }
  const sp::GameObject* spot() const { return parkingSpot.get(); }
  sp::Rect parkingWindow() const { return {minXOfPS, minYOfPS, maxXOfPS - minXOfPS, maxYOfPS - minYOfPS}; }
  bool barFilling() const { return callOnce; }

 protected:
  std::string OwnScene() const override { return kScene; }
  void StopPlay() override;
  const char* LosePopUpField() const override { return "gameoverPopUp"; }
  const char* LifesField() const override { return "lifeObject"; }
  bool HasRevivalOffer() const override { return false; }

 private:
  void ShowLayout();
  void EntrySequence();
  void ShowNextText();
  void Parked();
  void StopDriving();
  void ResetBar();
  void SetDrivingButtons(bool interactable, bool shown);
  sp::AudioSource* Motor() const;
  sp::Image* Bar() const;
  sp::Routine GameOverAfterAWhile();

  float speed = 0;
  sp::Ref<sp::GameObject> parkingSpot;
  bool pressed = false;
  float dirX = 1;
  float dirY = 0;
  bool gameStart = false;
  float minXOfPS = 0, maxXOfPS = 0, minYOfPS = 0, maxYOfPS = 0;
  sp::Ref<sp::Rigidbody2D> rb;
  float steeringAmount = 0;
  float direction = 1;
  bool callOnce = false;
  float pitch = 1;
  int layout_ = -1;
  sp::Tween barFill_;
  bool over_ = false;  // parked or crashed out: nothing the car touches counts any more
  bool multiTouchOwned_ = false;
};
