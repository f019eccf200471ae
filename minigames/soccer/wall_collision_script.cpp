/*
 * Turns touches on the field's fixed pieces into sounds and GameManager flags; in soccer,
 * SoccerScipt::Update picks the flags up and puts the ball back or shows the goal.
 */
#include "minigames/soccer/wall_collision_script.h"

#include "platform/fields.h"
#include "platform/physics.h"
#include "play/game_manager.h"
#include "play/sound_manager.h"

using namespace sp;

wallCollisionScript::wallCollisionScript() {
  RegisterOperation("ResetBall", [this] {
    GameManager::collidedToWall = true;
    runOnce = false;
  });
}

void wallCollisionScript::Hit(Collider2D*) {
  if (!GameManager::ballReleased) return;
  const std::string& t = tag();
  if (t == "wall") {
    GameManager::collidedToWall = true;
  } else if (t == "court") {
    SoundManager::Effect(ballBounceSound);
    // A ball that bounces at 0 s and again at 1 s goes back once, at 3 s; runOnce is cleared when
    // that call runs.
    if (!runOnce) {
      runOnce = true;
      Invoke("ResetBall", 3);
    }
  } else if (t == "board") {
    SoundManager::Effect(boardSound);
  } else if (t == "rim") {
    SoundManager::Effect(rimSound);
  }
}

void wallCollisionScript::Describe(Fields& f) {
  f.Field("ballBounceSound", ballBounceSound);
  f.Field("boardSound", boardSound);
  f.Field("rimSound", rimSound);
}

void scoreScipt::OnTriggerEnter2D(Collider2D* other) {
  // countOnce is shared with goalCounterScript and holds until the ball is put back.
  if (!other || other->gameObject()->tag != "net" || GameManager::countOnce) return;
  GameManager::scored = true;
  SoundManager::Effect(netSound);
  GameManager::countOnce = true;
}

void scoreScipt::Describe(Fields& f) { f.Field("netSound", netSound); }
