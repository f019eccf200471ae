#pragma once
// A room's locks. Some things in a room (a toy, a locker, the button that leads on to the next
// room) start greyed out and untouchable under a lock; tapping the lock asks the child to spend
// coins, and a purchase opens the lock for good. One ItemUnlockScript per room, on the main
// camera's object, holds the locks as parallel lists indexed by the lock number and runs the two
// pop-ups (the offer, and "not enough coins").
//
// Lock i is open when the preference store holds the int 1 under the name of lock i's object, so
// lock objects need names that are unique across the game ("BedroomRobotLock").
//
// A guarded thing is one of three kinds, recognised by what its object carries: a room object with
// a collider (and usually a sprite), an on-screen button, or a locker whose first two children
// carry the colliders (the object itself has neither collider nor button).
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/tween.h"
#include "platform/ui.h"

class ItemUnlockScript : public sp::Component {
 public:
  SP_COMPONENT(ItemUnlockScript)

  static constexpr sp::Color kOpenColor = sp::Color::white();
  static constexpr sp::Color kLockedColor = sp::Color::Bytes(200, 200, 200, 128);
  static constexpr sp::Color kAskingColor = sp::Color::Bytes(200, 200, 200, 255);
  static constexpr float kDisableButtonDelay = 0.25f;
  // Scenes whose bought buttons move onto the UI layer at once rather than at the next start.
  static bool RaisesCanvasAtOnce(const std::string& sceneName);

  std::vector<sp::Ref<sp::GameObject>> lockButton;
  std::vector<sp::Ref<sp::GameObject>> toUnlockItem;
  std::vector<int> amountRequiredToUnlock;
  std::vector<const sp::Sprite*> unlockingText;
  std::vector<const sp::Sprite*> notEnoughCoinText;
  const sp::Sprite* unlockSprite = nullptr;
  // The picture that shows unlockingText is child 0 of the pop-up's child 1; likewise for the
  // not-enough pop-up's picture.
  sp::Ref<sp::GameObject> unlockPopUp;
  sp::Ref<sp::GameObject> notEnoughCoinPopUp;
  const sp::AudioClip* unlockSound = nullptr;
  sp::Ref<sp::ParticleSystem> unlockPS;
  int buttonIndex = 0;

  // Small children do not read: the offer shows the price as a number beside a coin, and coins
  // that fall short are told with a sound and a shake of the pop-up. Both are optional.
  sp::Ref<sp::Text> priceText;
  const sp::AudioClip* notEnoughSound = nullptr;

  static bool IsOpen(const std::string& lockName);
  bool IsUnlocked(int index) const;
  bool popUpOpen() const { return state_ != State::Idle; }

  void DisplayUnlockPopUp(int index);
  // true = buy, false = no. Scene files bind the two pop-up buttons to the operations
  // "UnlockButtonPressed(true)" and "UnlockButtonPressed(false)".
  void UnlockButtonPressed(bool pressed);
  void OkButtonPressed();
  void DisableButton();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void Describe(sp::Fields& f) override;

 protected:
  // What a kind of lock does differently: whether a tap on a lock is reported, and which guarded
  // things lock i opens or greys (here: toUnlockItem[i]).
  virtual void ReportLockPressed(int i);
  virtual void ShowOpen(int i, bool raiseCanvas);
  virtual void ShowLocked(int i);
  // The looks of one guarded thing.
  static void ShowThingOpen(sp::GameObject* t, bool raiseCanvas);
  static void ShowThingLocked(sp::GameObject* t);

 private:
  enum class State { Idle, Asking, NotEnough };

  std::string LockName(int i) const;
  bool CheckIndex(int index, const char* operation) const;
  void CheckLists() const;
  void Purchase(int i, int price);
  void Decline(int i);
  void ShowNotEnough(int i);
  void SetPicture(const sp::GameObject* popUp, const std::vector<const sp::Sprite*>& pictures, int i);
  void SetButtonsInteractable(sp::GameObject* popUp, bool on);
  void PopIn(sp::GameObject* popUp);
  void Shake(sp::GameObject* popUp);
  std::string ActiveSceneName() const;

  State state_ = State::Idle;
  // Bought locks still to be hidden by DisableButton: the pop-up of another lock may be open by
  // the time it runs, so buttonIndex alone would hide the wrong one.
  std::vector<int> toHide_;
  sp::Tween popIn_, shake_;
};
