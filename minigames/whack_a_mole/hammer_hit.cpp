/*
 * Settles what a hammer blow counts for. HammerHittingDetected::OnTapped writes the tapped item's
 * name into WackMole::objectName, OnTriggerEnter2D accepts the item with that name and changes the
 * score, and AfterHit clears the name to end the strike.
 */
#include "minigames/whack_a_mole/hammer_hit.h"

#include "minigames/whack_a_mole/hammer_hitting_detected.h"
#include "minigames/whack_a_mole/hole_data.h"
#include "minigames/whack_a_mole/wack_mole.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "play/sound_manager.h"

using namespace sp;

HammerHit::HammerHit() { RegisterOperation("AfterHit", [this] { AfterHit(); }); }

void HammerHit::Describe(Fields& f) { f.Field("restPosition", restPosition); }

void HammerHit::CheckLoaded(std::vector<SceneProblem>& problems) const {
  if (!restPosition) problems.push_back({"restPosition", "missing; the hammer would have nowhere to wait"});
  if (!gameObject()->GetComponent<Collider2D>())
    problems.push_back({"restPosition", "the striking part has no 2D collider to strike with"});
}

void HammerHit::OnTriggerEnter2D(Collider2D* other) {
  WackMole* game = WackMole::instance.get();
  if (!game || !other || gameObject()->name != kStrikingPartName) return;
  GameObject* item = other->gameObject();
  // Only the item the child tapped last counts; the hammer may sweep past others on its way.
  if (game->objectName.empty() || item->name != game->objectName) return;
  // Can be null; a mole then keeps its sprite but still scores.
  HoleData* hole = WackMole::HoleOf(item);
  if (item->tag == WhackTags::kMole) {
    // Keeps the same mole from being counted twice in one swing.
    other->SetEnabled(false);
    if (auto* r = item->GetComponent<SpriteRenderer>(); r && hole) r->sprite = hole->damagedMole;
    if (item->childCount() > 0) item->GetChild(0)->SetActive(true);
    SoundManager::Effect(game->moleSound);
    game->AddScore();
    return;
  }
  const AudioClip* sound = nullptr;
  ParticleSystem* burst = nullptr;
  if (item->tag == WhackTags::kGrenade) {
    sound = game->grenadeSound;
    burst = game->grenadePS.get();
  } else if (item->tag == WhackTags::kBomb) {
    sound = game->bombSound;
    burst = game->bombPS.get();
  } else if (item->tag == WhackTags::kMine) {
    sound = game->mineSound;
    burst = game->minePS.get();
  } else {
    // Items with other tags leave the score alone.
    return;
  }
  other->SetEnabled(false);
  item->SetActive(false);
  SoundManager::Effect(sound);
  if (burst) {
    // The burst is an object of its own, so it still shows at the spot after the item is hidden.
    burst->gameObject()->SetPosition(item->position());
    burst->Play();
  }
  game->SubtractScore();
}

void HammerHit::AfterHit() {
  // The parent is moved because this component sits on the striking part, a child of the hammer.
  if (GameObject* h = gameObject()->parent(); h && restPosition) h->SetPosition(restPosition->position());
  // An empty name makes later touches count for nothing until the next tap.
  if (WackMole* game = WackMole::instance.get()) game->objectName.clear();
}
