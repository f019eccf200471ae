#pragma once
// Things in the rooms that open and close on a tap: curtains, windows, doors, the entrance
// barrier and the washroom's toilet cubicle. Each swaps its picture (or plays an animation), is
// heard, and gives its box collider the shape of what is now drawn, so that the next tap lands
// where the child sees the thing. A cubicle or a curtain with something behind it also makes
// that something touchable only while it is open. Most keep their state under their own name
// (props/prop_state.h) and take it back when the room they belong to was saved.
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/scheduler.h"
#include "play/prop_tap_gate.h"

class Interactable;
class PlacingObjectData;

// The box collider's offset and size (local units) in each state: what the closed and the open
// picture cover.
struct DoorShapes {
  sp::Vec2 closedOffset, closedSize, openOffset, openSize;
  void Apply(sp::GameObject* o, bool open) const;
  void Describe(sp::Fields& f);
};

// A curtain driven by two animation clips of the object's Animator.
class CurtainHandler : public TappedProp {
 public:
  SP_COMPONENT(CurtainHandler)
  std::string openCurtain = "Open", closeCurtain = "Close";
  const sp::AudioClip* curtainOpenSound = nullptr;
  const sp::AudioClip* curtainCloseSound = nullptr;
  bool isCurtainOpen = false;
  DoorShapes shapes = {{0, -2.39f}, {1.54f, 4.78f}, {0, -0.28f}, {1.54f, 0.56f}};

  // A tap on the curtain; and the finger leaving it.
  void OnTap() override;
  void OnTapReleased() override;

  void Awake() override;
  void Start() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

 protected:
  virtual void Close(bool atStart);
  virtual void Open(bool atStart);
  virtual bool Remembered() const { return true; }
  void Play(const std::string& clip);
  // The curtain's own collider, which its animations switch off while the cloth moves.
  void SetOwnCollider(bool on);
};

// A curtain with things behind it (a puppet stage): while it is closed they cannot be touched;
// they come back when the opening animation has finished (its event "OnCurtainOpen").
class RedCurtainScript : public CurtainHandler {
 public:
  SP_COMPONENT(RedCurtainScript)
  std::vector<sp::Ref<sp::GameObject>> objectsWithColliders;

  RedCurtainScript() { shapes = {{0, 2.25f}, {3.5f, 4.5f}, {-1.4f, 2.25f}, {0.67f, 4.5f}}; }
  void OnCurtainOpen();
  void Awake() override;
  void Describe(sp::Fields& f) override;

 protected:
  void Close(bool atStart) override;
  void Open(bool atStart) override;
};

// A curtain that shows an on-screen button once it has opened (its opening animation ends with
// "EnableButtonOnCurtainOpen"). It always starts as the scene shows it.
class BlueCurtainHandlerScript : public CurtainHandler {
 public:
  SP_COMPONENT(BlueCurtainHandlerScript)
  sp::Ref<sp::GameObject> nextButton;
  sp::Ref<sp::GameObject> locks;

  BlueCurtainHandlerScript() {
    shapes = {{0, 3.07359f}, {5.558671f, 6.147181f}, {-2.207858f, 3.07359f}, {1.142955f, 6.147181f}};
  }
  void EnableButtonOnCurtainOpen();
  void Awake() override;
  void Describe(sp::Fields& f) override;

 protected:
  void Close(bool atStart) override;
  bool Remembered() const override { return false; }
};

// The bedroom's curtain in front of a window: two pictures, each with its own collider, and the
// window behind, which can be tapped only while the curtain is drawn back. It watches the pointer
// itself rather than waiting for a tap on one collider, since the two pictures take turns.
class BedroomCurtainHandler : public sp::Component {
 public:
  SP_COMPONENT(BedroomCurtainHandler)
  sp::Ref<sp::GameObject> openCurtain, closeCurtain;
  sp::Ref<sp::GameObject> window;
  const sp::AudioClip* curtainOpenSound = nullptr;
  const sp::AudioClip* curtainCloseSound = nullptr;
  sp::Vec3 location;
  bool isWindowOpened = false;

  void Start() override;
  void Update() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;

 private:
  void Show(bool open);
  bool pressed_ = false;
};

// A window with a closed and an open picture; what it shows is its state key.
class WindowScript : public TappedProp {
 public:
  SP_COMPONENT(WindowScript)
  std::vector<const sp::Sprite*> windowSprite;  // closed, open
  const sp::AudioClip* openSound = nullptr;
  const sp::AudioClip* closeSound = nullptr;

  void OnTap() override;
  void OnTapReleased() override;
  void Start() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

 private:
  void Show(int state);
};

// A door with a closed and an open picture, and optionally an on-screen button that is offered
// while it stands open (a way through it).
class DoorScript : public TappedProp {
 public:
  SP_COMPONENT(DoorScript)
  sp::Ref<sp::GameObject> doorOpen, doorClose;
  sp::Ref<sp::GameObject> nextButton;
  const sp::AudioClip* openSound = nullptr;
  const sp::AudioClip* closeSound = nullptr;
  bool isDoorOpened = false;
  DoorShapes shapes = {{0, 0}, {2.54f, 5}, {2, 0}, {1.66f, 5.98f}};

  void OnTap() override;
  void OnTapReleased() override;
  // Half a second after the door opens its button can be pressed.
  void ActivateButton();

  void Awake() override;
  void Start() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

 private:
  void SetOpen(bool open, bool heard);
  void SetButton(bool shown, bool interactable);
};

// The entrance barrier: its arm swings up a quarter turn and down again. The object turns about
// its own point, so the scene puts that point on the hinge.
class EntranceScript : public TappedProp {
 public:
  SP_COMPONENT(EntranceScript)
  const sp::AudioClip* hurdleSound = nullptr;
  // How long a swing takes; 0 turns at once.
  float swingSeconds = 0.5f;

  void OnTap() override;
  void OnTapReleased() override;
  void Start() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;

 private:
  void Turn(float degrees, bool swing);
  float closedRotation_ = 0;
};

// The washroom's toilet cubicle: while its door is shut, what is inside (the toilet's seat, its
// flush, a thing sitting on the seat) cannot be touched.
class ToiletSet : public TappedProp {
 public:
  SP_COMPONENT(ToiletSet)
  std::vector<sp::Ref<sp::GameObject>> objectHavingColliders;
  sp::Ref<PlacingObjectData> placingObjectOnToilet;
  sp::Ref<sp::GameObject> openDoor, closeDoor;
  const sp::AudioClip* doorOpenSound = nullptr;
  const sp::AudioClip* doorCloseSound = nullptr;
  bool isDoorOpen = false;
  DoorShapes shapes = {{-0.08f, 0}, {2.69592f, 4.46f}, {-2, 0}, {0.57f, 5.05f}};

  void OnTap() override;
  void OnTapReleased() override;
  // What is inside becomes touchable; half a second after the door has opened.
  void Open();

  void Awake() override;
  void Start() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

 private:
  void ShowClosed();
  void ShowOpen();
  // Makes what sits on the seat now untouchable, and gives back the thing locked before if the
  // room's restore has since carried it off the seat.
  void LockSeated();
  sp::Routine LockAgainAfterRestore();
  sp::Ref<Interactable> lockedSeated_;
};

// A fixture that plays one animation when tapped (a toilet's flush) and can be tapped again once
// the animation has told it it is over.
class SingleAnimationScript : public TappedProp {
 public:
  SP_COMPONENT(SingleAnimationScript)
  std::string animationClipToPlay;
  sp::Ref<ToiletSet> toiletDoor;

  void OnTap() override;
  void OnTapReleased() override;
  void EndAnimation();
  void PlaySound();
  // As EndAnimation, but inside a cubicle the fixture stays untouchable while the door is shut.
  void EndToiletAnimation();

  void Awake() override;
  void Describe(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

 private:
  void SetCollider(bool on);
};

// Makes the families' components known to scene files.
void RegisterDoorComponents();
