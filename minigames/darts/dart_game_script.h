#pragma once
// Darts: a crosshair drifts about the board; the throw button sends the dart in hand to where it
// stood. On the board is a hit; off it costs a life. Every dart thrown with a life left wins; the
// last life gone loses, and the reset button starts the same game again without leaving.
#include <string>
#include <vector>

#include "minigames/frame/minigame_frame.h"
#include "platform/math.h"

class DartGameScript : public MinigameFrame {
 public:
  SP_COMPONENT(DartGameScript)
  static constexpr const char* kScene = "9. DartGame";
  DartGameScript();

  sp::Ref<sp::GameObject> dartBoard;
  sp::Ref<sp::GameObject> crosshair;
  sp::Ref<sp::GameObject> circle;
  // The darts still to throw, the first in hand; their tips; their icons; the lives. All four in
  // the same order, with full copies to start again from.
  std::vector<sp::Ref<sp::GameObject>> arrow, arrowCol, arrowList, lives;
  std::vector<sp::Ref<sp::GameObject>> arrowR, arrowColR, arrowListR, livesR;
  float speed = 1;
  float arrowSpeed = 8;
  const sp::AudioClip* dartHitSound = nullptr;
  const sp::AudioClip* dartMissedSound = nullptr;
  sp::Ref<sp::GameObject> hitButton, resetButton;
  sp::Ref<sp::GameObject>& closeButton = backButton;

  sp::Vec3 previousPosition;
  sp::Vec2 circlePosition;
  sp::Vec3 circlePreviousPosition;
  bool hitPressed = false;
  bool throwDart = false;
  bool resetActive = false;

  void Start() override;
  void Update() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

  void HitBoard();
  void ResetDart();
  void CloseButtonPressed();

  // Whether a dart whose tip stands here is in the board: the board's round shape, not the box
  // around it, so a dart in the corner beside the rim is a miss.
  bool OnBoard(sp::Vec3 tip) const;
  // How far a wander moves from its centre.
  static constexpr float kWander = 1.5f;

 protected:
  std::string OwnScene() const override { return kScene; }
  void StopPlay() override;

 private:
  void Aim();
  void Fly();
  void Land();
  void DropFirstDart();
  void TakeNextDart(bool atThrowPoint);
  void ReadyToThrow();
  void FinishAsWon();
  void FinishAsLost();
  void SetThrowButton(bool pulsing, bool interactable);

  // A dart's size in hand; a thrown one shrinks as it flies away into the board.
  sp::Vec3 handScale_{1, 1, 1};
};
