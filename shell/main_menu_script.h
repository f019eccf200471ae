#pragma once
// The main menu, the game's first and home screen: the title and buttons fly in, the background
// music starts and lives on across scenes, the first run is reported once, Play leaves for the
// room selection and Rate opens the game's store page.
#include <string>

#include "platform/audio.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui.h"

class ParentGate;

class MainMenuScript : public sp::Component {
 public:
  SP_COMPONENT(MainMenuScript)
  MainMenuScript();

  sp::Ref<sp::GameObject> title;
  sp::Ref<sp::Button> playButton;
  sp::Ref<sp::GameObject> exit;
  sp::Ref<sp::Button> ppButton;
  sp::Ref<sp::Button> rateUsButton;
  sp::Ref<sp::Button> settingButton;
  // This scene's music ("BGMusic"); bgMusic is the one kept alive across scenes.
  sp::Ref<sp::AudioSource> bgMusicInstance;
  static inline sp::Ref<sp::AudioSource> bgMusic;
  std::string rateUsLink;
  // The store page leaves the game, so a grown-up answers this first; without it Rate does nothing.
  sp::Ref<ParentGate> parentGate;

  // Heights the intro and the exit move to, in world units (100 reference pixels each on the
  // menu's canvas, the camera's scale).
  static constexpr float kTitleInY = 2.5f;
  static constexpr float kTitleOutY = 10.0f;
  static constexpr float kPlayInY = -0.45f;

  void OnClickPlayButton();
  void OnClickRateUs();

  void Start() override;
  void Describe(sp::Fields& f) override;

 private:
  void StartMusic();
  void Intro();
  void SetButtonsInteractable(bool on);
  void ComeBack();
  void OpenStorePage();
};
