/*
 * Gives the minigames their shared flow: set-up, pointer, instruction text, clock, lives, pop-ups
 * and the ways out. A win runs from RunCheerSequence through ShowCheer and CheerStays to the win
 * pop-up; a loss runs from OpenRevivalOffer through a countdown or the skip button to the lose
 * pop-up, unless RegainHealth brings the lives back. The pop-up buttons end in GoBack or
 * ReopenScene. FrameStart must run before lives are lost, as it keeps the copy they are restored
 * from. The clock and the offer are routines of the same component, so StopAllCoroutines ends
 * both.
 */
#include "minigames/frame/minigame_frame.h"

#include <algorithm>

#include "ads_analytics/analytics_reporter.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "play/game_manager.h"
#include "play/sound_manager.h"
#include "shell/go_to_next_scene.h"
#include "shell/loading_scene.h"
#include "shell/screen_fader.h"

using namespace sp;

namespace {
// Retry lets the last move land for twice the usual 0.8 s before the scene opens again.
constexpr float kReopenWait = 1.6f;

void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

Button* ButtonOf(const Ref<GameObject>& o) { return o ? o->GetComponent<Button>() : nullptr; }

// Scenes are addressed by their place in the catalogue. If the name is not listed, the result is
// the catalogue's size, one past the last valid index.
int SelectionIndex() {
  const auto& c = LoadingScene::kSceneCatalogue;
  return static_cast<int>(std::find(c.begin(), c.end(), "Selection Scene") - c.begin());
}
}  // namespace

MinigameFrame::MinigameFrame() {
  RegisterOperation("StopVideoButton", [this] { StopVideoButton(); });
  RegisterOperation("ResumeVideoButton", [this] { ResumeVideoButton(); });
  RegisterOperation("RegainHealth", [this] { RegainHealth(); });
  RegisterOperation("SkipButtonPressed", [this] { SkipButtonPressed(); });
  RegisterOperation("WinPopUpButtonPressed(true)", [this] { WinPopUpButtonPressed(true); });
  RegisterOperation("WinPopUpButtonPressed(false)", [this] { WinPopUpButtonPressed(false); });
  RegisterOperation("RetryButtonPressed", [this] { RetryButtonPressed(); });
  RegisterOperation("PopUpButtonPressed(true)", [this] { PopUpButtonPressed(true); });
  RegisterOperation("PopUpButtonPressed(false)", [this] { PopUpButtonPressed(false); });
  RegisterOperation("BackButtonPressed", [this] { BackButtonPressed(); });
}

// The lose pop-up and the lives go by names that functions supply; CheckLoaded reports problems
// under the same names.
void MinigameFrame::DescribeFrame(Fields& f) {
  f.Field("cheerText", cheerText);
  f.Field("cheerTextToShow", cheerTextToShow);
  f.Field("winPopUp", winPopUp);
  f.Field(LosePopUpField(), losePopUp);
  f.Field("backButton", backButton);
  f.Field("endSound", endSound);
  f.Field("endPS", endPS);
  f.Field(LifesField(), lifes);
  f.Field("videoAdButton", videoAdButton);
  f.Field("skipButton", skipButton);
  f.Field("maxCount", maxCount);
}

// ---- start-up and the pointer

void MinigameFrame::FrameStart(bool muteRoomMusic) {
  if (Camera* cam = Camera::main()) {
    cam->forceAspect = true;
    cam->forcedAspect = GameManager::cameraAspect;
  }
  Input::multiTouchEnabled = false;
  if (GameObject* music = muteRoomMusic ? gameObject()->scene()->FindByName("BGMusic", true) : nullptr)
    if (auto* src = music->GetComponent<AudioSource>()) src->SetVolume(0);
  AnalyticsReporter::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::GameScene,
                                 LoadingScene::ActiveSceneName());
  // LoseLife shrinks `lifes`, so the full list is kept for RegainHealth.
  lifesTemp = lifes;
  count = maxCount;
}

// Touch takes precedence over the mouse, and only the first finger counts. `world`, if given, is
// written on every call, even when the result is None.
MinigameFrame::Pointer MinigameFrame::ReadPointer(Vec3* world) {
  Pointer p = Pointer::None;
  Vec2 screen;
  if (Input::touchCount() > 0) {
    Touch t = Input::GetTouch(0);
    screen = t.position;
    switch (t.phase) {
      case TouchPhase::Began: p = Pointer::Down; break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled: p = Pointer::Up; break;
      default: p = Pointer::Held; break;
    }
  } else {
    screen = Input::mousePosition().xy();
    if (Input::GetMouseButtonDown(0)) p = Pointer::Down;
    else if (Input::GetMouseButtonUp(0)) p = Pointer::Up;
    else if (Input::GetMouseButton(0)) p = Pointer::Held;
  }
  if (world) {
    Camera* cam = Camera::main();
    // With no main camera the raw screen position is used as the world position.
    Vec3 w = cam ? cam->ScreenToWorldPoint({screen.x, screen.y, 0}) : Vec3(screen);
    *world = {w.x, w.y, 0};
  }
  return p;
}

// Tests the collider's bounding box, not its exact outline; a missing or inactive collider is
// never hit.
bool MinigameFrame::Hits(const GameObject* o, Vec3 world) {
  const Collider2D* c = o ? o->GetComponent<Collider2D>() : nullptr;
  return c && c->isActiveAndEnabled() && c->bounds().Contains(world.xy());
}

// The key works only as a press of the visible, enabled button, so hiding or disabling the button
// also blocks the key.
void MinigameFrame::HandleBackKey() {
  if (!Input::GetKeyDown(Key::Back)) return;
  Button* b = ButtonOf(backButton);
  if (b && b->interactable && backButton->activeInHierarchy()) BackButtonPressed();
}

// ---- labels, instruction text and clock

void MinigameFrame::SetLabel(GameObject* holder, const std::string& s) {
  if (Text* t = holder ? holder->GetComponentInChildren<Text>(true) : nullptr) t->text = s;
}

std::string MinigameFrame::Label(const GameObject* holder) {
  const Text* t = holder ? holder->GetComponentInChildren<Text>(true) : nullptr;
  return t ? t->text : std::string();
}

// Fades the instruction in, holds it for `instructionHold` seconds and fades it out, then lets the
// game go on through InstructionsDone.
void MinigameFrame::FadeOutText() {
  Ref<MinigameFrame> self = this;
  ShowInstruction(this, text.get(), instructionHold, [self] {
    if (self) self->InstructionsDone();
  });
}

// Without a label `done` runs at once, so play is not held up by an absent text. The later stages
// check the owner again, as it may be gone by then.
void MinigameFrame::ShowInstruction(Component* owner, GameObject* text, float hold, std::function<void()> done) {
  Text* label = text ? text->GetComponentInChildren<Text>(true) : nullptr;
  if (!label) {
    done();
    return;
  }
  Ref<Component> self = owner;
  Ref<Text> l = label;
  Tweens::Fade(label, 1, GameManager::gameSpeed).OnComplete([self, l, hold, done] {
    if (!self) return;
    Scheduler::After(hold, [self, l, done] {
      if (!self || !l) return;
      Tweens::Fade(l.get(), 0, GameManager::gameSpeed).OnComplete([self, done] {
        if (self) done();
      });
    });
  });
}

void MinigameFrame::CallTimer() {
  // 60 means a whole minute not yet begun; Countdown takes it off `minute` on its first tick.
  timeCount = 60;
  minute = maxMinute;
  SetLabel(timer.get(), timerPrefix + std::to_string(minute) + ":00");
}

void MinigameFrame::InitiateTimer(bool waitFirst) { Scheduler::StartRoutine(this, Countdown(waitFirst)); }

// With `maxMinute` 2, CallTimer shows 2:00, the first tick 1:59, then it runs down past 1:00 and
// 0:59 to 0:00, where TimeUp is called on tick 120. Without `waitFirst` the first tick falls at
// once. CallTimer must come first, and `maxMinute` must be at least 1, as the first tick already
// takes one off.
Routine MinigameFrame::Countdown(bool waitFirst) {
  if (waitFirst) co_await WaitForSecondsRealtime{timerSpeed};
  --timeCount;
  --minute;
  SetLabel(timer.get(), timerPrefix + std::to_string(minute) + ":" + std::to_string(timeCount));
  for (;;) {
    co_await WaitForSecondsRealtime{timerSpeed};
    --timeCount;
    const std::string head = timerPrefix + std::to_string(minute) + ":";
    if (timeCount >= 10) {
      SetLabel(timer.get(), head + std::to_string(timeCount));
      continue;
    }
    SetLabel(timer.get(), head + "0" + std::to_string(timeCount));
    if (timeCount != 0) continue;
    if (minute <= 0) {
      TimeUp();
      co_return;
    }
    // The label already shows this minute as :00, so the next tick starts the one below at 59.
    timeCount = 60;
    --minute;
  }
}

// ---- lives and the revival offer

int MinigameFrame::LoseLife() {
  // The front life goes first and the number left is returned: three lives give 2, 1, 0, and an
  // empty list gives 0 again.
  if (!lifes.empty()) {
    Show(lifes.front(), false);
    lifes.erase(lifes.begin());
  }
  return static_cast<int>(lifes.size());
}

void MinigameFrame::ShowCount() {
  if (videoAdButton && videoAdButton->childCount() > 0) SetLabel(videoAdButton->GetChild(0), std::to_string(count));
}

void MinigameFrame::OpenRevivalOffer() {
  Vibrate();
  ReportFailed();
  // An earlier offer may have run `count` down, so a new one starts afresh.
  count = maxCount;
  ShowCount();
  Show(videoAdButton, true);
  if (Button* b = ButtonOf(videoAdButton)) b->interactable = true;
  Show(skipButton, true);
  FillAmount();
}

void MinigameFrame::FillAmount() { Scheduler::StartRoutine(this, RevivalCountdown()); }

// Counts on from the current `count`, which lets ResumeVideoButton continue where StopVideoButton
// halted: stopped at 3, it has three seconds to go. At 0 both offer buttons disappear and the lose
// pop-up comes.
Routine MinigameFrame::RevivalCountdown() {
  while (count > 0) {
    co_await WaitForSeconds{1};
    --count;
    ShowCount();
  }
  count = 0;
  ShowCount();
  Show(skipButton, false);
  Show(videoAdButton, false);
  ShowPopUp(losePopUp.get());
}

void MinigameFrame::SkipButtonPressed() {
  // The countdown must stop first, or it would wake once more and open the lose pop-up a second
  // time.
  StopAllCoroutines();
  Show(skipButton, false);
  Show(videoAdButton, false);
  count = 0;
  ShowCount();
  ShowPopUp(losePopUp.get());
}

// Halts the offer but keeps `count`. It stops this component's other routines too, including a
// running clock.
void MinigameFrame::StopVideoButton() { StopAllCoroutines(); }

void MinigameFrame::ResumeVideoButton() { FillAmount(); }

void MinigameFrame::RegainHealth() {
  StopAllCoroutines();
  // Rebuilt from the copy taken in FrameStart, in the original order, so LoseLife starts from the
  // same front life again.
  lifes.clear();
  for (auto& life : lifesTemp) {
    Show(life, true);
    lifes.push_back(life);
  }
  if (videoAdButton && videoAdButton->childCount() > 0) SetLabel(videoAdButton->GetChild(0), "0");
  Show(skipButton, false);
  // A reward that lands just as the offer ran out must not leave the lose pop-up over play.
  if (losePopUp && losePopUp->activeSelf()) PopUpTeardown(losePopUp.get());
  Revived();
}

// ---- winning and losing

void MinigameFrame::RaiseCompletionFlags() {
  // One of the two flags is raised per win; the drop-down marker is cleared so that it does not
  // carry over to the next game.
  if (GameManager::cameFromDropDownMenu) {
    GameManager::cameFromDropDownMenu = false;
    GameManager::miniGameCompleteFromDropDownMenu = true;
  } else {
    GameManager::miniGameComplete = true;
  }
}

void MinigameFrame::TaskComplete() {
  SoundManager::Effect(endSound);
  if (endPS) endPS->Play();
  AnalyticsReporter::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::LevelCompleted,
                                 LoadingScene::ActiveSceneName() + " Completed");
}

void MinigameFrame::Vibrate() {
  if (!GameManager::disableVibration) System::Vibrate();
}

// Showing the button also makes it usable again after a press disabled it; hiding leaves that
// state as it is.
void MinigameFrame::ShowBackButton(bool on) {
  Show(backButton, on);
  if (Button* b = ButtonOf(backButton); b && on) b->interactable = true;
}

void MinigameFrame::ReportFailed() {
  AnalyticsReporter::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::LevelFailed,
                                 LoadingScene::ActiveSceneName() + " Failed");
}

// `shown` runs even without a label, so the win still reaches its pop-up. An empty
// `cheerTextToShow` keeps the label's own text.
void MinigameFrame::ShowCheer(std::function<void()> shown) {
  Text* label = cheerText ? cheerText->GetComponentInChildren<Text>(true) : nullptr;
  if (!label) {
    shown();
    return;
  }
  if (!cheerTextToShow.empty())
    label->text = cheerTextToShow[static_cast<size_t>(Random::Range(0, static_cast<int>(cheerTextToShow.size())))];
  Ref<MinigameFrame> self = this;
  Tweens::Fade(label, 1, GameManager::gameSpeed + 0.5f).OnComplete([self, shown] {
    if (self) shown();
  });
}

void MinigameFrame::RunCheerSequence() {
  // The bare `this` relies on ShowCheer, which calls back either at once or after checking that
  // the component still exists.
  ShowCheer([this] { ChangeCheerText(); });
}

void MinigameFrame::ChangeCheerText() { Scheduler::StartRoutine(this, CheerStays()); }

Routine MinigameFrame::CheerStays() {
  co_await WaitForSeconds{2};
  const float fade = GameManager::gameSpeed + 0.5f;
  if (Text* label = cheerText ? cheerText->GetComponentInChildren<Text>(true) : nullptr) {
    Tweens::Fade(label, 0, fade);
    // Waits out the fade just started, so the pop-up opens once the text is gone; with a gameSpeed
    // of 0.8 that is 1.3 s on top of the 2 s.
    co_await WaitForSeconds{fade};
  }
  ShowPopUp(winPopUp.get());
}

// Expects the panel as the pop-up's second child and the buttons at the panel's indices 1 to 3;
// index 0 is passed over. A child without a Button is left out, so places in the result can shift.
std::vector<Button*> MinigameFrame::PopUpButtons(const GameObject* popUp) {
  std::vector<Button*> out;
  GameObject* panel = popUp && popUp->childCount() > 1 ? popUp->GetChild(1) : nullptr;
  if (!panel) return out;
  for (int i = 1; i < panel->childCount() && i <= 3; ++i)
    if (Button* b = panel->GetChild(i)->GetComponent<Button>()) out.push_back(b);
  return out;
}

void MinigameFrame::ShowPopUp(GameObject* popUp) {
  if (!popUp) return;
  popUp->SetActive(true);
  popUp->SetLocalScale(Vec3::zero());
  // The buttons stay off until the pop-up has grown to full size, so a tap in between does
  // nothing.
  for (Button* b : PopUpButtons(popUp)) b->interactable = false;
  Ref<GameObject> p = popUp;
  Tweens::Scale(popUp, Vec3::one(), GameManager::gameSpeed).OnComplete([p] {
    if (!p) return;
    for (Button* b : PopUpButtons(p.get())) {
      b->interactable = true;
      if (auto* a = b->gameObject()->GetComponent<Animator>()) a->SetEnabled(true);
    }
  });
}

void MinigameFrame::PopUpTeardown(GameObject* popUp) {
  if (!popUp) return;
  // A growth still under way would otherwise end by enabling the buttons again.
  Tweens::Kill(popUp);
  popUp->SetActive(false);
  popUp->SetLocalScale(Vec3::zero());
  for (Button* b : PopUpButtons(popUp)) {
    b->interactable = false;
    if (auto* a = b->gameObject()->GetComponent<Animator>()) a->SetEnabled(false);
    b->gameObject()->SetLocalScale(Vec3::one());
  }
}

// ---- pop-up buttons and the ways out

void MinigameFrame::WinPopUpButtonPressed(bool collectButton) {
  PopUpTeardown(winPopUp.get());
  // `true` collects the plain amount; `false` asks for it to be doubled.
  GameManager::doubleAmount = !collectButton;
  GoBack();
}

void MinigameFrame::RetryButtonPressed() {
  PopUpTeardown(winPopUp.get());
  ReopenScene();
}

// Unlike the win pop-up, this one is not torn down on the way out; its buttons are disabled so
// that a second press cannot follow. `true` reopens the game, `false` goes back.
void MinigameFrame::PopUpButtonPressed(bool pressed) {
  std::vector<Button*> buttons = PopUpButtons(losePopUp.get());
  for (Button* b : buttons) b->interactable = false;
  if (!buttons.empty()) {
    if (auto* a = buttons.front()->gameObject()->GetComponent<Animator>()) a->SetEnabled(false);
    buttons.front()->gameObject()->SetLocalScale(Vec3::one());
  }
  if (pressed) ReopenScene();
  else GoBack();
}

void MinigameFrame::BackButtonPressed() {
  // Disabled at once against a double press; GoBack enables it again if no exit opens.
  if (Button* b = ButtonOf(backButton)) b->interactable = false;
  StopPlay();
  GoBack();
}

void MinigameFrame::GoBack() {
  const std::string who = std::string(TypeName()) + " GoBack";
  if (SceneAlreadyLeaving(who)) return;
  ShowAdsOnSceneChange();
  // Opened straight away, with no room behind it, the game leads to the room selection.
  const int selection = SelectionIndex();
  const int target = GameManager::sceneToReturnTo == LoadingScene::kMainMenu ? selection : GameManager::sceneToReturnTo;
  SceneExitOptions wait;
  wait.gameSecondsBefore = ExitWait();
  if (StartStandardSceneExit(target, who, wait)) return;
  // A second try, with the room selection, unless that was the target that just failed.
  if (target != selection && StartStandardSceneExit(selection, who, wait)) return;
  Warn(this, "there is no way out of '" + LoadingScene::ActiveSceneName() + "'; the back button stays");
  if (Button* b = ButtonOf(backButton)) b->interactable = true;
}

void MinigameFrame::ReopenScene() {
  const std::string who = std::string(TypeName()) + " ReopenScene";
  if (SceneAlreadyLeaving(who)) return;
  // Fetched now, so that the delayed steps need only the name and not this component.
  const std::string scene = OwnScene();
  Scheduler::After(kReopenWait, [scene] {
    ScreenFader* fader = ScreenFader::instance.get();
    // 1 darkens the screen and -1 clears it; the load waits FadingSpeed seconds for the dark.
    if (fader) fader->FadingDirection = 1;
    const float wait = fader ? fader->FadingSpeed : ScreenFader::kDefaultFadingSpeed;
    Scheduler::After(wait, [scene] {
      if (SceneManager::LoadScene(scene)) return;
      // Rather a game to go on playing than a dark screen for ever.
      Log("ReopenScene: '" + scene + "' cannot open again; the screen clears");
      if (ScreenFader* f = ScreenFader::instance.get()) f->FadingDirection = -1;
    }, /*realTime=*/true);
  });
}

// ---- load-time checks

void MinigameFrame::CheckPopUp(std::vector<SceneProblem>& problems, const char* field, const GameObject* popUp,
                               size_t buttons) const {
  if (!popUp) {
    problems.push_back({field, "missing; the game has no pop-up to show"});
    return;
  }
  // PopUpButtons reads the same layout, so the two must change together.
  GameObject* panel = popUp->childCount() > 1 ? popUp->GetChild(1) : nullptr;
  if (!panel) {
    problems.push_back({field, "'" + popUp->Path() + "' has no panel (its second child)"});
    return;
  }
  for (size_t i = 1; i <= buttons; ++i) {
    GameObject* b = static_cast<int>(i) < panel->childCount() ? panel->GetChild(static_cast<int>(i)) : nullptr;
    if (!b || !b->GetComponent<Button>())
      problems.push_back({field, "the panel '" + panel->Path() + "' has no button as child " + std::to_string(i + 1)});
  }
}

void MinigameFrame::CheckLoaded(std::vector<SceneProblem>& problems) const {
  CheckPopUp(problems, "winPopUp", winPopUp.get(), 3);
  CheckPopUp(problems, LosePopUpField(), losePopUp.get(), 2);
  if (lifes.empty()) problems.push_back({LifesField(), "no life objects listed"});
  for (size_t i = 0; i < lifes.size(); ++i)
    if (!lifes[i]) problems.push_back({LifesField(), "life " + std::to_string(i) + " is none"});
  if (!ButtonOf(backButton)) problems.push_back({"backButton", "missing or without a button"});
  // Games without the offer need neither of its two buttons.
  if (!HasRevivalOffer()) return;
  if (!ButtonOf(skipButton)) problems.push_back({"skipButton", "missing or without a button"});
  if (!ButtonOf(videoAdButton) || videoAdButton->childCount() == 0 ||
      !videoAdButton->GetChild(0)->GetComponentInChildren<Text>(true))
    problems.push_back({"videoAdButton", "missing, without a button or without a seconds label as first child"});
}
