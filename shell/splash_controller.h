#pragma once
// The splash over a scene: one clip opens it when the scene starts, another closes it before a
// direct scene change (the next-scene buttons ask the last one created).
#include <string>

#include "platform/handle.h"
#include "platform/object.h"

class SplashController : public sp::Component {
 public:
  SP_COMPONENT(SplashController)
  SplashController();

  static inline sp::Ref<SplashController> instance;
  std::string openingAnimation;
  std::string closingAnimation;

  void OpenSplash();
  void CloseSplash();

  void Awake() override { instance = this; }
  void Start() override { OpenSplash(); }
  void Describe(sp::Fields& f) override;

 private:
  void PlayClip(const std::string& clip, const char* what);
};
