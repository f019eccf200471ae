/*
 * Times how long an item stays up and sends the hammer to it when tapped. GoDown sinks the item
 * and frees its hole; OnTapped places the hammer, names the target for HammerHit and starts the
 * swing.
 */
#include "minigames/whack_a_mole/hammer_hitting_detected.h"

#include "minigames/whack_a_mole/hole_data.h"
#include "minigames/whack_a_mole/wack_mole.h"
#include "platform/animator.h"
#include "platform/physics.h"
#include "platform/tween.h"
#include "play/sound_manager.h"

using namespace sp;

namespace {
constexpr float kUp = 1;
constexpr float kSink = 0.7f;
// The hammer's grip, up and to the right of what it strikes: the head lands on the item.
const Vec3 kGripOffset{2, 2, 0};
}  // namespace

bool IsWhackItemTag(const std::string& tag) {
  return tag == WhackTags::kMole || tag == WhackTags::kGrenade || tag == WhackTags::kBomb || tag == WhackTags::kMine;
}

void HammerHittingDetected::Awake() {
  if (WackMole* game = WackMole::instance.get()) hammer = game->hammer;
}

Routine HammerHittingDetected::GoDown(HoleData* hole) {
  // Refs rather than plain pointers, because the hole or item may be destroyed during the waits.
  Ref<HoleData> h = hole;
  Ref<GameObject> item = gameObject();
  co_await WaitForSeconds{kUp};
  if (!item) co_return;
  // Off before the shrinking starts, so a sinking item can no longer be struck.
  if (auto* c = item->GetComponent<Collider2D>()) c->SetEnabled(false);
  Tweens::Scale(item.get(), Vec3::zero(), kSink);
  co_await WaitForSeconds{kSink};
  WackMole* game = WackMole::instance.get();
  if (!game) co_return;
  // The hole is freed before GenerateItems runs, so it can be chosen again.
  if (h) std::erase(game->alreadyInScene_, h->id);
  game->GenerateItems();
}

void HammerHittingDetected::OnTapped() {
  WackMole* game = WackMole::instance.get();
  // Awake finds no hammer if the game did not exist yet, so look again.
  if (!hammer && game) hammer = game->hammer;
  GameObject* h = hammer.get();
  if (!h || !game) return;
  // Small children tap again and again; starting the swing over each time, it would never land.
  if (game->objectName == gameObject()->name && h->activeSelf()) return;
  Tweens::Kill(h);
  if (auto* r = h->GetComponent<SpriteRenderer>()) Tweens::Kill(r);
  // An item at (1, -1) puts the hammer at (3, 1).
  Vec3 to = gameObject()->position() + kGripOffset;
  to.z = 0;
  h->SetPosition(to);
  game->objectName = gameObject()->name;
  h->SetActive(true);
  if (auto* a = h->GetComponent<Animator>()) {
    a->SetEnabled(true);
    a->Play("HammerHit");
  }
  SoundManager::Effect(game->hammerWhackSound);
}
