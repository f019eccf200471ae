/*
 * Turns taps on curtains, windows, doors, a barrier and a toilet cubicle into a swapped picture,
 * animation clip or rotation, with a sound and, for several of them, a reshaped box collider. A
 * tap first has to pass PassPropTapGate, and the release goes back through ReleasePropTap. The
 * classes that remember their state write it with PropState::Store, and their Start reads
 * RoomRestoreFlag: 0 stores the closed state afresh, 1 brings back the stored one. What lies
 * behind a red curtain or cubicle door is locked at once on closing, but unlocked by a separate,
 * usually later, step on opening. Those later steps are operations registered by name in Awake, so
 * the names given to Invoke and CancelInvoke must match the registered ones.
 */
#include "props/doors.h"

#include <algorithm>

#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "play/camera_controller.h"
#include "play/game_manager.h"
#include "play/interactable.h"
#include "play/placing_object_data.h"
#include "play/prop_tap_gate.h"
#include "play/sound_manager.h"
#include "play/state_saver_and_loader.h"
#include "props/prop_state.h"

using namespace sp;

namespace {

// Reaches the colliders on the object itself, not those of its children, which is why a thing
// resting on a placement area needs its own call. A null object is accepted, so callers can pass
// optional references straight in.
void SetColliders(GameObject* o, bool on) {
  if (!o) return;
  for (auto* c : o->GetComponents<Collider2D>()) c->SetEnabled(on);
}

// The one thing sitting on the area's first point (a toy on the toilet seat), or null.
Interactable* HeldOnFirstPoint(const PlacingObjectData* area) {
  // The later lines use the first point without further checks, so a missing area, an empty list
  // and an empty first entry all have to end here.
  if (!area || area->arrayOfPoints.empty() || !area->arrayOfPoints[0]) return nullptr;
  GameObject* point = area->arrayOfPoints[0].get();
  // Exactly one child counts as held: with none there is nothing to return, and with two or more
  // the function gives null rather than choosing between them.
  if (point->childCount() != 1) return nullptr;
  return point->GetChild(0)->GetComponent<Interactable>();
}

// Colliders and isAllowToDrag are switched together, so a locked thing can neither be hit by a
// touch nor be marked as draggable. Without a held Interactable nothing happens.
void SetHeldTouchable(const PlacingObjectData* area, bool on) {
  if (Interactable* held = HeldOnFirstPoint(area)) {
    SetColliders(held->gameObject(), on);
    held->isAllowToDrag = on;
  }
}

// What stands behind a curtain or inside a cubicle: its colliders, and when it is a placement
// area, the thing resting on its first point.
void SetBehindTouchable(const std::vector<Ref<GameObject>>& objects, bool on) {
  for (auto& r : objects) {
    GameObject* o = r.get();
    if (!o) continue;
    SetColliders(o, on);
    // Most listed objects need not be placement areas: GetComponent then yields null, which
    // HeldOnFirstPoint turns into no action.
    SetHeldTouchable(o->GetComponent<PlacingObjectData>(), on);
  }
}

void SetShown(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

void Heard(const AudioClip* clip) { SoundManager::Effect(clip); }

// Apply quietly does nothing without a box, so the missing component is reported here, when the
// scene is checked, instead of showing up as a shape that does not follow the picture.
void NeedsBox(const Component* c, std::vector<Component::SceneProblem>& problems) {
  if (!c->gameObject()->GetComponent<BoxCollider2D>())
    problems.push_back({"BoxCollider2D", "needs a BoxCollider2D on its object to be tapped and reshaped"});
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void DoorShapes::Apply(GameObject* o, bool open) const {
  auto* box = o->GetComponent<BoxCollider2D>();
  if (!box) return;
  box->offset = open ? openOffset : closedOffset;
  box->size = open ? openSize : closedSize;
  // Refresh comes after both assignments, so it works from the matching offset and size of one
  // state and not from a mix of the two.
  box->Refresh();
}

// The fields are handed to the same Fields object as the owning component's, so these four keys
// must not be reused by a component that holds a DoorShapes.
void DoorShapes::Describe(Fields& f) {
  f.Field("closedColliderOffset", closedOffset);
  f.Field("closedColliderSize", closedSize);
  f.Field("openColliderOffset", openOffset);
  f.Field("openColliderSize", openSize);
}

// --- curtains ----------------------------------------------------------------------------------

void CurtainHandler::Awake() {
  // These two operations let something outside the class, such as an animation event, switch the
  // curtain's collider by name.
  RegisterOperation("DisableCurtain", [this] { SetOwnCollider(false); });
  RegisterOperation("EnableCurtain", [this] { SetOwnCollider(true); });
}

void CurtainHandler::Start() {
  // A curtain that is not remembered starts closed and neither reads nor writes a stored state.
  // Passing true keeps the start silent, though the closing clip is still played.
  if (!Remembered()) {
    Close(true);
    return;
  }
  // With a flag other than 0 or 1 neither branch runs, and the curtain stays as the scene set it
  // up.
  const int flag = PropState::RoomRestoreFlag(this);
  if (flag == 0) {
    Close(true);
    PropState::Store(this, PropState::kClosed);
  } else if (flag == 1) {
    if (PropState::Stored(this) == PropState::kOpen) Open(true);
    else Close(true);
  }
}

void CurtainHandler::OnTap() {
  if (!PassPropTapGate()) return;
  // Close and Open are virtual, so a tap on a derived curtain also runs its extra work. Both
  // update isCurtainOpen before returning, which is why the line that stores the state can read
  // the flag as the new state: a closed curtain goes through Open, the flag becomes true and kOpen
  // is stored.
  if (isCurtainOpen) Close(false);
  else Open(false);
  if (Remembered()) PropState::Store(this, isCurtainOpen ? PropState::kOpen : PropState::kClosed);
}

void CurtainHandler::OnTapReleased() { ReleasePropTap(); }

void CurtainHandler::Close(bool atStart) {
  isCurtainOpen = false;
  Play(closeCurtain);
  if (!atStart) Heard(curtainCloseSound);
  shapes.Apply(gameObject(), false);
}

void CurtainHandler::Open(bool atStart) {
  isCurtainOpen = true;
  Play(openCurtain);
  if (!atStart) Heard(curtainOpenSound);
  shapes.Apply(gameObject(), true);
}

void CurtainHandler::Play(const std::string& clip) {
  if (auto* anim = gameObject()->GetComponent<Animator>()) anim->Play(clip);
}

void CurtainHandler::SetOwnCollider(bool on) { SetColliders(gameObject(), on); }

void CurtainHandler::Describe(Fields& f) {
  f.Field("openCurtain", openCurtain);
  f.Field("closeCurtain", closeCurtain);
  f.Field("curtainOpenSound", curtainOpenSound);
  f.Field("curtainCloseSound", curtainCloseSound);
  f.Field("isCurtainOpen", isCurtainOpen);
  shapes.Describe(f);
}

void CurtainHandler::DumpState(Fields& f) { f.Field("isCurtainOpen", isCurtainOpen); }

void CurtainHandler::CheckLoaded(std::vector<SceneProblem>& problems) const {
  NeedsBox(this, problems);
  auto* anim = gameObject()->GetComponent<Animator>();
  if (!anim) {
    problems.push_back({"openCurtain", "needs an Animator on its object to play its clips"});
    // Returns early because the clip checks below call through the Animator pointer.
    return;
  }
  if (!anim->FindClip(openCurtain)) problems.push_back({"openCurtain", "the Animator has no clip '" + openCurtain + "'"});
  if (!anim->FindClip(closeCurtain)) problems.push_back({"closeCurtain", "the Animator has no clip '" + closeCurtain + "'"});
}

void RedCurtainScript::Awake() {
  CurtainHandler::Awake();
  RegisterOperation("OnCurtainOpen", [this] { OnCurtainOpen(); });
}

// What is behind becomes untouchable as soon as closing begins, without waiting for the clip to
// end. Opening is the other way round: Open leaves the unlocking of a tapped curtain to
// OnCurtainOpen.
void RedCurtainScript::Close(bool atStart) {
  CurtainHandler::Close(atStart);
  SetBehindTouchable(objectsWithColliders, false);
}

void RedCurtainScript::Open(bool atStart) {
  CurtainHandler::Open(atStart);
  // A tap waits for the cloth to have gone aside; a room coming back shows it open at once.
  if (atStart) OnCurtainOpen();
}

void RedCurtainScript::OnCurtainOpen() {
  // The curtain's own collider is switched on here too, so the opened curtain can be tapped shut
  // even if the moving cloth had it disabled.
  SetOwnCollider(true);
  SetBehindTouchable(objectsWithColliders, true);
}

void RedCurtainScript::Describe(Fields& f) {
  CurtainHandler::Describe(f);
  f.Field("objectsWithColliders", objectsWithColliders);
}

void BlueCurtainHandlerScript::Awake() {
  CurtainHandler::Awake();
  RegisterOperation("EnableButtonOnCurtainOpen", [this] { EnableButtonOnCurtainOpen(); });
}


void BlueCurtainHandlerScript::Close(bool atStart) {
  // The button is both hidden and made non-interactable, so that showing its object again does not
  // by itself make it pressable; EnableButtonOnCurtainOpen restores both. The base Close runs as
  // well, because it holds the flag, clip, sound and shape.
  if (GameObject* b = nextButton.get()) {
    b->SetActive(false);
    if (auto* button = b->GetComponent<Button>()) button->interactable = false;
  }
  CurtainHandler::Close(atStart);
  SetShown(locks, false);
}

// Open is not overridden in this class, so the button appears when this operation is called by
// name and not at the tap itself. The colour is set back to white and the colliders are switched
// on, so the button is drawn untinted and can be touched.
void BlueCurtainHandlerScript::EnableButtonOnCurtainOpen() {
  if (GameObject* b = nextButton.get()) {
    b->SetActive(true);
    if (auto* button = b->GetComponent<Button>()) button->interactable = true;
    if (auto* image = b->GetComponent<Image>()) image->color = Color::white();
    SetColliders(b, true);
  }
  SetOwnCollider(true);
}

void BlueCurtainHandlerScript::Describe(Fields& f) {
  CurtainHandler::Describe(f);
  f.Field("nextButton", nextButton);
  f.Field("locks", locks);
}

// --- the bedroom's curtain ----------------------------------------------------------------------

void BedroomCurtainHandler::Start() {
  const int flag = PropState::RoomRestoreFlag(this);
  if (flag == 0) {
    Show(false);
    PropState::Store(this, PropState::kClosed);
  } else if (flag == 1) {
    Show(PropState::Stored(this) == PropState::kOpen);
  }
}

// The single place where the flag, the two pictures and the window's colliders change, which keeps
// them in step: one picture is shown at a time, and the window can be touched only with the
// curtain open.
void BedroomCurtainHandler::Show(bool open) {
  isWindowOpened = open;
  SetShown(openCurtain, open);
  SetShown(closeCurtain, !open);
  if (window) SetColliders(window.get(), open);
}

void BedroomCurtainHandler::Update() {
  if (GameManager::gamePaused) return;
  // pressed_ records that this curtain passed the tap gate, so a button release that belongs to
  // some other touch does not call ReleasePropTap from here. The release is handled before the
  // press check, since the method returns early on frames without a new press.
  if (Input::GetMouseButtonUp(0) && pressed_) {
    pressed_ = false;
    ReleasePropTap();
  }
  if (!Input::GetMouseButtonDown(0)) return;
  Camera* cam = Camera::main();
  if (!cam) return;
  location = cam->ScreenToWorldPoint(Input::mousePosition());
  location.z = 0.1f;
  auto inside = [&](const Ref<GameObject>& picture) {
    auto* c = picture ? picture->GetComponent<Collider2D>() : nullptr;
    return c && c->isActiveAndEnabled() && c->OverlapPoint(location.xy());
  };
  // Only the picture now on show is tested, and a hidden or disabled collider counts as a miss.
  const bool hit = isWindowOpened ? inside(openCurtain) : inside(closeCurtain);
  // The gate is asked only after a hit, because the condition stops at the first true part. Asking
  // it first would involve this curtain in presses made elsewhere in the room.
  if (!hit || !PassPropTapGate()) return;
  pressed_ = true;
  // The sound is picked before Show flips isWindowOpened, so an open curtain gives the closing
  // sound. The store below runs after the flip and therefore records the new state.
  Heard(isWindowOpened ? curtainCloseSound : curtainOpenSound);
  Show(!isWindowOpened);
  PropState::Store(this, isWindowOpened ? PropState::kOpen : PropState::kClosed);
}

void BedroomCurtainHandler::Describe(Fields& f) {
  f.Field("openCurtain", openCurtain);
  f.Field("closeCurtain", closeCurtain);
  f.Field("window", window);
  f.Field("curtainOpenSound", curtainOpenSound);
  f.Field("curtainCloseSound", curtainCloseSound);
  f.Field("isWindowOpened", isWindowOpened);
}

void BedroomCurtainHandler::DumpState(Fields& f) { f.Field("isWindowOpened", isWindowOpened); }

// --- windows -----------------------------------------------------------------------------------

void WindowScript::Start() {
  const int flag = PropState::RoomRestoreFlag(this);
  if (flag == 0) {
    // The first tap of an unsaved room always opens, so what it shows must be the closed picture.
    PropState::Store(this, PropState::kClosed);
    Show(PropState::kClosed);
  } else if (flag == 1) {
    Show(PropState::Stored(this));
  }
}

void WindowScript::OnTap() {
  if (!PassPropTapGate()) return;
  // The window has no flag of its own, so the next state comes from the stored one. Any stored
  // value other than kClosed counts as open and leads to kClosed.
  const int next = PropState::Stored(this) == PropState::kClosed ? PropState::kOpen : PropState::kClosed;
  Heard(next == PropState::kOpen ? openSound : closeSound);
  PropState::Store(this, next);
  Show(next);
}

void WindowScript::OnTapReleased() { ReleasePropTap(); }

void WindowScript::Show(int state) {
  // An empty list would make the upper bound of the clamp -1, below its lower bound, and leave no
  // picture to index.
  if (windowSprite.empty()) return;
  // A stored value from elsewhere than this window's taps shows the nearest of its pictures.
  const size_t i = static_cast<size_t>(std::clamp(state, 0, static_cast<int>(windowSprite.size()) - 1));
  if (auto* sr = gameObject()->GetComponent<SpriteRenderer>()) sr->sprite = windowSprite[i];
}

void WindowScript::Describe(Fields& f) {
  f.Field("windowSprite", windowSprite);
  f.Field("openSound", openSound);
  f.Field("closeSound", closeSound);
}

// The window has no state member to report, so the stored value is read at the moment of the dump.
void WindowScript::DumpState(Fields& f) {
  int state = PropState::Stored(this);
  f.Field("state", state);
}

void WindowScript::CheckLoaded(std::vector<SceneProblem>& problems) const {
  if (windowSprite.size() != 2) problems.push_back({"windowSprite", "lists the closed and the open picture, two in all"});
  if (!gameObject()->GetComponent<SpriteRenderer>())
    problems.push_back({"windowSprite", "needs a SpriteRenderer on its object to show them"});
}

// --- doors -------------------------------------------------------------------------------------

void DoorScript::Awake() { RegisterOperation("ActivateButton", [this] { ActivateButton(); }); }

void DoorScript::Start() {
  // A door stands as the child left it in a saved room, and shut otherwise.
  const bool open = PropState::RoomRestoreFlag(this) == 1 && PropState::Stored(this) == PropState::kOpen;
  // The closed state is written only for flag 0. With a flag other than 0 or 1 the door is still
  // shown shut, but its stored value is left alone.
  if (PropState::RoomRestoreFlag(this) == 0) PropState::Store(this, PropState::kClosed);
  SetOpen(open, false);
}

void DoorScript::OnTap() {
  if (!PassPropTapGate()) return;
  SetOpen(!isDoorOpened, true);
  PropState::Store(this, isDoorOpened ? PropState::kOpen : PropState::kClosed);
}

void DoorScript::OnTapReleased() { ReleasePropTap(); }

// Used by both Start and OnTap, so a restored door and a tapped one end in the same state; heard
// is what keeps the start silent.
void DoorScript::SetOpen(bool open, bool heard) {
  isDoorOpened = open;
  SetShown(doorClose, !open);
  SetShown(doorOpen, open);
  shapes.Apply(gameObject(), open);
  // Drops a call still waiting from an earlier opening, so the half second counts from the latest
  // one. A door opened at 0 s, shut at 0.2 s and opened again at 0.3 s has its button pressable at
  // 0.8 s, not at 0.5 s.
  CancelInvoke("ActivateButton");
  if (open) {
    // Shown at once, pressable once the door has visibly swung.
    SetButton(true, false);
    Invoke("ActivateButton", 0.5f);
  } else {
    SetButton(false, false);
  }
  if (heard) Heard(open ? openSound : closeSound);
}

void DoorScript::SetButton(bool shown, bool interactable) {
  GameObject* b = nextButton.get();
  if (!b) return;
  b->SetActive(shown);
  if (auto* button = b->GetComponent<Button>()) button->interactable = interactable;
}

void DoorScript::ActivateButton() {
  GameObject* b = nextButton.get();
  // Checks the door again because this runs later and by name: a button behind a shut door must
  // stay unpressable.
  if (!b || !isDoorOpened) return;
  if (auto* button = b->GetComponent<Button>()) button->interactable = true;
  if (auto* image = b->GetComponent<Image>()) image->color = Color::white();
}

void DoorScript::Describe(Fields& f) {
  f.Field("doorOpen", doorOpen);
  f.Field("doorClose", doorClose);
  f.Field("nextButton", nextButton);
  f.Field("openSound", openSound);
  f.Field("closeSound", closeSound);
  f.Field("isDoorOpened", isDoorOpened);
  shapes.Describe(f);
}

void DoorScript::DumpState(Fields& f) { f.Field("isDoorOpened", isDoorOpened); }

void DoorScript::CheckLoaded(std::vector<SceneProblem>& problems) const {
  NeedsBox(this, problems);
  if (!doorOpen) problems.push_back({"doorOpen", "names no picture of the open door"});
  if (!doorClose) problems.push_back({"doorClose", "names no picture of the closed door"});
}

// --- the entrance barrier ------------------------------------------------------------------------

void EntranceScript::Start() {
  // The angle in the scene is taken as closed and has to be read before Turn changes it. With a
  // scene angle of 10 degrees, closed is 10 and open is 100.
  closedRotation_ = gameObject()->localRotation();
  const int flag = PropState::RoomRestoreFlag(this);
  if (flag == 0) {
    PropState::Store(this, PropState::kClosed);
  } else if (flag == 1) {
    Turn(PropState::Stored(this) == PropState::kOpen ? closedRotation_ + 90 : closedRotation_, false);
  }
}

void EntranceScript::OnTap() {
  if (!PassPropTapGate()) return;
  Heard(hurdleSound);
  // The store also tells which way to swing. Turn is given an absolute angle, so a tap in
  // mid-swing heads for the exact closed or open angle, and repeated taps do not add up to a
  // drift.
  if (PropState::Stored(this) == PropState::kOpen) {
    Turn(closedRotation_, true);
    PropState::Store(this, PropState::kClosed);
  } else {
    Turn(closedRotation_ + 90, true);
    PropState::Store(this, PropState::kOpen);
  }
}

void EntranceScript::OnTapReleased() { ReleasePropTap(); }

void EntranceScript::Turn(float degrees, bool swing) {
  GameObject* o = gameObject();
  // An unfinished swing is ended first; otherwise two tweens would set the rotation of the same
  // object at once. The new swing sets out from wherever the arm has got to.
  Tweens::Kill(o);
  if (swing && swingSeconds > 0) Tweens::LocalRotate(o, degrees, swingSeconds).SetEase(Ease::OutBack);
  else o->SetLocalRotation(degrees);
}

void EntranceScript::Describe(Fields& f) {
  f.Field("hurdleSound", hurdleSound);
  f.Field("swingSeconds", swingSeconds);
}

void EntranceScript::DumpState(Fields& f) {
  int state = PropState::Stored(this);
  f.Field("state", state);
}

// --- the toilet cubicle ------------------------------------------------------------------------

void ToiletSet::Awake() { RegisterOperation("Open", [this] { Open(); }); }

void ToiletSet::Start() {
  const int flag = PropState::RoomRestoreFlag(this);
  if (flag == 0) {
    ShowClosed();
    PropState::Store(this, PropState::kClosed);
  } else if (flag == 1) {
    if (PropState::Stored(this) == PropState::kOpen) {
      // A restored open door has no swing to wait for, so Open is called directly instead of
      // through the half-second Invoke used by a tap.
      ShowOpen();
      Open();
    } else {
      ShowClosed();
    }
  }
  // The room's file may put another thing on the seat, or take this one off it, a second from now.
  StateSaverAndLoader* saver = StateSaverAndLoader::instance.get();
  if (saver && saver->restorePending()) Scheduler::StartRoutine(this, LockAgainAfterRestore());
}

Routine ToiletSet::LockAgainAfterRestore() {
  // The saver is looked up afresh on each check, so the wait also ends if it goes away meanwhile,
  // and no old pointer is kept across the suspension.
  co_await WaitUntil{[] {
    StateSaverAndLoader* saver = StateSaverAndLoader::instance.get();
    return !saver || !saver->restorePending();
  }};
  co_await NextFrame{};
  // The child may have opened the door during the wait, in which case the seat must stay
  // touchable. The check therefore belongs after both waits.
  if (!isDoorOpen) LockSeated();
}

void ToiletSet::LockSeated() {
  Interactable* seated = HeldOnFirstPoint(placingObjectOnToilet.get());
  // If toy A was locked and the restore put toy B on the seat, A gets its colliders back here and
  // B is locked below. Without this step A would stay untouchable wherever it now is. When the
  // same thing is still seated, this is skipped and the lock is simply applied again.
  if (Interactable* before = lockedSeated_.get(); before && before != seated) SetColliders(before->gameObject(), true);
  lockedSeated_ = seated;
  SetHeldTouchable(placingObjectOnToilet.get(), false);
}

void ToiletSet::OnTap() {
  if (!PassPropTapGate()) return;
  if (isDoorOpen) {
    Heard(doorCloseSound);
    // A door shut again before it had finished opening keeps the inside untouchable.
    CancelInvoke("Open");
    ShowClosed();
    PropState::Store(this, PropState::kClosed);
  } else {
    ShowOpen();
    Heard(doorOpenSound);
    // ShowOpen changes only the door, so the inside stays locked until this call runs Open.
    Invoke("Open", 0.5f);
    PropState::Store(this, PropState::kOpen);
  }
}

void ToiletSet::OnTapReleased() { ReleasePropTap(); }

void ToiletSet::ShowClosed() {
  isDoorOpen = false;
  SetShown(openDoor, false);
  SetShown(closeDoor, true);
  shapes.Apply(gameObject(), false);
  SetBehindTouchable(objectHavingColliders, false);
  LockSeated();
}

void ToiletSet::ShowOpen() {
  isDoorOpen = true;
  SetShown(openDoor, true);
  SetShown(closeDoor, false);
  shapes.Apply(gameObject(), true);
}

void ToiletSet::Open() {
  SetBehindTouchable(objectHavingColliders, true);
  // The remembered thing is released even if it no longer sits on the seat, and only then is the
  // reference cleared. The line after that unlocks whatever sits there now, including its
  // dragging.
  if (Interactable* before = lockedSeated_.get()) SetColliders(before->gameObject(), true);
  lockedSeated_ = nullptr;
  SetHeldTouchable(placingObjectOnToilet.get(), true);
}

void ToiletSet::Describe(Fields& f) {
  f.Field("objectHavingColliders", objectHavingColliders);
  f.Field("placingObjectOnToilet", placingObjectOnToilet);
  f.Field("openDoor", openDoor);
  f.Field("closeDoor", closeDoor);
  f.Field("doorOpenSound", doorOpenSound);
  f.Field("doorCloseSound", doorCloseSound);
  f.Field("isDoorOpen", isDoorOpen);
  shapes.Describe(f);
}

void ToiletSet::DumpState(Fields& f) { f.Field("isDoorOpen", isDoorOpen); }

void ToiletSet::CheckLoaded(std::vector<SceneProblem>& problems) const {
  NeedsBox(this, problems);
  if (!openDoor) problems.push_back({"openDoor", "names no picture of the open door"});
  if (!closeDoor) problems.push_back({"closeDoor", "names no picture of the closed door"});
}

// --- one-shot fixtures ---------------------------------------------------------------------------

void SingleAnimationScript::Awake() {
  RegisterOperation("EndAnimation", [this] { EndAnimation(); });
  RegisterOperation("PlaySound", [this] { PlaySound(); });
  RegisterOperation("EndToiletAnimation", [this] { EndToiletAnimation(); });
}

void SingleAnimationScript::OnTap() {
  if (!PassPropTapGate()) return;
  if (auto* anim = gameObject()->GetComponent<Animator>()) anim->Play(animationClipToPlay);
  // The click needs the manager itself, because the clip is one of its members; without a manager
  // the click is skipped and the rest of the tap goes on.
  if (SoundManager* sm = SoundManager::instance.get()) sm->PlayEffect(sm->buttonClick);
  // Untouchable until the animation says it is over, so a second tap cannot restart it.
  SetCollider(false);
  PlaySound();
}

void SingleAnimationScript::OnTapReleased() { ReleasePropTap(); }

void SingleAnimationScript::SetCollider(bool on) { SetColliders(gameObject(), on); }

// The counterpart of OnTap: it gives the collider back, returns the Animator to its first clip and
// stops the fixture's own sound. In this class the collider comes back on only through this method
// or EndToiletAnimation, so the clip played has to call one of them by name.
void SingleAnimationScript::EndAnimation() {
  SetCollider(true);
  if (auto* anim = gameObject()->GetComponent<Animator>()) anim->PlayFirstClip();
  if (auto* src = gameObject()->GetComponent<AudioSource>()) src->Stop();
}

void SingleAnimationScript::PlaySound() {
  if (auto* src = gameObject()->GetComponent<AudioSource>()) src->Play();
}

void SingleAnimationScript::EndToiletAnimation() {
  EndAnimation();
  // Has to follow EndAnimation, which switches the collider on regardless of the door. With no
  // door assigned the fixture stays touchable; with one, it does so only if that door is open at
  // this moment, for instance not when the cubicle was shut during the flush.
  SetCollider(!toiletDoor || toiletDoor->isDoorOpen);
}

void SingleAnimationScript::Describe(Fields& f) {
  f.Field("animationClipToPlay", animationClipToPlay);
  f.Field("toiletDoor", toiletDoor);
}

void SingleAnimationScript::CheckLoaded(std::vector<SceneProblem>& problems) const {
  auto* anim = gameObject()->GetComponent<Animator>();
  if (!anim || !anim->FindClip(animationClipToPlay))
    problems.push_back({"animationClipToPlay", "names no clip of an Animator on its object"});
}

// ---------------------------------------------------------------------------------------------

void RegisterDoorComponents() {
  // The strings are the names by which scene files find these classes, so changing one means
  // changing the scenes that use it.
  RegisterComponent<CurtainHandler>("CurtainHandler");
  RegisterComponent<RedCurtainScript>("RedCurtainScript");
  RegisterComponent<BlueCurtainHandlerScript>("BlueCurtainHandlerScript");
  RegisterComponent<BedroomCurtainHandler>("BedroomCurtainHandler");
  RegisterComponent<WindowScript>("WindowScript");
  RegisterComponent<DoorScript>("DoorScript");
  RegisterComponent<EntranceScript>("EntranceScript");
  RegisterComponent<ToiletSet>("ToiletSet");
  RegisterComponent<SingleAnimationScript>("SingleAnimationScript");
}
