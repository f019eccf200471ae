#pragma once
// Whack-a-mole: one item at a time rises out of a random hole, stays up a second and sinks. A tap
// sends the hammer down on it: a mole is a point and stays dazed until it has sunk; a grenade, a
// bomb or a mine goes off and costs a point (never below nothing). maxScore points before the
// minute-and-second clock runs out win; the clock at zero first loses.
#include <string>
#include <vector>

#include "minigames/frame/minigame_frame.h"
#include "platform/particles.h"

class HoleData;
class HammerHittingDetected;

class WackMole : public MinigameFrame {
 public:
  SP_COMPONENT(WackMole)
  static constexpr const char* kScene = "16. WhackAMoleScene";
  static inline sp::Ref<WackMole> instance;
  WackMole();

  std::vector<sp::Ref<sp::GameObject>> holes;
  sp::Ref<sp::GameObject> hammer;
  sp::Ref<sp::GameObject> scoreObject;
  float maxScore = 20;
  const sp::AudioClip* hammerWhackSound = nullptr;
  const sp::AudioClip* grenadeSound = nullptr;
  const sp::AudioClip* moleSound = nullptr;
  const sp::AudioClip* bombSound = nullptr;
  const sp::AudioClip* mineSound = nullptr;
  sp::Ref<sp::ParticleSystem> grenadePS;
  sp::Ref<sp::ParticleSystem> bombPS;
  sp::Ref<sp::ParticleSystem> minePS;
  sp::Ref<sp::GameObject>& lostGame = losePopUp;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

  void GenerateItems();
  void AddScore();
  void SubtractScore();
  void StopGame();
  void OnGameComplete();
  void GameoverPopUpButtonPressed(bool pressed);

  // "04/20" below ten points, "12/20" from ten on.
  static std::string ScoreLabel(int score, float maxScore);

  // The hammer was sent to this item; an empty name when the hammer is at rest.
  std::string objectName;
  int score() const { return score_; }
  bool gamePlay() const { return gamePlay_; }
  bool gameFailed() const { return gameFailed_; }
  const std::vector<int>& alreadyInScene() const { return alreadyInScene_; }
  // The hole an item belongs to (its parent's HoleData).
  static HoleData* HoleOf(const sp::GameObject* item);

 protected:
  std::string OwnScene() const override { return kScene; }
  void TimeUp() override { StopGame(); }
  void InstructionsDone() override;
  void StopPlay() override;
  const char* LosePopUpField() const override { return "lostGame"; }

 private:
  friend class HammerHittingDetected;
  sp::Routine GenerateItem();
  void Raise(HoleData* hole, sp::GameObject* item);
  void SetHoleColliders(bool on, bool withItems);
  void ShowScore();

  int score_ = 0;
  bool gameFailed_ = false;
  bool gamePlay_ = false;
  std::vector<int> alreadyInScene_;
};
