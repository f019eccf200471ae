/*
 * Runs a pupil: where it lands when dropped, how it is layered, how its mood falls and refills,
 * and which clothes show. A drop enters at InteractedWith, which tries areas such as seats before
 * the floor and falls back on ResetMyCharacter, which sends the pupil to a bar slot or to where
 * the drag began. The mood is held in the bar image's fillAmount, lowered by a repeating
 * ReduceHealth, which also saves it, and raised by a tween in ReplenishHealth. Start has to find
 * the parts and load the offsets before the mood methods have anything to work on.
 */
#include "characters/character_manager.h"
#include "play/names.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "characters/character_bar_controller.h"
#include "characters/register.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/layers.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render.h"
#include "play/attacher_objects.h"
#include "play/game_manager.h"
#include "play/item_mover.h"
#include "play/sort_order_manager.h"

using namespace sp;

namespace {
// Mood bands are compared in single precision on purpose: the stored moods are floats and the
// edges (exactly 0.9, 0.6, 0.3) must fall where a float lands after the decay steps.
constexpr float k09 = 0.9f, k06 = 0.6f, k035 = 0.35f, k03 = 0.3f;
// Drags that begin this low began in the bar strip.
constexpr float kBarStripY = -5.13f;

void ResetAttachersUnder(GameObject* root) {
  for (auto* a : root->GetComponentsInChildren<AttacherObjects>(true)) a->ResetAttacherObject();
}
}  // namespace

void CharacterManager::Awake() {
  Interactable::Awake();
  // The body is drawn from the soles up; the pupil's own point is its hips, so a standing body
  // hangs this far below that point. Read before any pose moves the body.
  if (GameObject* body = gameObject()->GetChild(0)) standLift_ = -body->localPosition().y;
  InstallCharacterHooks();
  // ScheduleDecay, ReplenishHealth and StopReducingHealth name ReduceHealth and ScaleDownPop by
  // string, so an operation renamed here must be renamed there too.
  RegisterOperation("ReduceHealth", [this] { ReduceHealth(); });
  RegisterOperation("ScaleDownPop", [this] { ScaleDownPop(); });
  RegisterOperation("ResetMyAnimatorEventValues", [this] { ResetMyAnimatorEventValues(); });
  RegisterOperation("StartReducingHealth", [this] { StartReducingHealth(); });
  RegisterOperation("StopReducingHealth", [this] { StopReducingHealth(); });
  RegisterOperation("ReplenishHealth", [this] { ReplenishHealth(); });
}

void CharacterManager::Start() {
  screenHeightFromCenter = static_cast<float>(Screen::height()) * 0.5f;
  Interactable::Start();
  FindParts();

  touchBox_ = gameObject()->GetComponent<BoxCollider2D>();
  if (touchBox_) {
    // Kept in the body's own frame, so that it can follow the body into every pose.
    touchBoxRest_ = touchBox_->offset + Vec2{0, standLift_};
    touchBoxSize_ = touchBox_->size;
  }

  // The clothes active in the scene set both numbers first; RestoreDress then overrides the dress
  // number if a valid one is stored.
  currentDressNumber = GetActiveDressNumber();
  currentPantNumber = GetActivePantNumber();
  RestoreDress();
  addOffset = GameManager::addOffset;
  reductionOffset = GameManager::reductionOffset;
  isHealthBeingReduced = false;

  // On the first run full mood is stored and Start ends here, so bar, face and bubble stay as the
  // scene has them.
  if (PlayerPrefs::GetInt(firstTimeKey()) != 1) {
    PlayerPrefs::SetFloat(moodKey(), 1.0f);
    PlayerPrefs::SetInt(firstTimeKey(), 1);
    return;
  }
  float m = PlayerPrefs::GetFloat(moodKey());
  SetBar(m);
  // The tests are strict: a stored 0.9 gives face 1, 0.5 gives face 2 and 0.3 gives face 3. A mood
  // of 0.32 fails all four and reaches the last branch, face 2.
  if (m > k09) SetFace(0);
  else if (m > k06) SetFace(1);
  else if (m > k035) SetFace(2);
  else if (m <= k03) SetFace(3);
  else SetFace(2);  // just above 0.3: the decay and the meal show the worried face here as well
  ShowBubble();
}

void CharacterManager::FindParts() {
  GameObject* o = gameObject();
  if (arrayOfHands.size() != 2) {
    Warn(this, "arrayOfHands has " + std::to_string(arrayOfHands.size()) +
        " entries, a pupil has two hands; the list is cut or padded to two");
    // The loops below index entries 0 (left) and 1 (right) without a bounds check, so the list
    // must hold exactly two.
    arrayOfHands.resize(2);
  }
  // A hand found by name replaces the one listed in the scene; a side that is not found keeps its
  // listed entry.
  if (AutoGetParts) {
    o->Walk(false, [&](const GameObject* g) {
      if (g->childCount() > 0) {
        if (g->name == "LeftArm_3") arrayOfHands[0] = g->GetChild(0);
        else if (g->name == "RightArm_3") arrayOfHands[1] = g->GetChild(0);
      }
      return true;
    });
  }
  for (int i = 0; i < 2; ++i)
    if (!arrayOfHands[static_cast<size_t>(i)])
      Warn(this, std::string("no ") + (i == 0 ? "left" : "right") + " hand (first child of " +
          (i == 0 ? "LeftArm_3" : "RightArm_3") + "); that hand holds nothing");

  arrayOfBodyParts.clear();
  for (auto* a : o->GetComponentsInChildren<PlacingObjectData>(false)) arrayOfBodyParts.emplace_back(a);

  // Children are read by position: 0 is the body, 1 the speech bubble, 2 the mood group.
  // Reordering them in the scene breaks these lookups.
  dialogueBox = o->GetChild(1);
  if (!dialogueBox) Warn(this, "no speech bubble (child 1); no faces are shown");
  GameObject* group = o->GetChild(2);
  GameObject* holder = group ? group->GetChild(1) : nullptr;
  fillBar = holder ? holder->GetChild(0) : nullptr;
  if (Image* im = BarImage()) {
    // A scene file cannot name an Image's own "type" (the key names the component), so the mood
    // bar is made a filled image here: a full-looking bar at low mood would tell the child nothing.
    im->type = Image::Type::Filled;
  } else {
    Warn(this, "no mood bar (child 0 of child 1 of child 2, with an Image); the mood is kept but not shown");
  }
}

void CharacterManager::LateUpdate() {
  GameObject* body = gameObject()->GetChild(0);
  if (!touchBox_ || !body) return;
  Vec2 at = body->localPosition().xy();
  float turn = body->localRotation();
  // An unchanged pose needs no new box, so the refresh is done only when the body has moved or
  // turned.
  if (at == bodyAt_ && turn == bodyTurn_) return;
  bodyAt_ = at;
  bodyTurn_ = turn;
  // The box stays upright: a body turned on its side (lying) gets the box lying with it.
  const float rad = turn * 3.14159265f / 180.0f, c = std::cos(rad), s = std::sin(rad);
  // The rest offset is turned with the body and added to its position. A body upright at (0,
  // -standLift_) gives back the offset read in Start; at 90 degrees a rest offset of (0, 1)
  // becomes (-1, 0).
  touchBox_->offset = at + Vec2{touchBoxRest_.x * c - touchBoxRest_.y * s, touchBoxRest_.x * s + touchBoxRest_.y * c};
  // Width and height swap once the body leans more than about 44 degrees from upright, where the
  // sine passes 0.7.
  touchBox_->size = std::abs(s) > 0.7f ? Vec2{touchBoxSize_.y, touchBoxSize_.x} : touchBoxSize_;
  touchBox_->Refresh();
}

// A pupil stands with its feet, not its hips, on the floor line.
float CharacterManager::GroundLift() const { return standLift_ * gameObject()->lossyScale().y; }

// ---------------------------------------------------------------- drop handling

void CharacterManager::InteractedWith() {
  GameObject* o = gameObject();
  // ChangeMySortingOrderAccordingToWorld searches this layer, so a dropped pupil has to be on it
  // for the others to count it.
  o->layer = LayerNameToIndex("InteractableObject");
  isInCharacterBar = false;
  SetHandsActive(true);
  if (auto* own = o->GetComponent<PlacingObjectData>()) own->SetEnabled(true);

  // With animation changes barred no area is tried, since PutOnPoint may start a clip; only the
  // floor is looked for.
  if (!isAllowToChangeAnimation) {
    DetectNearestGround(true);
    return;
  }

  // Seats and beds are looked for where the pupil is held, the floor where its feet are.
  const Vec2 at = o->position().xy();
  bool ground = false;
  for (Collider2D* c : Physics2D::OverlapCircleAll(at, 0.15f)) {
    if (!c || !c->alive()) continue;
    if (auto* area = c->gameObject()->GetComponent<PlacingObjectData>())
      if (TryArea(c, area, Reach::Around)) return;
  }
  // The circle is centred at the feet: with a standLift_ of 1.2 and a world scale of 0.5 it lies
  // 0.6 below the held point.
  for (Collider2D* c : Physics2D::OverlapCircleAll(at - Vec2{0, GroundLift()}, 0.15f)) {
    if (c && c->alive() && !c->gameObject()->GetComponent<PlacingObjectData>() && IsGround(c)) {
      isOnGround = true;
      ground = true;
    }
  }
  if (ground) {
    // isOnGround must be set before this call, because it decides whether SortOrderManager sorts
    // the items again.
    ChangeMySortingOrderAccordingToWorld();
    return;
  }

  // Nothing was within reach, so look straight down from the held point for something to fall
  // onto.
  auto hits = Physics2D::RaycastAll(at, Vec2{0, -1});
  if (hits.empty()) {
    ResetMyCharacter();
    return;
  }
  // Ground only sets a flag and the loop goes on, so an area that accepts the pupil later in the
  // list still wins over the floor.
  for (auto& h : hits) {
    Collider2D* c = h.collider;
    if (!c || !c->alive()) continue;
    if (auto* area = c->gameObject()->GetComponent<PlacingObjectData>()) {
      if (TryArea(c, area, Reach::Below)) return;
      isOnGround = false;
    } else if (IsGround(c)) {
      isOnGround = true;
      ground = true;
    }
  }
  if (ground) DetectNearestGround(false);
  else ResetMyCharacter();
}

// Accepts only a collider listed in arrayOfAreasToCollideWith, whose index k is also what the
// point search takes. An area with points must offer one, otherwise it is passed over; an area
// without points takes the pupil as its child directly. False tells InteractedWith to go on to the
// next collider.
bool CharacterManager::TryArea(Collider2D* c, PlacingObjectData* area, Reach reach) {
  GameObject* o = gameObject();
  for (size_t k = 0; k < arrayOfAreasToCollideWith.size(); ++k) {
    if (arrayOfAreasToCollideWith[k].get() != c) continue;
    isOnGround = false;
    if (!area->arrayOfPoints.empty()) {
      int p = FindNearestAvailableChildPointInArea(static_cast<int>(k));
      if (p < 0) continue;
      GameObject* point = area->arrayOfPoints[static_cast<size_t>(p)].get();
      if (!point) continue;
      PutOnPoint(area, point);
      return true;
    }
    o->SetParent(area->gameObject());
    o->SetLocalScale(originalScale);
    if (reach == Reach::Around) {
      ChangeMySortingOrderAccordingToPlace(area->getSortingOrderToPlace(), GameLayers::kDefault);
    } else {
      // The tween ends half a second later, when pupil or area may be gone, so the callback holds
      // Refs and tests both.
      Ref<CharacterManager> self(this);
      Ref<PlacingObjectData> a(area);
      // Only the height changes: a pupil held at x 2 over an area at y -1 slides to (2, -1).
      Vec3 to{o->position().x, area->gameObject()->position().y, 0};
      Tweens::Move(o, to, 0.5f).OnComplete([self, a] {
        if (self && a) self->ChangeMySortingOrderAccordingToPlace(a->getSortingOrderToPlace(), GameLayers::kDefault);
      });
    }
    lastInteractedWithObject = area->gameObject();
    return true;
  }
  return false;
}

// The sound and the clip start at once, while the placed event and the new sorting order wait
// until the pupil reaches the point a quarter of a second later.
void CharacterManager::PutOnPoint(PlacingObjectData* A, GameObject* p) {
  GameObject* o = gameObject();
  PlayARandomPlaceOrItemSound(A->arrayOfObjectPlacedSounds, A->isLoopType, A->myAudioSource.get());
  o->SetParent(p);
  // Set after the parent change, so that originalScale holds relative to the point.
  o->SetLocalScale(originalScale);
  Ref<CharacterManager> self(this);
  Ref<PlacingObjectData> area(A);
  Ref<GameObject> point(p);
  Tweens::Move(o, p->position(), 0.25f).OnComplete([self, area, point] {
    if (!self || !area || !point) return;
    area->PlayObjectPlacedEvent(point.get());
    self->ChangeMySortingOrderAccordingToPlace(area->getSortingOrderToPlace(), GameLayers::kDefault);
  });
  if (!A->clipToPlay.empty())
    if (auto* anim = o->GetComponent<Animator>()) anim->Play(A->clipToPlay);
  lastInteractedWithObject = A->gameObject();
}

void CharacterManager::ResetMyCharacter() {
  GameObject* o = gameObject();
  o->SetLocalRotation(originalRotation);
  o->SetLocalScale(originalScale);

  CharacterBarController* bar = CharacterBarController::instance.get();
  // Where the drag began is told by the feet, which stood on the bar at the bar's scale.
  const float barLift = standLift_ * (bar ? bar->CharacterScalingUpFactor : 1.0f);
  // With a standLift_ of 1.2 and a bar scale of 0.7 the lift is 0.84, so a drag begun at y -4.5
  // has its feet at -5.34 and counts as begun in the bar.
  if (ItemMover::previousPosition.y - barLift <= kBarStripY) {
    int i = bar ? bar->FindTheNearestChild_WithoutParent(o) : -1;
    GameObject* slot = i >= 0 ? bar->arrayOfStandingPoints[static_cast<size_t>(i)].get() : nullptr;
    if (slot) {
      ResetAttachersUnder(o);
      o->SetParent(slot);
      o->SetLocalPosition(Vec3{0, 0, 0});
      isInCharacterBar = true;
      ChangeMySortingOrderAccordingToPlace(initSortingOrder, GameLayers::kCharacter);
      float u = bar->CharacterScalingUpFactor;
      o->SetLocalScale(Vec3{u, u, 1});
      // In the bar nothing is put into a pupil's hands: they stay shut as when the bar opened.
      SetHandsActive(false);
      // While the pupil waits in the bar its mood group is hidden and its timers are off, so its
      // mood holds still.
      CancelEverything();
      return;
    }
    if (!warnedNoBar_) {
      warnedNoBar_ = true;
      Warn(this, "the drag began in the bar strip but the room has no bar with a "
               "standing point; the pupil goes back to where the drag began");
    }
  }

  o->SetParent(nullptr);
  o->SetPosition(ItemMover::previousPosition);
  // InteractedWith may find nothing here either and call this method again. The flag lets that
  // happen once: the inner call only puts the pupil back, and the pair cannot loop forever.
  if (!stopRecursion) {
    stopRecursion = true;
    InteractedWith();
  }
  stopRecursion = false;
}

// Sets only the state, layer, scale and timers of a pupil in the bar; parent and position are left
// as they are. Without a bar the scale is 0.7, the bar's own default.
void CharacterManager::ResetToCharacterBar() {
  isOnGround = false;
  isInCharacterBar = true;
  ChangeMySortingOrderAccordingToPlace(initSortingOrder, GameLayers::kCharacter);
  float u = CharacterBarController::instance ? CharacterBarController::instance->CharacterScalingUpFactor : 0.7f;
  gameObject()->SetLocalScale(Vec3{u, u, 1});
  CancelEverything();
}

void CharacterManager::CancelEverything() {
  SetMoodGroupVisible(false);
  isHealthBeingReduced = false;
  // Settled before the invokes are cancelled: killing the fill also drops its completion, which
  // would otherwise schedule the decay again.
  SettleMeal();
  // Without a name this ends every pending invoke, a waiting ScaleDownPop included.
  CancelInvoke();
}

// ---------------------------------------------------------------- sorting

void CharacterManager::ChangeMySortingOrderAccordingToWorld() {
  GameObject* o = gameObject();
  const Vec3 me = o->position();
  int top = 0;
  for (Collider2D* c : Physics2D::OverlapCircleAll(me.xy(), 2.0f, LayerMask({"InteractableObject"}))) {
    GameObject* other = c->gameObject();
    // The pupil leaves itself out by name, so pupils need distinct names to be stacked on each
    // other.
    if (other->name == o->name) continue;
    auto* ch = other->GetComponent<CharacterManager>();
    if (!ch) continue;
    // The search circle is wide, but only pupils within 0.1 count, so those on nearly the same
    // spot are stacked above one another.
    if (Distance(other->position(), me) <= 0.1f) top = std::max(top, ch->GetHighestSortingOrder());
  }
  // Lower on the screen means a higher order, so nearer pupils cover farther ones. With a screen
  // 1080 high, y 2 gives 540 - 20 = 520 and y -3 gives 540 + 30 = 570, each plus top.
  int order = top + std::abs(static_cast<int>(std::trunc(screenHeightFromCenter)) - static_cast<int>(std::trunc(me.y * 10)));
  ChangeMySortingOrderAccordingToPlace(order, GameLayers::kDefault);
  if (isOnGround && SortOrderManager::instance) SortOrderManager::instance->SortItems();
}

// ---------------------------------------------------------------- mood

Image* CharacterManager::BarImage() const { return fillBar ? fillBar->GetComponent<Image>() : nullptr; }

float CharacterManager::mood() const {
  Image* im = BarImage();
  return im ? im->fillAmount : 0.0f;
}

GameObject* CharacterManager::moodGroup() const { return gameObject()->GetChild(2); }

void CharacterManager::SetBar(float m) {
  if (Image* im = BarImage()) im->fillAmount = Clamp01(m);
}

// Faces run from 0 for the best mood to 3 for the worst. The face object may carry a
// SpriteRenderer or an Image, and an index beyond the list leaves the old face showing.
void CharacterManager::SetFace(int index) {
  if (!dialogueBox) return;
  GameObject* face = dialogueBox->GetChild(0);
  if (!face) return;
  if (index < 0 || index >= static_cast<int>(smileyImage.size())) {
    Warn(this, "no face " + std::to_string(index) + " in smileyImage (" +
        std::to_string(smileyImage.size()) + " given)");
    return;
  }
  if (auto* sr = face->GetComponent<SpriteRenderer>()) sr->sprite = smileyImage[static_cast<size_t>(index)];
  else if (auto* im = face->GetComponent<Image>()) im->sprite = smileyImage[static_cast<size_t>(index)];
}

void CharacterManager::ShowBubble() {
  if (!dialogueBox) return;
  Tweens::Kill(dialogueBox.get());  // a hiding bubble must not shrink again over the new face
  dialogueBox->SetLocalScale(Vec3{1, 1, 1});
}

void CharacterManager::SetMoodGroupVisible(bool on) {
  if (GameObject* g = moodGroup()) g->SetActive(on);
}

void CharacterManager::SetHandsActive(bool on) {
  for (auto& h : arrayOfHands)
    if (h) h->SetActive(on);
}

// Draws the first delay and the period separately: with limits of 10 and 20 the first drop may
// come after 12 seconds and the next ones every 17. The period stays fixed until the next call. A
// call does not end an earlier repeat, which is why ReplenishHealth cancels first and
// StartReducingHealth checks its flag.
void CharacterManager::ScheduleDecay() {
  float d = Random::Range(mintimeInterval, maxtimeInterval);
  float p = Random::Range(mintimeInterval, maxtimeInterval);
  InvokeRepeating("ReduceHealth", d, p);
}

void CharacterManager::StartReducingHealth() {
  if (isHealthBeingReduced) return;
  isHealthBeingReduced = true;
  SetMoodGroupVisible(true);
  ScheduleDecay();
}

// Milder than CancelEverything: the mood group stays visible and a pending ScaleDownPop still
// runs.
void CharacterManager::StopReducingHealth() {
  isHealthBeingReduced = false;
  SettleMeal();
  CancelInvoke("ReduceHealth");
}

void CharacterManager::ReduceHealth() {
  float m = mood();
  if (m > 0) m -= reductionOffset;
  // Above 0.9 neither face nor bubble changes. In this band the bubble grows open from its present
  // height, while the lower bands snap it open through ShowBubble.
  if (m >= k06 && m <= k09) {
    SetFace(1);
    if (dialogueBox) {
      Vec3 s = dialogueBox->localScale();
      Tweens::Kill(dialogueBox.get());
      Tweens::Scale(dialogueBox.get(), Vec3{s.x, 1, s.z}, GameManager::gameSpeed);
    }
  } else if (m >= k03 && m <= k06) {
    SetFace(2);
    ShowBubble();
  } else if (m >= 0 && m <= k03) {
    SetFace(3);
    ShowBubble();
  }
  SetBar(m);
  PlayerPrefs::SetFloat(moodKey(), m);
}

void CharacterManager::ReplenishHealth() {
  Image* im = BarImage();
  float m = mood();
  // A full pupil returns before the decay is cancelled, so its timer runs on undisturbed.
  if (m >= 1) return;
  // The decay must pause, or it would write fillAmount while the tween is filling it; land
  // schedules it again.
  CancelInvoke("ReduceHealth");
  float t = std::min(m + addOffset, 1.0f);
  Ref<CharacterManager> self(this);
  // Runs when the fill ends, or at once if there is no bar. With an addOffset of 0.2, a mood of
  // 0.55 lands at 0.75 and shows face 1, while 0.85 is capped at 1, shows face 0 and closes the
  // bubble half a second later.
  auto land = [self, t] {
    if (!self) return;
    if (t > k09) {
      self->SetFace(0);
      self->ShowBubble();
      self->Invoke("ScaleDownPop", 0.5f);
    } else if (t > k06) {
      self->SetFace(1);
      self->ShowBubble();
    } else if (t > k03) {
      self->SetFace(2);
      self->ShowBubble();
    } else {
      self->SetFace(3);
      self->ShowBubble();
    }
    self->ScheduleDecay();
  };
  if (!im) {
    land();
    return;
  }
  mealTween_.Kill();
  // Remembered so that SettleMeal can jump to the end value if the fill is cut short.
  mealTarget_ = t;
  mealTween_ = Tweens::Fill(im, t, GameManager::gameSpeed).OnComplete(land);
}

// Gives the pupil the whole meal at once when a fill is interrupted. With no fill running it must
// return early, or an old mealTarget_ would overwrite the present mood.
void CharacterManager::SettleMeal() {
  if (!mealTween_.IsActive()) return;
  mealTween_.Kill();
  SetBar(mealTarget_);
}

void CharacterManager::ScaleDownPop() {
  if (!dialogueBox) return;
  Vec3 s = dialogueBox->localScale();
  Tweens::Kill(dialogueBox.get());
  // Only the height goes to zero; the bubble stays active, and ShowBubble brings it back by
  // resetting the scale.
  Tweens::Scale(dialogueBox.get(), Vec3{s.x, 0, s.z}, GameManager::gameSpeed);
}

// ---------------------------------------------------------------- clothes

namespace {
// The index is checked before anything is hidden, so a bad one changes nothing. A null entry at a
// valid index would leave nothing shown, which is why RestoreDress rules that out beforehand.
void ShowOnly(std::vector<Ref<GameObject>>& list, int index, const GameObject* who, const char* what) {
  if (index < 0 || index >= static_cast<int>(list.size())) {
    Log("CharacterManager on '" + who->Path() + "': no " + what + " " + std::to_string(index) + " (" +
        std::to_string(list.size()) + " given); the clothes stay as they are");
    return;
  }
  for (auto& d : list)
    if (d) d->SetActive(false);
  if (auto& d = list[static_cast<size_t>(index)]) d->SetActive(true);
}

// If several are active the highest index wins: 1 and 3 active give 3. If none is, the caller's
// present number is kept.
int LastActive(const std::vector<Ref<GameObject>>& list, int keep) {
  int found = keep;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] && list[i]->activeSelf()) found = static_cast<int>(i);
  return found;
}
}  // namespace

void CharacterManager::RestoreDress() {
  if (!PlayerPrefs::HasKey(dressKey())) return;
  const int stored = PlayerPrefs::GetInt(dressKey());
  if (stored < 0 || static_cast<size_t>(stored) >= arrayOfDress.size() || !arrayOfDress[static_cast<size_t>(stored)]) {
    Warn(this, "the stored dress " + std::to_string(stored) + " under '" + dressKey() + "' is not one of its " +
        std::to_string(arrayOfDress.size()) + " dresses; it keeps the dress the scene gives it");
    return;
  }
  // ChangeMyDressTo only switches the objects, so the number has to be set here as well.
  currentDressNumber = stored;
  ChangeMyDressTo(stored);
}

void CharacterManager::ChangeMyDressTo(int index) { ShowOnly(arrayOfDress, index, gameObject(), "dress"); }
void CharacterManager::ChangeMyPantTo(int index) { ShowOnly(arrayOfPants, index, gameObject(), "pants"); }
int CharacterManager::GetActiveDressNumber() const { return LastActive(arrayOfDress, currentDressNumber); }
int CharacterManager::GetActivePantNumber() const { return LastActive(arrayOfPants, currentPantNumber); }

void CharacterManager::Describe(Fields& f) {
  Interactable::Describe(f);
  f.Field("mintimeInterval", mintimeInterval);
  f.Field("maxtimeInterval", maxtimeInterval);
  f.Field("smileyImage", smileyImage);
  f.Field("arrayOfDress", arrayOfDress);
  f.Field("arrayOfPants", arrayOfPants);
  f.Field("currentDressNumber", currentDressNumber);
  f.Field("currentPantNumber", currentPantNumber);
  f.Field("AutoGetParts", AutoGetParts);
  f.Field("arrayOfHands", arrayOfHands);
  f.Field("isInCharacterBar", isInCharacterBar);
  f.Field("isMale", isMale);
  f.Field("isFemale", isFemale);
}
