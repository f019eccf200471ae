#pragma once
// One fish of the pond: it swims round its path, point after point and back to the first, and
// every `fishTime` seconds holds still and leaps; only while it is up can the hook take it.
#include <functional>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/scheduler.h"

class FishMovement : public sp::Component {
 public:
  SP_COMPONENT(FishMovement)
  FishMovement();

  std::vector<sp::Ref<sp::GameObject>> trailPoint;
  // World units a second along the path, and the most degrees the fish turns in a frame.
  float objectSpeed = 2;
  float fishTime = 3;
  int index = 0;
  bool isFishUp = false;
  bool stopMovement = false;

  void Start() override;
  void Update() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

  void StopTimer();
  void BringFishUp();
  void BringFishDown();

 private:
  sp::Routine Up();
  sp::Routine Down();
  // Swimming picture to `swim`, jumping picture to 1 - `swim`, over the jump's time.
  void Jump(float swim, std::function<void()> done);

  sp::Vec3 remembered_;
};
