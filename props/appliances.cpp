/*
 * Runs the room's machines as small components that react to taps, drops and timers and work
 * mostly by switching colliders and drag permission on and off. The washing machine's parts share
 * their state through PlayerPrefs under object names: a part stores its new state first and then
 * asks CheckMachine to read it back and decide about the start switch. The microwave's door and
 * switch share a flag in GameManager, and the dispensers listen to the placement event of the area
 * on their own object. Timed steps use Invoke with names registered in Awake, tweens or a routine.
 */
#include "props/appliances.h"

#include "characters/fill_glass_script.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "props/prop_keys.h"
#include "play/game_manager.h"
#include "play/interactable.h"
#include "play/item_mover.h"
#include "play/names.h"
#include "play/placing_object_data.h"
#include "play/prop_tap_gate.h"
#include "play/sound_manager.h"

using namespace sp;

namespace {

// Objects without a box collider are left alone. Both values are written before the one Refresh.
void SetBox(GameObject* o, Vec2 offset, Vec2 size) {
  if (auto* box = o->GetComponent<BoxCollider2D>()) {
    box->offset = offset;
    box->size = size;
    box->Refresh();
  }
}

// A null picture means "keep what is shown", so callers can pass an unset sprite without checking
// it.
void SetPicture(GameObject* o, const Sprite* s) {
  if (!s) return;
  if (auto* sr = o->GetComponent<SpriteRenderer>()) sr->sprite = s;
}

// Reaches the colliders on the object itself, not those of its children. Locking the drawer
// therefore leaves the pour target inside it as it was.
void SetColliders(const GameObject* o, bool on) {
  if (!o) return;
  for (Collider2D* c : o->GetComponents<Collider2D>()) c->SetEnabled(on);
}

void SetAreaCollider(PlacingObjectData* area, bool on) {
  if (area) SetColliders(area->gameObject(), on);
}

// What stands on the area's points, first object of each point.
std::vector<GameObject*> HeldObjects(const PlacingObjectData* area) {
  std::vector<GameObject*> out;
  if (!area) return out;
  // Empty points are skipped, so the result can be shorter than the list of points and its indices
  // do not match theirs.
  for (const auto& p : area->arrayOfPoints)
    if (p && p->childCount() > 0) out.push_back(p->GetChild(0));
  return out;
}

void SetDraggable(const PlacingObjectData* area, bool on) {
  for (GameObject* o : HeldObjects(area))
    if (auto* it = o->GetComponent<Interactable>()) it->isAllowToDrag = on;
}

GameObject* FirstPoint(const PlacingObjectData* area) {
  return area && !area->arrayOfPoints.empty() ? area->arrayOfPoints[0].get() : nullptr;
}

// Boxes overlap when their ranges meet on both axes. Touching edges count: x from 0 to 1 and x
// from 1 to 2 meet at 1.
bool Overlap(const Bounds& a, const Bounds& b) {
  return a.min().x <= b.max().x && b.min().x <= a.max().x && a.min().y <= b.max().y && b.min().y <= a.max().y;
}


}  // namespace


// ---------------------------------------------------------------- washing machine

void WashingMachineScript::Awake() {
  instance = this;
  RegisterOperation("CheckMachine", [this] { CheckMachine(); });
}

void WashingMachineScript::Start() {
  // A room met fresh starts with nothing poured; the door and the drawer reset themselves.
  if (PropState::RoomRestoreFlag(this) != 1 && detergentObject) PlayerPrefs::SetInt(detergentObject->name, 0);
  // Once door and drawer have taken their starting state, whatever order the parts start in.
  Invoke("CheckMachine", 0);
}

// Works out the four conditions from scratch on each call, so it may be called at any time and in
// any order. Nothing calls it when clothes land in the drum or detergent is poured; the door and
// the drawer have to be shut after those steps anyway, and that tap brings the check.
void WashingMachineScript::CheckMachine() {
  // A key that was never written reads as 0, which means shut. An object that is not set gives
  // false instead, so the machine cannot start without it.
  drawerClosed = drawerObject && PlayerPrefs::GetInt(drawerObject->name, 0) == 0;
  machineDoorClosed = doorObject && PlayerPrefs::GetInt(doorObject->name, 0) == 0;
  detergentPut = detergentObject && PlayerPrefs::GetInt(detergentObject->name, 0) == 1;
  clothesInMachine = !HeldObjects(placingObjectInMachine.get()).empty();
  if (!switchObject) {
    Warn(this, "switchObject is not set; the machine cannot be started");
    return;
  }
  // During a wash the switch has locked its own collider, and enabling it from here would undo
  // that.
  if (auto* sw = switchObject->GetComponent<MachineSwitchScript>(); sw && sw->isWashing()) return;
  SetColliders(switchObject.get(), canStart());
}

// Writes the stored values and touches no pictures. That fits for door and drawer because a wash
// starts with both shut, so 0 is what they already show; for the detergent it means a new wash
// needs a new pour.
void WashingMachineScript::ResetVariable() {
  for (const auto& o : {drawerObject, doorObject, detergentObject})
    if (o) PlayerPrefs::SetInt(o->name, 0);
}

void WashingMachineScript::Describe(Fields& f) {
  f.Field("switchObject", switchObject);
  f.Field("drawerObject", drawerObject);
  f.Field("doorObject", doorObject);
  f.Field("detergentObject", detergentObject);
  f.Field("placingObjectInMachine", placingObjectInMachine);
}

// These are the answers of the last CheckMachine, not a fresh look at the room.
void WashingMachineScript::DumpState(Fields& f) {
  f.Field("drawerClosed", drawerClosed);
  f.Field("machineDoorClosed", machineDoorClosed);
  f.Field("clothesInMachine", clothesInMachine);
  f.Field("detergentPut", detergentPut);
}

namespace {
void CheckTheMachine() {
  if (WashingMachineScript* m = WashingMachineScript::instance.get()) m->CheckMachine();
}
}  // namespace

void WashingMachineDoorScript::Awake() {
  RegisterOperation("MakeItemsInteractable", [this] { MakeItemsInteractable(); });
}

// A room restored with the door open frees the clothes straight away, since no finger is on the
// door that could pick one up. In the other case the shut state is stored as well, which replaces
// an old "open" from an earlier visit.
void WashingMachineDoorScript::Start() {
  if (PropState::RoomRestoreFlag(this) == 1 && PropState::Stored(this) == PropState::kOpen) {
    ShowOpen();
    MakeItemsInteractable();
    return;
  }
  ShowClosed();
  PropState::Store(this, PropState::kClosed);
}

void WashingMachineDoorScript::ShowClosed() {
  isDoorOpen = false;
  SetPicture(gameObject(), closeDoor);
  SetBox(gameObject(), kClosedOffset, kClosedSize);
  SetAreaCollider(placingObjectInMachine.get(), false);
  SetDraggable(placingObjectInMachine.get(), false);
}

// Opens the drum area for drops but leaves the clothes inside undraggable. The caller frees them,
// at once in Start and after a delay in Tap.
void WashingMachineDoorScript::ShowOpen() {
  isDoorOpen = true;
  SetPicture(gameObject(), openDoor);
  SetBox(gameObject(), kOpenOffset, kOpenSize);
  SetAreaCollider(placingObjectInMachine.get(), true);
}

void WashingMachineDoorScript::Tap() {
  if (!PassPropTapGate()) return;
  if (isDoorOpen) {
    // Shutting the door within half a second of opening it would otherwise let the pending call
    // free the clothes behind a shut door.
    CancelInvoke("MakeItemsInteractable");
    SoundManager::Effect(doorCloseSound);
    ShowClosed();
  } else {
    ShowOpen();
    SoundManager::Effect(doorOpenSound);
    // Not at once: the finger that opened the door must not pick the shirt behind it.
    Invoke("MakeItemsInteractable", 0.5f);
  }
  // Stored before the check below, because CheckMachine reads the door from PlayerPrefs and not
  // from isDoorOpen.
  PropState::Store(this, isDoorOpen ? PropState::kOpen : PropState::kClosed);
  CheckTheMachine();
}

void WashingMachineDoorScript::MakeItemsInteractable() { SetDraggable(placingObjectInMachine.get(), true); }
void WashingMachineDoorScript::OnColliderReleased() { ReleasePropTap(); }

void WashingMachineDoorScript::Describe(Fields& f) {
  f.Field("placingObjectInMachine", placingObjectInMachine);
  f.Field("openDoor", openDoor);
  f.Field("closeDoor", closeDoor);
  f.Field("doorOpenSound", doorOpenSound);
  f.Field("doorCloseSound", doorCloseSound);
}
void WashingMachineDoorScript::DumpState(Fields& f) { f.Field("isDoorOpen", isDoorOpen); }

// Show runs in both cases, so whatever the kind controls behind the flap gets its starting state
// here too, and not just the flap's picture.
void ApplianceFlap::Start() {
  const bool open = PropState::RoomRestoreFlag(this) == 1 && PropState::Stored(this) == PropState::kOpen;
  Show(open);
  if (!open) PropState::Store(this, PropState::kClosed);
}

void ApplianceFlap::ShowFlap(bool open, Vec2 openOffset, Vec2 openSize, Vec2 closedOffset, Vec2 closedSize) {
  isDoorOpen = open;
  SetPicture(gameObject(), open ? openDoor : closeDoor);
  SetBox(gameObject(), open ? openOffset : closedOffset, open ? openSize : closedSize);
}

// The order carries the design: Show flips isDoorOpen, the sound and the stored value follow from
// the new state, and Tapped comes last so that a kind reading the stored value finds the new one.
void ApplianceFlap::Tap() {
  if (!PassPropTapGate()) return;
  Show(!isDoorOpen);
  SoundManager::Effect(isDoorOpen ? doorOpenSound : doorCloseSound);
  PropState::Store(this, isDoorOpen ? PropState::kOpen : PropState::kClosed);
  Tapped();
}

void ApplianceFlap::OnColliderReleased() { ReleasePropTap(); }

void ApplianceFlap::DescribeFlap(Fields& f) {
  f.Field("openDoor", openDoor);
  f.Field("closeDoor", closeDoor);
  f.Field("doorOpenSound", doorOpenSound);
  f.Field("doorCloseSound", doorCloseSound);
}
void ApplianceFlap::DumpState(Fields& f) { f.Field("isDoorOpen", isDoorOpen); }

void DetergentDrawerScript::Show(bool open) {
  ShowFlap(open, kOpenOffset, kOpenSize, kClosedOffset, kClosedSize);
  // This gates the pouring as well: DetergentScript::Update ignores a target whose collider is not
  // enabled.
  if (detergentCollider) detergentCollider->SetEnabled(open);
}

void DetergentDrawerScript::Tapped() { CheckTheMachine(); }

void DetergentDrawerScript::Describe(Fields& f) {
  f.Field("detergentCollider", detergentCollider);
  DescribeFlap(f);
}

// Compares names rather than objects, so another object with the target's name would also start
// the pour. This callback and Update may both report the same meeting; pouring_ lets one through.
void DetergentScript::OnTriggerEnter2D(Collider2D* other) {
  if (other && collisionObject && other->gameObject()->name == collisionObject->name) Pour(other->gameObject());
}

void DetergentScript::Update() {
  // The bottle follows the finger without a body of its own, so the meeting is looked for here
  // as well as in the trigger callback: while it is carried, its box touching the open drawer's
  // pour target is the meeting.
  if (pouring_ || !collisionObject || ItemMover::selectedItem != gameObject()) return;
  auto* target = collisionObject->GetComponent<Collider2D>();
  auto* mine = gameObject()->GetComponent<Collider2D>();
  if (!target || !mine || !target->isActiveAndEnabled()) return;
  if (Overlap(mine->bounds(), target->bounds())) Pour(collisionObject.get());
}

// Sets the flag before the routine starts, so a second report cannot start a second pour.
void DetergentScript::Pour(GameObject* hit) {
  if (pouring_ || !hit) return;
  pouring_ = true;
  Scheduler::StartRoutine(this, Pouring(Ref<GameObject>(hit)));
}

// Takes about seven seconds: one to move over the target, one to tip, three to pour and two of
// rest before the bottle goes home. Dragging is off and the drawer is locked for the whole time.
Routine DetergentScript::Pouring(Ref<GameObject> hit) {
  GameObject* bottle = gameObject();
  auto* it = bottle->GetComponent<Interactable>();
  // The pending drop is cancelled: the bottle pours where it is, it does not fall.
  if (ItemMover::selectedItem == bottle) ItemMover::selectedItem = nullptr;
  if (it) it->isAllowToDrag = false;
  Ref<GameObject> drawer(hit->parent());
  // The drawer is the parent of the pour target. With its colliders off, a tap cannot shut it
  // while the bottle is still above it.
  SetColliders(drawer.get(), false);
  // Marked at the start of the pour. The drawer stays locked until the end, so the next drawer
  // tap, which rechecks the machine, already finds the 1.
  PlayerPrefs::SetInt(name(), 1);

  // A target at (2, 1) sends the bottle to (2.8, 1.8), up and to the right of it.
  const Vec3 at = hit->position() + kPourOffset;
  Tweens::Move(bottle, {at.x, at.y, 0}, 1.0f);
  co_await WaitForSeconds{1.0f};
  for (SpriteRenderer* sr : bottle->GetComponentsInChildren<SpriteRenderer>(false)) {
    sr->sortingLayerName = GameLayers::kDefault;
    sr->sortingOrder = 9;
  }
  // The tip angle is added to the current rotation, so a bottle standing at 0 ends at 110 and one
  // at 10 ends at 120.
  Tweens::Rotate(bottle, bottle->rotation() + kTipAngle, 1.0f);
  co_await WaitForSeconds{1.0f};
  if (detergentPS) detergentPS->Play();
  if (SoundManager* sm = SoundManager::instance.get()) sm->PlayLoop(detergentSound);
  co_await WaitForSeconds{3.0f};
  if (detergentPS) detergentPS->Stop();
  if (SoundManager* sm = SoundManager::instance.get()) sm->StopLoop();
  co_await WaitForSeconds{2.0f};
  if (it) {
    it->ResetMe();
    it->isAllowToDrag = true;
  }
  SetColliders(drawer.get(), true);
  // Cleared last, after the bottle has been reset, so contact with the target during the routine
  // does not start another pour.
  pouring_ = false;
}

void DetergentScript::Describe(Fields& f) {
  f.Field("collisionObject", collisionObject);
  f.Field("detergentSound", detergentSound);
  f.Field("detergentPS", detergentPS);
}

// Locks door, drawer and switch, then lets two tweens act as the clock: a quick quarter turn
// starts lamp, sound and bubbles, and the slow turn back to 0 takes kWashSeconds and ends the
// wash. Changing either tween changes the timing of the wash.
void MachineSwitchScript::Tap() {
  if (washing_ || !PassPropTapGate()) return;
  washing_ = true;
  SoundManager::Effect(tapSound);
  SetColliders(door.get(), false);
  SetColliders(drawer.get(), false);
  SetColliders(gameObject(), false);
  // The callbacks hold a Ref and test it because this component may be gone by the time a tween
  // completes.
  Ref<MachineSwitchScript> self(this);
  const float from = gameObject()->localRotation();
  turn_ = Tweens::LocalRotate(gameObject(), from + 90, 0.1f).OnComplete([self] {
    if (!self) return;
    self->ShowLamp(self->greenLightObject);
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayLoop(self->machineSound);
    if (self->bubblePS) self->bubblePS->Play();
    // Replaces the finished first tween in turn_, so OnDisable can stop whichever of the two is
    // running.
    self->turn_ = Tweens::LocalRotate(self->gameObject(), 0, kWashSeconds).OnComplete([self] {
      if (self) self->WashDone();
    });
  });
}

void MachineSwitchScript::Update() {
  // One full turn per second, scaled by the frame time so that the speed does not depend on the
  // frame rate.
  if (washing_ && drum) drum->SetLocalRotation(drum->localRotation() - 360 * Time::deltaTime());
}

// Ends a wash both when the time is up and when the room is left early. The switch's own collider
// stays off; the next tap on door or drawer decides about it through CheckMachine, which needs
// fresh detergent after the reset below.
void MachineSwitchScript::WashDone() {
  washing_ = false;
  if (SoundManager* sm = SoundManager::instance.get()) sm->StopLoop();
  if (bubblePS) bubblePS->Stop();
  SoundManager::Effect(dingSound);
  ShowLamp(redLightObject);
  if (drum) drum->SetLocalRotation(0);
  SetColliders(door.get(), true);
  SetColliders(drawer.get(), true);
  if (WashingMachineScript* m = WashingMachineScript::instance.get()) m->ResetVariable();
}

void MachineSwitchScript::OnDisable() {
  // Leaving the room mid-wash: the hum must not follow the child out.
  if (!washing_) return;
  // The tween is stopped before WashDone is called directly, so its completion does not end the
  // same wash a second time.
  turn_.Kill(false);
  WashDone();
}

// The first picture goes to the lamp and the second to its first child. A list with one entry
// changes the lamp and leaves the glow as it is.
void MachineSwitchScript::ShowLamp(const std::vector<const Sprite*>& pictures) {
  if (!lightObject) return;
  if (!pictures.empty()) SetPicture(lightObject.get(), pictures[0]);
  if (pictures.size() > 1 && lightObject->childCount() > 0) SetPicture(lightObject->GetChild(0), pictures[1]);
}

void MachineSwitchScript::OnColliderReleased() { ReleasePropTap(); }

void MachineSwitchScript::Describe(Fields& f) {
  f.Field("drawer", drawer);
  f.Field("door", door);
  f.Field("lightObject", lightObject);
  f.Field("redLightObject", redLightObject);
  f.Field("greenLightObject", greenLightObject);
  f.Field("tapSound", tapSound);
  f.Field("machineSound", machineSound);
  f.Field("dingSound", dingSound);
  f.Field("bubblePS", bubblePS);
  f.Field("drum", drum);
}
void MachineSwitchScript::DumpState(Fields& f) { f.Field("washing", washing_); }

// ---------------------------------------------------------------- microwave

void MicrowaveDoorScript::Show(bool open) {
  ShowFlap(open, kOpenOffset, kOpenSize, kClosedOffset, kClosedSize);
  SetDraggable(placingObjectInMachine.get(), open);
  SetAreaCollider(placingObjectInMachine.get(), open);
  // The door as the child sees it is the door the oven believes in, from the very first visit.
  GameManager::microwaveDoorClosed = !open;
}

void MicrowaveDoorScript::Describe(Fields& f) {
  f.Field("placingObjectInMachine", placingObjectInMachine);
  DescribeFlap(f);
}

void MicroWaveSwitchScript::Awake() { RegisterOperation("HeatFood", [this] { HeatFood(); }); }

// Looks at the area's first point and wants exactly one object there. An empty point or two
// objects on it both give null, and then the oven does not start.
GameObject* MicroWaveSwitchScript::Dish() const {
  GameObject* p = FirstPoint(placingObjectInOven.get());
  return p && p->childCount() == 1 ? p->GetChild(0) : nullptr;
}

void MicroWaveSwitchScript::Tap() {
  // These tests come before the tap gate, so a tap that can do nothing never asks the gate.
  if (heating_ || !Dish() || !GameManager::microwaveDoorClosed) return;
  if (!PassPropTapGate()) return;
  heating_ = true;
  SoundManager::Effect(switchSound);
  SetColliders(gameObject(), false);
  SetColliders(microwaveDoor.get(), false);
  if (ovenLight) ovenLight->SetActive(true);
  if (SoundManager* sm = SoundManager::instance.get()) sm->PlayLoop(microwaveSound);
  Invoke("HeatFood", kHeatSeconds);
}

// The dish is looked up again instead of being remembered from Tap, because three seconds lie
// between the two. Steam needs a dish with exactly one child that is a particle system; otherwise
// the oven just rings and unlocks.
void MicroWaveSwitchScript::HeatFood() {
  heating_ = false;
  SoundManager::Effect(dingSound);
  SetColliders(gameObject(), true);
  SetColliders(microwaveDoor.get(), true);
  if (ovenLight) ovenLight->SetActive(false);
  if (SoundManager* sm = SoundManager::instance.get()) sm->StopLoop();
  GameObject* dish = Dish();
  if (dish && dish->childCount() == 1)
    if (auto* steam = dish->GetChild(0)->GetComponent<ParticleSystem>()) steam->Play();
}

void MicroWaveSwitchScript::OnDisable() {
  if (!heating_) return;
  // Without this the pending call could still ring and steam after the oven was switched off with
  // its room.
  CancelInvoke("HeatFood");
  heating_ = false;
  if (SoundManager* sm = SoundManager::instance.get()) sm->StopLoop();
}

void MicroWaveSwitchScript::OnColliderReleased() { ReleasePropTap(); }

void MicroWaveSwitchScript::Describe(Fields& f) {
  f.Field("microwaveDoor", microwaveDoor);
  f.Field("placingObjectInOven", placingObjectInOven);
  f.Field("switchSound", switchSound);
  f.Field("microwaveSound", microwaveSound);
  f.Field("dingSound", dingSound);
  f.Field("ovenLight", ovenLight);
}

// ---------------------------------------------------------------- drink dispensers

void DispenserLeverScript::Awake() { RegisterOperation("TurnOffWater", [this] { TurnOffWater(); }); }

// Serves both the start and the end of the flow. It passes no direction: FillGlass reads isOpen
// from the lever, so isOpen has to be set before this is called.
void DispenserLeverScript::FillWhatStandsThere() {
  WaterPouringScript* spout = glassChild ? glassChild->GetComponent<WaterPouringScript>() : nullptr;
  auto* area = glassChild ? glassChild->GetComponent<PlacingObjectData>() : nullptr;
  GameObject* p = FirstPoint(area);
  if (spout && p && p->childCount() > 0) spout->FillGlass(p);
}

// The lever cannot be tapped again during the run, since isOpen is tested here and the collider is
// off until TurnOffWater.
void DispenserLeverScript::Tap() {
  if (isOpen || !PassPropTapGate()) return;
  if (SoundManager* sm = SoundManager::instance.get()) sm->PlayEffect(sm->buttonClick);
  if (auto* src = gameObject()->GetComponent<AudioSource>()) src->Play();
  for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(false)) ps->Play(false);
  isOpen = true;
  FillWhatStandsThere();
  SetColliders(gameObject(), false);
  Invoke("TurnOffWater", kRunSeconds);
}

void DispenserLeverScript::TurnOffWater() {
  if (auto* src = gameObject()->GetComponent<AudioSource>()) src->Stop();
  for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(false)) ps->Stop(false);
  SetColliders(gameObject(), true);
  // Closed first: the glass hears that the flow has stopped and keeps the level it reached.
  isOpen = false;
  FillWhatStandsThere();
}

void DispenserLeverScript::OnColliderReleased() { ReleasePropTap(); }
void DispenserLeverScript::Describe(Fields& f) { f.Field("glassChild", glassChild); }
void DispenserLeverScript::DumpState(Fields& f) { f.Field("isOpen", isOpen); }

void WaterPouringScript::OnEnable() {
  area_ = gameObject()->GetComponent<PlacingObjectData>();
  if (!area_) {
    Warn(this, "no PlacingObjectData on the same object; no glass can stand under this spout");
    return;
  }
  // The component is the key under which the handler is stored, so OnDisable can remove it and a
  // disabled spout no longer reacts to glasses.
  area_->OnObjectPlaced.Add(this, [this](GameObject* point) { FillGlass(point); });
}

void WaterPouringScript::OnDisable() {
  if (area_) area_->OnObjectPlaced.Remove(this);
}

// Reached in two ways: from the placement event, when a glass is put down, and from the lever,
// when the water starts or stops. A glass placed while the water runs therefore begins to fill at
// once.
void WaterPouringScript::FillGlass(GameObject* parentX) {
  if (!parentX || parentX->childCount() == 0) return;
  auto* glass = parentX->GetChild(0)->GetComponent<FillGlassScript>();
  if (!glass) return;
  auto* lever = waterType ? waterType->GetComponent<DispenserLeverScript>() : nullptr;
  // A spout with no lever set behaves like one whose lever is shut. This comes before the test for
  // a full glass, so a full one is told to stop as well.
  if (!lever || !lever->isOpen) {
    glass->DonotFillGlassWithLiquid();
    return;
  }
  if (glass->isGlassFull) return;
  // Changed only while the glass is empty; a glass that is partly full keeps the picture of what
  // it already holds.
  if (glass->level() <= 0 && glass->liquid) SetPicture(glass->liquid.get(), waterSprite);
  glass->FillGlassWithLiquid();
}

void WaterPouringScript::Describe(Fields& f) {
  f.Field("waterType", waterType);
  f.Field("waterSprite", waterSprite);
}

void JuiceDispenserScript::Awake() {
  RegisterOperation("StopJuice", [this] {
    if (juicePS) juicePS->Stop();
  });
}

void JuiceDispenserScript::OnEnable() {
  area_ = gameObject()->GetComponent<PlacingObjectData>();
  if (!area_) {
    Warn(this, "no PlacingObjectData on the same object; no glass can stand under this juice tap");
    return;
  }
  area_->OnObjectPlaced.Add(this, [this](GameObject* point) { OnGlassPlaced(point); });
}

void JuiceDispenserScript::OnDisable() {
  if (area_) area_->OnObjectPlaced.Remove(this);
}

// There is no lever here: putting the glass down starts the juice. A full glass is left alone and
// stays draggable.
void JuiceDispenserScript::OnGlassPlaced(GameObject* parentX) {
  if (!parentX || parentX->childCount() == 0) return;
  glass = parentX->GetChild(0);
  auto* g = glass->GetComponent<FillGlassScript>();
  if (!g || g->isGlassFull) return;
  if (juicePS) juicePS->Play();
  if (glass->childCount() > 0) {
    // Blue wins if both flags are set. With neither set the result is null and the glass keeps its
    // picture.
    const Sprite* juice = forBlueJuice ? blueJuiceSprite : forRedJuice ? redJuiceSprite : nullptr;
    SetPicture(glass->GetChild(0), juice);
  }
  g->FillGlassWithLiquid();
  // It stays under the tap until it is full; the glass lets go of itself then.
  if (auto* it = glass->GetComponent<Interactable>()) it->isAllowToDrag = false;
  // The stream stops after kPourSeconds by its own timer, which does not look at how full the
  // glass is.
  Invoke("StopJuice", kPourSeconds);
}

void JuiceDispenserScript::Describe(Fields& f) {
  f.Field("blueJuiceSprite", blueJuiceSprite);
  f.Field("redJuiceSprite", redJuiceSprite);
  f.Field("forBlueJuice", forBlueJuice);
  f.Field("forRedJuice", forRedJuice);
  f.Field("juicePS", juicePS);
}

// ---------------------------------------------------------------- lids

bool JarLidHandler::isOpen() const {
  const GameObject* point = gameObject()->childCount() > 0 ? gameObject()->GetChild(0) : nullptr;
  return point && point->childCount() == 0;
}

// A fresh room is first set to shut, then Update corrects that from the lid actually found: with
// no lid there, shown_ goes from 0 to 1 and the jar opens. In a restored room shown_ is still -1,
// so either answer differs from it and gets applied.
void JarLidHandler::Start() {
  if (PropState::RoomRestoreFlag(this) != 1) {
    Apply(false);
    PlayerPrefs::SetInt(name(), 0);
  }
  Update();
}

void JarLidHandler::Apply(bool open) {
  shown_ = open ? 1 : 0;
  SetAreaCollider(itemPlacingObject.get(), open);
  SetDraggable(itemPlacingObject.get(), open);
}

void JarLidHandler::Update() {
  if (stop || GameManager::gamePaused || gameObject()->childCount() == 0) return;
  const int lids = gameObject()->GetChild(0)->childCount();
  // No lid means open and one lid means shut. With more than one, the last state is kept; if that
  // is still -1, the next line leaves without applying anything.
  const int want = lids == 0 ? 1 : lids == 1 ? 0 : shown_;
  // Stores and applies on a change only, so the frames in between cost no writes.
  if (want == shown_ || want < 0) return;
  PlayerPrefs::SetInt(name(), want);
  Apply(want == 1);
}

void JarLidHandler::Describe(Fields& f) {
  f.Field("itemPlacingObject", itemPlacingObject);
  f.Field("stop", stop);
}
void JarLidHandler::DumpState(Fields& f) {
  bool open = isOpen();
  f.Field("isOpen", open);
}

void LidHandler::OnEnable() {
  area_ = gameObject()->GetComponent<PlacingObjectData>();
  if (!area_) {
    Warn(this, "no PlacingObjectData on the same object; the box's lid has nowhere to go");
    return;
  }
  area_->OnObjectPlaced.Add(this, [this](GameObject* point) { OnLidPlaced(point); });
}

void LidHandler::OnDisable() {
  if (area_) area_->OnObjectPlaced.Remove(this);
}

bool LidHandler::LidOn() const {
  GameObject* p = FirstPoint(area_.get());
  return p && p->childCount() > 0;
}

// The point passed by the event is not needed, which is why Update can call this with null.
void LidHandler::OnLidPlaced(GameObject*) {
  SetAreaCollider(placingObjectInBox.get(), false);
  GameObject* p = FirstPoint(placingObjectInBox.get());
  if (p && p->childCount() > 0)
    if (auto* it = p->GetChild(0)->GetComponent<Interactable>()) it->isAllowToDrag = false;
}

void LidHandler::Update() {
  if (!area_) return;
  if (LidOn()) {
    // A lid the scene starts with, or one a restore put back, shuts the box like one dropped on it.
    if (placingObjectInBox && placingObjectInBox->myCollider2D && placingObjectInBox->myCollider2D->enabled())
      OnLidPlaced(nullptr);
    return;
  }
  // Repeated every frame without a lid, so something just put into the box becomes draggable by
  // the next Update. Another script that forbids dragging these objects would be overruled in the
  // same way.
  SetAreaCollider(placingObjectInBox.get(), true);
  SetDraggable(placingObjectInBox.get(), true);
}

void LidHandler::Describe(Fields& f) { f.Field("placingObjectInBox", placingObjectInBox); }

// ---------------------------------------------------------------- registration

void RegisterApplianceComponents() {
  // The strings are the names by which scene files ask for these components, so renaming one
  // breaks scenes that use it. ApplianceFlap is abstract and is registered through its two kinds.
  RegisterComponent<WashingMachineScript>("WashingMachineScript");
  RegisterComponent<WashingMachineDoorScript>("WashingMachineDoorScript");
  RegisterComponent<DetergentDrawerScript>("DetergentDrawerScript");
  RegisterComponent<DetergentScript>("DetergentScript");
  RegisterComponent<MachineSwitchScript>("MachineSwitchScript");
  RegisterComponent<MicrowaveDoorScript>("MicrowaveDoorScript");
  RegisterComponent<MicroWaveSwitchScript>("MicroWaveSwitchScript");
  RegisterComponent<DispenserLeverScript>("DispenserLeverScript");
  RegisterComponent<WaterPouringScript>("WaterPouringScript");
  RegisterComponent<JuiceDispenserScript>("JuiceDispenserScript");
  RegisterComponent<JarLidHandler>("JarLidHandler");
  RegisterComponent<LidHandler>("LidHandler");
}
