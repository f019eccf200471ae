#pragma once
// The drop-down menu of minigames in every room: a button that unrolls nine option buttons one
// after another and rolls them up again, each option leaving for its minigame through the loading
// screen. The room remembers the way back; a minigame won from here is paid by this menu when the
// room opens again.
#include <vector>

#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui.h"

class DropDownMenuScript : public sp::Component {
 public:
  SP_COMPONENT(DropDownMenuScript)
  DropDownMenuScript();

  static constexpr int kOptionCount = 9;

  // The menu; its children 0-8 are the option buttons.
  sp::Ref<sp::GameObject> content;
  sp::Ref<sp::Button> minigameButton;
  // 0 while the menu is open, 1 while it is closed.
  std::vector<const sp::Sprite*> minigameSprite;
  int sceneNumber = 0;
  float dropDownTime = 0.05f;
  int coinsToAward = 0;
  const sp::AudioClip* dropDownSound = nullptr;
  const sp::AudioClip* pullUpSound = nullptr;
  // The catalogue index each option opens, child by child.
  std::vector<int> optionScenes;
  // Heard instead of leaving when an option's minigame is not in the game yet.
  const sp::AudioClip* notYetSound = nullptr;
  int sceneName = 0;
  bool isOptionShown = false;

  void MinigameButtonPressed();
  void OptionButtonPressed(int nameOfScene);

  bool animating() const { return animating_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Describe(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

 private:
  sp::GameObject* Option(int i) const;
  void SetOptionsInteractable(bool on);
  void Open();
  void Close();
  void Unroll(int i);
  void RollUp(int i);
  void ShowButtonFace(size_t index);
  void Refuse(sp::GameObject* option);
  void PayReward();

  std::vector<sp::Ref<sp::Button>> bound_;
  bool animating_ = false;
  bool leaving_ = false;
  int reward_ = -1;
};
