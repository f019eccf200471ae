#pragma once
// Sliding a finger across empty parts of a wide room pans the camera sideways, never past the
// background's edges. Panning waits while anything holds the static stop flag.
#include "platform/camera.h"
#include "platform/handle.h"
#include "platform/object.h"

class CameraPanner : public sp::Component {
 public:
  sp::Ref<sp::Camera> myCamera;
  float minimum_CameraX = 0, maximum_CameraX = 0;
  sp::Vec3 TouchStartingPosition;
  sp::Vec3 CameraStartingPostion;
  sp::Ref<sp::GameObject> bgTransform;
  bool onTouchMove = false;

  void SetCameraRelatedSettings();
  void OnTouchBegin(sp::Vec3 mousePosition);
  void OnTouchMoved();
  void OnTouchEnded() { onTouchMove = false; }
  void Update() override;

 protected:
  virtual bool& StopFlag() = 0;
  virtual bool Paused() const { return false; }
};

// The play rooms' controller.
class CameraController : public CameraPanner {
 public:
  SP_COMPONENT(CameraController)
  static inline sp::Ref<CameraController> instance;
  static inline bool stop = false;
  void Awake() override { instance = this; }
  void Start() override;

 protected:
  bool& StopFlag() override { return stop; }
};

// The same controller for the room selection screen, configured by that screen.
class CameraControllerIndependentScript : public CameraPanner {
 public:
  SP_COMPONENT(CameraControllerIndependentScript)
  static inline sp::Ref<CameraControllerIndependentScript> instance;
  static inline bool stop = false;
  void Awake() override { instance = this; }
  void Describe(sp::Fields& f) override;

 protected:
  bool& StopFlag() override { return stop; }
  bool Paused() const override;
};
