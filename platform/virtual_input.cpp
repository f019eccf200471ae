/*
 * Turns pointer and key state into named buttons and axes. Controls join a shared list when
 * enabled and leave it when disabled. Process walks that list once, tells each control whether it
 * is held, then folds the answers into two maps keyed by name. The getters only read those maps,
 * so their answers stay the same until the next Process or Reset.
 */
#include "platform/virtual_input.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/fields.h"
#include "platform/handle.h"
#include "platform/ui.h"

namespace sp {
namespace {

struct ButtonState {
  bool held = false, down = false, up = false;
};

struct State {
  std::vector<Ref<VirtualControl>> controls;  // enabled ones, in the order they were enabled
  std::map<std::string, ButtonState> buttons;
  std::map<std::string, float> axes;
};

State& S() {
  static State s;
  return s;
}

// Where fingers (or, without any, the held mouse) rest this frame; a finger lifted this frame
// holds nothing.
std::vector<Vec2> PointsHeld() {
  std::vector<Vec2> out;
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch t = Input::GetTouch(i);
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) out.push_back(t.position);
  }
  if (Input::touchCount() == 0 && Input::GetMouseButton(0)) out.push_back(Input::mousePosition().xy());
  return out;
}

// Climbs from the object hit through its parents, so a touch on a picture or label inside a
// control counts for that control. A control that is switched off is passed over and the climb
// goes on.
VirtualControl* ControlAbove(GameObject* hit) {
  for (GameObject* o = hit; o; o = o->parent())
    if (auto* c = o->GetComponent<VirtualControl>(); c && c->isActiveAndEnabled()) return c;
  return nullptr;
}

}  // namespace

float VirtualInput::GetAxis(const std::string& name) {
  auto it = S().axes.find(name);
  return it == S().axes.end() ? 0 : it->second;
}

bool VirtualInput::GetButton(const std::string& name) {
  auto it = S().buttons.find(name);
  return it != S().buttons.end() && it->second.held;
}

bool VirtualInput::GetButtonDown(const std::string& name) {
  auto it = S().buttons.find(name);
  return it != S().buttons.end() && it->second.down;
}

bool VirtualInput::GetButtonUp(const std::string& name) {
  auto it = S().buttons.find(name);
  return it != S().buttons.end() && it->second.up;
}

void VirtualInput::Process() {
  State& s = S();
  std::erase_if(s.controls, [](const Ref<VirtualControl>& c) { return !c; });

  // Each finger presses the frontmost control under it, found once however many controls there are.
  std::vector<VirtualControl*> touched;
  if (!s.controls.empty())
    for (Vec2 p : PointsHeld())
      if (VirtualControl* c = ControlAbove(EventSystem::RaycastTop(p))) touched.push_back(c);

  std::map<std::string, bool> held;
  // Names known from earlier frames start as not held, so a button whose last control has gone
  // still gets its up.
  for (auto& [name, b] : s.buttons) held[name] = false;
  s.axes.clear();
  // A press may switch controls on or off; the list of this frame stays as it was.
  const std::vector<Ref<VirtualControl>> controls = s.controls;
  for (auto& ref : controls) {
    VirtualControl* c = ref.get();
    // A press handler run earlier in this loop may have destroyed this one.
    if (!c) continue;
    const bool on = c->usable() &&
                    (std::find(touched.begin(), touched.end(), c) != touched.end() ||
                     (c->key != Key::None && Input::GetKey(c->key)));
    c->SetHeld(on);
    if (!c->buttonName.empty()) held[c->buttonName] = held[c->buttonName] || on;
    if (!c->axisName.empty()) s.axes[c->axisName] += on ? c->axisValue : 0;
  }
  // Clamped after the whole sum, so held controls of -1 and 1 cancel to 0, while two of 1 give 1
  // and not 2.
  for (auto& [name, value] : s.axes) value = std::clamp(value, -1.0f, 1.0f);
  for (auto& [name, on] : held) {
    ButtonState& b = s.buttons[name];
    // Both edges compare with the previous frame's held, so held must be written last.
    b.down = on && !b.held;
    b.up = !on && b.held;
    b.held = on;
  }
}

void VirtualInput::Reset() {
  State& s = S();
  for (auto& c : s.controls)
    if (c) c->SetHeld(false);
  // The list goes too: a control that is still enabled gets no input until it is enabled again.
  s = State{};
}

// ---------------------------------------------------------------- VirtualControl

bool VirtualControl::usable() const {
  if (!isActiveAndEnabled()) return false;
  const Button* b = gameObject()->GetComponent<Button>();
  return !b || b->interactable;
}

void VirtualControl::SetHeld(bool on) {
  // Without this a second held frame would take the shrunken scale as the rest scale and raise
  // onPressed again.
  if (on == held_) return;
  held_ = on;
  if (on) {
    restScale_ = gameObject()->localScale();
    gameObject()->SetLocalScale(restScale_ * pressedScale);
    onPressed.Invoke();
  } else {
    gameObject()->SetLocalScale(restScale_);
  }
}

void VirtualControl::OnEnable() {
  auto& list = S().controls;
  if (std::find(list.begin(), list.end(), Ref<VirtualControl>(this)) == list.end()) list.push_back(this);
}

void VirtualControl::OnDisable() {
  // Let go first, because Process no longer visits a control that is off the list and it would
  // stay drawn as pressed.
  SetHeld(false);
  auto& list = S().controls;
  std::erase_if(list, [this](const Ref<VirtualControl>& c) { return !c || c.get() == this; });
}

void VirtualControl::Describe(Fields& f) {
  f.Field("buttonName", buttonName);
  f.Field("axisName", axisName);
  f.Field("axisValue", axisValue);
  f.Enum("key", key, {"Back", "Left", "Right", "Up", "Down", "None"});
  f.Field("pressedScale", pressedScale);
}

}  // namespace sp
