/*
 * Runs a shot from the pull to its result. Start clears the shared GameManager state and creates
 * the path's dots; Update reads the pointer, redraws the path while the ball is held, and after
 * release moves the ball along the dots. Each frame it handles the scored and collidedToWall flags
 * before it moves the ball, and then publishes the dot count that goalCounterScript judges by. A
 * miss comes back as a call to GoalMissed, which ends play when no life is left.
 */
#include "minigames/soccer/soccer_scipt.h"

#include <cmath>

#include "platform/animator.h"
#include "platform/fields.h"
#include "platform/instantiate.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "play/game_manager.h"
#include "play/sound_manager.h"

using namespace sp;

namespace {
constexpr int kBallOrder = 10;
constexpr float kGravity3 = 9.81f;
constexpr float kDegrees = 57.29578f;
// A touch that hardly pulls is a tap on the ball, not a kick: a small child's finger should not
// lose a ball that way.
constexpr float kShortestPull = 0.3f;

Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
  Vec3 d = to - from;
  float len = d.Length();
  return len <= maxStep || len == 0 ? to : from + d * (maxStep / len);
}

void SetRendererOn(GameObject* o, bool on) {
  if (auto* r = o ? o->GetComponent<SpriteRenderer>() : nullptr) r->SetEnabled(on);
}
}  // namespace

void SoccerScipt::Describe(Fields& f) {
  f.Field("ball", ball);
  f.Field("TrajectoryPointPrefeb", TrajectoryPointPrefeb);
  f.Field("power", power);
  f.Field("numOfTrajectoryPoints", numOfTrajectoryPoints);
  f.Field("goalkeeper", goalkeeper);
  f.Field("goalKeeperAnimation", goalKeeperAnimation);
  f.Field("indicators", indicators);
  f.Field("maxScore", maxScore);
  f.Field("scoreText", scoreText);
  f.Field("kickSound", kickSound);
  f.Field("goalSound", goalSound);
  f.Field("goalText", goalText);
  DescribeFrame(f);
}

void SoccerScipt::Start() {
  FrameStart();
  stop = false;
  // These fields are static and outlive the scene, so leftovers of an earlier game would otherwise
  // count in this one.
  GameManager::countOnce = false;
  GameManager::scored = false;
  GameManager::collidedToWall = false;
  GameManager::ballReleased = false;
  GameManager::index = 0;
  GameManager::score = 0;
  index = 0;
  scaleDiff = 1;
  isPressed = false;
  stopGame = false;
  if (ball) ballPosition = previousPosition = ball->position();
  trajectoryPoints.clear();
  for (int i = 0; TrajectoryPointPrefeb && i < numOfTrajectoryPoints; ++i) {
    GameObject* dot = Instantiate(TrajectoryPointPrefeb.get());
    dot->name = "Dot " + std::to_string(i);
    dot->SetActive(true);
    // The dots stay active with their renderers off, so their positions can still guide the ball
    // after the path is hidden.
    SetRendererOn(dot, false);
    trajectoryPoints.push_back(dot);
  }
  ShowScore();
}

void SoccerScipt::ShowScore() { SetLabel(scoreText.get(), ScoreText(GameManager::score, maxScore)); }

Animator* SoccerScipt::Keeper() const { return goalkeeper ? goalkeeper->GetComponent<Animator>() : nullptr; }

void SoccerScipt::Update() {
  HandleBackKey();
  if (stopGame) return;
  const Pointer p = ReadPointer(&location);
  if (p == Pointer::Down) OnTouchBegin();
  else if (p == Pointer::Up) OnTouchEnded();
  // Comes after the release is handled, so the frame that lets go does not show the dots again.
  if (isPressed && ball) SetTrajectoryPoints(ball->position(), GetForceFrom(ball->position(), location));

  if (GameManager::scored) {
    GameManager::scored = false;
    SoundManager::Effect(goalSound);
    ScaleBanner(1, true);
    ShowScore();
    // The score rises by one a goal, so equality starts the ending once, on the winning goal.
    if (GameManager::score == maxScore) {
      RaiseCompletionFlags();
      // Halts the flight and makes the pending ResetBall do nothing, so the ball stays where it
      // scored and ChangeText decides when the banner goes.
      GameManager::ballReleased = false;
      ShowBackButton(false);
      if (Animator* k = Keeper()) k->SetEnabled(false);
      ChangeText();
    }
  }
  if (GameManager::collidedToWall) {
    GameManager::collidedToWall = false;
    PutBallBack();
    if (indicators) indicators->SetActive(true);
    ScaleBanner(0, false);
    // Unlocks the next kick; OnTouchBegin refuses touches from the press until here.
    stop = false;
  }
  if (GameManager::ballReleased && ball && index < static_cast<int>(trajectoryPoints.size())) {
    GameObject* dot = trajectoryPoints[static_cast<size_t>(index)].get();
    const Vec3 target = dot ? dot->position() : ballPosition;
    // The step starts from the previous dot and is capped by power: at power 5 and 60 frames a
    // second it is about 0.08 units. ballPosition then takes the dot itself, so the next step
    // starts there even if the ball fell short.
    ball->SetPosition(MoveTowards(ballPosition, target, power * Time::deltaTime()));
    // Ten dots shrink the ball from 1 to 0.5.
    scaleDiff -= 0.05f;
    ball->SetLocalScale({scaleDiff, scaleDiff, 1});
    ballPosition = target;
    ++index;
    // Published after the move, so 10 means the tenth dot has been used. With fewer than ten dots
    // the count never reaches kJudgedDot and the shot is not judged.
    GameManager::index = index;
  }
}

// Returns the ball to where it was last pressed and clears the flags of the shot, countOnce among
// them, so that the next one can score.
void SoccerScipt::PutBallBack() {
  if (ball) {
    ball->SetPosition(previousPosition);
    ball->SetLocalScale(Vec3::one());
    ball->SetRotation(0);
    if (auto* r = ball->GetComponent<SpriteRenderer>()) r->sortingOrder = kBallOrder;
    ballPosition = ball->position();
  }
  GameManager::ballReleased = false;
  GameManager::countOnce = false;
  if (Animator* k = Keeper()) k->Play(kIdle);
  index = 0;
  scaleDiff = 1;
}

void SoccerScipt::ScaleBanner(float to, bool animateAfter) {
  if (!goalText) return;
  Ref<GameObject> banner = goalText;
  if (!animateAfter)
    if (auto* a = banner->GetComponent<Animator>()) a->SetEnabled(false);
  // Ends a running grow or shrink, so that two tweens do not pull the banner to different sizes.
  Tweens::Kill(banner.get());
  Tweens::Scale(banner.get(), to, GameManager::gameSpeed).OnComplete([banner, animateAfter] {
    // The banner may be destroyed before the tween ends, hence the Ref and this test.
    if (!banner) return;
    if (auto* a = banner->GetComponent<Animator>()) a->SetEnabled(animateAfter);
  });
}

void SoccerScipt::OnTouchBegin() {
  if (stop || !ball) return;
  if (!Hits(ball.get(), location)) return;
  if (SoundManager::instance) SoundManager::Effect(SoundManager::instance->buttonClick);
  isPressed = true;
  selectedItem = ball;
  if (indicators) indicators->SetActive(false);
  previousPosition = ball->position();
  stop = true;
}

void SoccerScipt::OnTouchEnded() {
  // Empty when the press missed the ball, so letting go elsewhere does not kick.
  if (!selectedItem) return;
  isPressed = false;
  for (auto& dot : trajectoryPoints) SetRendererOn(dot.get(), false);
  selectedItem = nullptr;
  if (Distance(location.xy(), previousPosition.xy()) < kShortestPull) {
    // No shot follows a tap, so nothing later would lift the lock; it has to be lifted here.
    stop = false;
    if (indicators) indicators->SetActive(true);
    return;
  }
  SoundManager::Effect(kickSound);
  GameManager::ballReleased = true;
  if (Animator* k = Keeper(); k && !goalKeeperAnimation.empty())
    k->Play(goalKeeperAnimation[static_cast<size_t>(Random::Range(0, static_cast<int>(goalKeeperAnimation.size())))]);
}

// Points from the ball to the finger, so SetTrajectoryPoints subtracts it to send the ball the
// opposite way. A pull of one unit straight down at power 5 gives (0, -5).
Vec2 SoccerScipt::GetForceFrom(Vec3 fromPos, Vec3 toPos) const {
  return {(toPos.x - fromPos.x) * power, (toPos.y - fromPos.y) * power};
}

void SoccerScipt::SetTrajectoryPoints(Vec3 pStartPosition, Vec2 pVelocity) {
  const float v = pVelocity.Length();
  const float angle = std::atan2(pVelocity.y, pVelocity.x);
  const float g2 = Physics2D::gravity().Length();
  for (size_t i = 0; i < trajectoryPoints.size(); ++i) {
    GameObject* dot = trajectoryPoints[i].get();
    if (!dot) continue;
    // Dots are 0.1 s of flight apart. For a force of (0, -5) and gravity of 9.81, the first dot
    // lies 0.5 - 0.049 = 0.451 above the ball and the tenth 5 - 4.905 = 0.095 above it.
    const float t = 0.1f * static_cast<float>(i + 1);
    const float x = pStartPosition.x - v * t * std::cos(angle);
    const float y = pStartPosition.y - (v * t * std::sin(angle) + 0.5f * g2 * t * t);
    dot->SetPosition({x, y, 2});
    SetRendererOn(dot, true);
    dot->SetRotation(std::atan2(pVelocity.y - t * kGravity3, pVelocity.x) * kDegrees);
  }
}

void SoccerScipt::GoalMissed() {
  // A shot judged after the child pressed back is not a miss: the game is already over.
  if (stopGame) return;
  // With lives left, the ball goes back through the ResetBall that goalCounterScript queues after
  // this call.
  if (LoseLife() > 0) return;
  stop = true;
  stopGame = true;
  ShowBackButton(false);
  // Also clears ballReleased, so that queued ResetBall finds no ball in flight.
  PutBallBack();
  if (Animator* k = Keeper()) k->SetEnabled(false);
  OpenRevivalOffer();
}

// Ends a won game in steps: two seconds of banner, its shrinking, the cheer, then TaskComplete.
// Each callback tests self again, since the component may be gone by then; without a banner the
// cheer starts directly.
void SoccerScipt::ChangeText() {
  Ref<SoccerScipt> self = this;
  auto cheer = [self] {
    if (!self) return;
    if (self->goalText)
      if (auto* a = self->goalText->GetComponent<Animator>()) a->SetEnabled(false);
    self->ShowCheer([self] {
      if (!self) return;
      self->TaskComplete();
      self->Vibrate();
      self->ChangeCheerText();
    });
  };
  Scheduler::After(2, [self, cheer] {
    if (self && self->goalText) Tweens::Scale(self->goalText.get(), 0, GameManager::gameSpeed).OnComplete(cheer);
    else cheer();
  });
}

void SoccerScipt::StopPlay() {
  ShowBackButton(false);
  stop = true;
  stopGame = true;
}

// Undoes what GoalMissed switched off. The ball is already in place and the score is kept.
void SoccerScipt::Revived() {
  if (Animator* k = Keeper()) {
    k->SetEnabled(true);
    k->Play(kIdle);
  }
  if (skipButton) skipButton->SetActive(false);
  ShowBackButton(true);
  if (indicators) indicators->SetActive(true);
  stop = false;
  stopGame = false;
}
