/*
 * Runs the minigame menu as a chain of tweens: a press starts Open or Close, and each option's
 * finished tween starts the next until the last step gives the menu button back. animating_ blocks
 * presses of that button for the whole chain, while leaving_ blocks them once an option has begun
 * the scene exit. Start binds the buttons, puts the menu in its closed state and claims a reward
 * for a minigame just won, which PayReward shows after a delay.
 */
#include "shell/drop_down_menu_script.h"

#include <string>

#include "ads_analytics/analytics_reporter.h"
#include "economy/minigame_reward.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "play/game_manager.h"
#include "play/sound_manager.h"
#include "shell/enable_disable_items.h"
#include "shell/go_to_next_scene.h"
#include "shell/loading_scene.h"

using namespace sp;

DropDownMenuScript::DropDownMenuScript() {
  RegisterOperation("MinigameButtonPressed", [this] { MinigameButtonPressed(); });
}

// Start asks for PayReward by this name when it delays the payout, so the two strings must match.
void DropDownMenuScript::Awake() { RegisterOperation("PayReward", [this] { PayReward(); }); }

void DropDownMenuScript::CheckLoaded(std::vector<SceneProblem>& problems) const {
  // Without content there are no children to count, so the check ends here; the later problems are
  // gathered together rather than one at a time.
  if (!content) {
    problems.push_back({"content", "no menu to unroll"});
    return;
  }
  if (content->children().size() != kOptionCount)
    problems.push_back({"content", "the menu holds " + std::to_string(content->children().size()) +
                                       " options; it takes exactly " + std::to_string(kOptionCount)});
  if (optionScenes.size() != kOptionCount)
    problems.push_back({"optionScenes", "gives " + std::to_string(optionScenes.size()) +
                                            " catalogue indexes; one for each of the " +
                                            std::to_string(kOptionCount) + " options"});
  if (minigameSprite.size() != 2)
    problems.push_back({"minigameSprite", "takes two pictures: the open face, then the closed one"});
  if (!minigameButton) problems.push_back({"minigameButton", "nothing opens the menu"});
}

void DropDownMenuScript::Start() {
  isOptionShown = false;
  if (minigameButton) minigameButton->onClick.Add(this, [this] { MinigameButtonPressed(); });
  for (int i = 0; i < kOptionCount; ++i) {
    GameObject* o = Option(i);
    Button* b = o ? o->GetComponent<Button>() : nullptr;
    if (!b) continue;
    // An option with no entry of its own is bound to -1: with seven entries, options 7 and 8 get
    // -1, and their presses still go through the CanOpen test.
    const int scene = static_cast<size_t>(i) < optionScenes.size() ? optionScenes[static_cast<size_t>(i)] : -1;
    b->onClick.Add(this, [this, scene] { OptionButtonPressed(scene); });
    // Kept so that OnDestroy can take the handlers off exactly the buttons that got one, without
    // looking through the menu's children again.
    bound_.push_back(b);
  }
  // The menu starts rolled up whatever the file drew, so the first press always unrolls it. Rolled
  // up, the options are put away altogether: nothing of them lies over the room to take a touch.
  for (int i = 0; i < kOptionCount; ++i)
    if (GameObject* o = Option(i)) o->SetLocalScale({0, 0, 1});
  SetOptionsInteractable(false);
  if (content) content->SetActive(false);

  reward_ = MinigameReward::Claim(this, GameManager::miniGameCompleteFromDropDownMenu, coinsToAward);
  // A negative reward_ means there is nothing to pay, so no payout is scheduled.
  if (reward_ >= 0) Invoke("PayReward", MinigameReward::kDelay);
}

void DropDownMenuScript::OnDestroy() {
  if (minigameButton) minigameButton->onClick.Remove(this);
  for (auto& b : bound_)
    if (b) b->onClick.Remove(this);
}

void DropDownMenuScript::PayReward() { MinigameReward::Show(reward_); }

GameObject* DropDownMenuScript::Option(int i) const {
  // Null stands for a missing menu or an index past its children. Callers skip such an option, so
  // a menu with too few children still opens and closes.
  if (!content || i < 0 || static_cast<size_t>(i) >= content->children().size()) return nullptr;
  return content->children()[static_cast<size_t>(i)];
}

void DropDownMenuScript::SetOptionsInteractable(bool on) {
  for (int i = 0; i < kOptionCount; ++i)
    if (GameObject* o = Option(i))
      if (auto* b = o->GetComponent<Button>()) b->interactable = on;
}

void DropDownMenuScript::ShowButtonFace(size_t index) {
  if (!minigameButton || index >= minigameSprite.size()) return;
  if (auto* im = minigameButton->gameObject()->GetComponent<Image>()) im->sprite = minigameSprite[index];
}

void DropDownMenuScript::MinigameButtonPressed() {
  // A press during the animation would start a second one over the first.
  if (animating_ || leaving_) return;
  // The room's lock does not list the menu: a pop-up or payout over the room keeps it shut.
  if (!isOptionShown && EnableDisableItems::instance && EnableDisableItems::instance->locked()) return;
  // isOptionShown changes before the animation starts, so during it the flag names the state being
  // moved to. The lock test above applies to opening only; a menu already open can still be closed
  // while the room is locked.
  if (isOptionShown) {
    isOptionShown = false;
    Close();
  } else {
    isOptionShown = true;
    Open();
  }
}

void DropDownMenuScript::Open() {
  animating_ = true;
  if (minigameButton) minigameButton->interactable = false;
  // The menu has to be active before the first option grows, since Start and RollUp leave it
  // inactive.
  if (content) content->SetActive(true);
  Unroll(0);
}

// Grows option i to full size, then plays the sound and goes on to i + 1. After option 8 it
// changes the button's face and accepts presses again. At the default dropDownTime of 0.05 the
// nine steps take about 0.45 seconds.
void DropDownMenuScript::Unroll(int i) {
  GameObject* o = Option(i);
  // The callback may run after this component is gone; the Ref then tests false and the chain
  // simply stops.
  Ref<DropDownMenuScript> self(this);
  auto next = [self, i] {
    if (!self) return;
    SoundManager::Effect(self->dropDownSound);
    if (i + 1 < kOptionCount) {
      self->Unroll(i + 1);
      return;
    }
    self->ShowButtonFace(0);
    self->SetOptionsInteractable(true);
    if (self->minigameButton) self->minigameButton->interactable = true;
    self->animating_ = false;
  };
  // A missing option moves on at once. Stopping here would leave animating_ set and the menu
  // button disabled for good.
  if (!o) {
    next();
    return;
  }
  Tweens::Scale(o, 1.0f, dropDownTime).OnComplete(next);
}

void DropDownMenuScript::Close() {
  animating_ = true;
  // The options stop taking presses before the first one shrinks, so none can start an exit while
  // the menu rolls up.
  SetOptionsInteractable(false);
  if (minigameButton) minigameButton->interactable = false;
  RollUp(kOptionCount - 1);
}

// Mirror of Unroll, from option 8 down to 0. The content is switched off only after option 0 has
// shrunk, because hiding it sooner would hide the animation too.
void DropDownMenuScript::RollUp(int i) {
  GameObject* o = Option(i);
  Ref<DropDownMenuScript> self(this);
  auto next = [self, i] {
    if (!self) return;
    SoundManager::Effect(self->pullUpSound);
    if (i > 0) {
      self->RollUp(i - 1);
      return;
    }
    self->ShowButtonFace(1);
    if (self->content) self->content->SetActive(false);
    if (self->minigameButton) self->minigameButton->interactable = true;
    self->animating_ = false;
  };
  if (!o) {
    next();
    return;
  }
  Tweens::Scale(o, 0.0f, dropDownTime).OnComplete(next);
}

void DropDownMenuScript::Refuse(GameObject* option) {
  SoundManager::Effect(notYetSound);
  if (!option) return;
  // A little squeeze says "not yet" without words; the option comes back to its size.
  Tweens::Kill(option, true);
  // Read after the Kill above: a size taken in the middle of an earlier squeeze would become the
  // size the option returns to. From scale 1 the squeeze goes to 0.9 and back.
  const Vec3 size = option->localScale();
  Tweens::Scale(option, size * 0.9f, 0.1f).SetLoops(2, true).OnComplete([o = Ref<GameObject>(option), size] {
    if (o) o->SetLocalScale(size);
  });
}

void DropDownMenuScript::OptionButtonPressed(int nameOfScene) {
  if (leaving_) return;
  const std::string who = Where();
  // Refused before anything is locked, so the child keeps playing where they are.
  if (SceneAlreadyLeaving(who)) return;
  if (!LoadingScene::CanOpen(nameOfScene, who)) {
    GameObject* pressed = nullptr;
    for (size_t i = 0; i < optionScenes.size(); ++i)
      if (optionScenes[i] == nameOfScene) pressed = Option(static_cast<int>(i));
    Refuse(pressed);
    return;
  }
  // Set only after both refusals, so a refused press leaves the menu usable.
  leaving_ = true;
  if (EnableDisableItems* lock = EnableDisableItems::instance.get()) lock->DisableInteractiveItems();
  sceneName = nameOfScene;
  const std::string scene = LoadingScene::ActiveSceneName();
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::MinigameButtonPressed,
                                 scene + " " + std::to_string(nameOfScene) + " pressed From Drop Down Minigame Menu");
  // The way back is written before the exit starts. These are static members of GameManager, so
  // they do not depend on this component, which belongs to the room being left.
  GameManager::currentSceneToReturnTo = scene;
  GameManager::sceneToReturnTo = sceneNumber;
  GameManager::cameFromDropDownMenu = true;
  ShowAdsOnSceneChange();
  StartStandardSceneExit(sceneName, who);
}

void DropDownMenuScript::Describe(Fields& f) {
  f.Field("content", content);
  f.Field("minigameButton", minigameButton);
  f.Field("minigameSprite", minigameSprite);
  f.Field("sceneNumber", sceneNumber);
  f.Field("dropDownTime", dropDownTime);
  f.Field("coinsToAward", coinsToAward);
  f.Field("dropDownSound", dropDownSound);
  f.Field("pullUpSound", pullUpSound);
  f.Field("optionScenes", optionScenes);
  f.Field("notYetSound", notYetSound);
}
