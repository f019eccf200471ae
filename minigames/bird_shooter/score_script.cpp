/*
 * Turns contacts into calls on the running game, which both components reach through
 * GameConsoleScript's static instance. A ball's hit adds to the score and removes bird and ball;
 * the catcher only has the bird removed. Collision and trigger contacts are handled alike.
 */
#include "minigames/bird_shooter/score_script.h"

#include "minigames/bird_shooter/game_console_script.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "play/names.h"
#include "play/sound_manager.h"

using namespace sp;

namespace {
GameObject* BirdOf(Collider2D* other) {
  GameObject* o = other ? other->gameObject() : nullptr;
  return o && o->tag == Tags::kBird ? o : nullptr;
}
}  // namespace

void ScoreScript::Describe(Fields& f) { f.Field("hitSound", hitSound); }

void ScoreScript::OnCollisionEnter2D(Collider2D* other) { Hit(other); }
void ScoreScript::OnTriggerEnter2D(Collider2D* other) { Hit(other); }

void ScoreScript::Hit(Collider2D* other) {
  GameObject* bird = BirdOf(other);
  GameConsoleScript* game = GameConsoleScript::instance.get();
  // Once the game is finished a contact changes nothing: no points, and ball and bird are both
  // left where they are.
  if (!bird || spent_ || !game || game->gameFinish()) return;
  spent_ = true;
  if (SoundManager::instance && SoundManager::instance->effectSource)
    SoundManager::instance->effectSource->PlayOneShot(hitSound);
  game->UpdateScore();
  game->DestroyBird(bird);
  Destroy(gameObject());
}

void DestroyCloudsScript::OnCollisionEnter2D(Collider2D* other) { OnTriggerEnter2D(other); }

void DestroyCloudsScript::OnTriggerEnter2D(Collider2D* other) {
  GameObject* bird = BirdOf(other);
  if (bird && GameConsoleScript::instance) GameConsoleScript::instance->DestroyBird(bird);
}
