#pragma once
// Room objects that lead into a minigame.
//
// OpenMinigameScript leaves the room for a minigame's own scene (the lounge's basketball hoop, the
// entrance's football goal). A room object needs: a sprite, a collider the finger can press (the
// press arrives as OnColliderPressed), this component with `sceneNumber` (the minigame's catalogue
// index) and `currentSceneNumber` (the room's, for the way back), and its collider listed under the
// room lock's tapObject so it rests while a pop-up is up. The templates "BasketballHoop" and
// "FootballGoal" of common/minigame_entry.json carry all of it. A minigame whose scene file is not
// in the game yet is refused at the press with `notYetSound`, and plays as soon as the file exists.
//
// MinigameObjectScript opens a minigame that lives inside the room as a pop-up. The room scene
// needs: the pressable object with this component, `objectPopUp` pointing at the pop-up (kept
// hidden; the press shows a copy of it under the same name with the camera moved onto it), and
// optionally `coinObject` and `settingButton` to hide while it plays. The pop-up calls
// GameComplete when the child has won; the reward, `coinsToAward`, flies into the counter 1.2 s
// later, once.
#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/particles.h"

class OpenMinigameScript : public sp::Component {
 public:
  SP_COMPONENT(OpenMinigameScript)

  int sceneNumber = 0;
  int currentSceneNumber = 0;
  bool isObject = false;
  float addOffset = 0;
  const sp::AudioClip* tappingSound = nullptr;
  // Heard instead of leaving when the minigame is not in the game yet.
  const sp::AudioClip* notYetSound = nullptr;
  sp::Ref<sp::ParticleSystem> tapPS;
  sp::Vec3 initialScale{1, 1, 1};

  void Start() override;
  void OnColliderPressed() override;
  void OnColliderReleased() override;
  void Describe(sp::Fields& f) override;

 private:
  bool held_ = false;
  bool leaving_ = false;
};

class MinigameObjectScript : public sp::Component {
 public:
  SP_COMPONENT(MinigameObjectScript)
  MinigameObjectScript();

  static inline sp::Ref<MinigameObjectScript> instance;

  sp::Ref<sp::GameObject> objectPopUp;
  sp::Ref<sp::GameObject> coinObject;
  sp::Ref<sp::GameObject> settingButton;
  int coinsToAward = 0;
  const sp::AudioClip* tappingSound = nullptr;
  sp::Ref<sp::ParticleSystem> tapPS;

  void OpenGame();
  void GameComplete();

  void Awake() override;
  void OnDestroy() override;
  void OnColliderPressed() override;
  void OnColliderReleased() override;
  void Describe(sp::Fields& f) override;

 private:
  bool held_ = false;
};
