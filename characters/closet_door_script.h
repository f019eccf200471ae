#pragma once
// One door of the closet. A tap swings it open (the rack's arrows appear and, once the door is
// fully open, the dresses behind it can be taken) or shut again (arrows hidden, dresses held in).
// The door remembers under its own object name whether it was left open, 1 or 0; a room coming
// back from its saved visit (the int under the scene's name reads 1) opens it again at once.
//
// The two closet doors are "ClosetDoor" (the left one, hinged on its left) and "ClosetDoor (1)"
// (the right one); an open door folds back to its hinge, so its touch box moves there with it.
#include <vector>

#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"

class ClosetDoorScript : public sp::Component {
 public:
  SP_COMPONENT(ClosetDoorScript)

  static constexpr float kActivateDelay = 0.5f;
  static constexpr sp::Vec2 kClosedOffset{0, 0};
  static constexpr sp::Vec2 kClosedSize{1.87f, 3.85f};
  static constexpr sp::Vec2 kOpenSize{1.21f, 4.31f};
  static constexpr float kOpenOffsetX = 1.41f;
  static constexpr const char* kLeftDoor = "ClosetDoor";
  static constexpr const char* kRightDoor = "ClosetDoor (1)";

  sp::Ref<sp::GameObject> openDoor;
  sp::Ref<sp::GameObject> closeDoor;
  std::vector<sp::Ref<sp::GameObject>> clothes;
  std::vector<sp::Ref<sp::GameObject>> arrowButtons;
  const sp::AudioClip* doorOpenSound = nullptr;
  const sp::AudioClip* doorCloseSound = nullptr;
  bool isDoorOpen = false;

  // The dresses behind the door may be taken; runs half a second after the door opens.
  void ActivateClothes();

  void Awake() override;
  void Start() override;
  void OnColliderPressed() override;
  void OnColliderReleased() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;

 private:
  void Close();
  void Open();
  void ShowDoor(bool open);
  void SetClothesDraggable(bool on);
  void SetArrowsShown(bool on);
  bool held_ = false;
};
