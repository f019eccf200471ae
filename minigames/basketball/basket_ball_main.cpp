/*
 * Turns an upward swipe into a throw and decides whether it scores or costs a life. Update reads
 * the swipe and Throw starts a two-second flight by tween; if that flight runs to its end, the
 * ball is reset and a life is lost. BasketCollider interrupts it through CollidedWithCollider,
 * which swaps the tween for a rigid body, then reports the basket through AddScore and the end of
 * the drop through ResetAfterCollision. throwBall is the gate between throws: false from the throw
 * until ResetBall opens it again.
 */
#include "minigames/basketball/basket_ball_main.h"

#include <algorithm>
#include <cmath>

#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/time.h"
#include "play/sound_manager.h"

using namespace sp;

namespace {
// The ball drawn behind the front of the net once it drops through the rim, in front otherwise.
constexpr int kBehindNet = 8;
constexpr int kInFront = 10;
// However long the swipe, the ball stays big enough to see and to hit the rim.
constexpr float kSmallestBall = 0.15f;

// A hop as the tween library draws it: the height rises and falls on out-quadratic halves.
float Arc(float t) { return Evaluate(Ease::OutQuad, 1 - std::fabs(2 * t - 1)); }

void SetOrder(GameObject* o, int order) {
  if (auto* r = o->GetComponent<SpriteRenderer>()) r->sortingOrder = order;
}
}  // namespace

void BasketBallMain::Describe(Fields& f) {
  f.Field("ind", ind);
  f.Field("endCollider", endCollider);
  f.Field("basketBall", basketBall);
  f.Field("net", net);
  f.Field("endPosition", endPosition);
  f.Field("healthBar", healthBar);
  f.Field("scoreObject", scoreObject);
  f.Field("maxScore", maxScore);
  f.Field("basketBallHitSound", basketBallHitSound);
  f.Field("cheerSound", cheerSound);
  DescribeFrame(f);
}

void BasketBallMain::Start() {
  FrameStart();
  // collided is static and outlives the scene, so a count left by an earlier game has to be
  // cleared here.
  collided = 0;
  score_ = 0;
  throwBall = true;
  startDrag = false;
  if (basketBall) {
    basketBallOriginalPos = basketBall->position();
    lastBallY_ = basketBallOriginalPos.y;
  }
  SetLabel(scoreObject.get(), ScoreText(score_, maxScore));
  if (endCollider) endCollider->SetActive(false);
  SetNetColliders(false);
}

void BasketBallMain::Update() {
  HandleBackKey();
  Vec3 world;
  const Pointer p = ReadPointer(&world);
  loc = world.xy();
  if (p == Pointer::Down && throwBall) {
    startDrag = true;
    mouseOriginalPosition = loc;
  } else if (p == Pointer::Up && startDrag && throwBall) {
    startDrag = false;
    // Both ends are tested strictly against kThrowLine (-3): a swipe from -4 to 1 throws, while
    // one from -2 to 1 does nothing.
    if (mouseOriginalPosition.y < kThrowLine && loc.y > kThrowLine) Throw(loc);
  }
}

void BasketBallMain::LateUpdate() {
  if (!basketBall) return;
  const float y = basketBall->position().y;
  // Compares with the height at the previous LateUpdate; a ball that has not moved counts as not
  // falling.
  falling_ = y < lastBallY_;
  lastBallY_ = y;
}

void BasketBallMain::Throw(Vec2 to) {
  GameObject* ball = basketBall.get();
  if (!ball) return;
  // The landing height is capped at endPosition, but the arc below uses the full swipe, so a
  // longer swipe still flies higher.
  const float targetY = endPosition ? std::min(to.y, endPosition->position().y) : to.y;
  throwBall = false;
  if (ind) ind->SetActive(false);
  SoundManager::Effect(basketBallHitSound);
  const float startY = mouseOriginalPosition.y;
  // From scale 1, a swipe from -4 to 1 gives 1 - 0.128 * 5 = 0.36; one from -4 to 3 would give
  // 0.104 and is held at 0.15.
  const float shrunk = std::max(kSmallestBall, ball->localScale().x + 0.128f * (startY - to.y));
  Tweens::Scale(ball, Vec3(shrunk, shrunk, shrunk), kFlightSeconds);
  const Vec3 from = ball->localPosition();
  const Vec3 dest{to.x, targetY, 0};
  const float height = to.y - startY;
  Ref<GameObject> b = ball;
  Ref<BasketBallMain> self = this;
  jump_ = Tweens::Float(ball, ball->lifeToken(), 0, 1, kFlightSeconds,
                        [b, from, dest, height](float t) {
                          if (!b) return;
                          Vec3 p = Lerp(from, dest, t);
                          // Arc is 0 at both ends, so the ball starts and lands exactly on the
                          // straight line; it adds three quarters of the height at t = 0.25 and
                          // all of it at 0.5. The tween itself runs linearly because the easing is
                          // already in Arc.
                          p.y += height * Arc(t);
                          b->SetLocalPosition(p);
                        })
              .SetEase(Ease::Linear)
              .OnComplete([self] {
                if (!self) return;
                self->ResetBall();
                // Must follow ResetBall, which sets throwBall; on the last life this clears it
                // again.
                self->CheckHealth();
              });
}

void BasketBallMain::CollidedWithCollider() {
  GameObject* ball = basketBall.get();
  if (!ball) return;
  Tweens::Scale(ball, 0.28f, 1);
  // The ball has to enter rim triggers twice while falling, within one flight, before it drops
  // into the net. ResetBall sets the count back to 0.
  if (collided != 2) return;
  if (endCollider) endCollider->SetActive(true);
  SetOrder(ball, kBehindNet);
  // Stops the flight before it completes, so a ball that is in does not also cost a life.
  Tweens::Kill(ball);
  auto* body = ball->GetComponent<Rigidbody2D>();
  if (!body) body = ball->AddComponent<Rigidbody2D>();
  // It keeps the speed it had, so the drop into the net follows on from the flight.
  const float dt = Time::deltaTime() > 0 ? Time::deltaTime() : 1.0f / 60;
  // Sideways speed is dropped and the ball never starts upwards: a fall of 0.1 in a 1/60 s frame
  // gives -6.
  body->SetVelocity({0, std::min(0.0f, (ball->position().y - lastBallY_) / dt)});
  SetNetColliders(true);
}

void BasketBallMain::AddScore() {
  ++score_;
  SoundManager::Effect(cheerSound);
  SetLabel(scoreObject.get(), ScoreText(score_, maxScore));
  if (score_ != maxScore) return;
  ShowBackButton(false);
  throwBall = false;
  startDrag = false;
  // With its collider off the ball no longer reaches the end trigger, whose ResetBall would allow
  // throws again after the win.
  if (basketBall)
    if (auto* c = basketBall->GetComponent<Collider2D>()) c->SetEnabled(false);
  RaiseCompletionFlags();
  Vibrate();
  TaskComplete();
  RunCheerSequence();
}

// The rigid body has to go: BasketCollider takes its presence as proof that the ball dropped
// through the rim, and gravity would pull against the next flight.
void BasketBallMain::ResetAfterCollision() {
  if (basketBall)
    if (auto* body = basketBall->GetComponent<Rigidbody2D>()) Destroy(body);
  ResetBall();
}

void BasketBallMain::ResetBall() {
  GameObject* ball = basketBall.get();
  if (!ball) return;
  Tweens::Kill(ball);
  if (endCollider) endCollider->SetActive(false);
  collided = 0;
  ball->SetPosition(basketBallOriginalPos);
  ball->SetLocalScale(Vec3::one());
  SetOrder(ball, kInFront);
  // Without this the jump back to the start would look like a fall in the next LateUpdate.
  lastBallY_ = basketBallOriginalPos.y;
  throwBall = true;
  SetNetColliders(false);
}

void BasketBallMain::CheckHealth() {
  // While lives remain, the reset ball can be thrown at once. Otherwise what is hidden below stays
  // hidden until Revived shows it again.
  if (LoseLife() > 0) return;
  throwBall = false;
  ShowBall(false);
  if (healthBar) healthBar->SetActive(false);
  ShowBackButton(false);
  OpenRevivalOffer();
}

void BasketBallMain::ShowBall(bool on) {
  if (basketBall) basketBall->SetActive(on);
}

void BasketBallMain::SetNetColliders(bool on) {
  if (!net) return;
  for (GameObject* k : net->children())
    for (Collider2D* c : k->GetComponents<Collider2D>()) c->SetEnabled(on);
}

void BasketBallMain::StopPlay() {
  // A flight still under way must not end in a lost life (or the revival offer) on the way out.
  if (basketBall) Tweens::Kill(basketBall.get());
  throwBall = false;
  if (ind) ind->SetActive(false);
  ShowBall(false);
  if (healthBar) healthBar->SetActive(false);
  ShowBackButton(false);
}

void BasketBallMain::Revived() {
  ShowBall(true);
  if (healthBar) healthBar->SetActive(true);
  ShowBackButton(true);
  // Comes last to undo the throwBall = false of CheckHealth or StopPlay and put the ball back at
  // its start.
  ResetBall();
}
