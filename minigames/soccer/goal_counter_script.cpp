/*
 * Judges a soccer shot from what the ball overlaps at one moment of its flight. The trigger
 * callbacks keep the list of overlaps, and Update waits for the dot count that SoccerScipt
 * publishes in GameManager::index. Judge then raises GameManager::scored or calls
 * SoccerScipt::GoalMissed. A second later ResetBall raises collidedToWall, on which SoccerScipt
 * puts the ball back.
 */
#include "minigames/soccer/goal_counter_script.h"

#include <algorithm>

#include "minigames/soccer/soccer_scipt.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "play/game_manager.h"
#include "play/sound_manager.h"

using namespace sp;

namespace {
void SetKeeperAnimator(GameObject* part, bool on) {
  GameObject* keeper = part ? part->parent() : nullptr;
  if (auto* a = keeper ? keeper->GetComponent<Animator>() : nullptr) a->SetEnabled(on);
}
}  // namespace

goalCounterScript::goalCounterScript() { RegisterOperation("ResetBall", [this] { ResetBall(); }); }

void goalCounterScript::OnTriggerEnter2D(Collider2D* other) {
  if (other) collisions.push_back(other->gameObject());
}

// Erases the oldest entry for the object: with net, post, net in the list, leaving one net
// collider leaves post, net.
void goalCounterScript::OnTriggerExit2D(Collider2D* other) {
  if (!other) return;
  GameObject* o = other->gameObject();
  auto it = std::find_if(collisions.begin(), collisions.end(), [o](const Ref<GameObject>& r) { return r.get() == o; });
  if (it != collisions.end()) collisions.erase(it);
}

void goalCounterScript::Update() {
  if (GameManager::index != SoccerScipt::kJudgedDot) return;
  // Zeroed before judging, because the count can rest at ten after the last dot and the same shot
  // would be judged again next frame.
  GameManager::index = 0;
  Judge();
}

void goalCounterScript::Judge() {
  std::erase_if(collisions, [](const Ref<GameObject>& r) { return !r; });
  // The latest arrival still overlapped decides: a ball that entered the net and then the post
  // counts as a post.
  GameObject* last = collisions.empty() ? nullptr : collisions.back().get();
  if (last && last->tag == "net") {
    if (GameManager::countOnce) return;
    GameManager::scored = true;
    ++GameManager::score;
    // Draws the ball in front of the goal; PutBallBack restores its usual order.
    if (auto* r = gameObject()->GetComponent<SpriteRenderer>(); r && goal) r->sortingOrder = goal->sortingOrder + 1;
    SoundManager::Effect(netSound);
    collisions.clear();
    GameManager::countOnce = true;
    Invoke("ResetBall", 1);
    return;
  }
  if (last && last->tag == "post") {
    SoundManager::Effect(postSound);
    collisions.clear();
  } else if (last && last->tag == "goalKeeper") {
    // The keeper stays frozen in the dive that stopped the ball until the ball goes back.
    tmp = last;
    SetKeeperAnimator(last, false);
  } else {
    collisions.clear();
  }
  Camera* cam = Camera::main();
  if (auto* game = cam ? cam->gameObject()->GetComponent<SoccerScipt>() : nullptr) game->GoalMissed();
  Invoke("ResetBall", 1);
}

void goalCounterScript::ResetBall() {
  // The ball may already be back, as after the last life, and then this delayed call must not send
  // it back again.
  if (!GameManager::ballReleased) return;
  GameManager::collidedToWall = true;
  if (tmp) SetKeeperAnimator(tmp.get(), true);
  tmp = nullptr;
}

void goalCounterScript::Describe(Fields& f) {
  f.Field("goal", goal);
  f.Field("netSound", netSound);
  f.Field("postSound", postSound);
}
