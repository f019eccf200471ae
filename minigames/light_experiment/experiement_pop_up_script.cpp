/*
 * Opens and closes the experiment board and, in the same step, locks or frees the room's other
 * items. OnButtonPressed is the single toggle for both directions, with isPressed as the state
 * that the mark, the item lock and the pop-up follow. A tap on the object's collider comes through
 * a tap gate and can only open the board.
 */
#include "minigames/light_experiment/experiement_pop_up_script.h"

#include "platform/fields.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "play/prop_tap_gate.h"
#include "play/sound_manager.h"
#include "shell/enable_disable_items.h"

using namespace sp;

namespace {
// The first child is the object's "open me" mark: hidden while the board is up.
void ShowMark(GameObject* o, bool on) {
  // The mark may be a UI image or a sprite. Its object stays active and only alpha changes, but
  // the colour written is white, so a tint would be lost.
  GameObject* mark = o->childCount() > 0 ? o->GetChild(0) : nullptr;
  if (!mark) return;
  const float a = on ? 1.0f : 0.0f;
  if (auto* i = mark->GetComponent<Image>()) i->color = Color{1, 1, 1, a};
  if (auto* r = mark->GetComponent<SpriteRenderer>()) r->color = Color{1, 1, 1, a};
}
}  // namespace

ExperiementPopUpScript::ExperiementPopUpScript() { RegisterOperation("OnButtonPressed", [this] { OnButtonPressed(); }); }

void ExperiementPopUpScript::Describe(Fields& f) {
  f.Field("popup", popup);
  f.Field("isPressed", isPressed);
}

void ExperiementPopUpScript::CheckLoaded(std::vector<SceneProblem>& problems) const {
  if (!popup) problems.push_back({"popup", "missing; there is no experiment to open"});
}

void ExperiementPopUpScript::OnButtonPressed() {
  if (!popup) return;
  if (SoundManager* sm = SoundManager::instance.get()) sm->PlayEffect(sm->buttonClick);
  if (isPressed) {
    isPressed = false;
    ShowMark(gameObject(), true);
    if (EnableDisableItems::instance) EnableDisableItems::instance->EnableInteractiveItems();
    popup->SetActive(false);
  } else {
    isPressed = true;
    ShowMark(gameObject(), false);
    if (EnableDisableItems::instance) EnableDisableItems::instance->DisableInteractiveItems();
    popup->SetActive(true);
  }
}

void ExperiementPopUpScript::OnColliderPressed() {
  // isPressed is tested first, so a tap while the board is up neither closes it nor reaches the
  // gate.
  if (isPressed || !PassPropTapGate()) return;
  OnButtonPressed();
}

void ExperiementPopUpScript::OnColliderReleased() { ReleasePropTap(); }
