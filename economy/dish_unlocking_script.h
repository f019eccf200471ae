#pragma once
// The canteen's dishes. Each dish starts locked under its own lock; a tap on the lock offers three
// buttons: buy the dish for coins, cook it in the dish-making game, or close. A dish cooked to the
// end comes back open for free with the room's minigame reward; once every dish has been bought,
// a button opens the dish-making game straight away. One DishUnlockingScript per room, on the main
// camera's object.
//
// Dish i is open when the int 1 is stored under the name of lock i's object; "All Unlocked" is
// stored once every dish has been bought.
//
// The way to the dish-making game and back goes through GameManager: cooking stores buttonIndex
// (the dish), dishName (the dish's object name, which the dish game's choices carry as their
// names), currentSceneToReturnTo and sceneToReturnTo; the button for every dish clears dishName
// and sets minigameOfNewButtonPressed instead. A finished game sets miniGameComplete (and
// doubleAmount for the doubled reward), which this room claims when it starts again.
//
// While the dish-making scene is not installed the cook button and the all-dishes button say so
// with a soft sound and leave the child in the room.
//
// A dish is one or more of: a draggable (Interactable; dragging is what opens), a room object with
// a collider and a sprite, an on-screen button.
#include <string>
#include <vector>

#include "economy/minigame_reward.h"
#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/ui.h"

class DishUnlockingScript : public sp::Component {
 public:
  SP_COMPONENT(DishUnlockingScript)

  static constexpr const char* kAllUnlockedKey = "All Unlocked";
  static constexpr float kRewardDelay = MinigameReward::kDelay;
  static constexpr float kDisableButtonDelay = 0.25f;
  static constexpr float kDisableButtonFromMinigameDelay = 0.5f;
  static constexpr float kCheckDelay = 1.25f;

  sp::Ref<sp::GameObject> bgTransform;
  int sceneNumber = 14;         // "15. Dish Making Scene"
  int currentSceneNumber = 6;   // "7. Mess Canteen Scene"
  int coinsToAward = 0;
  sp::Ref<sp::GameObject> minigameUIObject;
  std::vector<sp::Ref<sp::GameObject>> lockButton;
  std::vector<sp::Ref<sp::GameObject>> toUnlockItem;
  std::vector<int> amountRequiredToUnlock;
  std::vector<const sp::Sprite*> unlockingText;
  std::vector<const sp::Sprite*> notEnoughCoinText;
  const sp::Sprite* unlockSprite = nullptr;
  // Child 0 of its child 1 shows the picture; children 1, 2 and 3 of its child 1 are buy, cook
  // and close.
  sp::Ref<sp::GameObject> unlockPopUp;
  sp::Ref<sp::GameObject> notEnoughCoinPopUp;
  const sp::AudioClip* tappingSound = nullptr;
  const sp::AudioClip* unlockSound = nullptr;
  sp::Ref<sp::ParticleSystem> unlockPS;
  sp::Ref<sp::ParticleSystem> tapPS;
  int buttonIndex = 0;
  float minimum_CameraX = 0;
  float maximum_CameraX = 0;
  // Optional: the price beside a coin on the offer, the sound of coins that fall short and the
  // soft sound of a game that cannot open yet.
  sp::Ref<sp::Text> priceText;
  const sp::AudioClip* notEnoughSound = nullptr;
  const sp::AudioClip* refusedSound = nullptr;

  static bool IsOpen(const std::string& lockName);
  bool IsUnlocked(int index) const;
  bool popUpOpen() const { return state_ != State::Idle; }

  void DisplayUnlockPopUp(int index);
  void UnlockButtonPressed();
  void MinigameButtonPressed();
  void CrossButton();
  void OkButtonPressed();
  void NewMiniGamePopUpPressed();
  void DisableButton();
  void DisableButtonFromMinigame();
  void Check();

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void Describe(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

 private:
  enum class State { Idle, Asking, NotEnough, Leaving };

  std::string LockName(int i) const;
  std::string DishName(int i) const;
  bool Valid(int i) const;
  void OpenDish(int i);
  void LockDish(int i);
  void OpenLock(int i);
  void PayReward();
  void SetPopUpButtons(bool on);
  void PlayAt(sp::ParticleSystem* ps, const sp::GameObject* at);
  bool GoToMinigame(const std::string& who);
  void SetPicture(const sp::GameObject* popUp, const std::vector<const sp::Sprite*>& pictures, int i);
  std::string SceneName() const;

  State state_ = State::Idle;
  int rewardIndex_ = -1;
  int reward_ = 0;
  bool won_ = false;  // came back from this room's cook or all-dishes button having finished
};
