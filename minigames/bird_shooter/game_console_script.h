#pragma once
// The bird shooter, played on a pretend game console: two buttons turn the cannon at the bottom of
// its screen, a third fires; birds cross the sky from one side to the catcher on the other. Every
// bird hit is worth 10 points, and reaching `maxScore` before the clock runs out wins. The console's
// buttons are things of the game world that this controller hit-tests, not on-screen controls.
#include <string>
#include <vector>

#include "minigames/frame/minigame_frame.h"
#include "platform/math.h"

class GameConsoleScript : public MinigameFrame {
 public:
  SP_COMPONENT(GameConsoleScript)
  GameConsoleScript();
  static constexpr const char* kScene = "17. Bird Shooting Scene";
  // The cannon turns one degree a frame while a turn button is held, no further than this.
  static constexpr float kMaxTurn = 60;
  static constexpr int kPointsPerBird = 10;

  // ScoreScript and DestroyCloudsScript reach the game through this.
  static inline sp::Ref<GameConsoleScript> instance;

  sp::Ref<sp::GameObject> leftButton, rightButton, actionButton;
  sp::Ref<sp::GameObject> cannon;
  sp::Ref<sp::GameObject> cannonBall;  // the template, resting inactive at the muzzle
  sp::Ref<sp::GameObject> scoreText;
  float cannonBallSpeed = 10;
  int maxScore = 50;
  // The spawned birds are clouds in the field names: the birds in the air and their templates.
  std::vector<sp::Ref<sp::GameObject>> clouds;
  std::vector<sp::Ref<sp::GameObject>> cloudsToInstantiate;
  float maxDelay = 2, minDelay = 1;
  float maxY = 3, minY = 0;
  sp::Ref<sp::GameObject> box;
  float speed = 2;
  sp::Vec3 scaleOfCloud{1, 1, 1};
  const sp::AudioClip* uIClickSound = nullptr;
  const sp::AudioClip* gameoverSound = nullptr;
  const sp::AudioClip* fireSound = nullptr;
  const sp::AudioClip* clickSound = nullptr;
  sp::Ref<sp::GameObject> startingText;
  sp::Ref<sp::GameObject>& gameoverPopUp = losePopUp;

  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

  void OnTouchBegin();
  void OnTouchEnded();
  void UpdateScore();
  void DestroyBird(sp::GameObject* temp);
  void TaskComplete();
  void BackButtonPressed() override;
  void GameoverPopUpButtonPressed(bool pressed);

  int score() const { return score_; }
  float rotateValue() const { return rotateValue_; }
  bool gameStart() const { return gameStart_; }
  bool gameFinish() const { return gameFinish_; }
  bool gameover() const { return gameover_; }
  bool reloading() const { return stopShoot_; }
  sp::GameObject* tempCannon() const { return tempCannon_.get(); }

 protected:
  std::string OwnScene() const override { return kScene; }
  void TimeUp() override;
  const char* LosePopUpField() const override { return "gameoverPopUp"; }
  // The console's way out waits 0.8 s once: the birds have already gone.
  float ExitWait() const override { return 0.8f; }

 private:
  void StartGame();
  void Fire();
  void SpawnBird();
  void HideBirds();
  void PressLook(sp::GameObject* button, bool down);
  void ReleaseButtons();
  sp::Routine AddNextCloud();
  sp::Routine ReloadCannon();
  sp::Routine ResetGame();

  bool stop_ = false;
  sp::Vec3 location_;
  bool rotateTowardsLeft_ = false;
  bool rotateTowardsRight_ = false;
  float rotateValue_ = 0;
  sp::Ref<sp::GameObject> tempCannon_;
  int score_ = 0;
  bool gameStart_ = false;
  bool stopShoot_ = false;
  bool instantiateCloud_ = false;
  bool gameFinish_ = false;
  bool gameover_ = false;
  sp::Ref<sp::GameObject> pressed_;  // the console button under the finger, drawn pushed in
};
