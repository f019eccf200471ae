/*
 * Moves one closet door between open and shut and keeps all that depends on it in step: the door
 * picture, the touch box, the arrows and whether the clothes may be dragged. Start applies the
 * stored state without sound or delay. After that a press that passes the tap gate toggles the
 * door through Open or Close, and each writes the new state under the door's own name. Opening
 * frees the clothes later, by the operation name registered in Awake, so closing has to cancel
 * that call.
 */
#include "characters/closet_door_script.h"

#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "play/interactable.h"
#include "play/prop_tap_gate.h"
#include "play/sound_manager.h"

using namespace sp;

void ClosetDoorScript::Awake() { RegisterOperation("ActivateClothes", [this] { ActivateClothes(); }); }

void ClosetDoorScript::Start() {
  if (!openDoor || !closeDoor) Warn(this, "openDoor or closeDoor is not set; the door cannot show itself open and shut");
  if (!gameObject()->GetComponent<BoxCollider2D>()) Warn(this, "the door has no BoxCollider2D; it cannot be tapped");
  const Scene* s = gameObject()->scene();
  const bool roomRestored = s && PlayerPrefs::GetInt(s->name, 0) == 1;
  // Both keys must read 1, and a key never written reads 0. A room that is not restored therefore
  // starts with the door shut even if the door's own key still holds 1, and that key is then
  // overwritten with 0.
  if (roomRestored && PlayerPrefs::GetInt(name(), 0) == 1) {
    isDoorOpen = true;
    ShowDoor(true);
    SetClothesDraggable(true);
    SetArrowsShown(true);
    return;
  }
  isDoorOpen = false;
  ShowDoor(false);
  SetClothesDraggable(false);
  SetArrowsShown(false);
  if (!roomRestored) PlayerPrefs::SetInt(name(), 0);
}

void ClosetDoorScript::ShowDoor(bool open) {
  if (openDoor) openDoor->SetActive(open);
  if (closeDoor) closeDoor->SetActive(!open);
  auto* box = gameObject()->GetComponent<BoxCollider2D>();
  if (!box) return;
  const std::string& n = name();
  // The sign mirrors one offset for both doors: the left door's open box is centred at x = -1.41,
  // the right door's at x = 1.41.
  const float side = n == kLeftDoor ? -1.0f : n == kRightDoor ? 1.0f : 0.0f;
  if (side == 0) return;  // any other door keeps the shape the scene gave it
  if (open) {
    box->offset = {side * kOpenOffsetX, 0};
    box->size = kOpenSize;
  } else {
    box->offset = kClosedOffset;
    box->size = kClosedSize;
  }
}

void ClosetDoorScript::SetClothesDraggable(bool on) {
  for (auto& c : clothes)
    if (c)
      if (auto* i = c->GetComponent<Interactable>()) i->isAllowToDrag = on;
}

void ClosetDoorScript::SetArrowsShown(bool on) {
  for (auto& a : arrowButtons)
    if (a) a->SetActive(on);
}

void ClosetDoorScript::ActivateClothes() { SetClothesDraggable(true); }

void ClosetDoorScript::OnColliderPressed() {
  if (!PassPropTapGate()) return;
  held_ = true;
  if (isDoorOpen) Close();
  else Open();
}

void ClosetDoorScript::OnColliderReleased() {
  // Only a press that got through the gate set held_, so a refused press does not release a gate
  // it never took.
  if (!held_) return;
  held_ = false;
  ReleasePropTap();
}

void ClosetDoorScript::Close() {
  isDoorOpen = false;
  // A door shut within the half second after opening still has this call pending; left alone, it
  // would make the clothes draggable behind a shut door.
  CancelInvoke("ActivateClothes");
  SoundManager::Effect(doorCloseSound);
  ShowDoor(false);
  SetClothesDraggable(false);
  SetArrowsShown(false);
  PlayerPrefs::SetInt(name(), 0);
}

void ClosetDoorScript::Open() {
  isDoorOpen = true;
  SoundManager::Effect(doorOpenSound);
  ShowDoor(true);
  SetArrowsShown(true);
  // The dresses wait for the door to have swung clear of them.
  Invoke("ActivateClothes", kActivateDelay);
  PlayerPrefs::SetInt(name(), 1);
}

void ClosetDoorScript::Describe(Fields& f) {
  f.Field("openDoor", openDoor);
  f.Field("closeDoor", closeDoor);
  f.Field("clothes", clothes);
  f.Field("arrowButtons", arrowButtons);
  f.Field("doorOpenSound", doorOpenSound);
  f.Field("doorCloseSound", doorCloseSound);
  f.Field("isDoorOpen", isDoorOpen);
}

void ClosetDoorScript::DumpState(Fields& f) { f.Field("isDoorOpen", isDoorOpen); }
