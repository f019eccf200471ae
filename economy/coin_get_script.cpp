#include "economy/coin_get_script.h"

#include <string>

#include "economy/coin_collection_system.h"
#include "play/names.h"
#include "economy/flight_target.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "play/camera_controller.h"
#include "play/game_manager.h"
#include "play/sound_manager.h"

using namespace sp;

void CoinGetScript::OnColliderPressed() {
  CameraController::stop = true;
  // A coin tapped again on its way would pay twice.
  if (flying_) return;
  if (!CoinCollectionSystem::instance) {
    Warn(this, "no CoinCollectionSystem in this scene; the coin stays");
    return;
  }
  if (SoundManager::instance) SoundManager::Effect(SoundManager::instance->buttonClick);
  GameObject* o = gameObject();
  // On its way to the counter the coin passes in front of everything in the room.
  SetSortingLayer(o, GameLayers::kUi, true);
  flying_ = true;
  startPosition_ = o->position();
  startScale_ = o->localScale();
  Vec3 to = coinObject ? flight::WorldPointOf(*coinObject, startPosition_.z) : startPosition_;
  float d = GameManager::gameSpeed;
  Tweens::Scale(o, 0.0f, d);
  Ref<CoinGetScript> self(this);
  Tweens::Move(o, to, d).OnComplete([self] {
    if (self) self->Arrived();
  });
}

void CoinGetScript::OnColliderReleased() { CameraController::stop = false; }

void CoinGetScript::Arrived() {
  GameObject* o = gameObject();
  o->SetPosition(startPosition_);
  o->SetLocalScale(startScale_);
  flying_ = false;
  // Once inactive the coin hears no release, so a finger still resting on it would keep the
  // camera stopped for good.
  CameraController::stop = false;
  if (CoinCollectionSystem::instance) CoinCollectionSystem::instance->JustAddOrSubractCoin(coinAmount, true, true);
  o->SetActive(false);
}

void CoinGetScript::Describe(Fields& f) {
  f.Field("coinObject", coinObject);
  f.Field("coinAmount", coinAmount);
}
