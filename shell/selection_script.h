#pragma once
// The room selection: a wide picture of the school, scrolled with a finger, where each room is a
// picture (a door or a window) that opens the room through the loading screen. On the very first
// visit the camera sweeps once across the school to show that it scrolls.
#include <vector>

#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/ui.h"

class SelectionScript : public sp::Component {
 public:
  SP_COMPONENT(SelectionScript)
  SelectionScript();

  std::vector<sp::Ref<sp::GameObject>> content;
  std::vector<int> contentSceneName;
  const sp::AudioClip* selectSound = nullptr;
  sp::Ref<sp::ParticleSystem> selectPS;
  sp::Ref<sp::Button> backButton;
  // A refused tap (a room still being built) gets this instead of the highlight.
  const sp::AudioClip* notYetSound = nullptr;
  bool stop = false;
  float minCameraX = 0, maxCameraX = 0;
  sp::Vec3 location;
  int sceneName = 0;

  void OnTouchBegin();
  void MinigamePressed(int sceneNumber);
  void BackButtonPressed();
  void ScrollCamera();

  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;
  void Describe(sp::Fields& f) override;

  // How long the first-visit sweep takes: gameSpeed + 2.5 s.
  static float SweepSeconds();

 private:
  void ReportVisit();
  void Highlight(sp::GameObject* picture, int sceneNumber);
  void Refuse(sp::GameObject* picture);
  sp::GameObject* CameraObject() const;
  void ResetPictures(bool stopAnimators);
  bool BackCanBePressed() const;

  bool leaving_ = false;
  bool chosen_ = false;
};
