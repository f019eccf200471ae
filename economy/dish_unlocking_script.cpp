/*
 * Sells locked dishes for coins and opens the ones won in the dish-making game. Awake reads the
 * result left in GameManager and stores a won dish, Start sets the look of the dishes and claims
 * the coins, and PayReward shows both after a pause. The offer moves from Idle to Asking and on to
 * NotEnough, Leaving or back to Idle, and its button handlers ignore a press that doesn't fit the
 * state. Index i means the same dish in all the parallel lists, and Valid(i) must hold before the
 * helpers that index them unchecked.
 */
#include "economy/dish_unlocking_script.h"

#include <set>

#include "ads_analytics/analytics_reporter.h"
#include "economy/coin_collection_system.h"
#include "economy/economy_hooks.h"
#include "economy/flight_target.h"
#include "economy/item_unlock_script.h"
#include "economy/minigame_reward.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "play/game_manager.h"
#include "play/interactable.h"
#include "play/sound_manager.h"

using namespace sp;

namespace {

Image* ImageOf(const GameObject* o) { return o ? o->GetComponent<Image>() : nullptr; }
Button* ButtonOf(const GameObject* o) { return o ? o->GetComponent<Button>() : nullptr; }

void SetColliders(const GameObject* o, bool on) {
  if (!o) return;
  for (Collider2D* c : o->GetComponents<Collider2D>()) c->SetEnabled(on);
}

GameObject* PanelOf(const GameObject* popUp) {
  return popUp && popUp->childCount() > 1 ? popUp->GetChild(1) : nullptr;
}

Image* PictureOf(const GameObject* popUp) {
  const GameObject* panel = PanelOf(popUp);
  return panel && panel->childCount() > 0 ? ImageOf(panel->GetChild(0)) : nullptr;
}

// Button k (1 buy, 2 cook, 3 close) of the offer.
Button* PopUpButton(const GameObject* popUp, int k) {
  // Child 0 is the picture, so button k needs more than k children: the close button, k = 3, needs
  // at least four.
  const GameObject* panel = PanelOf(popUp);
  return panel && panel->childCount() > k ? ButtonOf(panel->GetChild(k)) : nullptr;
}

void SetNativeSize(Image* im) {
  if (!im || !im->sprite) return;
  auto* rt = im->gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  // A sprite of 300 by 200 pixels at 50 pixels per unit gives k = 2 and a size of 600 by 400; at
  // 100 pixels per unit it stays 300 by 200. Without a positive value k falls back to 1, which
  // also avoids a division by zero.
  const float k = im->sprite->pixelsPerUnit > 0 ? 100.0f / im->sprite->pixelsPerUnit : 1.0f;
  // With both anchors on one point, sizeDelta is the size itself and not an addition to a
  // stretched area.
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = {static_cast<float>(im->sprite->pixelWidth) * k, static_cast<float>(im->sprite->pixelHeight) * k};
}

}  // namespace

// A key that was never stored reads as 0, so a dish is locked until a 1 is written. An empty name
// counts as locked without asking the store.
bool DishUnlockingScript::IsOpen(const std::string& lockName) {
  return !lockName.empty() && PlayerPrefs::GetInt(lockName, 0) == 1;
}

bool DishUnlockingScript::IsUnlocked(int index) const { return Valid(index) && IsOpen(LockName(index)); }

// Both the lock and the dish must exist at i. With three locks and two dishes, index 2 fails; so
// does -1, which rewardIndex_ holds when no dish was won. Prices and pictures are not covered, so
// their lists are checked where they are read.
bool DishUnlockingScript::Valid(int i) const {
  return i >= 0 && static_cast<size_t>(i) < lockButton.size() && lockButton[static_cast<size_t>(i)] &&
         static_cast<size_t>(i) < toUnlockItem.size() && toUnlockItem[static_cast<size_t>(i)];
}

std::string DishUnlockingScript::LockName(int i) const {
  const GameObject* o = lockButton[static_cast<size_t>(i)].get();
  return o ? o->name : std::string();
}

// Dereferences the entry without a test, so call it only for an index that passed Valid.
std::string DishUnlockingScript::DishName(int i) const { return toUnlockItem[static_cast<size_t>(i)]->name; }

std::string DishUnlockingScript::SceneName() const {
  const std::string& active = SceneManager::activeSceneName();
  if (!active.empty() || !gameObject()->scene()) return active;
  return gameObject()->scene()->name;
}

void DishUnlockingScript::Awake() {
  // The delayed Invoke calls further down use some of these same strings, so a name changed here
  // has to change there too.
  RegisterOperation("UnlockButtonPressed", [this] { UnlockButtonPressed(); });
  RegisterOperation("MinigameButtonPressed", [this] { MinigameButtonPressed(); });
  RegisterOperation("CrossButton", [this] { CrossButton(); });
  RegisterOperation("OkButtonPressed", [this] { OkButtonPressed(); });
  RegisterOperation("NewMiniGamePopUpPressed", [this] { NewMiniGamePopUpPressed(); });
  RegisterOperation("DisableButton", [this] { DisableButton(); });
  RegisterOperation("DisableButtonFromMinigame", [this] { DisableButtonFromMinigame(); });
  RegisterOperation("Check", [this] { Check(); });
  RegisterOperation("PayReward", [this] { PayReward(); });
  for (size_t i = 0; i < lockButton.size(); ++i)
    if (Button* b = ButtonOf(lockButton[i].get()))
      b->onClick.Add(this, [this, i] { DisplayUnlockPopUp(static_cast<int>(i)); });

  // Taken before any Start, so the room's general minigame reward does not pay the same game a
  // second time. Only a return from this room's own cook or all-dishes button is a dish reward: a
  // game finished from the drop-down menu is paid by the room's coin script as usual. The coins
  // are claimed at Start, once the wallet is awake.
  const bool ours = !GameManager::dishName.empty() || GameManager::minigameOfNewButtonPressed;
  if (GameManager::miniGameComplete && ours && GameManager::currentSceneToReturnTo == SceneName()) {
    GameManager::miniGameComplete = false;
    won_ = true;
    // -1 stands for a win that opens no particular dish: after the all-dishes button only the
    // coins follow. After the cook button this is the index MinigameButtonPressed stored before
    // leaving.
    rewardIndex_ = GameManager::minigameOfNewButtonPressed ? -1 : GameManager::buttonIndex;
    // The dish is remembered at once: leaving the room during the pause before the payout must
    // not lose it.
    if (Valid(rewardIndex_)) PlayerPrefs::SetInt(LockName(rewardIndex_), 1);
  }
  // A cook that came back without finishing leaves the dish locked; either way the hand-over is done.
  if (GameManager::currentSceneToReturnTo == SceneName()) {
    // These two may be cleared only now, because the test for a dish reward and the choice of
    // rewardIndex_ above both read them.
    GameManager::dishName.clear();
    GameManager::minigameOfNewButtonPressed = false;
  }
}

void DishUnlockingScript::Start() {
  for (size_t n = 0; n < lockButton.size(); ++n) {
    const int i = static_cast<int>(n);
    if (!Valid(i)) continue;
    // A dish just won is already stored as open, yet neither branch touches it, so its lock stays
    // up until PayReward opens it in view. With dish 0 bought and dish 2 just won, dish 0 opens
    // here, dish 2 waits, and the others are locked.
    if (IsOpen(LockName(i)) && i != rewardIndex_) {
      lockButton[n]->SetActive(false);
      OpenDish(i);
    } else if (!IsOpen(LockName(i))) {
      LockDish(i);
    }
  }
  if (!won_) return;
  reward_ = MinigameReward::Claim(this, won_, coinsToAward);
  if (reward_ < 0) {
    GameManager::miniGameComplete = true;  // no wallet here: the next room that has one pays it
    won_ = false;
    // The start goes on from here: with reward_ at 0, PayReward skips the coin flight but still
    // opens the won dish.
    reward_ = 0;
  }
  // Back from the kitchen: the room opens at its left end, where the canteen's dishes wait.
  Camera* cam = Camera::main();
  if (cam && bgTransform) {
    const SpriteRenderer* bg = bgTransform->GetComponent<SpriteRenderer>();
    const float width = bg ? bg->bounds().size().x : 0;
    const float halfView = cam->halfWidth();
    const float x = bgTransform->position().x;
    // The limits keep the view inside the background. For a background 40 wide centred at x = 0
    // and a half view of 9, they are 9 + 0 - 20 = -11 and 0 + 20 - 9 = 11, and the camera starts
    // at -11.
    minimum_CameraX = halfView + x - width * 0.5f;
    maximum_CameraX = x + width * 0.5f - halfView;
    GameObject* c = cam->gameObject();
    c->SetPosition({minimum_CameraX, c->position().y, -10});
  }
  Invoke("PayReward", kRewardDelay);
}

void DishUnlockingScript::PayReward() {
  // The flight locks the room first, so the dish opening under it stays open when it unlocks.
  if (reward_ > 0) MinigameReward::Show(reward_);
  const int i = rewardIndex_;
  if (Valid(i)) {
    OpenLock(i);
    // Written back because DisableButtonFromMinigame reads it half a second later to find the lock
    // to hide. Until then the opened lock stays in view.
    GameManager::buttonIndex = i;
    Invoke("DisableButtonFromMinigame", kDisableButtonFromMinigameDelay);
    OpenDish(i);
  }
  const std::string scene = SceneName();
  if (Valid(i))
    AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::ItemUnlocked,
                                   scene + " " + DishName(i) + " is unlocked");
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::ItemUnlocked,
                                 scene + " " + std::to_string(coinsToAward) + " coins are rewarded");
  // Both are reset so that a further call opens no dish and shows no coins.
  rewardIndex_ = -1;
  reward_ = 0;
}

void DishUnlockingScript::OnDisable() {
  for (auto& l : lockButton)
    if (Button* b = ButtonOf(l.get())) b->onClick.Remove(this);
}

// ---------------------------------------------------------------- looks of a dish and its lock

void DishUnlockingScript::OpenDish(int i) {
  // A draggable opens through its drag flags and keeps its colliders as they are; a plain room
  // object opens through its colliders. The button test below is separate, not an else, so a dish
  // that is also a button gets both treatments.
  GameObject* t = toUnlockItem[static_cast<size_t>(i)].get();
  if (auto* it = t->GetComponent<Interactable>()) {
    if (auto* sr = t->GetComponent<SpriteRenderer>()) sr->color = ItemUnlockScript::kOpenColor;
    it->isAllowToDrag = true;
    it->initAllowToDrag = true;
  } else if (t->GetComponent<Collider2D>()) {
    if (auto* sr = t->GetComponent<SpriteRenderer>()) sr->color = ItemUnlockScript::kOpenColor;
    SetColliders(t, true);
  }
  if (Button* b = ButtonOf(t)) {
    if (Image* im = ImageOf(t)) im->color = ItemUnlockScript::kOpenColor;
    b->interactable = true;
  }
}

void DishUnlockingScript::LockDish(int i) {
  // The counterpart of OpenDish, kind by kind: whatever one of them switches, the other must
  // switch back, or a dish would stay half locked.
  GameObject* t = toUnlockItem[static_cast<size_t>(i)].get();
  if (auto* it = t->GetComponent<Interactable>()) {
    // A locked dish still sits on its table, whole: only taking it is refused.
    if (auto* sr = t->GetComponent<SpriteRenderer>()) sr->color = ItemUnlockScript::kOpenColor;
    it->isAllowToDrag = false;
    it->initAllowToDrag = false;
  } else if (t->GetComponent<Collider2D>()) {
    if (auto* sr = t->GetComponent<SpriteRenderer>()) sr->color = ItemUnlockScript::kLockedColor;
    SetColliders(t, false);
  }
  if (Button* b = ButtonOf(t)) {
    if (Image* im = ImageOf(t)) im->color = ItemUnlockScript::kLockedColor;
    b->interactable = false;
  }
}

void DishUnlockingScript::OpenLock(int i) {
  // Only the show of opening. It stores nothing and leaves the lock active; the callers write the
  // stored 1 and schedule the call that hides the lock.
  GameObject* lock = lockButton[static_cast<size_t>(i)].get();
  if (!lock->activeSelf()) lock->SetActive(true);  // shown long enough to be seen opening
  if (Image* im = ImageOf(lock)) {
    // An on-screen lock stops listening through its button, one in the room through its colliders,
    // so neither takes another tap in the moment before it is hidden.
    if (Button* b = ButtonOf(lock)) b->interactable = false;
    if (unlockSprite) im->sprite = unlockSprite;
  } else {
    SetColliders(lock, false);
    if (auto* sr = lock->GetComponentInChildren<SpriteRenderer>(true); sr && unlockSprite) sr->sprite = unlockSprite;
  }
  SoundManager::Effect(unlockSound);
  PlayAt(unlockPS.get(), lock);
}

void DishUnlockingScript::PlayAt(ParticleSystem* ps, const GameObject* at) {
  if (!ps || !at) return;
  GameObject* o = ps->gameObject();
  // One effect object serves all the locks, so it is moved to the target before each play. Its own
  // z is passed on to keep its depth.
  o->SetPosition(flight::WorldPointOf(*at, o->position().z));
  ps->Play();
}

// ---------------------------------------------------------------- the offer

void DishUnlockingScript::SetPopUpButtons(bool on) {
  // Buy, cook and close switch together, so answering with one shuts out the other two.
  for (int k = 1; k <= 3; ++k)
    if (Button* b = PopUpButton(unlockPopUp.get(), k)) b->interactable = on;
}

void DishUnlockingScript::SetPicture(const GameObject* popUp, const std::vector<const Sprite*>& pictures, int i) {
  Image* im = PictureOf(popUp);
  // Without a picture for this dish the image keeps the sprite it already had.
  if (!im || static_cast<size_t>(i) >= pictures.size() || !pictures[static_cast<size_t>(i)]) return;
  im->sprite = pictures[static_cast<size_t>(i)];
  SetNativeSize(im);
}

void DishUnlockingScript::DisplayUnlockPopUp(int index) {
  // Only one offer runs at a time; otherwise a tap on a second lock would change buttonIndex under
  // the first one's buttons. The lock check also holds offers back while something else has the
  // room locked.
  if (state_ != State::Idle || EconomyHooks::InteractionLocked()) return;
  if (!Valid(index) || !unlockPopUp) {
    Warn(this, "DisplayUnlockPopUp(" + std::to_string(index) + "): " +
         (unlockPopUp ? "there is no such dish (the room has " + std::to_string(lockButton.size()) + " locks)"
                      : std::string("unlockPopUp is not set")) + "; nothing opens");
    return;
  }
  if (IsUnlocked(index)) return;
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LockButtonPressed,
                                 SceneName() + " " + DishName(index) + " lock pressed");
  // Locks the room while the offer is up. Every way out that stays in the room has to lift this
  // again, so it comes after the checks that return early.
  EconomyHooks::DisableInteractiveItems();
  buttonIndex = index;
  state_ = State::Asking;
  unlockPopUp->SetActive(true);
  SetPopUpButtons(true);
  SetPicture(unlockPopUp.get(), unlockingText, index);
  // The refusal picture is prepared along with the offer, since UnlockButtonPressed only switches
  // that pop-up on.
  SetPicture(notEnoughCoinPopUp.get(), notEnoughCoinText, index);
  if (priceText && static_cast<size_t>(index) < amountRequiredToUnlock.size())
    priceText->text = std::to_string(amountRequiredToUnlock[static_cast<size_t>(index)]);
}

void DishUnlockingScript::UnlockButtonPressed() {
  if (state_ != State::Asking) return;
  SetPopUpButtons(false);
  unlockPopUp->SetActive(false);
  const int i = buttonIndex;
  // -1 marks a missing price and keeps the dish locked, while a price of 0 is valid and gives the
  // dish away. With prices 50 and 80, index 2 ends up at -1.
  const int price = static_cast<size_t>(i) < amountRequiredToUnlock.size() ? amountRequiredToUnlock[static_cast<size_t>(i)] : -1;
  CoinCollectionSystem* wallet = CoinCollectionSystem::instance.get();
  if (!wallet || price < 0) {
    Warn(this, wallet ? "dish " + std::to_string(i) + " has no price (amountRequiredToUnlock); it stays locked"
                      : std::string("no CoinCollectionSystem in this scene to pay with; the dish stays locked"));
    state_ = State::Idle;
    EconomyHooks::EnableInteractiveItems();
    return;
  }
  // An exact match is enough: 80 coins buy a dish priced 80, 79 do not.
  if (wallet->currentCoin < price) {
    SoundManager::Effect(notEnoughSound);
    // Without this pop-up there is no OK button to give the room back, so it is unlocked here.
    if (!notEnoughCoinPopUp) {
      state_ = State::Idle;
      EconomyHooks::EnableInteractiveItems();
      return;
    }
    state_ = State::NotEnough;
    notEnoughCoinPopUp->SetActive(true);
    // OkButtonPressed switched them off the last time, so they are turned on for each showing.
    for (Button* b : notEnoughCoinPopUp->GetComponentsInChildren<Button>(true)) b->interactable = true;
    return;
  }
  state_ = State::Idle;
  OpenLock(i);
  // Remembered before the coins leave: a kill between the two may give a free dish, never take
  // coins for nothing.
  PlayerPrefs::SetInt(LockName(i), 1);
  // False means subtract: 120 coins and a price of 50 leave 70. The room is not unlocked here,
  // because the wallet's closing fade does that.
  wallet->ShowOnDisplay(price, false);
  Invoke("DisableButton", kDisableButtonDelay);
  OpenDish(i);
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::CoinSpent,
                                 SceneName() + " " + DishName(i) + " is unlocked");
  // Runs a second after the lock is hidden (1.25 s against 0.25 s), so the all-dishes button
  // doesn't appear over the opening lock.
  Invoke("Check", kCheckDelay);
}

void DishUnlockingScript::Check() {
  // An entry whose lock or dish is missing counts as locked and is enough to end the check.
  for (size_t i = 0; i < lockButton.size(); ++i)
    if (!IsUnlocked(static_cast<int>(i))) return;
  PlayerPrefs::SetInt(kAllUnlockedKey, 1);
  if (!minigameUIObject) return;
  minigameUIObject->SetActive(true);
  if (Image* im = ImageOf(minigameUIObject.get())) im->color = ItemUnlockScript::kOpenColor;
  if (Button* b = ButtonOf(minigameUIObject.get())) b->interactable = true;
}

// True means the room is being left. On false the caller must undo its own state and hand-over
// values, which it has to set before the call because the next scene reads them.
bool DishUnlockingScript::GoToMinigame(const std::string& who) {
  if (!EconomyHooks::CanOpenScene(sceneNumber, who)) {
    // The kitchen is not built into this game yet: a soft "not yet", and the room goes on.
    SoundManager::Effect(refusedSound);
    return false;
  }
  SoundManager::Effect(tappingSound);
  return EconomyHooks::LeaveForScene(sceneNumber, who);
}

void DishUnlockingScript::MinigameButtonPressed() {
  if (state_ != State::Asking) return;
  const int i = buttonIndex;
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::MinigameButtonPressed,
                                 SceneName() + " " + DishName(i) + " minigame button pressed");
  SetPopUpButtons(false);
  // From here the offer's handlers ignore further presses while the scene changes.
  state_ = State::Leaving;
  GameManager::buttonIndex = i;
  GameManager::dishName = DishName(i);
  GameManager::minigameOfNewButtonPressed = false;
  GameManager::currentSceneToReturnTo = SceneName();
  GameManager::sceneToReturnTo = currentSceneNumber;
  GameObject* panel = PanelOf(unlockPopUp.get());
  if (panel && panel->childCount() > 1) PlayAt(tapPS.get(), panel->GetChild(1));
  if (GoToMinigame(Where() + ": cook " + DishName(i))) return;
  // Refused: the offer stays up, the child may buy or close instead.
  GameManager::dishName.clear();
  // Clearing dishName is enough to cancel the hand-over, since Awake takes a result for a dish
  // reward only when that name or the all-dishes flag is set.
  state_ = State::Asking;
  SetPopUpButtons(true);
}

void DishUnlockingScript::NewMiniGamePopUpPressed() {
  if (state_ != State::Idle || EconomyHooks::InteractionLocked()) return;
  EconomyHooks::DisableInteractiveItems();
  state_ = State::Leaving;
  // Awake turns this flag into a rewardIndex_ of -1, so a finished game brings coins but opens no
  // dish.
  GameManager::minigameOfNewButtonPressed = true;
  GameManager::dishName.clear();  // the child picks the dish in the kitchen
  GameManager::currentSceneToReturnTo = SceneName();
  GameManager::sceneToReturnTo = currentSceneNumber;
  PlayAt(tapPS.get(), minigameUIObject.get());
  if (GoToMinigame(Where() + ": the dish game")) return;
  GameManager::minigameOfNewButtonPressed = false;
  state_ = State::Idle;
  // This handler locked the room itself, so a refusal must unlock it. After a refused cook button
  // the offer is still up and the room stays locked.
  EconomyHooks::EnableInteractiveItems();
}

void DishUnlockingScript::CrossButton() {
  if (state_ != State::Asking) return;
  SetPopUpButtons(false);
  state_ = State::Idle;
  unlockPopUp->SetActive(false);
  EconomyHooks::EnableInteractiveItems();
}

void DishUnlockingScript::OkButtonPressed() {
  if (state_ != State::NotEnough) return;
  state_ = State::Idle;
  for (Button* b : notEnoughCoinPopUp->GetComponentsInChildren<Button>(true)) b->interactable = false;
  notEnoughCoinPopUp->SetActive(false);
  // No check of the index is needed: NotEnough is reached only through an offer, and
  // DisplayUnlockPopUp opens one only for a valid index.
  lockButton[static_cast<size_t>(buttonIndex)]->SetActive(true);
  EconomyHooks::EnableInteractiveItems();
  LockDish(buttonIndex);
}

void DishUnlockingScript::DisableButton() {
  // If a new offer has moved buttonIndex to a dish that is still locked, this leaves its lock
  // alone.
  if (IsUnlocked(buttonIndex)) lockButton[static_cast<size_t>(buttonIndex)]->SetActive(false);
  // Another lock's offer may be up by now; every bought lock still showing goes.
  for (size_t i = 0; i < lockButton.size(); ++i)
    if (IsUnlocked(static_cast<int>(i))) lockButton[i]->SetActive(false);
}

void DishUnlockingScript::DisableButtonFromMinigame() {
  // Uses the index PayReward wrote back, not the member buttonIndex, which belongs to the offers
  // and may name another dish.
  const int i = GameManager::buttonIndex;
  if (Valid(i)) lockButton[static_cast<size_t>(i)]->SetActive(false);
}

void DishUnlockingScript::CheckLoaded(std::vector<SceneProblem>& problems) const {
  if (!unlockPopUp) return;
  for (int k = 1; k <= 3; ++k)
    if (!PopUpButton(unlockPopUp.get(), k)) {
      problems.push_back({"unlockPopUp", "child " + std::to_string(k) + " of the pop-up's child 1 must be a button "
                                         "(1 buy, 2 cook, 3 close)"});
      // One missing button ends the whole check, so shared lock names are reported only once the
      // pop-up is complete.
      return;
    }
  // The lock's name is the key its state is stored under, hence the search for repeats. Three
  // locks with one name give two problems, one for each repeat.
  std::set<std::string> names;
  for (const auto& l : lockButton)
    if (l && !names.insert(l->name).second)
      problems.push_back({"dishes", "two locks are named '" + l->name + "'; locks that share a name open together"});
}

void DishUnlockingScript::Describe(Fields& f) {
  f.Field("bgTransform", bgTransform);
  f.Field("sceneNumber", sceneNumber);
  f.Field("currentSceneNumber", currentSceneNumber);
  f.Field("coinsToAward", coinsToAward);
  f.Field("minigameUIObject", minigameUIObject);
  // The lists are described together, one record per dish, which matches the shared index the code
  // relies on.
  f.Records("dishes", {{"lock", "lockButton", lockButton},
                       {"dish", "toUnlockItem", toUnlockItem},
                       {"price", "amountRequiredToUnlock", amountRequiredToUnlock},
                       {"text", "unlockingText", unlockingText},
                       {"notEnoughText", "notEnoughCoinText", notEnoughCoinText}});
  f.Field("unlockSprite", unlockSprite);
  f.Field("unlockPopUp", unlockPopUp);
  f.Field("notEnoughCoinPopUp", notEnoughCoinPopUp);
  f.Field("tappingSound", tappingSound);
  f.Field("unlockSound", unlockSound);
  f.Field("unlockPS", unlockPS);
  f.Field("tapPS", tapPS);
  f.Field("priceText", priceText);
  f.Field("notEnoughSound", notEnoughSound);
  f.Field("refusedSound", refusedSound);
}
