/*
 * Plays the menu in and out as chains of tweens in which the end of one step starts the next.
 * Start locks the buttons and the last step of the intro unlocks them. Play runs a similar chain
 * outwards that ends in the standard scene exit, and if that exit is refused the menu is brought
 * back. Steps that run later hold a Ref to the component and test it first, since the menu may be
 * gone by then.
 */
#include "shell/main_menu_script.h"

#include "ads_analytics/analytics_reporter.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "play/game_manager.h"
#include "shell/go_to_next_scene.h"
#include "shell/parent_gate.h"

using namespace sp;

namespace {

constexpr float kCanvasUnitsPerWorldUnit = 100.0f;
// Index of "Selection Scene" in LoadingScene::kSceneCatalogue; the two have to change together.
constexpr int kSelectionScene = 17;

// Controls live on the menu's canvas, where a height is local; anything else moves in the world.
Tween MoveToHeight(GameObject* o, float y, float duration) {
  // The RectTransform decides the units: a height of 2.5 becomes 250 on the canvas, while an
  // object without one moves to 2.5 in the world. Either way x stays as it is at the call and z
  // becomes 0.
  if (o->GetComponent<RectTransform>()) {
    Vec3 p = o->localPosition();
    return Tweens::LocalMove(o, {p.x, y * kCanvasUnitsPerWorldUnit, 0}, duration);
  }
  return Tweens::Move(o, {o->position().x, y, 0}, duration);
}

// Accepts null, so the intro can pass a title that is not set.
void EnableAnimator(GameObject* o, bool on) {
  if (!o) return;
  if (auto* a = o->GetComponent<Animator>()) a->SetEnabled(on);
}

}  // namespace

MainMenuScript::MainMenuScript() {
  RegisterOperation("OnClickPlayButton", [this] { OnClickPlayButton(); });
  RegisterOperation("OnClickRateUs", [this] { OnClickRateUs(); });
}

void MainMenuScript::Describe(Fields& f) {
  f.Field("title", title);
  f.Field("playButton", playButton);
  f.Field("exit", exit);
  f.Field("ppButton", ppButton);
  f.Field("rateUsButton", rateUsButton);
  f.Field("settingButton", settingButton);
  f.Field("bgMusicInstance", bgMusicInstance);
  f.Field("rateUsLink", rateUsLink);
  f.Field("parentGate", parentGate);
}

// Buttons that are not set are skipped. exit is a plain GameObject without this flag, so Play
// hides it instead.
void MainMenuScript::SetButtonsInteractable(bool on) {
  for (Ref<Button>* b : {&playButton, &rateUsButton, &settingButton, &ppButton})
    if (*b) (*b)->interactable = on;
}

void MainMenuScript::Start() {
  System::SetKeepScreenAwake(true);
  // Has to come before Intro: with neither title nor settingButton set, Intro unlocks the buttons
  // before it returns, and a lock placed after it would stay on.
  SetButtonsInteractable(false);
  StartMusic();
  Intro();
  // The stored 1 marks the first run as reported, so later starts skip this.
  if (PlayerPrefs::GetInt("Analytics") == 0) {
    AnalyticsReporter::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::FirstTimePlay,
                                   "First Time And New User");
    PlayerPrefs::SetInt("Analytics", 1);
  }
}

void MainMenuScript::StartMusic() {
  if (!bgMusicInstance) {
    Warn(this, "bgMusicInstance is not set; the menu stays quiet");
    return;
  }
  // Each start of the menu brings its own music object, so the old one goes and there is never more than one.
  if (bgMusic && bgMusic != bgMusicInstance) Destroy(bgMusic->gameObject());
  bgMusic = bgMusicInstance;
  if (Scene* s = gameObject()->scene()) s->DontDestroyOnLoad(bgMusic->gameObject());
  // Music that is switched off is silenced by its volume while its object stays alive, ready to be
  // turned up again.
  bgMusic->SetVolume(GameManager::musicState ? GameManager::bgMusicVolume : 0.0f);
}

void MainMenuScript::Intro() {
  // gameSpeed serves as a duration, so a larger value is slower: 0.5 would give a title move of
  // 0.5 s and button moves of 1.0 s.
  const float slow = GameManager::gameSpeed + 0.5f;
  if (!title) {
    Warn(this, "title is not set; the buttons come in without it");
  }
  Ref<MainMenuScript> self(this);
  auto afterTitle = [self, slow] {
    if (!self) return;
    MainMenuScript* m = self.get();
    auto& title = m->title;
    auto& playButton = m->playButton;
    auto& rateUsButton = m->rateUsButton;
    auto& ppButton = m->ppButton;
    auto& settingButton = m->settingButton;
    // Animators come on once the move has ended; one running during the tween could write to the
    // same transform.
    EnableAnimator(title.get(), true);
    if (playButton) MoveToHeight(playButton->gameObject(), kPlayInY, slow);
    if (rateUsButton) Tweens::Scale(rateUsButton->gameObject(), 1.0f, slow);
    if (ppButton) Tweens::Scale(ppButton->gameObject(), 1.0f, slow);
    auto ready = [self] {
      if (!self) return;
      if (self->playButton) EnableAnimator(self->playButton->gameObject(), true);
      self->SetButtonsInteractable(true);
    };
    // The button tweens start together and share one duration, so the end of this one stands for
    // the others. Without settingButton there is no end to wait for, and the buttons unlock at
    // once rather than stay locked.
    if (settingButton) Tweens::Scale(settingButton->gameObject(), 1.0f, slow).OnComplete(ready);
    else ready();
  };
  if (title) MoveToHeight(title.get(), kTitleInY, GameManager::gameSpeed).OnComplete(afterTitle);
  else afterTitle();
}

void MainMenuScript::OnClickPlayButton() {
  // The flag also turns away a second press, and a call through the registered operation while the
  // intro still runs.
  if (!playButton || !playButton->interactable) return;
  GameObject* play = playButton->gameObject();
  // The animator goes off before the rotation is reset, or it could turn the button again.
  EnableAnimator(play, false);
  playButton->interactable = false;
  play->SetLocalRotation(0);
  for (Ref<Button>* b : {&rateUsButton, &settingButton, &ppButton})
    if (*b) (*b)->interactable = false;
  if (exit) exit->SetActive(false);
  AnalyticsReporter::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::PlayButtonClicked,
                                 "Play Button Clicked");

  Ref<MainMenuScript> self(this);
  auto leave = [self] {
    if (!self) return;
    ShowAdsOnSceneChange();
    // A refusal comes back as false with nothing faded by the exit, so the menu has to undo its
    // own fades and moves.
    if (!StartStandardSceneExit(kSelectionScene, self->Where()))
      self->ComeBack();
  };
  auto fadeButtons = [self, leave] {
    if (!self) return;
    for (Ref<Button>* b : {&self->playButton, &self->settingButton, &self->ppButton})
      if (*b)
        if (auto* im = (*b)->gameObject()->GetComponent<Image>()) Tweens::Fade(im, 0, GameManager::gameSpeed);
    Image* rate = self->rateUsButton ? self->rateUsButton->gameObject()->GetComponent<Image>() : nullptr;
    // One fade carries the callback, as the images fade for the same time. If there is no rate
    // image, the exit starts without waiting for the others.
    if (rate) Tweens::Fade(rate, 0, GameManager::gameSpeed).OnComplete(leave);
    else leave();
  };
  // With a gameSpeed of 0.5 the title takes 1.0 s to leave and the fade another 0.5 s, and then
  // the exit adds its own 0.8 s wait.
  if (title) MoveToHeight(title.get(), kTitleOutY, GameManager::gameSpeed + 0.5f).OnComplete(fadeButtons);
  else fadeButtons();
}

void MainMenuScript::ComeBack() {
  // The room selection could not open: rather than leave an empty menu, it comes back as it was.
  for (Ref<Button>* b : {&playButton, &settingButton, &ppButton, &rateUsButton})
    if (*b)
      if (auto* im = (*b)->gameObject()->GetComponent<Image>()) Tweens::Fade(im, 1, GameManager::gameSpeed);
  if (exit) exit->SetActive(true);
  Ref<MainMenuScript> self(this);
  auto ready = [self] {
    if (!self) return;
    if (self->playButton) EnableAnimator(self->playButton->gameObject(), true);
    self->SetButtonsInteractable(true);
  };
  // The title's return takes as long as the fades started above, so the buttons unlock when they
  // are visible again.
  if (title) MoveToHeight(title.get(), kTitleInY, GameManager::gameSpeed).OnComplete(ready);
  else ready();
}

void MainMenuScript::OnClickRateUs() {
  if (!parentGate) {
    Warn(this, "parentGate is not set; Rate stays shut rather than leave the game unasked");
    return;
  }
  Ref<MainMenuScript> self(this);
  parentGate->Ask([self] {
    if (self) self->OpenStorePage();
  });
}

void MainMenuScript::OpenStorePage() {
  if (rateUsLink.empty()) Warn(this, "rateUsLink is empty; the store page has no package name");
  // rateUsLink holds just the package name that follows "id=", not a whole address.
  System::OpenURL("market://details?id=" + rateUsLink);
  AnalyticsReporter::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::RateUs, "RateUs Button Clicked");
}
