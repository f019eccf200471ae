/*
 * Switches the listed things off and on again, remembering by list position which entries were off
 * beforehand so that the enable can pass over them. SwitchOff and SwitchOn do this for each kind
 * of thing through small callbacks; buttons also change tint, so their enable is a loop of its
 * own. Because the records hold indexes, the lists must keep their order between a disable and its
 * enable. The two cameras are reached through their instances and have one flag each instead of a
 * record.
 */
#include "shell/enable_disable_items.h"
#include "play/names.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/scene.h"
#include "play/camera_controller.h"

using namespace sp;

namespace {

// Tint replaces the whole colour, not just the alpha, so a face made opaque again is drawn with
// plain white.
const Color kClear{1, 1, 1, 0};
const Color kOpaque{1, 1, 1, 1};
const Color kHalf{1, 1, 1, 0.5f};

bool Recorded(const std::vector<int>& rec, int i) { return std::find(rec.begin(), rec.end(), i) != rec.end(); }

// The first disable notes what is off already. A later one, while the lock is still on, only
// forgets a note when the game has switched that thing on meanwhile (a purchase opening its
// item): switching it off now makes it the lock's to restore.
void Note(std::vector<int>& rec, int i, bool off, bool first) {
  // For example, entry 3 is off at the first disable, so 3 is noted. If it is switched on under
  // the lock and a second disable follows, 3 is erased and the enable will switch it on.
  if (first) {
    if (off) rec.push_back(i);
  } else if (!off) {
    std::erase(rec, i);
  }
}

void Tint(Image* im, Color c) {
  if (im) im->color = c;
}

Image* ImageOf(const GameObject* o) { return o ? o->GetComponent<Image>() : nullptr; }
Image* FirstChildImage(const GameObject* o) { return o && o->childCount() > 0 ? ImageOf(o->GetChild(0)) : nullptr; }
bool HasChildImageTag(const std::string& tag) { return tag == Tags::kRefillButton || tag == Tags::kPracticalButton; }

// isOff has to be asked before off runs; the other way round each entry would be noted as already
// off and never restored. Null entries are skipped but still use up their index, so the positions
// in rec stay true.
template <class T, class Off, class Switch>
void SwitchOff(std::vector<Ref<T>>& list, std::vector<int>& rec, bool first, Off isOff, Switch off) {
  for (size_t i = 0; i < list.size(); ++i) {
    T* x = list[i].get();
    if (!x) continue;
    Note(rec, static_cast<int>(i), isOff(x), first);
    off(x);
  }
}

template <class T, class Switch>
void SwitchOn(std::vector<Ref<T>>& list, const std::vector<int>& rec, Switch on) {
  for (size_t i = 0; i < list.size(); ++i)
    if (T* x = list[i].get(); x && !Recorded(rec, static_cast<int>(i))) on(x);
}

// "lockers" in a scene file names objects; the slot picks the registered locker component on each.
class LockerSlot : public RefSlot {
 public:
  explicit LockerSlot(Ref<Component>& r) : r_(r) {}
  const char* TargetType() const override {
    // Static because the caller receives a bare pointer into the text, which must outlive the
    // call. It is rebuilt on each call, so kinds registered later appear, and an earlier pointer
    // should not be kept.
    static std::string text;
    text = "locker component (";
    if (EnableDisableItems::lockerKinds.empty()) text += "no kind is registered";
    for (size_t i = 0; i < EnableDisableItems::lockerKinds.size(); ++i)
      text += (i ? ", " : "one of ") + std::string(EnableDisableItems::lockerKinds[i].typeName);
    text += ")";
    return text.c_str();
  }
  bool Assign(GameObject* target) override {
    // An empty target clears the slot and counts as success. An object without a registered locker
    // also leaves the slot null, but returns false.
    if (!target) {
      r_ = nullptr;
      return true;
    }
    Component* c = EnableDisableItems::LockerOn(target);
    r_ = c;
    return c != nullptr;
  }
  GameObject* Target() const override { return r_ ? r_->gameObject() : nullptr; }

 private:
  Ref<Component>& r_;
};

class LockerList : public ListSlot {
 public:
  // Holds a reference to the caller's vector, so resizing or assigning through this adapter
  // changes that vector directly.
  explicit LockerList(std::vector<Ref<Component>>& v) : v_(v) {}
  size_t size() const override { return v_.size(); }
  void resize(size_t n) override { v_.resize(n); }
  void Element(size_t i, Fields& f, const char* name) override {
    LockerSlot s(v_[i]);
    f.Field(name, static_cast<RefSlot&>(s));
  }

 private:
  std::vector<Ref<Component>>& v_;
};

}  // namespace

// Component order decides before kind order: if an object carries two registered lockers, the one
// that comes first among its components is returned, whichever kind was registered first.
Component* EnableDisableItems::LockerOn(const GameObject* o) {
  if (!o) return nullptr;
  for (auto& c : o->components())
    for (auto& k : lockerKinds)
      if (k.is(c.get())) return c.get();
  return nullptr;
}

bool EnableDisableItems::CameraLeftAlone(const std::string& s) {
  return s == "1. Main Menu Scene" || s == "2. Selection Scene" || s == "9. DartGame" || s == "Selection Scene";
}

std::string EnableDisableItems::ActiveSceneName() const {
  const std::string& active = SceneManager::activeSceneName();
  if (!active.empty() || !gameObject()->scene()) return active;
  return gameObject()->scene()->name;  // a scene built in code, not through the scene manager
}

void EnableDisableItems::DisableInteractiveItems() {
  // Must be read before locked_ is set, as it tells SwitchOff and the camera flags whether they
  // are seeing the room's own state or the lock's.
  const bool first = !locked_;
  locked_ = true;
  SwitchOff(tapObject, tapObjectWhichAreFalse, first, [](Collider2D* c) { return !c->enabled(); },
            [](Collider2D* c) { c->SetEnabled(false); });
  auto noDrag = [](Interactable* x) { return !x->isAllowToDrag; };
  auto stopDrag = [](Interactable* x) { x->isAllowToDrag = false; };
  SwitchOff(dragObject, dragObjectWhichAreFalse, first, noDrag, stopDrag);
  // An object in both lists is already off when this pass reaches it, so it is noted here although
  // it was draggable. The enable still frees it through dragObject, where it has no note.
  SwitchOff(characterObject, characterObjectWhichAreFalse, first, noDrag, stopDrag);
  SwitchOff(buttons, buttonsWhichAreFalse, first, [](Button* b) { return !b->interactable; },
            [](Button* b) {
              b->interactable = false;
              GameObject* o = b->gameObject();
              Image* im = ImageOf(o);
              // A lock's own picture stays, unless the lock is itself the face of a button.
              if (b->tag() != Tags::kLock) Tint(im, kClear);
              if (HasChildImageTag(b->tag())) Tint(FirstChildImage(o), kClear);
              if (b->tag() == Tags::kLock && o->parent() && o->parent()->GetComponent<Button>()) Tint(im, kClear);
              // The whole object goes inactive here, beyond the clear tint; the enable activates
              // it again only if the button was not noted as off.
              if (b->name() == "RewardedVideoButton") o->SetActive(false);
            });
  SwitchOff(lockers, lockersObjectWhichAreDisabled, first, [](Component* c) { return !c->enabled(); },
            [](Component* c) { c->SetEnabled(false); });
  SwitchOff(uiImages, uiImagesWhichAreFalse, first, [](Image* im) { return !im->enabled(); },
            [](Image* im) { im->SetEnabled(false); });
  if (!CameraLeftAlone(ActiveSceneName())) {
    if (CameraController* c = CameraController::instance.get()) {
      // Taken on the first disable only: on a later one the camera is off because of the lock, and
      // noting that would keep it off after the enable.
      if (first) roomCameraWasOff_ = !c->enabled();
      c->SetEnabled(false);
    }
  }
  if (hasCameraController) {
    if (CameraControllerIndependentScript* c = CameraControllerIndependentScript::instance.get()) {
      if (first) independentCameraWasOff_ = !c->enabled();
      c->SetEnabled(false);
    }
  }
}

void EnableDisableItems::EnableInteractiveItems() {
  // With the lock off the records are empty, so going on would switch on every listed thing,
  // including those meant to stay off.
  if (!locked_) return;
  SwitchOn(tapObject, tapObjectWhichAreFalse, [](Collider2D* c) { c->SetEnabled(true); });
  auto drag = [](Interactable* x) { x->isAllowToDrag = true; };
  SwitchOn(dragObject, dragObjectWhichAreFalse, drag);
  SwitchOn(characterObject, characterObjectWhichAreFalse, drag);
  // Not done with SwitchOn, because the tints at the end of the loop also apply to buttons that
  // were noted as off and stay uninteractable.
  for (size_t i = 0; i < buttons.size(); ++i) {
    Button* b = buttons[i].get();
    if (!b) continue;
    GameObject* o = b->gameObject();
    Image* im = ImageOf(o);
    if (!Recorded(buttonsWhichAreFalse, static_cast<int>(i))) {
      b->interactable = true;
      if (b->name() != "CameraButton") Tint(im, kOpaque);
      if (b->name() == "RewardedVideoButton") o->SetActive(true);
      if (HasChildImageTag(b->tag())) Tint(FirstChildImage(o), kOpaque);
    }
    // A button whose item is still locked shows at half strength behind its lock.
    if (o->childCount() == 1 && o->GetChild(0)->tag == Tags::kLock && o->GetChild(0)->activeSelf()) Tint(im, kHalf);
    // Comes last so that it overrides the half tint above: a drop-down button shows at full
    // strength even with an active lock as its only child.
    if (b->tag() == Tags::kDropDownButton) Tint(im, kOpaque);
  }
  SwitchOn(lockers, lockersObjectWhichAreDisabled, [](Component* c) { c->SetEnabled(true); });
  SwitchOn(uiImages, uiImagesWhichAreFalse, [](Image* im) { im->SetEnabled(true); });
  // The next first disable adds to these records without clearing them, so an index left over
  // would keep its entry off at the following enable.
  tapObjectWhichAreFalse.clear();
  dragObjectWhichAreFalse.clear();
  characterObjectWhichAreFalse.clear();
  lockersObjectWhichAreDisabled.clear();
  buttonsWhichAreFalse.clear();
  uiImagesWhichAreFalse.clear();
  if (!CameraLeftAlone(ActiveSceneName()) && !roomCameraWasOff_)
    if (CameraController* c = CameraController::instance.get()) c->SetEnabled(true);
  if (hasCameraController && !independentCameraWasOff_)
    if (CameraControllerIndependentScript* c = CameraControllerIndependentScript::instance.get()) c->SetEnabled(true);
  roomCameraWasOff_ = independentCameraWasOff_ = false;
  locked_ = false;
}

// Empty means no lock or not listed, while false means listed but already off before the lock.
std::optional<bool> EnableDisableItems::DragFlagBeforeLock(const Interactable* x) const {
  if (!locked_ || !x) return std::nullopt;
  std::optional<bool> flag;
  auto look = [&](const std::vector<Ref<Interactable>>& list, const std::vector<int>& rec) {
    // Take an object at dragObject[2] and characterObject[0], with only the 0 noted: the first
    // look gives true, and the second keeps it true although its own entry is recorded.
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].get() == x) flag = flag.value_or(false) || !Recorded(rec, static_cast<int>(i));
  };
  // Listed twice, the object is given dragging back if either list does.
  look(dragObject, dragObjectWhichAreFalse);
  look(characterObject, characterObjectWhichAreFalse);
  return flag;
}

void EnableDisableItems::Describe(Fields& f) {
  f.Field("tapObject", tapObject);
  f.Field("dragObject", dragObject);
  f.Field("characterObject", characterObject);
  // The adapter is a named local because Field takes it by reference; it lets the list be
  // described by object while lockers holds components.
  LockerList lockerList(lockers);
  f.Field("lockers", static_cast<ListSlot&>(lockerList));
  f.Field("buttons", buttons);
  f.Field("uiImages", uiImages);
  f.Field("hasCameraController", hasCameraController);
}
