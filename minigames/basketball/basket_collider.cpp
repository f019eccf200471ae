#include "minigames/basketball/basket_collider.h"

#include "minigames/basketball/basket_ball_main.h"
#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "play/sound_manager.h"

using namespace sp;

void BasketCollider::OnTriggerEnter2D(Collider2D* other) {
  if (!other || other->gameObject()->name != "basketball") return;
  Camera* cam = Camera::main();
  BasketBallMain* game = cam ? cam->gameObject()->GetComponent<BasketBallMain>() : nullptr;
  if (!game) return;
  const std::string& role = gameObject()->name;
  if (role == "Collider") {
    // A ball still rising towards its arc passes the rim from below; only a falling one is in.
    if (!game->ballFalling()) return;
    SoundManager::Effect(netSound);
    ++BasketBallMain::collided;
    game->CollidedWithCollider();
  } else if (role == "netCollider") {
    // The flight passes the net on its way up as well; only a ball that dropped through the rim
    // (and so falls under gravity) has scored.
    if (!other->attachedRigidbody()) return;
    SoundManager::Effect(netSound);
    game->AddScore();
  } else if (role == "End Collider") {
    game->ResetAfterCollision();
  }
}

void BasketCollider::Describe(Fields& f) { f.Field("netSound", netSound); }
