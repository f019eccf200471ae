#pragma once
// Fishing: fish swim round the pond and now and then leap out of the water. The child drags the
// rod about; when its hook touches a fish that is up, the fish flies into the bucket and the bar
// fills a step. A full bar wins. There is no clock and no way to lose.
#include <string>
#include <vector>

#include "minigames/frame/minigame_frame.h"
#include "platform/math.h"

class FishScript : public MinigameFrame {
 public:
  SP_COMPONENT(FishScript)
  FishScript();
  static constexpr const char* kScene = "13. Fishing Scene";

  sp::Ref<sp::GameObject> rod;  // its first child is the hook
  sp::Ref<sp::GameObject> fishBucket;
  std::vector<sp::Ref<sp::GameObject>> fishes;
  std::vector<sp::Ref<sp::GameObject>> fishesInBucket;
  std::vector<sp::Ref<sp::GameObject>> fishesSprite;
  sp::Ref<sp::GameObject> scoreBar;
  sp::Ref<sp::Image> imageBarFill;
  sp::Ref<sp::Slider> slider;
  float addingValue = 0.25f;
  const sp::AudioClip* fishCatchingSound = nullptr;
  sp::Ref<sp::ParticleSystem> completePS;

  void Start() override;
  void Update() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

  void OnTouchBegin();
  void OnTouchMoved();
  void OnTouchEnded();
  void OnGameComplete();
  void BackButtonPressed() override;

  bool holdingRod() const { return static_cast<bool>(selectedItem); }
  // The bar's fill the catches so far have asked for (the picture catches up over gameSpeed).
  float fill() const { return fill_; }

 protected:
  std::string OwnScene() const override { return kScene; }

 private:
  void Catch(sp::GameObject* fish);
  void Landed(sp::Ref<sp::GameObject> fish);
  void SetRodAnimator(bool on);
  bool BarFull() const;

  sp::Ref<sp::GameObject> selectedItem;
  sp::Vec3 location;
  sp::Vec3 previousPosition;
  bool stop = false;
  float fill_ = 0;
};
