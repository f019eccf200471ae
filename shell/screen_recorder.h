#pragma once
// The room's photo camera. The camera button flashes the screen and takes a picture of what the
// room camera sees (the on-screen controls and the hide list left out); the picture drops out of
// the button as a new photo the child drags about and puts into a photo frame like anything else.
// A photo lives only in the running room: the picture is never written anywhere, and the room
// file does not list it.
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/handle.h"
#include "platform/object.h"

class PlacingObjectData;
namespace sp {
class Camera;
}

class ScreenRecorder : public sp::Component {
 public:
  SP_COMPONENT(ScreenRecorder)

  // The picture's size in pixels; shown at 100 pixels a world unit, so this is also its size in the room.
  int captureWidth = 1920, captureHeight = 1080;
  // Left out of the picture besides the on-screen controls, which never are in it.
  std::vector<sp::Ref<sp::GameObject>> objectsToHide;
  sp::Ref<sp::Camera> myCamera;
  sp::Ref<sp::GameObject> forClicking;  // the camera button
  sp::Ref<sp::GameObject> Flash;        // animator with the state "FlashImageAnimation"
  const sp::AudioClip* CameraPicClickSound = nullptr;
  const sp::AudioClip* tappingSound = nullptr;
  // Optional: shown behind each photo, a little larger, as its white edge.
  const sp::Sprite* photoBorder = nullptr;
  float cameraY = 0;
  std::vector<sp::Ref<PlacingObjectData>> myPlacingObjectArray;
  // Sounds a photo makes when it lands on the floor, springs back, or is put somewhere.
  const sp::AudioClip* landingSound = nullptr;
  const sp::AudioClip* springBackSound = nullptr;
  std::vector<const sp::AudioClip*> arrayOfObjectPlacedSounds;

  const sp::Sprite* photoTexture = nullptr;  // the last picture taken
  static constexpr float kSlideSeconds = 0.5f;
  static constexpr int kPhotoOrder = 1001;

  ScreenRecorder();
  void Start() override;
  void OnDestroy() override;
  void Describe(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

  void takeScreenShot();
  // The photos taken in this visit, oldest first.
  const std::vector<sp::Ref<sp::GameObject>>& photos() const { return photos_; }

 private:
  void PhotoEffect();
  sp::Vec3 ButtonInWorld() const;

  std::vector<sp::Ref<sp::GameObject>> photos_;
  int taken_ = 0;
  bool subscribed_ = false;
};
