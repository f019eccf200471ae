/*
 * Runs a round as a chain of routines: GenerateItems waits, picks a hole and an item, and Raise
 * scales the item up and then starts its GoDown routine. Update only passes a tap on to the item
 * under it; points arrive through AddScore and SubtractScore. gamePlay_ gates both the taps and
 * the chain, and alreadyInScene_ holds the ids of busy holes. Winning, losing and leaving each
 * clear gamePlay_, stop the routines and switch the colliders off; the three steps belong
 * together.
 */
#include "minigames/whack_a_mole/wack_mole.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "ads_analytics/analytics_reporter.h"
#include "minigames/whack_a_mole/hammer_hit.h"
#include "minigames/whack_a_mole/hammer_hitting_detected.h"
#include "minigames/whack_a_mole/hole_data.h"
#include "platform/animator.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "play/game_manager.h"
#include "play/sound_manager.h"
#include "shell/loading_scene.h"

using namespace sp;

namespace {
constexpr float kPause = 1;     // between one item gone and the next rising
constexpr float kRise = 0.2f;
// The winning strike is seen landing before the cheer.
constexpr float kCompleteDelay = 1;

// Stream output drops trailing zeros, so 20.0f becomes "20", where std::to_string would give
// "20.000000".
std::string Plain(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}
}  // namespace

WackMole::WackMole() {
  // Operations are found by these exact strings, and AddScore relies on this one when it calls
  // Invoke.
  RegisterOperation("OnGameComplete", [this] { OnGameComplete(); });
  RegisterOperation("GameoverPopUpButtonPressed(true)", [this] { GameoverPopUpButtonPressed(true); });
  RegisterOperation("GameoverPopUpButtonPressed(false)", [this] { GameoverPopUpButtonPressed(false); });
  timerPrefix = "0";
}

void WackMole::Describe(Fields& f) {
  f.Field("holes", holes);
  f.Field("hammer", hammer);
  f.Field("scoreObject", scoreObject);
  f.Field("timer", timer);
  f.Field("maxMinute", maxMinute);
  f.Field("timerSpeed", timerSpeed);
  f.Field("maxScore", maxScore);
  f.Field("hammerWhackSound", hammerWhackSound);
  f.Field("grenadeSound", grenadeSound);
  f.Field("moleSound", moleSound);
  f.Field("bombSound", bombSound);
  f.Field("mineSound", mineSound);
  f.Field("endSound", endSound);
  f.Field("grenadePS", grenadePS);
  f.Field("bombPS", bombPS);
  f.Field("minePS", minePS);
  f.Field("endPS", endPS);
  f.Field("cheerText", cheerText);
  f.Field("cheerTextToShow", cheerTextToShow);
  f.Field("text", text);
  f.Field("backButton", backButton);
  f.Field("winPopUp", winPopUp);
  // The field's name differs from the member's and must match LosePopUpField.
  f.Field("lostGame", losePopUp);
}

void WackMole::DumpState(Fields& f) {
  f.Field("score", score_);
  f.Field("gamePlay", gamePlay_);
  f.Field("gameFailed", gameFailed_);
  f.Field("objectName", objectName);
}

void WackMole::CheckLoaded(std::vector<SceneProblem>& problems) const {
  CheckPopUp(problems, "winPopUp", winPopUp.get(), 3);
  CheckPopUp(problems, "lostGame", losePopUp.get(), 2);
  if (holes.empty()) problems.push_back({"holes", "no holes listed"});
  std::vector<int> ids;
  for (size_t i = 0; i < holes.size(); ++i) {
    const HoleData* h = holes[i] ? holes[i]->GetComponent<HoleData>() : nullptr;
    if (!h || !holes[i]->GetComponent<Collider2D>()) {
      problems.push_back({"holes", "hole " + std::to_string(i) + " is none or lacks a HoleData or a 2D collider"});
      continue;
    }
    // Busy holes are remembered by id alone, so two holes that shared the id 3 would block each
    // other.
    if (std::find(ids.begin(), ids.end(), h->id) != ids.end())
      problems.push_back({"holes", "hole " + std::to_string(i) + " '" + holes[i]->Path() + "' repeats the id " +
                                       std::to_string(h->id)});
    ids.push_back(h->id);
  }
  const GameObject* part = hammer && hammer->childCount() > 0 ? hammer->GetChild(0) : nullptr;
  if (!hammer || !hammer->GetComponent<Animator>() || !hammer->GetComponent<Animator>()->FindClip("HammerHit"))
    problems.push_back({"hammer", "missing or without an animator holding \"HammerHit\""});
  else if (!part || part->name != HammerHit::kStrikingPartName || !part->GetComponent<HammerHit>())
    problems.push_back({"hammer", "its first child must be the striking part \"hammerCollider\" with a HammerHit"});
  // AddScore wins only when the score, which climbs by one, equals maxScore exactly; a target of
  // 12.5 or 0 would never be met.
  if (maxScore < 1 || maxScore != std::floor(maxScore))
    problems.push_back({"maxScore", Plain(maxScore) + " is no whole number of points to reach"});
  if (maxMinute < 1) problems.push_back({"maxMinute", "the clock needs at least one minute"});
  if (!scoreObject) problems.push_back({"scoreObject", "missing"});
  if (!timer) problems.push_back({"timer", "missing"});
}

void WackMole::Awake() { instance = this; }

void WackMole::OnDestroy() {
  // If another WackMole has already taken over the pointer in its Awake, it must keep it.
  if (instance.get() == this) instance = nullptr;
}

void WackMole::Start() {
  FrameStart();
  SetHoleColliders(false, false);
  score_ = 0;
  gamePlay_ = false;
  gameFailed_ = false;
  alreadyInScene_.clear();
  objectName.clear();
  CallTimer();
  ShowScore();
  FadeOutText();
}

void WackMole::InstructionsDone() {
  // Only the holes' own colliders come on here. An item gets its collider in Raise, once it has
  // fully risen.
  SetHoleColliders(true, false);
  gamePlay_ = true;
  InitiateTimer(/*waitFirst=*/true);
  GenerateItems();
}

void WackMole::Update() {
  HandleBackKey();
  Vec3 at;
  if (ReadPointer(&at) != Pointer::Down || !gamePlay_) return;
  for (auto& h : holes) {
    if (!h) continue;
    for (GameObject* item : h->children())
      if (Hits(item, at))
        if (auto* d = item->GetComponent<HammerHittingDetected>()) {
          d->OnTapped();
          // The first item hit takes the tap, so one tap never strikes two.
          return;
        }
  }
}

// ---- items

void WackMole::GenerateItems() { Scheduler::StartRoutine(this, GenerateItem()); }

Routine WackMole::GenerateItem() {
  co_await WaitForSeconds{kPause};
  // Tested after the wait, because play may have ended during that second.
  if (!gamePlay_ || holes.empty()) co_return;
  HoleData* hole = holes[static_cast<size_t>(Random::Range(0, static_cast<int>(holes.size())))]->GetComponent<HoleData>();
  if (!hole || hole->itemsToGenerate.empty()) {
    // The retry is a new routine with its own pause, so a failed pick puts off the next rise by
    // another second.
    GenerateItems();
    co_return;
  }
  GameObject* item =
      hole->itemsToGenerate[static_cast<size_t>(Random::Range(0, static_cast<int>(hole->itemsToGenerate.size())))].get();
  // A hole still busy raises nothing this pass; the next pass tries again, so the chain never stops.
  if (!item || std::find(alreadyInScene_.begin(), alreadyInScene_.end(), hole->id) != alreadyInScene_.end()) {
    GenerateItems();
    co_return;
  }
  Raise(hole, item);
}

void WackMole::Raise(HoleData* hole, GameObject* item) {
  if (item->tag == WhackTags::kMole) {
    // The mole may have been struck the last time it was up, so its fresh face is put back and its
    // stars are hidden before it shows.
    if (auto* r = item->GetComponent<SpriteRenderer>()) r->sprite = hole->originalMole;
    if (item->childCount() > 0) item->GetChild(0)->SetActive(false);
  }
  // Marked before the rise starts, so that a pick made meanwhile already finds the hole busy.
  alreadyInScene_.push_back(hole->id);
  item->SetActive(true);
  item->SetLocalScale({1, 0, 1});
  // The callback runs after kRise, when any of the three may be gone, so it holds Refs and tests
  // each of them.
  Ref<WackMole> self = this;
  Ref<GameObject> it = item;
  Ref<HoleData> h = hole;
  Tweens::Scale(item, Vec3::one(), kRise).OnComplete([self, it, h] {
    if (!self || !it || !h) return;
    // Play may have ended while it rose; then it stays as it is, untouchable.
    if (!self->gamePlay_) return;
    if (auto* c = it->GetComponent<Collider2D>()) c->SetEnabled(true);
    // The routine is started on the controller, so the StopAllCoroutines calls at the end of play
    // reach it as well.
    if (auto* d = it->GetComponent<HammerHittingDetected>()) Scheduler::StartRoutine(self.get(), d->GoDown(h.get()));
  });
}

HoleData* WackMole::HoleOf(const GameObject* item) {
  return item && item->parent() ? item->parent()->GetComponent<HoleData>() : nullptr;
}

// The calls in this file pass withItems only when switching off; items are switched on one by one
// in Raise.
void WackMole::SetHoleColliders(bool on, bool withItems) {
  for (auto& h : holes) {
    if (!h) continue;
    if (auto* c = h->GetComponent<Collider2D>()) c->SetEnabled(on);
    if (withItems)
      for (GameObject* item : h->children())
        if (auto* c = item->GetComponent<Collider2D>()) c->SetEnabled(on);
  }
}

// ---- score

std::string WackMole::ScoreLabel(int score, float maxScore) {
  return (score < 10 ? "0" : "") + std::to_string(score) + "/" + Plain(maxScore);
}

void WackMole::ShowScore() { SetLabel(scoreObject.get(), ScoreLabel(score_, maxScore)); }

void WackMole::AddScore() {
  ++score_;
  ShowScore();
  if (static_cast<float>(score_) != maxScore) return;
  gamePlay_ = false;
  StopAllCoroutines();
  SetHoleColliders(false, true);
  // A round already lost is still shut down, but it does not count as a win.
  if (gameFailed_) return;
  TaskComplete();
  ShowBackButton(false);
  Invoke("OnGameComplete", kCompleteDelay);
}

void WackMole::SubtractScore() {
  if (score_ > 0) --score_;
  ShowScore();
}

// ---- the end of a game

void WackMole::StopGame() {
  StopAllCoroutines();
  // A strike that still reaches AddScore after this cannot turn the loss into a win.
  gameFailed_ = true;
  ShowBackButton(false);
  gamePlay_ = false;
  SetHoleColliders(false, true);
  Vibrate();
  if (losePopUp) ShowPopUp(losePopUp.get());
  ReportFailed();
}

void WackMole::OnGameComplete() {
  ShowBackButton(false);
  RaiseCompletionFlags();
  Vibrate();
  RunCheerSequence();
}

void WackMole::GameoverPopUpButtonPressed(bool pressed) {
  std::vector<Button*> buttons = PopUpButtons(losePopUp.get());
  if (losePopUp) losePopUp->SetActive(false);
  // Either answer disables the buttons, so a second press cannot start another way out.
  for (Button* b : buttons) b->interactable = false;
  if (pressed) {
    // Set before the scene is reopened, so the flag is in place by the time it loads.
    GameManager::sceneRepeated = true;
    ReopenScene();
  } else {
    GoBack();
  }
}

void WackMole::StopPlay() {
  if (hammer) hammer->SetActive(false);
  gamePlay_ = false;
  // The clock must not run out, nor another item rise, on the way out.
  StopAllCoroutines();
  SetHoleColliders(false, true);
}
