/*
 * Decides what happens to a closet dress when it is let go. InteractedWith searches for a pupil
 * under it; DressUp changes that pupil's clothes, stores the choice and turns the rack, while a
 * miss swings the dress home. Either way the dress object itself ends on its hanger, through
 * ReturnToRack, which relies on the position, parent and sibling index recorded in Start. Separate
 * operations swap the dress's own picture or drop it to the nearest ground object.
 */
#include "characters/cloth_attacher_objects.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "characters/character_manager.h"
#include "characters/clothes_changing_script.h"
#include "platform/fields.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "play/names.h"
#include "play/sound_manager.h"

using namespace sp;

void ClothAttacherObjects::Awake() {
  Interactable::Awake();
  RegisterOperation("GoToGround", [this] { GoToGround(); });
  RegisterOperation("resetPantSprite", [this] { resetPantSprite(); });
  RegisterOperation("DressSprite", [this] { DressSprite(); });
}

void ClothAttacherObjects::Start() {
  Interactable::Start();
  GameObject* o = gameObject();
  previousPosition = o->position();
  parentObject = o->parent();
  childNum = o->GetSiblingIndex();
  // From here on the recorded position, parent and sibling index are the hanger's, and
  // SwingBackToRack may animate towards them.
  started_ = true;
  const std::string& t = o->tag;
  if (t != ClothTags::kMaleDress && t != ClothTags::kFemaleDress)
    Warn(this, "the dress is tagged '" + t + "', not \"MaleDress\" or \"FemaleDress\"; it fits no pupil");
  if (!OwnSprite()) Warn(this, "the dress has no SpriteRenderer; it cannot be seen on its hanger");
}

SpriteRenderer* ClothAttacherObjects::OwnSprite() const { return gameObject()->GetComponent<SpriteRenderer>(); }

// Tag and flag must agree, so a dress with any other tag, or a pupil with neither flag set, never
// matches.
bool ClothAttacherObjects::Fits(const CharacterManager& pupil) const {
  const std::string& t = gameObject()->tag;
  return (t == ClothTags::kMaleDress && pupil.isMale) || (t == ClothTags::kFemaleDress && pupil.isFemale);
}

bool ClothAttacherObjects::DressUp(CharacterManager& pupil) {
  if (!Fits(pupil)) return false;
  // All checks come before the first write, so a refusal leaves the pupil, the stored choice and
  // the rack as they were. With three dresses the valid indexes are 0 to 2; index 3, a negative
  // one or an unset entry is refused.
  if (currentIndexHolding < 0 || static_cast<size_t>(currentIndexHolding) >= pupil.arrayOfDress.size() ||
      !pupil.arrayOfDress[static_cast<size_t>(currentIndexHolding)]) {
    Warn(this, "currentIndexHolding is " + std::to_string(currentIndexHolding) + " but " + pupil.name() + " has " +
        std::to_string(pupil.arrayOfDress.size()) + " dresses; the dress stays on its hanger");
    return false;
  }
  pupil.currentDressNumber = currentIndexHolding;
  pupil.ChangeMyDressTo(pupil.currentDressNumber);
  PlayerPrefs::SetInt(pupil.dressKey(), pupil.currentDressNumber);
  SoundManager::Effect(dressOnSound);
  if (dressOnSparkle) {
    GameObject* ps = dressOnSparkle->gameObject();
    const Vec3 at = pupil.gameObject()->position();
    // Only x and y come from the pupil; the sparkle keeps its own z, and with it its depth in the
    // scene.
    ps->SetPosition({at.x, at.y, ps->position().z});
    dressOnSparkle->Play();
  }
  // The dress goes home before the rack turns, because the rack finds its dresses by child index.
  // If the dress were still outside its parent, the later children would sit one place lower and
  // the wrong one would be hidden or shown.
  ReturnToRack();
  TurnRack();
  return true;
}

void ClothAttacherObjects::TurnRack() {
  // Every tag but the boys' one falls to the girls' rack; DressUp has already refused other tags
  // through Fits. Without a rack instance nothing turns.
  if (gameObject()->tag == ClothTags::kMaleDress) {
    if (auto* r = MaleClothesChangingScript::instance.get()) r->ShowNextCloth();
  } else if (auto* r = FemaleClothesChangingScript::instance.get()) {
    r->ShowNextCloth();
  }
}

void ClothAttacherObjects::ReturnToRack() {
  // A swing still running would go on moving the dress after it has been put in place, so it is
  // stopped first, without being completed.
  swing_.Kill(false);
  GameObject* o = gameObject();
  o->SetParent(parentObject.get());
  o->SetPosition(previousPosition);
  o->SetLocalScale({1, 1, 1});
  o->SetLocalRotation(originalRotation);
  // The sibling index is the number the rack steps by, so the dress has to return to its old slot
  // and not merely to its old parent.
  if (parentObject) o->SetSiblingIndex(childNum);
  ChangeMySortingOrderAccordingToPlace(initSortingOrder, GameLayers::kDefault);
  for (SpriteRenderer* sr : o->GetComponentsInChildren<SpriteRenderer>(true)) sr->sortingLayerName = GameLayers::kDefault;
}

// Let go away from a pupil that fits: back onto the hanger, seen to swing there, so the child sees
// where the dress lives rather than losing it.
void ClothAttacherObjects::SwingBackToRack() {
  GameObject* o = gameObject();
  // Read before ReturnToRack moves the dress to its hanger. The dress is then put back at this
  // point, so the tween has a distance to cover while parent, scale and sorting are already the
  // resting ones.
  const Vec3 from = o->position();
  SoundManager::Effect(springBackSound);
  ReturnToRack();
  if (!started_) return;
  o->SetPosition(from);
  Ref<ClothAttacherObjects> self(this);
  swing_ = Tweens::Move(o, previousPosition, kSwingBackTime).OnComplete([self] {
    if (self) self->gameObject()->SetPosition(self->previousPosition);
  });
}

void ClothAttacherObjects::InteractedWith() {
  GameObject* o = gameObject();
  SpriteRenderer* sr = OwnSprite();
  // The search circle has a quarter of the drawn width as its radius: a dress 2 units wide reaches
  // 0.5 from its centre. Without a renderer, boundsArea stands in for the width.
  const float width = sr ? sr->bounds().size().x : boundsArea;
  const Vec3 at = o->position();
  for (Collider2D* c : Physics2D::OverlapCircleAll({at.x, at.y}, 0.25f * width)) {
    if (!c || c->gameObject() == o || c->gameObject()->tag != targetObjectTag) continue;
    auto* pupil = c->gameObject()->GetComponent<CharacterManager>();
    // A pupil of the other kind is passed over: another under the finger may still fit.
    if (pupil && DressUp(*pupil)) return;
  }
  SwingBackToRack();
}

void ClothAttacherObjects::GoToGround() {
  GameObject* o = gameObject();
  Scene* s = o->scene();
  if (!s) return;
  GameObject* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  // The nearest ground is chosen by distance in x and y, but only its y is used, so the dress
  // moves straight up or down. On a tie the first one found wins, and with no ground object the
  // dress stays where it is.
  for (GameObject* g : s->FindAllWithTag(Tags::kGround)) {
    const Vec3 d = g->position() - o->position();
    const float dist = std::sqrt(d.x * d.x + d.y * d.y);
    if (dist < best) {
      best = dist;
      nearest = g;
    }
  }
  if (!nearest) return;
  Ref<ClothAttacherObjects> self(this);
  Tweens::MoveY(o, nearest->position().y, kGroundFallTime).OnComplete([self] {
    if (self) self->ChangeMySortingOrderAccordingToWorld();
  });
}

// A null picture leaves the current one in place, so the reset operations do nothing when no
// sprite is configured.
void ClothAttacherObjects::SetSprite(const Sprite* s) {
  if (!s) return;
  if (SpriteRenderer* sr = OwnSprite()) {
    sr->sprite = s;
    FitColliderToSprite();
  }
}

void ClothAttacherObjects::FitColliderToSprite() {
  SpriteRenderer* sr = OwnSprite();
  auto* box = gameObject()->GetComponent<BoxCollider2D>();
  if (!sr || !sr->sprite || !box) return;
  // The box takes the new picture's full size and is centred again, so the touch area matches what
  // is drawn after each swap.
  box->size = {sr->sprite->width(), sr->sprite->height()};
  box->offset = {0, 0};
}

void ClothAttacherObjects::DressSprite() {
  if (currentIndexHolding >= 0 && static_cast<size_t>(currentIndexHolding) < arrayOfFoldedTextures.size())
    SetSprite(arrayOfFoldedTextures[static_cast<size_t>(currentIndexHolding)]);
}

// A set currentDressSprite wins. Otherwise the sprite of startDress is looked up by name among the
// folded pictures and its unfolded partner is shown: a match at folded entry 2 shows unfolded
// entry 2. The search ends with the shorter list, and without a match the picture stays.
void ClothAttacherObjects::resetDressSprite(GameObject* startDress) {
  if (currentDressSprite) {
    SetSprite(currentDressSprite);
    return;
  }
  auto* start = startDress ? startDress->GetComponent<SpriteRenderer>() : nullptr;
  if (!start || !start->sprite) return;
  for (size_t k = 0; k < arrayOfFoldedTextures.size() && k < arrayOfUnfoldedTextures.size(); ++k)
    if (arrayOfFoldedTextures[k] && arrayOfFoldedTextures[k]->name == start->sprite->name) {
      SetSprite(arrayOfUnfoldedTextures[k]);
      return;
    }
}

void ClothAttacherObjects::resetPantSprite() { SetSprite(currentPantSprite); }

void ClothAttacherObjects::Describe(Fields& f) {
  Interactable::Describe(f);
  f.Field("arrayOfFoldedTextures", arrayOfFoldedTextures);
  f.Field("arrayOfUnfoldedTextures", arrayOfUnfoldedTextures);
  f.Field("currentIndexHolding", currentIndexHolding);
  f.Field("targetObjectTag", targetObjectTag);
  f.Field("currentDressSprite", currentDressSprite);
  f.Field("currentPantSprite", currentPantSprite);
  f.Field("dressOnSound", dressOnSound);
  f.Field("dressOnSparkle", dressOnSparkle);
}
