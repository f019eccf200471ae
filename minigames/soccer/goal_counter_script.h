#pragma once
// On the ball: keeps what the ball overlaps, in the order it entered, and judges the shot when the
// ball has passed ten dots of its path: the net scores, a post or the keeper saves, anything else
// misses.
#include <vector>

#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/render.h"

class goalCounterScript : public sp::Component {
 public:
  SP_COMPONENT(goalCounterScript)
  goalCounterScript();

  sp::Ref<sp::SpriteRenderer> goal;
  const sp::AudioClip* netSound = nullptr;
  const sp::AudioClip* postSound = nullptr;
  std::vector<sp::Ref<sp::GameObject>> collisions;
  sp::Ref<sp::GameObject> tmp;

  void Update() override;
  void OnTriggerEnter2D(sp::Collider2D* other) override;
  void OnTriggerExit2D(sp::Collider2D* other) override;
  void ResetBall();
  void Describe(sp::Fields& f) override;

 private:
  void Judge();
};
