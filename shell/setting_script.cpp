/*
 * Applies the sound, music and vibration choices held in GameManager to the scene's audio sources
 * and to the pop-up's controls, and stops the game clock while the pop-up is open. Start puts the
 * stored choices in force and hides the pop-up; after that SettingButtonPressed opens and closes
 * it, and the toggle and slider handlers write new choices to GameManager. settingPopUpEnabled
 * tells whether the pop-up is open with the clock stopped, and closing, going home and OnDestroy
 * each set the time scale back to 1. homePressed_ blocks further presses once the way home has
 * begun.
 */
#include "shell/setting_script.h"

#include <algorithm>

#include "ads_analytics/analytics_reporter.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "play/game_manager.h"
#include "play/sound_manager.h"
#include "shell/enable_disable_items.h"
#include "shell/go_to_next_scene.h"
#include "shell/loading_scene.h"

using namespace sp;

namespace {

// Compared with the active scene's name: playButton is hidden and shown again just in this scene.
const char* kMainMenu = "1. Main Menu Scene";
constexpr int kHome = 0;

// Picks sources by the name of the object they sit on. With onlyMusic set the two keep flags are
// ignored; otherwise music and the sound manager are each dropped unless their flag is set. With
// (false, true, false), for example, a source on "SoundManager" passes and one on "BGMusic" does
// not. A null scene gives an empty list.
std::vector<AudioSource*> SourcesWhere(const Scene* scene, bool keepMusic, bool keepSoundManager, bool onlyMusic) {
  std::vector<AudioSource*> out;
  if (!scene) return out;
  // Inactive objects too: a source switched on later must not come back at full volume.
  for (AudioSource* s : scene->FindAll<AudioSource>(true)) {
    const std::string& n = s->gameObject()->name;
    bool music = n == SceneAudio::kMusicObject;
    bool manager = n == SceneAudio::kSoundManagerObject;
    if (onlyMusic ? music : ((keepMusic || !music) && (keepSoundManager || !manager))) out.push_back(s);
  }
  return out;
}

// An unset button is skipped, so a pop-up need not have every button.
void SetInteractable(const Ref<Button>& b, bool on) {
  if (b) b->interactable = on;
}

}  // namespace

std::vector<AudioSource*> SceneAudio::Effects(const Scene* scene) { return SourcesWhere(scene, false, false, false); }
std::vector<AudioSource*> SceneAudio::NonMusic(const Scene* scene) { return SourcesWhere(scene, false, true, false); }
std::vector<AudioSource*> SceneAudio::Music(const Scene* scene) { return SourcesWhere(scene, true, true, true); }
void SceneAudio::SetVolume(const std::vector<AudioSource*>& sources, float volume) {
  for (AudioSource* s : sources) s->SetVolume(volume);
}

// Operations are looked up by these strings, so a renamed method must keep its string or every
// caller of the old one must change too.
SettingScript::SettingScript() {
  RegisterOperation("SettingButtonPressed", [this] { SettingButtonPressed(); });
  RegisterOperation("SoundButtonPressed", [this] { SoundButtonPressed(); });
  RegisterOperation("MusicButtonPressed", [this] { MusicButtonPressed(); });
  RegisterOperation("VibrationButtonPressed", [this] { VibrationButtonPressed(); });
  RegisterOperation("HomeButtonPressed", [this] { HomeButtonPressed(); });
  RegisterOperation("OnChangingSoundValue", [this] { OnChangingSoundValue(); });
  RegisterOperation("OnChangingMusicValue", [this] { OnChangingMusicValue(); });
}

// These strings are the keys under which a scene sets the fields. The run-time state,
// settingPopUpEnabled and audios, is left out on purpose of it being set by the code alone.
void SettingScript::Describe(Fields& f) {
  f.Field("showAds", showAds);
  f.Field("isSpriteBased", isSpriteBased);
  f.Field("isBarBased", isBarBased);
  f.Field("isSliderBased", isSliderBased);
  f.Field("soundButton", soundButton);
  f.Field("musicButton", musicButton);
  f.Field("crossButton", crossButton);
  f.Field("vibrateButton", vibrateButton);
  f.Field("homeButton", homeButton);
  f.Field("playButton", playButton);
  f.Field("soundOnPlay", soundOnPlay);
  f.Field("exitPopUp", exitPopUp);
  f.Field("soundSprite", soundSprite);
  f.Field("musicSprite", musicSprite);
  f.Field("vibrateSprite", vibrateSprite);
}

std::string SettingScript::SceneName() const { return LoadingScene::ActiveSceneName(); }

// Searches the scene again on every call, so sources created since the last call are included.
// audios is replaced by the list just set.
void SettingScript::SetEffectsVolume(float v) {
  auto s = SceneAudio::Effects(gameObject()->scene());
  audios.assign(s.begin(), s.end());
  SceneAudio::SetVolume(s, v);
}

// Unlike SetEffectsVolume this reaches the sound manager's sources as well, which is what the
// sound switch needs.
void SettingScript::SetNonMusicVolume(float v) {
  auto s = SceneAudio::NonMusic(gameObject()->scene());
  audios.assign(s.begin(), s.end());
  SceneAudio::SetVolume(s, v);
}

void SettingScript::SetMusicVolume(float v) { SceneAudio::SetVolume(SceneAudio::Music(gameObject()->scene()), v); }

Slider* SettingScript::SliderOf(const Ref<GameObject>& o) const { return o ? o->GetComponent<Slider>() : nullptr; }

// Puts picture number which on the control. Outside the sprite variant it does nothing unless
// always is set, as it is for vibration. A missing picture leaves the old one in place with a
// warning: with one sprite in the list and which = 1, 1 >= 1 holds and the index is not used.
void SettingScript::Show(const Ref<GameObject>& control, const std::vector<const Sprite*>& sprites, int which,
                         const char* what, bool always) {
  if ((!isSpriteBased && !always) || !control) return;
  auto* image = control->GetComponent<Image>();
  if (!image || which >= static_cast<int>(sprites.size()) || !sprites[static_cast<size_t>(which)]) {
    Warn(this, std::string(what) + " needs an image and a picture " +
        std::to_string(which) + " to show");
    return;
  }
  image->sprite = sprites[static_cast<size_t>(which)];
  // Native size, as the two pictures of a switch need not match.
  if (auto* rt = control->GetComponent<RectTransform>())
    rt->sizeDelta = {static_cast<float>(image->sprite->pixelWidth), static_cast<float>(image->sprite->pixelHeight)};
}

void SettingScript::PlaceKnob(const Ref<GameObject>& knob, bool on) {
  if (isBarBased && knob) knob->SetLocalPosition(on ? kKnobOn : kKnobOff);
}

// The sound manager gets its volume through its own ChangeVolume, because SetEffectsVolume leaves
// its sources out.
void SettingScript::ApplySliderVolumes() {
  SetEffectsVolume(GameManager::soundValue);
  SetMusicVolume(GameManager::musicValue);
  if (SoundManager::instance) SoundManager::instance->ChangeVolume(GameManager::soundValue);
}

void SettingScript::SetPopUpShown(bool on) { gameObject()->SetActive(on); }

void SettingScript::Start() {
  if (isSliderBased) {
    ApplySliderVolumes();
    Slider* sound = SliderOf(soundButton);
    Slider* music = SliderOf(musicButton);
    if (!sound || !music) Warn(this, "the slider variant needs a slider on soundButton and on musicButton");
    // The value is set before the listener is added, so this first setting does not come back as a
    // change made by the player.
    if (sound) {
      sound->SetValue(GameManager::soundValue);
      sound->onValueChanged.Add(this, [this](float) { OnChangingSoundValue(); });
    }
    if (music) {
      music->SetValue(GameManager::musicValue);
      music->onValueChanged.Add(this, [this](float) { OnChangingMusicValue(); });
    }
  } else {
    Show(musicButton, musicSprite, GameManager::musicState ? 0 : 1, "musicButton");
    PlaceKnob(musicButton, GameManager::musicState);
    // Music that is on plays at bgMusicVolume, not at 1 as the effects do.
    SetMusicVolume(GameManager::musicState ? GameManager::bgMusicVolume : 0.0f);

    float sound = GameManager::soundState ? 1.0f : 0.0f;
    Show(soundButton, soundSprite, GameManager::soundState ? 0 : 1, "soundButton");
    PlaceKnob(soundButton, GameManager::soundState);
    SetNonMusicVolume(sound);
    if (SoundManager::instance) SoundManager::instance->ChangeVolume(sound);

    // The index runs the other way from sound and music: 0 stands for disabled. The last argument
    // shows the picture in the bar variant too.
    Show(vibrateButton ? Ref<GameObject>(vibrateButton->gameObject()) : Ref<GameObject>(), vibrateSprite,
         GameManager::disableVibration ? 0 : 1, "vibrateButton", true);
  }
  // Hides the pop-up without going through SettingButtonPressed, so no resume is reported and the
  // clock is left alone.
  SetPopUpShown(false);
}

void SettingScript::OnDestroy() {
  // Leaving the scene with the pop-up open (the room's back key) must not carry a stopped clock
  // into the next scene: its loading bar and fader run on game time.
  if (settingPopUpEnabled) {
    Time::SetTimeScale(1);
    settingPopUpEnabled = false;
  }
  // The listeners capture this component, so they must be off the sliders before it is gone. In
  // the button variants SliderOf gives null and nothing is removed.
  if (Slider* s = SliderOf(soundButton)) s->onValueChanged.Remove(this);
  if (Slider* s = SliderOf(musicButton)) s->onValueChanged.Remove(this);
}

// One operation for both directions: settingPopUpEnabled decides whether the press opens or
// closes. The locked and leaving checks guard the opening half alone, so an open pop-up can still
// be closed while its own lock on the room is in force.
void SettingScript::SettingButtonPressed() {
  if (homePressed_) return;
  const std::string scene = SceneName();
  if (!settingPopUpEnabled) {
    // Never over another pop-up or a payout (the lock is theirs, and closing this one would give
    // the room back under them), nor while the scene is leaving (its wait runs on game time).
    if (EnableDisableItems::instance && EnableDisableItems::instance->locked()) return;
    if (SceneAlreadyLeaving(Where())) return;
    settingPopUpEnabled = true;
    AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::PauseClicked, scene + " Paused");
    if (exitPopUp) exitPopUp->SetActive(false);
    if (EnableDisableItems::instance) EnableDisableItems::instance->DisableInteractiveItems();
    // Mutes the scene's effects but leaves the sound manager at its volume, so the sound switch
    // can still be heard while the pop-up is open.
    SetEffectsVolume(0);
    if (scene == kMainMenu && playButton) playButton->SetActive(false);
    SetPopUpShown(true);
    // A little pop that runs on real time, since game time stops right here.
    GameObject* self = gameObject();
    // A tween left from an earlier opening would fight with the new one over the scale.
    Tweens::Kill(self);
    self->SetLocalScale({0.85f, 0.85f, 1});
    Tweens::Scale(self, 1.0f, 0.25f).SetEase(Ease::OutBack).SetUnscaled();
    Time::SetTimeScale(0);
    return;
  }
  Time::SetTimeScale(1);
  settingPopUpEnabled = false;
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::ResumedFromPause, scene + " Resumed");
  GameManager::gamePaused = false;
  if (exitPopUp) exitPopUp->SetActive(true);
  if (EnableDisableItems::instance) EnableDisableItems::instance->EnableInteractiveItems();
  // The sound slider just stores its value while it is dragged, so it takes effect here: with
  // soundValue at 0.3 the effects return at 0.3. In the other variants sound that is off needs no
  // step, since opening already set the effects to 0.
  if (isSliderBased) ApplySliderVolumes();
  else if (GameManager::soundState) SetEffectsVolume(1);
  if (scene == kMainMenu && playButton) playButton->SetActive(true);
  // Closing within the 0.25 s of the pop would leave the scale part of the way, so the tween is
  // stopped and full size set by hand.
  Tweens::Kill(gameObject());
  gameObject()->SetLocalScale({1, 1, 1});
  SetPopUpShown(false);
}

// Turns all sound but the music on or off and stores the choice. The scene's sources and the sound
// manager are both set, so that neither is left at the old volume.
void SettingScript::SoundButtonPressed() {
  if (GameManager::soundState) {
    Show(soundButton, soundSprite, 1, "soundButton");
    if (isBarBased) {
      Log("here");
      PlaceKnob(soundButton, false);
    }
    SetNonMusicVolume(0);
    if (SoundManager::instance) SoundManager::instance->ChangeVolume(0);
    GameManager::soundState = false;
  } else {
    Show(soundButton, soundSprite, 0, "soundButton");
    PlaceKnob(soundButton, true);
    SetNonMusicVolume(1);
    if (SoundManager::instance) {
      // The volume goes up before the sound is played; the other way round it would start at 0.
      SoundManager::instance->ChangeVolume(1);
      SoundManager::instance->PlayEffect(soundOnPlay);
    }
    GameManager::soundState = true;
  }
}

// Switches the volume between 0 and bgMusicVolume; the sources are not stopped or started here.
void SettingScript::MusicButtonPressed() {
  if (GameManager::musicState) {
    Show(musicButton, musicSprite, 1, "musicButton");
    PlaceKnob(musicButton, false);
    SetMusicVolume(0);
    GameManager::musicState = false;
  } else {
    Show(musicButton, musicSprite, 0, "musicButton");
    PlaceKnob(musicButton, true);
    SetMusicVolume(GameManager::bgMusicVolume);
    GameManager::musicState = true;
  }
}

// The stored flag is the negative one, so true means off. Switching on gives one buzz as
// confirmation, switching off gives none.
void SettingScript::VibrationButtonPressed() {
  Ref<GameObject> control = vibrateButton ? Ref<GameObject>(vibrateButton->gameObject()) : Ref<GameObject>();
  if (GameManager::disableVibration) {
    GameManager::disableVibration = false;
    System::Vibrate();
    Show(control, vibrateSprite, 1, "vibrateButton", true);
  } else {
    GameManager::disableVibration = true;
    Show(control, vibrateSprite, 0, "vibrateButton", true);
  }
}

// Stores the value without touching a source, because the effects are muted while the pop-up is
// open; closing applies it. A slider value of 1.2 is stored as 1.
void SettingScript::OnChangingSoundValue() {
  if (Slider* s = SliderOf(soundButton)) GameManager::soundValue = std::clamp(s->value, 0.0f, 1.0f);
}

// Music goes on playing while the pop-up is open, so here the new volume is heard at once.
void SettingScript::OnChangingMusicValue() {
  Slider* s = SliderOf(musicButton);
  if (!s) return;
  GameManager::musicValue = std::clamp(s->value, 0.0f, 1.0f);
  SetMusicVolume(GameManager::musicValue);
}

// The sound and music controls may be buttons or sliders, so they are reached through Selectable,
// which serves both. Controls that are unset or have no such component are skipped.
void SettingScript::SetControlsInteractable(bool on) {
  SetInteractable(crossButton, on);
  SetInteractable(homeButton, on);
  SetInteractable(vibrateButton, on);
  for (const Ref<GameObject>* c : {&soundButton, &musicButton}) {
    if (!*c) continue;
    if (auto* sel = (*c)->GetComponent<Selectable>()) sel->interactable = on;
  }
}

// Prepares the exit first and undoes it if no exit starts. The guard, the clock and the controls
// are changed before StartStandardSceneExit, so that the wait for the scene change can run and a
// second press finds the way closed.
void SettingScript::HomeButtonPressed() {
  if (homePressed_) return;
  // The way out already taken wins; the pop-up stays as it is, for the scene is going anyway.
  if (SceneAlreadyLeaving(Where())) return;
  homePressed_ = true;
  Time::SetTimeScale(1);
  SetControlsInteractable(false);
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::ReturnToMenuFromPause,
                                 SceneName() + " ReturnedToMainMenu");
  // Without a network no advert is asked for on the way home, whatever showAds says.
  GameManager::showAdsOnHome = System::networkReachable() ? showAds : false;
  GameManager::gamePaused = false;
  if (EnableDisableItems::instance) EnableDisableItems::instance->DisableInteractiveItems();
  if (StartStandardSceneExit(kHome, Where())) return;
  // No way home after all: the pop-up stays open and usable, the game still paused.
  homePressed_ = false;
  SetControlsInteractable(true);
  if (EnableDisableItems::instance) EnableDisableItems::instance->EnableInteractiveItems();
  Time::SetTimeScale(0);
}
