#pragma once
// The alphabet blackboard: the child picks a letter from the row, the letter appears big and
// faint on the board and the chalk rises onto the tray (another letter may be picked instead
// while the chalk lies there). Rubbing the chalk's tip over the big
// letter darkens it a little every second step of movement; fully dark, the letter says its
// name, the chalk goes back and the game is won. One letter a game.
#include <string>
#include <vector>

#include "minigames/frame/minigame_frame.h"
#include "platform/audio.h"
#include "platform/math.h"
#include "platform/particles.h"

class BlackBoardScript;

class AlphabetScript : public MinigameFrame {
 public:
  SP_COMPONENT(AlphabetScript)
  static constexpr const char* kScene = "14. Blackboard Scene";
  static constexpr const char* kChalkName = "chalk";
  // Where the risen chalk rests, and where it hides once the letter is done.
  static constexpr float kChalkRestY = -3.25f;
  static constexpr float kChalkAwayY = -6;
  // How much darker a letter grows with each counted step, and the faintness it starts from.
  static constexpr float kDarkenStep = 0.01f;
  static constexpr float kFaintAlpha = 0.5f;

  // One record a letter: the button in the row, the big letter on the board and its sound.
  std::vector<sp::Ref<sp::GameObject>> smallAlphabets;
  std::vector<sp::Ref<sp::GameObject>> bigAlphabets;
  std::vector<const sp::AudioClip*> alphabetSounds;
  sp::Ref<sp::GameObject> chalk;
  sp::Ref<sp::GameObject> selectButton;  // optional
  sp::Ref<sp::GameObject> indicator;     // optional
  sp::Ref<sp::ParticleSystem> completePS;

  sp::Ref<sp::GameObject> selectedItem;
  sp::Vec3 location;
  sp::Vec3 previousPosition;
  sp::Vec3 lastPosition;
  bool stop = true;
  bool selectAlphabet = true;
  bool gameComplete = false;
  int previousIndex = 0;
  sp::Ref<sp::GameObject> selectedBigAlphabet;
  const sp::AudioClip* playClip = nullptr;
  int a = 0;
  sp::Vec3 cpos;

  void Start() override;
  void Update() override;
  void Describe(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

  void OnTouchBegin();
  void OnTouchMoved();
  void OnTouchEnded();
  void SelectButtonPressed();

  // The big letter's darkness, 0 without a letter.
  float LetterAlpha() const;

 protected:
  std::string OwnScene() const override { return kScene; }
  void InstructionsDone() override { stop = false; }
  void StopPlay() override;

 private:
  void ChooseLetter(size_t i);
  void PickUpChalk();
  void RaiseChalk();
  void LetterFinished();
  void Celebrate();
  BlackBoardScript* Strokes() const;
};
