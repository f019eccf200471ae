#include "play/object_generator.h"

#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "play/camera_controller.h"
#include "play/interactable.h"
#include "play/item_mover.h"
#include "play/prop_tap_gate.h"
#include "play/sound_manager.h"

using namespace sp;

namespace {
// The pointer in screen pixels: the first finger, else the mouse.
Vec3 PointerScreen() {
  if (Input::touchCount() > 0) return Vec3{Input::GetTouch(0).position};
  Vec3 m = Input::mousePosition();
  return {m.x, m.y, 0};
}
}  // namespace

void ObjectGenerator::Awake() {
  RegisterOperation("ResetObject", [this] { ResetObject(); });
}

void ObjectGenerator::Start() {
  for (auto& held : arrayOfObjectsHolding) {
    GameObject* o = held.get();
    if (!o) continue;
    if (auto* it = o->GetComponent<Interactable>()) it->isAllowToDrag = false;
    if (isObjectToHideAutoAtStart) o->SetActive(false);
  }
}

void ObjectGenerator::OnTap() {
  if (!isActiveAndEnabled()) return;
  // Deliberately no check for on-screen controls here, unlike the other props.
  CameraController::stop = true;
  if (ItemMover::selectedItem) return;
  SoundManager::Effect(tappingSound);

  const int count = static_cast<int>(arrayOfObjectsHolding.size());
  if (currentIndexToActive >= count) {
    if (!isGenerateInfinite) {
      HandOutSpareChild();
      return;
    }
    currentIndexToActive = 0;
  }
  if (currentIndexToActive < 0 || currentIndexToActive >= count) return;  // nothing to hand out

  GameObject* o = arrayOfObjectsHolding[static_cast<size_t>(currentIndexToActive)].get();
  Interactable* it = o ? o->GetComponent<Interactable>() : nullptr;
  if (!it) {
    // Move on, so that the next tap gives the next object rather than failing here for ever.
    Warn(this, "held object " + std::to_string(currentIndexToActive) +
        (o ? " ('" + o->Path() + "') has no Interactable" : " is gone") + "; skipped");
    ++currentIndexToActive;
    return;
  }

  o->SetParent(nullptr);
  // Made draggable before it wakes, so that an object hidden from the start remembers itself as
  // draggable when it first comes alive.
  it->isAllowToDrag = gameObject()->name != "CoffeeMachineButton";
  o->SetActive(true);

  if (isObjectPickWhenClick) {
    Camera* cam = Camera::main();
    Vec3 screen = PointerScreen();
    if (cam) {
      Vec3 w = cam->ScreenToWorldPoint(screen);
      o->SetPosition({w.x, w.y, 0});
    }
    if (ItemMover::instance) ItemMover::instance->OnTouchBegin(screen);
  } else {
    if (instantiationPoint) o->SetPosition(instantiationPoint->position());
    it->InteractedWith();
  }

  ++currentIndexToActive;
  PauseCollider();
}

void ObjectGenerator::HandOutSpareChild() {
  GameObject* me = gameObject();
  if (me->childCount() < 2) return;
  GameObject* spare = me->GetChild(1);
  Interactable* it = spare->GetComponent<Interactable>();
  // Only a child that can be handed out like the held objects is one; a decoration is left alone.
  if (!it) return;
  spare->SetActive(true);
  if (instantiationPoint) spare->SetPosition(instantiationPoint->position());
  it->isAllowToDrag = true;
  Ref<GameObject> keep(spare);
  it->InteractedWith();
  // The drop may already have given it a new parent; only a child still under the generator leaves it.
  if (keep && keep->IsChildOf(me)) keep->SetParent(nullptr);
}

void ObjectGenerator::PauseCollider() {
  if (auto* c = gameObject()->GetComponent<Collider2D>()) c->SetEnabled(false);
  Invoke("ResetObject", 0.5f);
}

void ObjectGenerator::ResetObject() {
  if (auto* c = gameObject()->GetComponent<Collider2D>()) c->SetEnabled(true);
}

void ObjectGenerator::OnTapReleased() { ReleasePropTap(); }

void ObjectGenerator::Describe(Fields& f) {
  f.Field("arrayOfObjectsHolding", arrayOfObjectsHolding);
  f.Field("isObjectToHideAutoAtStart", isObjectToHideAutoAtStart);
  f.Field("currentIndexToActive", currentIndexToActive);
  f.Field("instantiationPoint", instantiationPoint);
  f.Field("isGenerateInfinite", isGenerateInfinite);
  f.Field("isObjectPickWhenClick", isObjectPickWhenClick);
  f.Field("tappingSound", tappingSound);
}

void ObjectGenerator::DumpState(Fields& f) { f.Field("currentIndexToActive", currentIndexToActive); }
