/*
 * Sells the things a room keeps locked. Start applies the purchases found in the preferences;
 * after that a tap enters at DisplayUnlockPopUp, and UnlockButtonPressed leads on to Purchase,
 * Decline or ShowNotEnough, the last of which waits for OkButtonPressed. state_ admits one pop-up
 * at a time and makes stray button presses harmless, while buttonIndex says which lock the open
 * pop-up is about. The time scale is 0 from the moment the offer opens, so each way back to Idle
 * must also set it to 1.
 */
#include "economy/item_unlock_script.h"
#include "play/names.h"

#include <cmath>
#include <set>

#include "ads_analytics/analytics_reporter.h"
#include "economy/coin_collection_system.h"
#include "economy/economy_hooks.h"
#include "economy/flight_target.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "play/sound_manager.h"

using namespace sp;

namespace {

// The panel starts at 80% of its own scale and grows back to it.
constexpr float kPopInFrom = 0.8f;
constexpr float kPopInTime = 0.25f;
constexpr float kShakeTime = 0.5f;
constexpr float kShakeWidth = 28;  // canvas units
// Full left-and-right swings within kShakeTime: 4 in half a second.
constexpr float kShakeSwings = 4;

Image* ImageOf(const GameObject* o) { return o ? o->GetComponent<Image>() : nullptr; }
Button* ButtonOf(const GameObject* o) { return o ? o->GetComponent<Button>() : nullptr; }
bool HasCollider(const GameObject* o) { return o && o->GetComponent<Collider2D>(); }

void SetColliders(const GameObject* o, bool on) {
  if (!o) return;
  for (Collider2D* c : o->GetComponents<Collider2D>()) c->SetEnabled(on);
}

bool AnyColliderOn(const GameObject* o) {
  if (!o) return false;
  for (Collider2D* c : o->GetComponents<Collider2D>())
    if (c->enabled()) return true;
  return false;
}

// A locker keeps its colliders on its first two children (the door and the body).
bool IsLocker(const GameObject* o) {
  // An object with a collider or button of its own counts as one of the other kinds, so
  // ShowThingOpen and ShowThingLocked never treat it as a locker as well.
  if (!o || HasCollider(o) || ButtonOf(o)) return false;
  for (int k = 0; k < 2 && k < o->childCount(); ++k)
    if (HasCollider(o->GetChild(k))) return true;
  return false;
}

// Expects a non-null object; the callers have asked IsLocker first.
void SetLockerColliders(const GameObject* o, bool on) {
  for (int k = 0; k < 2 && k < o->childCount(); ++k) SetColliders(o->GetChild(k), on);
}

// The search starts at the parent, so a canvas on the object itself is not the one returned.
Canvas* ParentCanvas(const GameObject* o) {
  return o && o->parent() ? o->parent()->GetComponentInParent<Canvas>() : nullptr;
}

// The picture of a pop-up: child 0 of its child 1 (child 0 is the dimmed backdrop).
Image* PictureOf(const GameObject* popUp) {
  if (!popUp || popUp->childCount() < 2) return nullptr;
  const GameObject* panel = popUp->GetChild(1);
  return panel->childCount() > 0 ? ImageOf(panel->GetChild(0)) : nullptr;
}

// A pop-up without a second child is moved as a whole, so PopIn and Shake still have something to
// animate.
GameObject* PanelOf(GameObject* popUp) { return popUp && popUp->childCount() > 1 ? popUp->GetChild(1) : popUp; }

void SetNativeSize(Image* im) {
  if (!im || !im->sprite) return;
  auto* rt = im->gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  // Sizes are counted at 100 pixels per unit. A 200 by 100 picture at 50 pixels per unit gets k =
  // 2 and a size of 400 by 200; a value of 0 or less there gives k = 1 instead of a division by
  // zero.
  float k = im->sprite->pixelsPerUnit > 0 ? 100.0f / im->sprite->pixelsPerUnit : 1.0f;
  // With both anchors at one point, sizeDelta is the size itself and not an amount added to the
  // stretch between them.
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = {static_cast<float>(im->sprite->pixelWidth) * k, static_cast<float>(im->sprite->pixelHeight) * k};
}

}  // namespace

// The names must match the scene names letter for letter, number and full stop included. In other
// scenes the canvas of a bought button is raised by Start on the next visit.
bool ItemUnlockScript::RaisesCanvasAtOnce(const std::string& s) {
  return s == "6. Washroom Scene" || s == "3. Study Room Scene" || s == "5. Playing Lounge Scene";
}

bool ItemUnlockScript::IsOpen(const std::string& lockName) {
  // A name that was never stored reads as 0, which is closed. An empty name, as LockName gives for
  // a lost lock object, is closed without asking the store.
  return !lockName.empty() && PlayerPrefs::GetInt(lockName, 0) == 1;
}

// Out-of-range numbers are simply not unlocked; the check has to come first because LockName
// indexes the list unchecked.
bool ItemUnlockScript::IsUnlocked(int index) const {
  return index >= 0 && static_cast<size_t>(index) < lockButton.size() && IsOpen(LockName(index));
}


std::string ItemUnlockScript::LockName(int i) const {
  const GameObject* o = lockButton[static_cast<size_t>(i)].get();
  return o ? o->name : std::string();
}

std::string ItemUnlockScript::ActiveSceneName() const {
  const std::string& active = SceneManager::activeSceneName();
  if (!active.empty() || !gameObject()->scene()) return active;
  return gameObject()->scene()->name;  // a scene built in code, not through the scene manager
}

// Purchase invokes "DisableButton" by this exact string, and scene files bind the pop-up buttons
// to the others, so a renamed operation has to be renamed there too.
void ItemUnlockScript::Awake() {
  RegisterOperation("UnlockButtonPressed(true)", [this] { UnlockButtonPressed(true); });
  RegisterOperation("UnlockButtonPressed(false)", [this] { UnlockButtonPressed(false); });
  RegisterOperation("OkButtonPressed", [this] { OkButtonPressed(); });
  RegisterOperation("DisableButton", [this] { DisableButton(); });
}

void ItemUnlockScript::OnEnable() {
  // An on-screen lock opens its own pop-up; the lock number travels with the subscription.
  for (size_t i = 0; i < lockButton.size(); ++i)
    if (Button* b = ButtonOf(lockButton[i].get()))
      b->onClick.Add(this, [this, i] { DisplayUnlockPopUp(static_cast<int>(i)); });
}

// The subscriptions made in OnEnable are keyed by this component, so removing them here keeps a
// later OnEnable from adding a second one to the same button.
void ItemUnlockScript::OnDisable() {
  for (auto& l : lockButton)
    if (Button* b = ButtonOf(l.get())) b->onClick.Remove(this);
  // Leaving the room (the back key) with a pop-up up must not carry the pause into the next scene.
  if (state_ != State::Idle) {
    state_ = State::Idle;
    Time::SetTimeScale(1);
  }
}

// Brings the room in line with the store: bought locks are hidden and their things opened, with
// the canvas raised in whichever scene. Things not yet bought are left as the scene has them; one
// that already takes touches is logged, not corrected.
void ItemUnlockScript::Start() {
  CheckLists();
  for (size_t n = 0; n < lockButton.size(); ++n) {
    const int i = static_cast<int>(n);
    GameObject* lock = lockButton[n].get();
    GameObject* item = n < toUnlockItem.size() ? toUnlockItem[n].get() : nullptr;
    if (!lock) continue;
    if (IsUnlocked(i)) {
      lock->SetActive(false);
      ShowOpen(i, true);
      continue;
    }
    if (!item) continue;
    bool touchable = AnyColliderOn(item) || (ButtonOf(item) && ButtonOf(item)->interactable) ||
                     (IsLocker(item) && (AnyColliderOn(item->GetChild(0)) ||
                                         (item->childCount() > 1 && AnyColliderOn(item->GetChild(1)))));
    if (touchable)
      Log(Where() + ": lock " + std::to_string(i) + " ('" + lock->name + "') is not bought, yet '" + item->Path() +
          "' takes touches; the scene should start it locked (collider off or button not interactable, "
          "grey at alpha 128)");
  }
}

// Only logs, once per start. The room carries on with the locks that are complete, and CheckIndex
// turns the others away when they are tapped.
void ItemUnlockScript::CheckLists() const {
  const size_t n = lockButton.size();
  auto count = [&](const char* list, size_t size) {
    if (size < n)
      Log(Where() + ": " + list + " has " + std::to_string(size) + " entries for " + std::to_string(n) +
          " locks; the locks without one cannot be bought");
  };
  count("toUnlockItem", toUnlockItem.size());
  count("amountRequiredToUnlock", amountRequiredToUnlock.size());
  if (unlockingText.size() < n || notEnoughCoinText.size() < n)
    Log(Where() + ": unlockingText has " + std::to_string(unlockingText.size()) + " and notEnoughCoinText " +
        std::to_string(notEnoughCoinText.size()) + " pictures for " + std::to_string(n) +
        " locks; the pop-ups keep the picture they have for the others");
  std::set<std::string> names;
  for (size_t i = 0; i < n; ++i) {
    const std::string at = Where() + ": lock " + std::to_string(i);
    if (!lockButton[i]) {
      Log(at + ": lockButton is not set; it cannot be opened or remembered");
      continue;
    }
    if (i < toUnlockItem.size() && !toUnlockItem[i]) Log(at + ": toUnlockItem is not set; it cannot be bought");
    if (i < amountRequiredToUnlock.size() && amountRequiredToUnlock[i] < 0)
      Log(at + ": amountRequiredToUnlock is " + std::to_string(amountRequiredToUnlock[i]) +
          "; prices are never negative, it cannot be bought");
    // insert reports false in second when the name is already in the set. The name is the key in
    // the store, so buying one of two namesakes marks both as bought.
    if (!names.insert(lockButton[i]->name).second)
      Log(at + ": another lock of this room is also named '" + lockButton[i]->name +
          "'; locks that share a name open together");
  }
  // A room without locks needs no pop-ups, so their absence is not worth a line.
  if (n == 0) return;
  if (!unlockPopUp) Log(Where() + ": unlockPopUp is not set; no lock of this room can be bought");
  else if (!PictureOf(unlockPopUp.get()))
    Log(Where() + ": unlockPopUp '" + unlockPopUp->Path() + "' has no picture (an image as child 0 of its child 1)");
  if (!notEnoughCoinPopUp) Log(Where() + ": notEnoughCoinPopUp is not set; coins that fall short close the offer");
  else if (!PictureOf(notEnoughCoinPopUp.get()))
    Log(Where() + ": notEnoughCoinPopUp '" + notEnoughCoinPopUp->Path() +
        "' has no picture (an image as child 0 of its child 1)");
}

// Passing this check is what lets the offer index toUnlockItem and amountRequiredToUnlock and use
// unlockPopUp without testing them again. With 5 locks and 4 prices, lock 4 is refused here. The
// pictures and notEnoughCoinPopUp are not required, as the code that uses them copes without.
bool ItemUnlockScript::CheckIndex(int index, const char* operation) const {
  const std::string at = Where() + ": " + operation + "(" + std::to_string(index) + ")";
  if (index < 0 || static_cast<size_t>(index) >= lockButton.size()) {
    Log(at + ": there is no such lock (the room has " + std::to_string(lockButton.size()) + ")");
    return false;
  }
  const size_t i = static_cast<size_t>(index);
  if (!lockButton[i] || i >= toUnlockItem.size() || !toUnlockItem[i] || i >= amountRequiredToUnlock.size() ||
      amountRequiredToUnlock[i] < 0) {
    Log(at + ": the lock is not fully set up (lockButton, toUnlockItem, a price of 0 or more); nothing opens");
    return false;
  }
  if (!unlockPopUp) {
    Log(at + ": unlockPopUp is not set; nothing opens");
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- looks of the guarded thing

void ItemUnlockScript::ShowOpen(int i, bool raiseCanvas) {
  ShowThingOpen(static_cast<size_t>(i) < toUnlockItem.size() ? toUnlockItem[static_cast<size_t>(i)].get() : nullptr,
                raiseCanvas);
}

void ItemUnlockScript::ShowLocked(int i) {
  ShowThingLocked(static_cast<size_t>(i) < toUnlockItem.size() ? toUnlockItem[static_cast<size_t>(i)].get() : nullptr);
}

// The kinds are told apart by components and not by a stored type. An object with both a collider
// and a button goes through both branches. raiseCanvas matters for buttons alone, and
// ShowThingLocked does not lower the canvas again.
void ItemUnlockScript::ShowThingOpen(GameObject* t, bool raiseCanvas) {
  if (!t) return;
  if (HasCollider(t)) {
    if (auto* sr = t->GetComponent<SpriteRenderer>()) sr->color = kOpenColor;
    SetColliders(t, true);
  }
  if (Button* b = ButtonOf(t)) {
    if (Canvas* c = raiseCanvas ? ParentCanvas(t) : nullptr) c->sortingLayerName = GameLayers::kUi;
    if (Image* im = ImageOf(t)) im->color = kOpenColor;
    b->interactable = true;
  }
  if (IsLocker(t)) SetLockerColliders(t, true);
}

void ItemUnlockScript::ShowThingLocked(GameObject* t) {
  if (!t) return;
  // A sprite is greyed just when its object also has a collider; a locker has its children's
  // colliders switched but keeps its colours.
  if (HasCollider(t)) {
    if (auto* sr = t->GetComponent<SpriteRenderer>()) sr->color = kLockedColor;
    SetColliders(t, false);
  }
  if (Button* b = ButtonOf(t)) {
    if (Image* im = ImageOf(t)) im->color = kLockedColor;
    b->interactable = false;
  }
  if (IsLocker(t)) SetLockerColliders(t, false);
}

// ---------------------------------------------------------------- the offer

void ItemUnlockScript::DisplayUnlockPopUp(int index) {
  // A pop-up is up already: the finger that opened it may still be on a lock. Another kind of
  // pop-up (the settings) or a scene exit holds the lock, and the offer would stack on top of it.
  if (state_ != State::Idle || EconomyHooks::InteractionLocked()) return;
  if (!CheckIndex(index, "DisplayUnlockPopUp")) return;
  if (IsUnlocked(index)) return;
  const size_t i = static_cast<size_t>(index);
  GameObject* item = toUnlockItem[i].get();
  ReportLockPressed(index);
  // The refusals all stand above this line. A return placed below it would leave the room switched
  // off with no pop-up button to bring it back.
  EconomyHooks::DisableInteractiveItems();
  buttonIndex = index;
  state_ = State::Asking;
  unlockPopUp->SetActive(true);
  // The last press on this pop-up switched its buttons off, so each opening has to switch them on
  // again.
  SetButtonsInteractable(unlockPopUp.get(), true);
  // The same grey at full alpha marks the thing being asked about. For a button, ShowOpen or
  // ShowLocked replaces it once the offer ends.
  if (Image* im = ImageOf(item)) im->color = kAskingColor;
  SetPicture(unlockPopUp.get(), unlockingText, index);
  // The second pop-up gets its picture now, while the lock number is at hand, so ShowNotEnough
  // just has to show it.
  SetPicture(notEnoughCoinPopUp.get(), notEnoughCoinText, index);
  if (priceText) priceText->text = std::to_string(amountRequiredToUnlock[i]);
  PopIn(unlockPopUp.get());
  Time::SetTimeScale(0);
}

void ItemUnlockScript::ReportLockPressed(int i) {
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LockButtonPressed,
                                 ActiveSceneName() + " " + toUnlockItem[static_cast<size_t>(i)]->name + " lock pressed");
}

void ItemUnlockScript::SetPicture(const GameObject* popUp, const std::vector<const Sprite*>& pictures, int i) {
  Image* im = PictureOf(popUp);
  if (!im || static_cast<size_t>(i) >= pictures.size() || !pictures[static_cast<size_t>(i)]) return;
  im->sprite = pictures[static_cast<size_t>(i)];
  SetNativeSize(im);
}

// Each path from here must leave Asking: Purchase and Decline go to Idle, ShowNotEnough to
// NotEnough or through Decline. A bare return after the buttons are switched off would hold the
// game at time scale 0 with nothing left to press.
void ItemUnlockScript::UnlockButtonPressed(bool pressed) {
  // Only the first press of either button counts: the pop-up is closing.
  if (state_ != State::Asking) return;
  SetButtonsInteractable(unlockPopUp.get(), false);
  const int i = buttonIndex;
  if (!pressed) {
    Decline(i);
    return;
  }
  if (!lockButton[static_cast<size_t>(i)] || !toUnlockItem[static_cast<size_t>(i)]) {
    // Paying now could not be remembered under the lock's name.
    Log(Where() + ": lock " + std::to_string(i) + " or what it guards is gone; nothing is bought");
    Decline(i);
    return;
  }
  CoinCollectionSystem* wallet = CoinCollectionSystem::instance.get();
  if (!wallet) {
    Log(Where() + ": no CoinCollectionSystem in this scene to pay with; lock " + std::to_string(i) + " ('" +
        LockName(i) + "') stays locked");
    Decline(i);
    return;
  }
  const int price = amountRequiredToUnlock[static_cast<size_t>(i)];
  if (wallet->CheckAmount(price)) Purchase(i, price);
  else ShowNotEnough(i);
}

// The caller has made sure that the lock, the thing and the wallet exist and that the coins
// suffice; none of it is tested again here.
void ItemUnlockScript::Purchase(int i, int price) {
  state_ = State::Idle;
  Time::SetTimeScale(1);
  if (unlockPopUp) unlockPopUp->SetActive(false);
  GameObject* lock = lockButton[static_cast<size_t>(i)].get();
  // The lock stays in view for kDisableButtonDelay, a quarter of a second, wearing unlockSprite if
  // there is one, and stops taking touches at once. An on-screen lock has its image and button on
  // its own object; a room lock may carry its sprite on a child.
  if (Image* im = ImageOf(lock)) {
    if (Button* b = ButtonOf(lock)) b->interactable = false;
    if (unlockSprite) im->sprite = unlockSprite;
  } else if (auto* sr = lock->GetComponentInChildren<SpriteRenderer>(true)) {
    SetColliders(lock, false);
    if (unlockSprite) sr->sprite = unlockSprite;
  }
  SoundManager::Effect(unlockSound);
  if (unlockPS) {
    GameObject* ps = unlockPS->gameObject();
    // The particles move over the lock but keep their own depth, and with it their place in front
    // of or behind the room.
    ps->SetPosition(flight::WorldPointOf(*lock, ps->position().z));
    unlockPS->Play();
  }
  // The lock is remembered before the coins leave: a kill between the two writes may give the
  // child a free toy, never take coins for nothing.
  PlayerPrefs::SetInt(LockName(i), 1);
  CoinCollectionSystem::instance->ShowOnDisplay(price, false);
  toHide_.push_back(i);
  Invoke("DisableButton", kDisableButtonDelay);
  const std::string scene = ActiveSceneName();
  ShowOpen(i, RaisesCanvasAtOnce(scene));
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::CoinSpent,
                                 scene + " " + toUnlockItem[static_cast<size_t>(i)]->name + " is unlocked");
}

// Ends an offer without a sale. It serves the no button, a missing wallet or lock, and the end of
// the not-enough pop-up alike, so time, the room and the thing's looks are restored in one place.
void ItemUnlockScript::Decline(int i) {
  state_ = State::Idle;
  Time::SetTimeScale(1);
  if (unlockPopUp) unlockPopUp->SetActive(false);
  if (GameObject* lock = lockButton[static_cast<size_t>(i)].get()) lock->SetActive(true);
  EconomyHooks::EnableInteractiveItems();
  // Comes after the room is switched back on, so that the guarded thing ends up untouchable
  // whatever the hook has enabled.
  ShowLocked(i);
}

// Swaps one pop-up for the other without resuming time or the room; OkButtonPressed does both
// through Decline.
void ItemUnlockScript::ShowNotEnough(int i) {
  if (unlockPopUp) unlockPopUp->SetActive(false);
  SoundManager::Effect(notEnoughSound);
  if (!notEnoughCoinPopUp) {
    // Without its pop-up the pause would have no way out.
    Log(Where() + ": notEnoughCoinPopUp is not set; lock " + std::to_string(i) + " ('" + LockName(i) +
        "') stays locked");
    Decline(i);
    return;
  }
  state_ = State::NotEnough;
  notEnoughCoinPopUp->SetActive(true);
  SetButtonsInteractable(notEnoughCoinPopUp.get(), true);
  Shake(notEnoughCoinPopUp.get());
}

void ItemUnlockScript::OkButtonPressed() {
  if (state_ != State::NotEnough) return;
  SetButtonsInteractable(notEnoughCoinPopUp.get(), false);
  // The shake is ended before the pop-up is hidden, so that it does not run on in a hidden panel.
  shake_.Kill(true);
  if (notEnoughCoinPopUp) notEnoughCoinPopUp->SetActive(false);
  Decline(buttonIndex);
}

void ItemUnlockScript::DisableButton() {
  // The list is empty when an earlier run has already dealt with it, or when the operation is
  // called without a purchase. If locks 2 and 5 are both waiting, the first run hides both, and a
  // second run finds the list empty and hides 5 again, which changes nothing.
  if (toHide_.empty() && IsUnlocked(buttonIndex)) toHide_.push_back(buttonIndex);
  for (int i : toHide_)
    if (static_cast<size_t>(i) < lockButton.size())
      if (GameObject* lock = lockButton[static_cast<size_t>(i)].get()) lock->SetActive(false);
  toHide_.clear();
}

// ---------------------------------------------------------------- pop-up manners

void ItemUnlockScript::SetButtonsInteractable(GameObject* popUp, bool on) {
  if (!popUp) return;
  for (Button* b : popUp->GetComponentsInChildren<Button>(true)) b->interactable = on;
}

// The game stands still while a pop-up is up, so its own movements follow real time.
void ItemUnlockScript::PopIn(GameObject* popUp) {
  GameObject* panel = PanelOf(popUp);
  // The earlier tween has to end before home is read. Read halfway, a scale such as 0.9 of the
  // true one would pass for home and the panel would stay small.
  popIn_.Kill(true);
  Vec3 home = panel->localScale();
  panel->SetLocalScale(home * kPopInFrom);
  // OutBack runs slightly past the full scale before it settles.
  popIn_ = Tweens::Scale(panel, home, kPopInTime).SetEase(Ease::OutBack).SetUnscaled();
}

void ItemUnlockScript::Shake(GameObject* popUp) {
  shake_.Kill(true);
  GameObject* panel = PanelOf(popUp);
  // The tween's callbacks hold a Ref and test it, since the panel may be gone before the shake is
  // over.
  Ref<GameObject> target(panel);
  const Vec3 home = panel->localPosition();
  shake_ = Tweens::Float(panel, panel->lifeToken(), 0, 1, kShakeTime,
                         [target, home](float t) {
                           if (!target) return;
                           // A sine whose width shrinks evenly to nothing. At t = 1/16 the sine is
                           // at its first peak and dx is 28 * 15/16 = 26.25 units; at t = 1 the
                           // factor is 0 and the panel is back home.
                           float dx = kShakeWidth * std::sin(t * kShakeSwings * 6.2831853f) * (1 - t);
                           target->SetLocalPosition({home.x + dx, home.y, home.z});
                         })
               .SetEase(Ease::Linear)
               .SetUnscaled()
               .OnComplete([target, home] {
                 if (target) target->SetLocalPosition(home);
               });
}

void ItemUnlockScript::Describe(Fields& f) {
  // The five lists go in as columns of one record set, since one index must mean the same lock in
  // each of them.
  f.Records("locks", {{"lock", "lockButton", lockButton},
                      {"item", "toUnlockItem", toUnlockItem},
                      {"price", "amountRequiredToUnlock", amountRequiredToUnlock},
                      {"text", "unlockingText", unlockingText},
                      {"notEnoughText", "notEnoughCoinText", notEnoughCoinText}});
  f.Field("unlockSprite", unlockSprite);
  f.Field("unlockPopUp", unlockPopUp);
  f.Field("notEnoughCoinPopUp", notEnoughCoinPopUp);
  f.Field("unlockSound", unlockSound);
  f.Field("unlockPS", unlockPS);
  f.Field("buttonIndex", buttonIndex);
  f.Field("priceText", priceText);
  f.Field("notEnoughSound", notEnoughSound);
}
