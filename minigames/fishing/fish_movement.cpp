/*
 * Moves a fish along its path and runs its leap as a loop of two routines. Update does the
 * swimming and rests while `stopMovement` is set. Start launches Up, which waits, sets that flag
 * and swaps the pictures through Jump; the end of the swap launches Down, which later swaps them
 * back, clears the flag and launches Up again. FishScript reads `isFishUp` and breaks the loop
 * with StopTimer when it takes the fish.
 */
#include "minigames/fishing/fish_movement.h"

#include <algorithm>
#include <cmath>

#include "platform/fields.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "play/game_manager.h"

using namespace sp;

namespace {
constexpr float kDegrees = 57.29578f;
// Seconds a leaping fish stays up within reach of the hook.
constexpr float kUpSeconds = 1.5f;

// The shortest signed turn in degrees, within -180 to 180: from 170 to -170 the raw difference is
// -340, which becomes +20.
float DeltaAngle(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}
}  // namespace

FishMovement::FishMovement() {
  RegisterOperation("BringFishUp", [this] { BringFishUp(); });
  RegisterOperation("BringFishDown", [this] { BringFishDown(); });
  RegisterOperation("StopTimer", [this] { StopTimer(); });
}

void FishMovement::Describe(Fields& f) {
  f.Field("trailPoint", trailPoint);
  f.Field("objectSpeed", objectSpeed);
  f.Field("fishTime", fishTime);
}

void FishMovement::DumpState(Fields& f) {
  f.Field("index", index);
  f.Field("isFishUp", isFishUp);
  f.Field("stopMovement", stopMovement);
}

void FishMovement::CheckLoaded(std::vector<SceneProblem>& problems) const {
  if (trailPoint.empty()) problems.push_back({"trailPoint", "no path points; the fish would have nowhere to swim"});
  for (size_t i = 0; i < trailPoint.size(); ++i)
    if (!trailPoint[i]) problems.push_back({"trailPoint", "point " + std::to_string(i) + " is none"});
  if (gameObject()->childCount() < 2)
    problems.push_back({"trailPoint", "the fish needs a swimming picture (child 1) and a jumping picture (child 2)"});
}

void FishMovement::Start() {
  isFishUp = false;
  stopMovement = false;
  remembered_ = gameObject()->position();
  index = 0;
  BringFishUp();
}

void FishMovement::Update() {
  if (stopMovement || trailPoint.empty()) return;
  if (index < 0 || index >= static_cast<int>(trailPoint.size())) index = 0;
  GameObject* point = trailPoint[static_cast<size_t>(index)].get();
  if (!point) {
    index = (index + 1) % static_cast<int>(trailPoint.size());
    return;
  }
  // Depth comes from the fish, so the path points' own z has no effect.
  const Vec3 target{point->position().x, point->position().y, remembered_.z};
  const Vec3 here = gameObject()->position();
  if (here.x == target.x && here.y == target.y) {
    index = (index + 1) % static_cast<int>(trailPoint.size());
    return;
  }
  const Vec3 d = target - remembered_;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  const float step = objectSpeed * Time::deltaTime();
  // The last step lands exactly on the point, because the arrival test above compares for
  // equality; it also keeps a zero `len` out of the division.
  remembered_ = len <= step ? target : remembered_ + d * (step / len);
  gameObject()->SetPosition(remembered_);
  // The -90 fits a picture that faces up at rotation 0: swimming straight right gives 0 - 90 =
  // -90.
  const float want = std::atan2(d.y, d.x) * kDegrees - 90;
  const float now = gameObject()->rotation();
  const float turn = DeltaAngle(now, want);
  gameObject()->SetRotation(now + std::clamp(turn, -objectSpeed, objectSpeed));
}

// While `isFishUp` is true the pending routine is Down's wait, so stopping it keeps the fish from
// sinking and swimming off.
void FishMovement::StopTimer() { StopAllCoroutines(); }

void FishMovement::BringFishUp() { Scheduler::StartRoutine(this, Up()); }
void FishMovement::BringFishDown() { Scheduler::StartRoutine(this, Down()); }

void FishMovement::Jump(float swim, std::function<void()> done) {
  const float t = GameManager::gameSpeed + 0.5f;
  // Without both pictures `done` runs at once, so the loop goes on.
  if (gameObject()->childCount() < 2) {
    done();
    return;
  }
  Tweens::Scale(gameObject()->GetChild(0), swim, t);
  Ref<FishMovement> self = this;
  Tweens::Scale(gameObject()->GetChild(1), 1 - swim, t).OnComplete([self, done] {
    if (self) done();
  });
}

Routine FishMovement::Up() {
  co_await WaitForSeconds{fishTime};
  stopMovement = true;
  Ref<FishMovement> self = this;
  Jump(0, [self] {
    self->isFishUp = true;
    self->BringFishDown();
  });
}

Routine FishMovement::Down() {
  co_await WaitForSeconds{kUpSeconds};
  // Cleared before the pictures swap, so a fish already sinking cannot be caught.
  isFishUp = false;
  Ref<FishMovement> self = this;
  Jump(1, [self] {
    self->stopMovement = false;
    self->BringFishUp();
  });
}
