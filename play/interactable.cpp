/*
 * Takes a draggable object from release to rest. Awake and Start note the pose, parent and order
 * it began with. InteractedWith then searches around the release point and below it: WalkColliders
 * picks an accepting area, PutOnPoint or PutIntoArea attaches the object, and a settle step
 * finishes the sorting once a tween has landed. With no area it drops to the ground, or ResetMe
 * takes it back to its start. Sorting orders move as a group; the Get and Change methods first
 * settle a pass that SortOrderManager still owes, while LowestOrder, HighestOrder and ShiftOrders
 * take the orders as they stand.
 */
#include "play/interactable.h"
#include "play/names.h"

#include <cmath>
#include <cstdlib>

#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/layers.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "play/placing_object_data.h"
#include "play/sort_order_manager.h"
#include "play/sound_manager.h"

using namespace sp;

namespace {
// ResetMe can hand the object to a fresh drop that ends in ResetMe again when its start area is
// full and nothing lies around or below; this bounds that chain.
int g_resetDepth = 0;
constexpr int kMaxResetDepth = 3;

// A switched-off area counts as no area, so WalkColliders can still take its collider for ground.
// The collider must not be null.
PlacingObjectData* EnabledArea(const Collider2D* c) {
  auto* a = c->gameObject()->GetComponent<PlacingObjectData>();
  return (a && a->enabled()) ? a : nullptr;
}
}  // namespace

bool IsGround(const Collider2D* c) { return c && c->gameObject()->tag == Tags::kGround; }

// Scale, position and the two flags are noted here, but parent, rotation and sorting order only in
// Start. ResetMe relies on both having run.
void Interactable::Awake() {
  GameObject* o = gameObject();
  originalScale = o->localScale();
  originalPosition = o->localPosition();
  initSortingOrder = 0;
  initAllowToDrag = isAllowToDrag;
  initIsOnGround = isOnGround;
  o->layer = LayerNameToIndex("InteractableObject");
}

void Interactable::Start() {
  GameObject* o = gameObject();
  initParent = o->parent();
  originalRotation = o->localRotation();
  screenHeightFromCenter = static_cast<float>(Screen::height()) * 0.5f;
  // Objects starting together share one room-wide pass (see SortOrderManager); what this one reads
  // here is settled when that pass runs.
  SortOrderManager* sorter = SortOrderManager::instance.get();
  const bool passWasDue = sorter && sorter->PassIsDue();
  // LowestOrder rather than GetLowesetSortingOrder, which would settle a due pass at once and so
  // spoil the sharing.
  initSortingOrder = LowestOrder();
  // A width despite its name; InteractedWith searches within a quarter of it.
  if (auto* sr = o->GetComponentInChildren<SpriteRenderer>(true)) boundsArea = sr->bounds().size().x;
  if (isLoopType) {
    auto* src = o->AddComponent<AudioSource>();
    src->loop = true;
    src->volume = ClipVolume;
    myAudioSource = src;
  }
  // An object that starts off the ground keeps the orders it came with.
  if (!isOnGround) return;
  if (sorter) sorter->NoteStart(this, passWasDue, HighestOrder());
  SortByWorld();
  if (sorter && sorter->alive()) sorter->PassAfterStarts();
}

void Interactable::StartAction() { OnTouchDown.Invoke(); }
void Interactable::EndAction() { OnTouchEnded.Invoke(); }

// Rebuilds the three lists in one walk, and only when the hierarchy version has moved. They hold
// raw pointers, so don't keep them across a change to the object's tree.
const Interactable::Parts& Interactable::CurrentParts() const {
  GameObject* o = gameObject();
  if (parts_.version == o->hierarchyVersion()) return parts_;
  parts_.sprites.clear();
  parts_.canvases.clear();
  parts_.particles.clear();
  o->ForEachInChildren<Component>(true, [this](Component* c) {
    if (auto* r = dynamic_cast<SpriteRenderer*>(c)) parts_.sprites.push_back(r);
    else if (auto* cv = dynamic_cast<Canvas*>(c)) parts_.canvases.push_back(cv);
    else if (auto* p = dynamic_cast<ParticleSystem*>(c)) parts_.particles.push_back(p);
  });
  parts_.version = o->hierarchyVersion();
  return parts_;
}

const std::vector<SpriteRenderer*>& Interactable::Sprites() const { return CurrentParts().sprites; }
const std::vector<Canvas*>& Interactable::Canvases() const { return CurrentParts().canvases; }

int Interactable::LowestOrder() const {
  const auto& rs = Sprites();
  if (rs.empty()) return 0;
  int m = rs[0]->sortingOrder;
  for (auto* r : rs) m = std::min(m, r->sortingOrder);
  return m;
}

int Interactable::HighestOrder() const {
  const auto& rs = Sprites();
  if (rs.empty()) return 0;
  int m = rs[0]->sortingOrder;
  for (auto* r : rs) m = std::max(m, r->sortingOrder);
  return m;
}

// A pass still owed could change the orders, so it runs before they are read.
int Interactable::GetLowesetSortingOrder() const {
  SortOrderManager::SettleDuePass();
  return LowestOrder();
}

int Interactable::GetHighestSortingOrder() const {
  SortOrderManager::SettleDuePass();
  return HighestOrder();
}

void Interactable::ChangeMySortingOrderAccordingToPlace(int l, const std::string& layer) {
  SortOrderManager::SettleDuePass();
  ShiftOrders(l, layer);
}

namespace {
// Whether a walk of the active objects from root reaches o.
bool ReachedByActiveWalk(const GameObject* o, const GameObject* root) {
  for (; o && o != root; o = o->parent())
    if (!o->activeSelf()) return false;
  return o == root && root->activeInHierarchy();
}
}  // namespace

void Interactable::ShiftOrders(int l, const std::string& layer) {
  GameObject* o = gameObject();
  const Parts& parts = CurrentParts();
  // Makes l the lowest sprite order and keeps the gaps between parts: sprites at 3, 5 and 8 moved
  // to 10 get a delta of 7 and end at 10, 12 and 15. Canvases and particles move by the same
  // delta, though only sprites are measured.
  int delta = l - LowestOrder();
  for (auto* r : parts.sprites) {
    r->sortingLayerName = layer;
    r->sortingOrder += delta;
  }
  for (auto* c : parts.canvases) {
    c->sortingLayerName = layer;
    c->sortingOrder += delta;
  }
  for (auto* p : parts.particles) {
    // Sprites and canvases shift even while inactive; particles in a switched-off branch keep
    // their layer and order.
    if (!ReachedByActiveWalk(p->gameObject(), o)) continue;
    p->sortingLayerName = layer;
    p->sortingOrder += delta;
  }
}

void Interactable::ChangeMySortingOrderAccordingToWorld() {
  SortOrderManager::SettleDuePass();
  SortByWorld();
  // The object's own order is set first, then the room-wide sort runs, and only for something
  // standing on the ground.
  if (isOnGround && SortOrderManager::instance) SortOrderManager::instance->SortItems();
}

void Interactable::SortByWorld() {
  GameObject* o = gameObject();
  float y = o->position().y;
  int top = 0;
  if (isCharacter()) {
    Vec3 me = o->position();
    for (Collider2D* c : Physics2D::OverlapCircleAll(me.xy(), 0.4f, LayerMask({"InteractableObject"}))) {
      GameObject* other = c->gameObject();
      // Compared by name, which leaves out the object's own collider and also any other object of
      // the same name.
      if (other->name == o->name) continue;
      auto* ch = other->GetComponent<Interactable>();
      if (!ch || !ch->isCharacter()) continue;
      // A character almost on top of another adds that one's highest order to its own, and so is
      // drawn in front of it.
      if (Distance(other->position(), me) <= 0.5f) top = std::max(top, ch->GetHighestSortingOrder());
    }
  }
  // Lower on the screen means a higher order, drawn in front. With a screen 1080 high, y = 1 gives
  // 540 - 10 = 530, and y = -2.35 gives 540 + 23 = 563.
  int order = std::abs(static_cast<int>(std::trunc(screenHeightFromCenter)) - static_cast<int>(std::trunc(y * 10))) + top;
  ShiftOrders(order, GameLayers::kDefault);
}

void Interactable::PlayARandomPlaceOrItemSound(const std::vector<const AudioClip*>& PODSounds, bool isLoop,
                                               AudioSource* mySource) {
  // The area's sounds win over the object's own. When the area loops but has no source nothing
  // plays, and the object's sounds are not tried instead.
  if (!PODSounds.empty()) {
    const AudioClip* clip = PODSounds[static_cast<size_t>(Random::Range(0, static_cast<int>(PODSounds.size())))];
    if (isLoop) {
      if (mySource) {
        mySource->clip = clip;
        mySource->Play();
      }
    } else {
      SoundManager::Effect(clip);
    }
    return;
  }
  if (arrayOfObjectPlacedSounds.empty()) return;
  if (isLoopType) {
    PlayLoopSound();
    return;
  }
  SoundManager::Effect(arrayOfObjectPlacedSounds[static_cast<size_t>(Random::Range(0, static_cast<int>(arrayOfObjectPlacedSounds.size())))]);
}

void Interactable::PlayLoopSound() {
  if (!myAudioSource || arrayOfObjectPlacedSounds.empty()) return;
  myAudioSource->clip = arrayOfObjectPlacedSounds[static_cast<size_t>(Random::Range(0, static_cast<int>(arrayOfObjectPlacedSounds.size())))];
  myAudioSource->Play();
}

void Interactable::StopLoopSound() {
  if (!myAudioSource) return;
  myAudioSource->Stop();
  myAudioSource->clip = nullptr;
}

// Chooses the way home by what the starting parent was: none, an area, a point directly under an
// area, or some other object. A point's area is found one step further up, on the parent of the
// start.
void Interactable::ResetMe() {
  GameObject* o = gameObject();
  GameObject* start = initParent.get();
  auto commonEnd = [&] {
    isOnGround = initIsOnGround;
  };
  auto shortEnd = [&] {
    isAllowToDrag = initAllowToDrag;
    ChangeMySortingOrderAccordingToPlace(initSortingOrder, GameLayers::kDefault);
  };
  // These are local values, so callers set the parent first; otherwise they would be read against
  // the old parent.
  auto restorePose = [&](Vec3 localPos) {
    o->SetLocalScale(originalScale);
    o->SetLocalPosition(localPos);
    o->SetLocalRotation(originalRotation);
  };

  PlacingObjectData* startArea = start ? start->GetComponent<PlacingObjectData>() : nullptr;
  PlacingObjectData* pointArea =
      (start && !startArea && start->parent()) ? start->parent()->GetComponent<PlacingObjectData>() : nullptr;

  if (!start) {
    o->SetParent(nullptr);
    restorePose(originalPosition);
  } else if (startArea) {
    o->SetParent(start);
    restorePose(originalPosition);
    if (startArea->sortObjectAccordingToPlace) startArea->SortItemsAccordingToPlacingObject();
  } else if (pointArea) {
    auto& points = pointArea->arrayOfPoints;
    if (points.empty()) {
      shortEnd();
      return;
    }
    // Takes the first free point in list order, not the nearest, so the object may come back to a
    // different point from the one it left.
    for (size_t k = 0; k < points.size(); ++k) {
      GameObject* p = points[k].get();
      if (!p) continue;
      // The object's own point counts as free: it is going back to where it already is.
      bool freeForMe = p->childCount() == 0 || (p->childCount() == 1 && p->GetChild(0) == o);
      if (freeForMe) {
        o->SetParent(p);
        restorePose(Vec3{0, 0, 0});
        if (pointArea->sortObjectAccordingToPlace) pointArea->SortItemsAccordingToPlacingObject();
        commonEnd();
        shortEnd();
        return;
      }
    }
    // With no point free, the object is put at the last point without a parent and dropped afresh
    // from there.
    GameObject* last = points.back().get();
    o->SetParent(nullptr);
    o->SetLocalScale(originalScale);
    if (last) o->SetPosition(last->position());
    o->SetLocalRotation(originalRotation);
    // With the limit at 3, three nested drops may run; the fourth ResetMe in the chain only logs
    // and leaves the object there.
    if (g_resetDepth < kMaxResetDepth) {
      ++g_resetDepth;
      InteractedWith();
      --g_resetDepth;
    } else {
      Log("ResetMe: '" + o->Path() + "' found no free place near its start; it stays where it is");
    }
    // Only shortEnd: isOnGround stays as the drop leaves it and is not put back to its starting
    // value.
    shortEnd();
    return;
  } else {
    // Started under some other object (a generator, a prop): go back under it.
    o->SetParent(start);
    restorePose(originalPosition);
  }
  commonEnd();
  shortEnd();
}

// Null for an index out of range, a collider that is gone or an object that carries no area.
PlacingObjectData* Interactable::AreaAt(int i) const {
  if (i < 0 || i >= static_cast<int>(arrayOfAreasToCollideWith.size())) return nullptr;
  Collider2D* c = arrayOfAreasToCollideWith[static_cast<size_t>(i)].get();
  return c ? c->gameObject()->GetComponent<PlacingObjectData>() : nullptr;
}

int Interactable::FindNearestAvailableChildPointInArea(int Index) {
  PlacingObjectData* a = AreaAt(Index);
  if (!a || a->arrayOfPoints.empty()) return -1;
  GameObject* o = gameObject();
  Vec3 me = o->position();
  int best = -1;
  float bestD = 0;
  for (size_t k = 0; k < a->arrayOfPoints.size(); ++k) {
    GameObject* p = a->arrayOfPoints[k].get();
    // 100 marks a point that is missing or taken, and -1 the point the object already sits on,
    // which therefore beats any free one. Free points at 3 and 5 give the one at 3. If the best is
    // still 100 the result is -1, so a free point that far away counts as none.
    float d = 100;
    if (p) {
      if (p->childCount() == 0) d = Distance(me, p->position());
      else if (o->parent() == p) d = -1;
    }
    if (best < 0 || d < bestD) {
      best = static_cast<int>(k);
      bestD = d;
    }
  }
  return bestD >= 100 ? -1 : best;
}

void Interactable::PlayAnimation(GameObject* on, const std::string& clip) {
  if (!on || clip.empty()) return;
  if (auto* anim = on->GetComponent<Animator>()) anim->Play(clip);
}

// The first collider that takes the object ends the walk with true. Ground is only noted, because
// an area later in the list comes before it. groundSeen is never cleared here, so the caller
// starts it at false.
bool Interactable::WalkColliders(const std::vector<Collider2D*>& cols, Reach reach, bool* groundSeen) {
  for (Collider2D* c : cols) {
    if (!c || !c->alive()) continue;
    if (PlacingObjectData* area = EnabledArea(c)) {
      for (size_t i = 0; i < arrayOfAreasToCollideWith.size(); ++i) {
        if (arrayOfAreasToCollideWith[i].get() != c) continue;
        isOnGround = false;
        if (!area->arrayOfPoints.empty()) {
          int k = FindNearestAvailableChildPointInArea(static_cast<int>(i));
          if (k == -1) continue;
          PutOnPoint(area, area->arrayOfPoints[static_cast<size_t>(k)].get(), reach);
          return true;
        }
        PutIntoArea(area, reach);
        return true;
      }
      // An enabled area is not tested as ground, even when it is full or not on this object's
      // list.
      continue;
    }
    if (IsGround(c)) *groundSeen = true;
  }
  return false;
}

void Interactable::InteractedWith() {
  GameObject* o = gameObject();
  Vec2 release = o->position().xy();

  // Stage 1: around the release point.
  auto around = Physics2D::OverlapCircleAll(release, boundsArea * 0.25f);
  // With this flag nearby areas are ignored and only ground can end the first stage.
  if (DetectOnlyGroundWithinSomething) {
    for (Collider2D* c : around)
      if (IsGround(c)) { ChangeMySortingOrderAccordingToWorld(); return; }
  } else {
    bool ground = false;
    if (WalkColliders(around, Reach::Around, &ground)) return;
    // Ground within reach leaves the object where it was released; it is only sorted again.
    if (ground) { ChangeMySortingOrderAccordingToWorld(); return; }
  }

  // Stage 2: straight down.
  if (!isCheckDownwards) { DetectNearestGround(false); return; }
  auto hits = Physics2D::RaycastAll(release, Vec2{0, -1});
  if (hits.empty()) { SpringBack(); return; }
  std::vector<Collider2D*> below;
  below.reserve(hits.size());
  for (auto& h : hits) below.push_back(h.collider);
  // With this flag areas below don't count: the object falls if there is ground, and otherwise
  // springs back.
  if (DetectOnlyGroundWithinNothing) {
    for (Collider2D* c : below)
      if (IsGround(c)) { DetectNearestGround(false); return; }
    SpringBack();
    return;
  }
  bool ground = false;
  if (WalkColliders(below, Reach::Below, &ground)) return;
  if (ground) DetectNearestGround(false);
  else SpringBack();
}

void Interactable::SpringBack() {
  if (springBackSound) SoundManager::Effect(springBackSound);
  ResetMe();
}

void Interactable::PutOnPoint(PlacingObjectData* A, GameObject* P, Reach reach) {
  GameObject* o = gameObject();
  PlayARandomPlaceOrItemSound(A->arrayOfObjectPlacedSounds, A->isLoopType, A->myAudioSource.get());
  o->SetParent(P);
  o->SetLocalScale(originalScale);
  o->SetLocalRotation(originalRotation);
  if (A->isToUseWorldSpace) ChangeMySortingOrderAccordingToWorld();
  else ChangeMySortingOrderAccordingToPlace(A->getSortingOrderToPlace(), o->tag == Tags::kTrash ? GameLayers::kDefault : GameLayers::kDrag);

  // The object, the area or the point may be destroyed before the tween ends, so the callback
  // checks all three.
  Ref<Interactable> self(this);
  Ref<PlacingObjectData> area(A);
  Ref<GameObject> point(P);
  Tweens::Move(o, P->position(), 0.25f).OnComplete([self, area, point] {
    if (self && area && point) self->SettleOnPoint(area.get(), point.get());
  });
  // The object shrinks to nothing while it moves, then ResetMe gives it its scale back at the
  // start. When the area was found around the release point, the animations and
  // lastInteractedWithObject below are skipped.
  if (A->isTouchedObjectReset) {
    Tweens::Scale(o, Vec3{0, 0, 0}, 0.25f).OnComplete([self] {
      if (self) self->ResetMe();
    });
    if (reach == Reach::Around) return;
  }
  if (!A->clipToPlay.empty()) {
    PlayAnimation(o, A->clipToPlay);
  } else if (reach == Reach::Around && !animationToTrigger.empty() && A->enabled()) {
    // The object jumps onto its point at once, local zero being the point itself. The paused move,
    // and SettleOnPoint with it, waits until the object's tweens are resumed.
    Tweens::Pause(o);
    o->SetLocalPosition(Vec3{0, 0, 0});
    PlayAnimation(A->gameObject(), animationToTrigger);
    if (auto* host = A->gameObject()->GetComponent<Interactable>()) host->isAllowToChangeAnimation = false;
  }
  lastInteractedWithObject = A->gameObject();
}

void Interactable::PutIntoArea(PlacingObjectData* A, Reach reach) {
  GameObject* o = gameObject();
  o->SetParent(A->gameObject());
  o->SetLocalScale(originalScale);
  // Found around the release point, the area keeps the object where it was let go and sorts it
  // now. Found below, it lets the object slide straight down first and leaves the sorting to
  // SettleInArea: released at (2, 5) over an area at y = 1, it ends at (2, 1).
  if (reach == Reach::Around) {
    if (A->isToUseWorldSpace) ChangeMySortingOrderAccordingToWorld();
    else ChangeMySortingOrderAccordingToPlace(A->getSortingOrderToPlace(), GameLayers::kDefault);
    if (A->sortObjectAccordingToPlace) A->SortItemsAccordingToPlacingObject();
  } else {
    if (A->isToUseWorldSpace) ChangeMySortingOrderAccordingToWorld();
    else ChangeMySortingOrderAccordingToPlace(A->getSortingOrderToPlace(), GameLayers::kDrag);
    Ref<Interactable> self(this);
    Ref<PlacingObjectData> area(A);
    Vec3 target{o->position().x, A->gameObject()->position().y, 0};
    Tweens::Move(o, target, 0.5f).OnComplete([self, area] {
      if (self && area) self->SettleInArea(area.get());
    });
  }
  PlayAnimation(o, animationToTrigger);
  lastInteractedWithObject = A->gameObject();
}

void Interactable::SettleOnPoint(PlacingObjectData* A, GameObject* P) {
  A->PlayObjectPlacedEvent(P);
  // An area with this tag calls for the room-wide sort in place of its own.
  if (A->gameObject()->tag == Tags::kHandObject) {
    if (SortOrderManager::instance) SortOrderManager::instance->SortItems();
  } else if (A->sortObjectAccordingToPlace) {
    A->SortItemsAccordingToPlacingObject();
  }
  SetSortingLayer(gameObject(), GameLayers::kPlatformDefault, false);
}

void Interactable::SettleInArea(PlacingObjectData* A) {
  if (A->sortObjectAccordingToPlace) A->SortItemsAccordingToPlacingObject();
  SetSortingLayer(gameObject(), GameLayers::kPlatformDefault, false);
}

void Interactable::DetectNearestGround(bool onGround) {
  GameObject* o = gameObject();
  const float lift = GroundLift();
  // The search starts lift below the object's position, and the landing adds lift back: with a
  // lift of 0.5 and ground at y = -3 the object stops at -2.5.
  Vec3 me = o->position() - Vec3{0, lift, 0};
  // When the caller asks for it, ground within 0.1 settles the object on the spot, without a tween
  // or landing sound.
  if (onGround) {
    for (Collider2D* c : Physics2D::OverlapCircleAll(me.xy(), 0.1f)) {
      if (IsGround(c)) {
        isOnGround = true;
        SortOnGround();
        return;
      }
    }
  }
  GameObject* nearest = nullptr;
  float bestD = 100;
  for (auto& h : Physics2D::RaycastAll(me.xy(), Vec2{0, -1})) {
    if (!IsGround(h.collider)) continue;
    // Measured to the ground object's own position, not to where the ray meets it. Ground 100
    // units away or more is ignored.
    float d = Distance(h.collider->gameObject()->position(), me);
    if (d < bestD) {
      bestD = d;
      nearest = h.collider->gameObject();
    }
  }
  // With no ground found the object stays where it is and isOnGround is unchanged.
  if (!nearest) return;
  Ref<Interactable> self(this);
  Tweens::MoveY(o, nearest->position().y + lift, 0.5f).OnComplete([self] {
    if (!self) return;
    // Set only on landing, so during the fall the object does not yet count as grounded.
    self->isOnGround = true;
    self->SortOnGround();
    if (self->landingSound) SoundManager::Effect(self->landingSound);
  });
}

void Interactable::Describe(Fields& f) {
  f.Field("arrayOfAreasToCollideWith", arrayOfAreasToCollideWith);
  f.Field("isAllowToDrag", isAllowToDrag);
  f.Field("isCheckDownwards", isCheckDownwards);
  f.Field("animationToTrigger", animationToTrigger);
  f.Field("tappingSound", tappingSound);
  f.Field("arrayOfObjectPlacedSounds", arrayOfObjectPlacedSounds);
  f.Field("isLoopType", isLoopType);
  f.Field("ClipVolume", ClipVolume);
  f.Field("DetectOnlyGroundWithinSomething", DetectOnlyGroundWithinSomething);
  f.Field("DetectOnlyGroundWithinNothing", DetectOnlyGroundWithinNothing);
  f.Field("isOnGround", isOnGround);
  f.Field("landingSound", landingSound);
  f.Field("springBackSound", springBackSound);
}

void Interactable::DumpState(Fields& f) { f.Field("isAllowToDrag", isAllowToDrag); }
