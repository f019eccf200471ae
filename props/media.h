#pragma once
// Things in the rooms that play music or show pictures: a CD player with a sliding tray, disc
// areas that play the record put on them, a loudspeaker, a projector whose roll-down screen shows
// what the computer's monitor shows, and instruments, five of which hide a number; finding all
// five unlocks the cassette player.
//
// Taps come through each prop's own collider and pass the prop tap gate; the release gives the
// camera back. Each prop keeps its state under its object's name and comes back as it was only
// when the room restore flag says the room is being restored.
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/scheduler.h"
#include "platform/ui.h"
#include "play/prop_tap_gate.h"

class PlacingObjectData;

// A disc that plays in the CD player: the tune it carries.
class TapeScript : public sp::Component {
 public:
  SP_COMPONENT(TapeScript)
  const sp::AudioClip* music = nullptr;
  void Describe(sp::Fields& f) override;
};

class CDPlayerHandler : public TappedProp {
 public:
  SP_COMPONENT(CDPlayerHandler)
  sp::Ref<sp::GameObject> cdTray;
  sp::Ref<PlacingObjectData> placingCDArea;
  sp::Vec3 intialPosition;
  sp::Vec3 outPosition;
  const sp::AudioClip* cdTrayOutSound = nullptr;
  const sp::AudioClip* cdTrayInSound = nullptr;
  sp::Ref<sp::ParticleSystem> speakerPS1;
  sp::Ref<sp::ParticleSystem> speakerPS2;
  bool isTrayOut = true;

  // The closing sequence; a disc that lands on the open tray starts it.
  void PutTrayIn();
  void OnTap() override;
  void OnTapReleased() override;
  // The disc on the tray's point, or null.
  sp::GameObject* DiscOnTray() const;
  bool trayMoving() const { return moving_; }

  void Start() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;

 private:
  void TakeTrayOut();
  void SetColliders(bool player, bool tray);
  sp::AudioSource* Music();
  bool moving_ = false;
};

// On a disc: meeting the open, empty tray of the CD player puts the disc on it and closes the tray.
class CDCollisionScript : public sp::Component {
 public:
  SP_COMPONENT(CDCollisionScript)
  sp::Ref<sp::GameObject> cdPlayer;
  sp::Ref<PlacingObjectData> cdPlayerDiskPlacementArea;

  void OnTriggerEnter2D(sp::Collider2D* other) override;
  void Describe(sp::Fields& f) override;
};

// A place a disc shows a picture of its own on (a disc stand, a sleeve); the disc's tag picks it.
class DiskPlacementScript : public sp::Component {
 public:
  SP_COMPONENT(DiskPlacementScript)
  std::vector<sp::Ref<sp::GameObject>> diskSprite;

  void OnEnable() override;
  void OnDisable() override;
  void Describe(sp::Fields& f) override;

 private:
  void Placed(sp::GameObject* point);
};

// A record player: a disc put on its point spins and plays its tune from the parent's audio
// source; taking it off stops the music at once.
class MusicDiskPlacementScript : public sp::Component {
 public:
  SP_COMPONENT(MusicDiskPlacementScript)
  std::vector<sp::Ref<sp::GameObject>> diskSprite;
  std::vector<sp::Ref<sp::GameObject>> defaultDiskSprite;
  std::vector<const sp::AudioClip*> musicClip;
  sp::Ref<sp::ParticleSystem> musicPS;
  sp::Ref<sp::GameObject> disk;
  bool isObjectPlaced = false;

  // Plays the disc already on the point (a restored room).
  void StartMusic();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;

 private:
  void Placed(sp::GameObject* point);
  sp::GameObject* PointChild() const;
  sp::AudioSource* Source() const;
  int EntryFor(const std::vector<sp::Ref<sp::GameObject>>& list, const std::string& tag) const;
};

class SpeakerScript : public TappedProp {
 public:
  SP_COMPONENT(SpeakerScript)
  const sp::AudioClip* tappingSound = nullptr;
  sp::Ref<sp::AudioSource> musicToBePlayed;
  std::vector<sp::Ref<sp::ParticleSystem>> musicPS;

  void OnTap() override;
  void OnTapReleased() override;
  void Start() override;
  void Describe(sp::Fields& f) override;

 private:
  void Play(bool on);
  sp::Routine RestoreAfter(float seconds);
};

class ProjectorScript : public TappedProp {
 public:
  SP_COMPONENT(ProjectorScript)
  static inline sp::Ref<ProjectorScript> instance;
  sp::Ref<sp::GameObject> sheet;
  sp::Ref<sp::Text> text;
  sp::Ref<sp::GameObject> indicator;
  sp::Ref<sp::GameObject> lightBeam;
  sp::Ref<sp::GameObject> screenForDisplay;
  const sp::Sprite* defaultScreen = nullptr;
  std::vector<const sp::Sprite*> screenSprite;
  const sp::AudioClip* switchSound = nullptr;

  // Where the roll-down screen hangs, rolled up and down (local y).
  static constexpr float kSheetUpY = 1.29f;
  static constexpr float kSheetDownY = -1.76f;

  void ChangeScreenToDisplay(int index);
  void DisplayDefaultScreen();
  void OnTap() override;
  void OnTapReleased() override;

  void Awake() override { instance = this; }
  void Start() override;
  void Describe(sp::Fields& f) override;

 private:
  void ShowParts(bool on);
  void SetCollider(bool on);
  sp::Routine ShowTextBriefly();
};

// The monitor: each tap shows the next picture, and the projector mirrors it.
class ComputerScript : public TappedProp {
 public:
  SP_COMPONENT(ComputerScript)
  std::vector<const sp::Sprite*> screensForMonitor;
  const sp::AudioClip* screenChangeSound = nullptr;
  int index = 0;

  std::string IndexKey() const { return name() + " index"; }
  void ShowIndex();
  void OnTap() override;
  void OnTapReleased() override;
  void Start() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;
};

// The computer's power switch.
class SystemScript : public TappedProp {
 public:
  SP_COMPONENT(SystemScript)
  sp::Ref<ComputerScript> computerScreen;
  const sp::AudioClip* switchSound = nullptr;
  int index = 0;

  void OnTap() override;
  void OnTapReleased() override;
  void Start() override;
  void Describe(sp::Fields& f) override;

 private:
  void PowerOn(bool on);
};

class PlayDrumSoundScript : public TappedProp {
 public:
  SP_COMPONENT(PlayDrumSoundScript)
  std::string instrumentAnimation;
  const sp::AudioClip* instrumentSound = nullptr;
  sp::Ref<sp::ParticleSystem> instrumentPS;
  bool hasAnimaton = false;
  bool hasParticleSystem = false;
  bool isContinous = false;
  bool isForHiddenGame = false;
  sp::Ref<sp::GameObject> number;
  std::vector<const sp::Sprite*> numberSprite;
  const sp::AudioClip* numberSound = nullptr;
  sp::Ref<sp::GameObject> cassettePlayer;
  sp::Ref<sp::ParticleSystem> cassetteUnlock;
  const sp::AudioClip* cassetteUnlockSound = nullptr;
  sp::Vec3 previousPosition;

  static constexpr int kNumbersToFind = 5;
  static constexpr const char* kFoundKey = "InstrumentPlayed";
  std::string HiddenKey() const { return name() + " isForHiddenGame"; }

  // The end of the instrument's animation: ready to be played again, and a hidden number shows.
  void PlayAgain();
  void CassetteUnlock();
  void RetractCamera();
  void DisableNumber();
  void OnTap() override;
  void OnTapReleased() override;

  void Awake() override;
  void Start() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

 private:
  void NumberArrived();
  void SetCollider(bool on);
  sp::Routine HideNumberAfter(float seconds);
};

void RegisterMediaComponents();
