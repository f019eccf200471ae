#pragma once
// The scene's interaction lock. While a menu, pop-up, payout or scene change is up, nothing in the
// room may be dragged, tapped, pressed or panned: DisableInteractiveItems switches every listed
// thing off and notes which of them were off already; EnableInteractiveItems switches back on
// only what it switched off.
//
// The lock does not nest its records. A second disable while the lock is on notes nothing new
// (what it finds off, the lock itself switched off) and the first enable brings the room back to
// how the first disable found it; an enable while the lock is off does nothing. Two disables
// followed by two enables therefore leave the room exactly as it was, and a locked item stays
// locked however the calls pair up.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "play/interactable.h"

class EnableDisableItems : public sp::Component {
 public:
  SP_COMPONENT(EnableDisableItems)

  static inline sp::Ref<EnableDisableItems> instance;

  std::vector<sp::Ref<sp::Collider2D>> tapObject;
  std::vector<int> tapObjectWhichAreFalse;
  std::vector<sp::Ref<Interactable>> dragObject;
  std::vector<int> dragObjectWhichAreFalse;
  std::vector<sp::Ref<Interactable>> characterObject;
  std::vector<int> characterObjectWhichAreFalse;
  // Room components switched off and on as a whole: the lockers, the character bar.
  std::vector<sp::Ref<sp::Component>> lockers;
  std::vector<int> lockersObjectWhichAreDisabled;
  std::vector<sp::Ref<sp::Button>> buttons;
  std::vector<int> buttonsWhichAreFalse;
  std::vector<sp::Ref<sp::Image>> uiImages;
  std::vector<int> uiImagesWhichAreFalse;
  bool hasCameraController = false;

  void DisableInteractiveItems();
  void EnableInteractiveItems();
  bool locked() const { return locked_; }
  // The drag flag the lock will give this object back on EnableInteractiveItems; empty when the
  // lock is off or does not list the object.
  std::optional<bool> DragFlagBeforeLock(const Interactable* x) const;

  // Which component of an object listed under "lockers" in a scene file is the one to switch.
  // The subsystems that bring such components add their kind when they register, e.g.
  //   EnableDisableItems::AddLockerKind<LockerObject>();
  // Code that builds a scene may put any component into `lockers` directly.
  struct LockerKind {
    const char* typeName;
    std::function<bool(const sp::Component*)> is;
  };
  static inline std::vector<LockerKind> lockerKinds;
  template <class T>
  static void AddLockerKind() {
    for (auto& k : lockerKinds)
      if (std::string(k.typeName) == T::StaticTypeName()) return;
    lockerKinds.push_back({T::StaticTypeName(), [](const sp::Component* c) { return dynamic_cast<const T*>(c) != nullptr; }});
  }
  static sp::Component* LockerOn(const sp::GameObject* o);

  // Scenes where the room camera is not the lock's to switch.
  static bool CameraLeftAlone(const std::string& sceneName);

  void Awake() override { instance = this; }
  void Describe(sp::Fields& f) override;

 private:
  std::string ActiveSceneName() const;

  bool locked_ = false;
  // The cameras are not listed in the scene, but the lock must not wake one that was off.
  bool roomCameraWasOff_ = false;
  bool independentCameraWasOff_ = false;
};
