#pragma once
// The strip at the bottom of a room where the pupils wait who are not in the room, one on each
// standing point. A button slides it up (the room view slides up with it, so the strip never
// covers the room) and down again; while it is open the child scrolls it, drags pupils out of it
// and drops pupils back onto it, and pupils dragged across it make room for each other.
//
// The bar's object is a child of the main camera, so that it stays under the view wherever the
// room is panned; its own sprite is its touch area.
#include <vector>

#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "platform/ui.h"

class CharacterBarController : public sp::Component {
 public:
  SP_COMPONENT(CharacterBarController)
  static inline sp::Ref<CharacterBarController> instance;

  bool isScrollingOff = false;
  bool isCharacterPanelOpen = false;
  bool isAutoGetStandingPoints = true;
  std::vector<sp::Ref<sp::GameObject>> arrayOfStandingPoints;
  float CharacterScalingUpFactor = 0.7f;
  float CharacterScalingDownFactor = 0.1f;
  bool MakeScalingUpFactor_CharacterScale = false;
  sp::Ref<sp::GameObject> characterPanelTransform;
  sp::Ref<sp::Button> characterPanelButton;
  float ButtonYPositionWithHiddenPanel = 0;
  float ButtonYPositionWithShowingPanel = 260;
  sp::Ref<sp::GameObject> nextButton;
  sp::Ref<sp::GameObject> leftButton, rightButton;
  sp::Ref<sp::Camera> myCamera;
  sp::Ref<sp::SpriteRenderer> myBarRenderer;
  bool stop = true;
  sp::Vec3 location;
  bool onTouchMove = false;
  float panelHeight = 0;
  float originalPositionY = 0;
  float cameraInitPositionY = 0;
  float minimum_CameraX = 0, maximum_CameraX = 0;
  sp::Vec3 TouchStartingPosition;
  sp::Vec3 currentTouchPosition;
  sp::Vec3 PanelStartingPostion;
  // Heard when the bar slides up, slides down, and when a pupil is put into it (each optional).
  const sp::AudioClip* openSound = nullptr;
  const sp::AudioClip* closeSound = nullptr;
  const sp::AudioClip* characterDropSound = nullptr;

  void OpenPanel();
  void ClosePanel();
  void PanelButtonFunction();
  void OnTouchBegin(sp::Vec3 mosPosition);
  void OnTouchMoved();
  void OnTouchEnded();
  int FindTheNearestChildPoint(sp::GameObject* objectDragged) const;
  int FindTheNearestChild_WithoutParent(sp::GameObject* objectDragged) const;
  void ScaleUpCharacter();
  void ScaleDownCharacter();
  void SetPanelRelatedSettings();
  void CalculatePositionsData();

  // The pupils standing in the bar, slot by slot.
  std::vector<sp::GameObject*> CharactersInBar() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;
  void Describe(sp::Fields& f) override;

 private:
  template <class Dist>
  int NearestSlot(sp::GameObject* objectDragged, Dist dist) const;
  bool InsideBar(sp::Vec3 world) const;
  sp::Vec3 PointerScreen() const;
  sp::Vec3 ScreenToWorld(sp::Vec3 screen) const;
  void MakeRoomFor(sp::GameObject* character);
  void UpdateArrows();
  // A new slide cancels the one under way, so that its completion cannot undo the new state.
  void KillSlide();
  std::vector<sp::Tween> slide_;
  bool sliding_ = false;
};
