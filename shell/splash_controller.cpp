/*
 * Plays the opening or closing clip, named by the scene, on the animator of the component's own
 * object; both operations go through PlayClip.
 */
#include "shell/splash_controller.h"

#include "platform/animator.h"
#include "platform/fields.h"
#include "platform/log.h"

SplashController::SplashController() {
  RegisterOperation("OpenSplash", [this] { OpenSplash(); });
  RegisterOperation("CloseSplash", [this] { CloseSplash(); });
}

void SplashController::Describe(sp::Fields& f) {
  f.Field("openingAnimation", openingAnimation);
  f.Field("closingAnimation", closingAnimation);
}

void SplashController::OpenSplash() { PlayClip(openingAnimation, "openingAnimation"); }
void SplashController::CloseSplash() { PlayClip(closingAnimation, "closingAnimation"); }

void SplashController::PlayClip(const std::string& clip, const char* what) {
  auto* animator = gameObject()->GetComponent<sp::Animator>();
  // A missing animator and an unknown clip name end in the same warning, and whatever the animator
  // was doing goes on undisturbed.
  if (!animator || !animator->FindClip(clip)) {
    sp::Warn(this, std::string(what) + " '" + clip +
            "' is not a clip of the object's animator");
    return;
  }
  animator->Play(clip);
}
