/*
 * Plays the dart game one frame at a time, with three flags as its state. While hitPressed is
 * false Update lets the crosshair wander; once it is set the first dart flies to the crosshair,
 * and when throwDart is set as well, the next frame scores the landing. The front entries of
 * arrow, arrowCol and arrowList belong to one dart and are removed together. A landing leads to
 * the next dart, a win or a loss, and resetActive then holds the game still until ResetDart
 * refills the lists from their copies.
 */
#include "minigames/darts/dart_game_script.h"

#include <cmath>
#include <utility>

#include "ads_analytics/analytics_reporter.h"
#include "platform/animator.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "play/game_manager.h"
#include "play/sound_manager.h"
#include "shell/loading_scene.h"

using namespace sp;

namespace {
// Lerp covers a share of the remaining gap each frame, so a target may never be met exactly;
// closer than this counts as there.
constexpr float kNear = 0.1f;
// A dart that misses drops down the wall and fades, out of the way of the next one.
constexpr float kMissDrop = 2.5f;
constexpr float kMissDropSeconds = 0.6f;
// How small a dart looks once it is in the board, far from the child's hand.
constexpr float kFarScale = 0.6f;
constexpr float kShrinkSeconds = 0.45f;

void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

// Switching the Animator off can leave the object at whatever size the pulse had reached, so the
// scale is put back too.
void StopPulse(const Ref<GameObject>& o) {
  if (!o) return;
  if (auto* a = o->GetComponent<Animator>()) a->SetEnabled(false);
  o->SetLocalScale(Vec3::one());
}

void SetInteractable(const Ref<GameObject>& o, bool on) {
  if (auto* b = o ? o->GetComponent<Button>() : nullptr) b->interactable = on;
}

template <class T>
void PopFront(std::vector<T>& v) {
  if (!v.empty()) v.erase(v.begin());
}

// Depth is left out: the crosshair and the darts each keep their own z, and a gap in z could hold
// the distance above kNear for good.
float Flat(Vec3 a, Vec3 b) { return (a - b).xy().Length(); }
}  // namespace

DartGameScript::DartGameScript() {
  RegisterOperation("HitBoard", [this] { HitBoard(); });
  RegisterOperation("ResetDart", [this] { ResetDart(); });
  RegisterOperation("CloseButtonPressed", [this] { CloseButtonPressed(); });
}

void DartGameScript::Describe(Fields& f) {
  f.Field("dartBoard", dartBoard);
  f.Field("crosshair", crosshair);
  f.Field("circle", circle);
  f.Field("arrow", arrow);
  f.Field("arrowCol", arrowCol);
  f.Field("arrowList", arrowList);
  f.Field("lives", lives);
  f.Field("arrowR", arrowR);
  f.Field("arrowColR", arrowColR);
  f.Field("arrowListR", arrowListR);
  f.Field("livesR", livesR);
  f.Field("speed", speed);
  f.Field("arrowSpeed", arrowSpeed);
  f.Field("dartHitSound", dartHitSound);
  f.Field("dartMissedSound", dartMissedSound);
  f.Field("endSound", endSound);
  f.Field("endPS", endPS);
  f.Field("winPopUp", winPopUp);
  f.Field("hitButton", hitButton);
  f.Field("resetButton", resetButton);
  f.Field("closeButton", backButton);
}

void DartGameScript::DumpState(Fields& f) {
  f.Field("hitPressed", hitPressed);
  f.Field("throwDart", throwDart);
  f.Field("resetActive", resetActive);
}

void DartGameScript::CheckLoaded(std::vector<SceneProblem>& problems) const {
  CheckPopUp(problems, "winPopUp", winPopUp.get(), 3);
  const Collider2D* board = dartBoard ? dartBoard->GetComponent<CircleCollider2D>() : nullptr;
  if (!board) problems.push_back({"dartBoard", "missing or without a round 2D collider"});
  if (!crosshair) problems.push_back({"crosshair", "missing"});
  if (!circle) problems.push_back({"circle", "missing; the crosshair has nothing to wander around"});
  if (arrow.empty()) problems.push_back({"arrow", "no darts to throw"});
  if (lives.empty()) problems.push_back({"lives", "no lives"});
  // DropFirstDart takes one entry from each list per dart, so lists of different lengths would
  // pair a dart with another one's tip or icon.
  auto sameLength = [&](const char* field, size_t n) {
    if (n != arrow.size())
      problems.push_back({field, "holds " + std::to_string(n) + " entries for " + std::to_string(arrow.size()) + " darts"});
  };
  sameLength("arrowCol", arrowCol.size());
  sameLength("arrowList", arrowList.size());
  // Compares the objects, not just the counts, because ResetDart plays on with the copies: a dart
  // left out of arrowR would be gone after the first reset.
  auto sameAs = [&](const char* field, const std::vector<Ref<GameObject>>& copy, const std::vector<Ref<GameObject>>& of) {
    if (copy.size() != of.size()) {
      problems.push_back({field, "is no full copy: " + std::to_string(copy.size()) + " entries for " +
                                     std::to_string(of.size())});
      return;
    }
    for (size_t i = 0; i < copy.size(); ++i)
      if (copy[i].get() != of[i].get() || !copy[i]) {
        problems.push_back({field, "entry " + std::to_string(i) + " is not the same object, in the same order"});
        return;
      }
  };
  sameAs("arrowR", arrowR, arrow);
  sameAs("arrowColR", arrowColR, arrowCol);
  sameAs("arrowListR", arrowListR, arrowList);
  sameAs("livesR", livesR, lives);
  const std::pair<const char*, const Ref<GameObject>*> buttons[] = {
      {"hitButton", &hitButton}, {"resetButton", &resetButton}, {"closeButton", &backButton}};
  for (auto [name, o] : buttons)
    if (!*o || !(*o)->GetComponent<Button>()) problems.push_back({name, "missing or without a button"});
}

// ---- start and the frame logic

void DartGameScript::Start() {
  resetActive = hitPressed = throwDart = false;
  if (crosshair) circlePreviousPosition = crosshair->position();
  // Taken before any throw shrinks the dart. ResetDart gives this size to every dart, so they are
  // expected to match the first.
  if (!arrow.empty() && arrow.front()) handScale_ = arrow.front()->localScale();
  if (!arrow.empty()) Show(arrow.front(), true);
  // The icons stand for the darts still waiting, so the one in hand has none: three darts leave
  // two icons.
  if (!arrowList.empty()) Show(arrowList.front(), false);
  AnalyticsReporter::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::GameScene,
                                 LoadingScene::ActiveSceneName());
}

void DartGameScript::Update() {
  HandleBackKey();
  if (resetActive || !crosshair) return;
  if (!hitPressed) Aim();
  else if (!throwDart) Fly();
  else Land();
}

void DartGameScript::Aim() {
  const Vec3 centre = circle ? circle->position() : circlePreviousPosition;
  const Vec3 target = centre + Vec3(circlePosition.x, circlePosition.y, 0);
  // On arrival only a new offset is drawn; the crosshair starts towards it in the next frame.
  if (Flat(circlePreviousPosition, target) < kNear) {
    // Uniform inside the unit circle: the radius goes as the square root.
    const float angle = Random::Range(0.0f, 2 * 3.14159265f);
    // A random value of 0.25 gives r = 0.5, as half the radius encloses a quarter of the area;
    // times kWander that is 0.75 from the centre.
    const float r = std::sqrt(Random::value());
    circlePosition = Vec2(std::cos(angle), std::sin(angle)) * (r * kWander);
    return;
  }
  // At speed 1 a frame of 0.02 seconds covers 2 percent of the gap, so the crosshair slows as it
  // nears. The cap at 1 keeps a long frame from overshooting.
  Vec3 p = Lerp(circlePreviousPosition, target, std::min(1.0f, speed * Time::deltaTime()));
  p.z = crosshair->position().z;
  crosshair->SetPosition(p);
  circlePreviousPosition = p;
}

void DartGameScript::Fly() {
  GameObject* dart = arrow.empty() ? nullptr : arrow.front().get();
  if (!dart) return;
  const Vec3 aim = crosshair->position();
  // The crosshair stands still during the flight, since Update calls Aim only while hitPressed is
  // false.
  if (Flat(dart->position(), aim) < kNear) {
    throwDart = true;
    return;
  }
  Vec3 p = Lerp(dart->position(), aim, std::min(1.0f, arrowSpeed * Time::deltaTime()));
  p.z = dart->position().z;
  dart->SetPosition(p);
}

bool DartGameScript::OnBoard(Vec3 tip) const {
  const Collider2D* board = dartBoard ? dartBoard->GetComponent<Collider2D>() : nullptr;
  // A board that is missing or switched off makes each throw a miss.
  return board && board->isActiveAndEnabled() && board->OverlapPoint(tip.xy());
}

void DartGameScript::Land() {
  GameObject* dart = arrow.empty() ? nullptr : arrow.front().get();
  if (!dart) return;
  // Without a tip object the dart's own position is judged instead.
  const GameObject* tip = !arrowCol.empty() && arrowCol.front() ? arrowCol.front().get() : dart;
  if (OnBoard(tip->position())) {
    SoundManager::Effect(dartHitSound);
    // Only the list entries go; the dart itself stays active where it stuck.
    DropFirstDart();
    if (arrow.empty()) FinishAsWon();
    else TakeNextDart(false);
    return;
  }
  SoundManager::Effect(dartMissedSound);
  Tweens::Move(dart, dart->position() - Vec3(0, kMissDrop, 0), kMissDropSeconds).SetEase(Ease::InQuad);
  if (auto* r = dart->GetComponent<SpriteRenderer>()) Tweens::Fade(r, 0, kMissDropSeconds).SetEase(Ease::InQuad);
  DropFirstDart();
  if (!lives.empty()) {
    Show(lives.front(), false);
    lives.erase(lives.begin());
  }
  // Lives are looked at before darts. Missing with the last dart and the last life is a loss;
  // missing with the last dart and a life to spare is still a win.
  if (lives.empty()) FinishAsLost();
  else if (arrow.empty()) FinishAsWon();
  else TakeNextDart(true);
}

void DartGameScript::DropFirstDart() {
  PopFront(arrow);
  PopFront(arrowCol);
  PopFront(arrowList);
}

// The list must not be empty, which Land checks before calling. After a miss the next dart is put
// where the last one was thrown from; after a hit it appears at its own place.
void DartGameScript::TakeNextDart(bool atThrowPoint) {
  GameObject* next = arrow.front().get();
  if (next) {
    if (atThrowPoint) next->SetPosition(previousPosition);
    next->SetActive(true);
  }
  if (!arrowList.empty()) Show(arrowList.front(), false);
  ReadyToThrow();
}

void DartGameScript::ReadyToThrow() {
  // throwDart may still be true here. Update looks at hitPressed first, and HitBoard clears
  // throwDart before the next flight.
  hitPressed = false;
  SetThrowButton(true, true);
}

void DartGameScript::SetThrowButton(bool pulsing, bool interactable) {
  if (!hitButton) return;
  if (auto* a = hitButton->GetComponent<Animator>()) a->SetEnabled(pulsing);
  if (!pulsing) hitButton->SetLocalScale(Vec3::one());
  SetInteractable(hitButton, interactable);
}

void DartGameScript::FinishAsWon() {
  Show(crosshair, false);
  SetThrowButton(false, false);
  Show(hitButton, false);
  resetActive = true;
  Show(backButton, false);
  RaiseCompletionFlags();
  Vibrate();
  TaskComplete();
  ShowPopUp(winPopUp.get());
}

// No pop-up here: the reset button is brought up instead.
void DartGameScript::FinishAsLost() {
  Show(crosshair, false);
  SetThrowButton(false, false);
  Show(resetButton, true);
  SetInteractable(resetButton, true);
  if (resetButton)
    if (auto* a = resetButton->GetComponent<Animator>()) a->SetEnabled(true);
  resetActive = true;
  Vibrate();
  ReportFailed();
}

// ---- buttons

void DartGameScript::HitBoard() {
  // The button is made non-interactable here too, but a press routed by name must not throw a
  // dart that is already flying, nor one after the game is over.
  if (hitPressed || resetActive || arrow.empty() || !arrow.front()) return;
  hitPressed = true;
  throwDart = false;
  SetThrowButton(false, false);
  // Kept for TakeNextDart after a miss and for ResetDart, which puts all the darts back here.
  previousPosition = arrow.front()->position();
  // Scaled from the size in hand, not the current one: 1 becomes 0.6.
  Tweens::Scale(arrow.front().get(), handScale_ * kFarScale, kShrinkSeconds);
}

void DartGameScript::ResetDart() {
  Show(crosshair, true);
  StopPulse(resetButton);
  SetInteractable(resetButton, false);
  arrow = arrowR;
  arrowCol = arrowColR;
  arrowList = arrowListR;
  lives = livesR;
  for (auto& d : arrow)
    if (d) {
      // A missed dart may still be dropping, shrinking or fading. Those tweens have to end first,
      // or they would overwrite the size, place and alpha set here.
      Tweens::Kill(d.get());
      d->SetActive(false);
      d->SetLocalScale(handScale_);
      if (auto* r = d->GetComponent<SpriteRenderer>()) {
        // The fade runs on the renderer, not on the dart object, so it is ended separately.
        Tweens::Kill(r);
        r->color.a = 1;
      }
    }
  for (auto& d : arrow)
    if (d) d->SetPosition(previousPosition);
  for (auto& icon : arrowList) Show(icon, true);
  for (auto& life : lives) Show(life, true);
  if (!arrow.empty()) Show(arrow.front(), true);
  if (!arrowList.empty()) Show(arrowList.front(), false);
  SetThrowButton(true, true);
  resetActive = false;
  hitPressed = false;
  Show(resetButton, false);
}

void DartGameScript::CloseButtonPressed() { BackButtonPressed(); }

void DartGameScript::StopPlay() {
  SetInteractable(hitButton, false);
  SetInteractable(resetButton, false);
  SetThrowButton(false, false);
  StopPulse(resetButton);
  // Halts Update's game steps and also makes HitBoard return, so a press routed by name throws
  // nothing.
  resetActive = true;
}
