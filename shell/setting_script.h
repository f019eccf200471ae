#pragma once
// The settings pop-up every menu, room and minigame has: it pauses the game (time stands still),
// switches sound effects, music and vibration (or sets two volumes on sliders), resumes when closed
// and offers the way home. The choices live in GameManager for this run of the program only.
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui.h"

// The scene's audio sources by role. The music kept across scenes sits on objects named
// "BGMusic"; the sound manager's sources on the object "SoundManager".
struct SceneAudio {
  static constexpr const char* kMusicObject = "BGMusic";
  static constexpr const char* kSoundManagerObject = "SoundManager";
  // Every source except the music and the sound manager's.
  static std::vector<sp::AudioSource*> Effects(const sp::Scene* scene);
  // Every source except the music.
  static std::vector<sp::AudioSource*> NonMusic(const sp::Scene* scene);
  static std::vector<sp::AudioSource*> Music(const sp::Scene* scene);
  static void SetVolume(const std::vector<sp::AudioSource*>& sources, float volume);
};

class SettingScript : public sp::Component {
 public:
  SP_COMPONENT(SettingScript)
  SettingScript();

  bool showAds = false;
  bool isSpriteBased = true;
  bool isBarBased = false;
  bool isSliderBased = false;
  // Buttons, or sliders in the slider variant, or the knobs in the bar variant.
  sp::Ref<sp::GameObject> soundButton;
  sp::Ref<sp::GameObject> musicButton;
  sp::Ref<sp::Button> crossButton;
  sp::Ref<sp::Button> vibrateButton;
  sp::Ref<sp::Button> homeButton;
  sp::Ref<sp::GameObject> playButton;
  const sp::AudioClip* soundOnPlay = nullptr;
  sp::Ref<sp::GameObject> exitPopUp;
  // [0] on, [1] off for sound and music; vibration shows [0] while it is disabled, [1] while enabled.
  std::vector<const sp::Sprite*> soundSprite;
  std::vector<const sp::Sprite*> musicSprite;
  std::vector<const sp::Sprite*> vibrateSprite;
  std::vector<sp::Ref<sp::AudioSource>> audios;
  bool settingPopUpEnabled = false;

  static constexpr sp::Vec3 kKnobOn{44, -4, 0};
  static constexpr sp::Vec3 kKnobOff{160, -4, 0};

  void SettingButtonPressed();
  void SoundButtonPressed();
  void MusicButtonPressed();
  void VibrationButtonPressed();
  void HomeButtonPressed();
  void OnChangingSoundValue();
  void OnChangingMusicValue();

  void Start() override;
  void OnDestroy() override;
  void Describe(sp::Fields& f) override;

 private:
  void Show(const sp::Ref<sp::GameObject>& control, const std::vector<const sp::Sprite*>& sprites, int which,
            const char* what, bool always = false);
  void PlaceKnob(const sp::Ref<sp::GameObject>& knob, bool on);
  sp::Slider* SliderOf(const sp::Ref<sp::GameObject>& o) const;
  void ApplySliderVolumes();
  void SetEffectsVolume(float v);
  void SetNonMusicVolume(float v);
  void SetMusicVolume(float v);
  void SetPopUpShown(bool on);
  void SetControlsInteractable(bool on);
  std::string SceneName() const;

  bool homePressed_ = false;
};
