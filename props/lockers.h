#pragma once
// Cupboards, drawers and boxes whose contents can be taken out only while they are open, and the
// keys that open some of them. While a locker is shut the placement areas inside it are switched
// off and what lies in them cannot be dragged. A locker either swings (its door turns about the
// upright axis, drawn as the door narrowing to its hinge and opening out past it) or swaps a
// closed picture for an open one. A room is always saved with its lockers shut, so what is put
// away stays put away on the next visit.
#include <vector>

#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/scheduler.h"
#include "platform/tween.h"

enum class lockerState { open = 0, close = 1 };

class LockerObject : public sp::Component {
 public:
  SP_COMPONENT(LockerObject)

  lockerState currentState = lockerState::close;
  // The colliders of the placement areas inside.
  std::vector<sp::Ref<sp::Collider2D>> arrayOfAreaUnderConsidration;
  bool isToHideAlsoWhenClosed = false;
  // Opens and closes on the child's touch; otherwise only its key (or other code) opens it.
  bool isWorkingIndependently = true;
  bool isAngleBased = true;
  // Degrees about the upright axis: open, and shut (taken from the locker at start).
  float rotationAngleY = 150;
  float defaultRotationY = 0;
  // A swing is under way.
  bool stop = false;
  sp::Ref<sp::GameObject> OpenStateImage, CloseStateImage;
  sp::Ref<sp::GameObject> backDoor;
  sp::Ref<sp::GameObject> coin;
  sp::Bounds openStateBound, closeStateBound;
  bool isColliderBased = false;
  const sp::AudioClip* openingSound = nullptr;
  const sp::AudioClip* closingSound = nullptr;

  void LockObjects();
  void UnlockObjects();
  void ActivateButtons();
  void OpenTheLocker();
  void CloseTheLocker();
  lockerState CurrentState() const { return currentState; }
  void SetCurrentState(lockerState s);
  // The angle about the upright axis the locker shows now.
  float angleY() const { return angleY_; }

  void OnTouchBegin(sp::Vec3 mousePosition);
  void OnTouchEnded();
  // Its key has been used: from now on it opens on a touch like any other locker.
  void SetWorkingIndependently(bool on);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

 private:
  void Subscribe(bool on);
  void Swing(float to, bool unlockAtEnd);
  void SetAngle(float degrees);
  void RefreshBounds();
  // Shut at once, without a sound: the room is being written to its file.
  void CloseForSaving();
  bool TouchesOwnPicture(sp::Vec2 p) const;
  bool UnderCharacterOrDraggable(sp::Vec2 p) const;
  float angleY_ = 0;
  float baseScaleX_ = 1;
  bool subscribed_ = false;
  sp::Tween swing_;
};

// A key the child drags onto a locker's lock: it slides into the lock, turns with a click and
// comes out again, and the locker opens. It opens its locker once; after that it is an ordinary
// toy and the locker opens on a touch.
class KeyScript : public sp::Component {
 public:
  SP_COMPONENT(KeyScript)

  sp::Ref<sp::GameObject> lockerToOpenObject;
  sp::Ref<sp::GameObject> lockerObject;
  const sp::AudioClip* unlockSound = nullptr;
  const sp::AudioClip* lockerOpenSound = nullptr;
  bool isKeyUsed = false;

  void Start() override;
  void OnDestroy() override;
  void OnTriggerEnter2D(sp::Collider2D* other) override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

 private:
  sp::Routine Unlock(sp::Vec3 lockAt);
  void Finish(bool openLocker);
  void SetMask(bool insideLock);
  LockerObject* Locker() const;
  sp::RoutineId unlocking_ = 0;
};

void RegisterLockerComponents();
