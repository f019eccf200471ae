/*
 * Slides a bar of characters into view and back, scrolls it sideways under a finger and takes in a
 * character dropped on it. Start measures the bar and camera, then shuts the bar; after that the
 * panel button alternates between OpenPanel and ClosePanel, whose tweens share slide_. `stop`
 * holds from the start of a closing to the end of the next opening and blocks scrolling, while
 * `sliding_` refuses clicks during a slide. A character belongs to the bar when its parent is one
 * of the standing points. The measuring must come before any slide, because both slides aim at
 * heights recorded then.
 */
#include "characters/character_bar_controller.h"
#include "play/names.h"

#include <algorithm>

#include "characters/character_manager.h"
#include "characters/register.h"
#include "platform/animator.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/log.h"
#include "play/attacher_objects.h"
#include "play/camera_controller.h"
#include "play/hooks.h"
#include "play/item_mover.h"
#include "play/main_script.h"
#include "play/placing_object_data.h"
#include "play/sound_manager.h"

using namespace sp;

namespace {
constexpr float kSlideSeconds = 0.8f;
constexpr float kMakeRoomSeconds = 0.25f;
// Stands in for the distance of an occupied slot, so a free slot wins as long as it is nearer than
// 100 units.
constexpr float kTaken = 100;

CharacterManager* CharacterOf(GameObject* o) { return o ? o->GetComponent<CharacterManager>() : nullptr; }

GameObject* FirstCharacterIn(GameObject* slot) {
  for (GameObject* c : slot->children())
    if (CharacterOf(c)) return c;
  return nullptr;
}

// A missing button is skipped, so the arrows and the next button are optional.
void SetShown(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

void CharacterBarController::Awake() {
  instance = this;
  InstallCharacterHooks();
  // A room is written to its file with the bar shut, so its pupils are saved as not draggable.
  PlayHooks::roomSaving.Add(this, [this] {
    // ClosePanel clears isAllowToDrag before it returns and leaves only the movement to the
    // tweens, so the flags are already off when this listener ends.
    if (enabled()) ClosePanel();
  });
  // The end of every touch is heard even while the bar is shut (and so inactive): a prop tap or a
  // pick-up that stopped the room camera must not leave it stopped once the finger is gone.
  MainScript::OnMouseEnded.Add(this, [this] { OnTouchEnded(); });
}

// The listeners capture `this`, so they must be gone before the object is.
void CharacterBarController::OnDestroy() {
  PlayHooks::roomSaving.Remove(this);
  MainScript::OnMouseEnded.Remove(this);
}

// Touch begin and move are heard only while the bar is enabled; the end of a touch is subscribed
// in Awake instead.
void CharacterBarController::OnEnable() {
  MainScript::OnMouseDown.Add(this, [this](Vec3 p) { OnTouchBegin(p); });
  MainScript::OnMouseMoved.Add(this, [this] { OnTouchMoved(); });
}

void CharacterBarController::OnDisable() {
  MainScript::OnMouseDown.Remove(this);
  MainScript::OnMouseMoved.Remove(this);
}

// The order matters: the bar is placed, that place is recorded as its shut position, the slots are
// gathered, and only then can CharactersInBar and ClosePanel work from them.
void CharacterBarController::Start() {
  if (!myCamera) myCamera = Camera::main();
  myBarRenderer = gameObject()->GetComponent<SpriteRenderer>();
  if (!myCamera) Warn(this, "no main camera; the bar cannot slide");
  if (!myBarRenderer) Warn(this, "no SpriteRenderer; the bar has no touch area");
  SetPanelRelatedSettings();
  CalculatePositionsData();

  if (isAutoGetStandingPoints) {
    arrayOfStandingPoints.clear();
    for (GameObject* c : gameObject()->children()) arrayOfStandingPoints.emplace_back(c);
  }
  if (MakeScalingUpFactor_CharacterScale) {
    for (GameObject* c : CharactersInBar())
      CharacterOf(c)->originalScale = Vec3{CharacterScalingUpFactor, CharacterScalingUpFactor, 1};
  }
  characterPanelButton = characterPanelTransform ? characterPanelTransform->GetComponent<Button>() : nullptr;
  if (characterPanelButton) characterPanelButton->onClick.Add(this, [this] { PanelButtonFunction(); });
  else Warn(this, "characterPanelTransform carries no Button; the bar cannot be opened by the child");
  ClosePanel();
}

// Puts the bar just under the room and works out how far it may scroll. With the camera at y 0, a
// room half-height of 5 and a bar 2 high with a centred pivot, the bar's centre goes to -6 and its
// top edge meets the room's bottom at -5.
void CharacterBarController::SetPanelRelatedSettings() {
  if (!myCamera || !myBarRenderer) return;
  GameObject* bar = gameObject();
  float s = myCamera->orthographicSize;
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  Bounds b = myBarRenderer->bounds();
  panelHeight = b.size().y;
  float camY = myCamera->gameObject()->position().y;
  // Without a measured background the view's own half-height is the room's.
  float roomHalf = MainScript::maxHeightFromCenter > 0 ? MainScript::maxHeightFromCenter : s;
  Vec3 p = bar->position();
  bar->SetPosition(Vec3{p.x, camY - roomHalf - panelHeight * 0.5f, p.z});

  // Half the view's width in world units; a zero screen height falls back to the half-height and
  // avoids a division by zero. With half = 9, a bar 30 wide and lx = 0, the limits below become -6
  // and 6.
  float half = h > 0 ? s * w / h : s;
  float width = b.size().x;
  float lx = bar->localPosition().x;
  minimum_CameraX = half + (lx - width * 0.5f);
  maximum_CameraX = lx + width * 0.5f - half;
  if (isScrollingOff) {
    // Cleared before the call below, so the recursion runs once. At scale 1 with half = 9, width
    // 12 and lx = 0, the minimum is 3 and the new width 12 + 6 = 18 fills the view; the second
    // pass then gets 0 for both limits and nothing is left to scroll.
    isScrollingOff = false;
    myBarRenderer->drawMode = DrawMode::Sliced;
    myBarRenderer->size = Vec2{width + 2 * minimum_CameraX, b.size().y};
    SetPanelRelatedSettings();
  }
}

// These two heights are what ClosePanel returns to and what OpenPanel adds to or subtracts from,
// so they must be taken while the bar is shut.
void CharacterBarController::CalculatePositionsData() {
  originalPositionY = gameObject()->localPosition().y;
  cameraInitPositionY = myCamera ? myCamera->gameObject()->position().y : 0;
}

std::vector<GameObject*> CharacterBarController::CharactersInBar() const {
  std::vector<GameObject*> out;
  for (auto& p : arrayOfStandingPoints) {
    if (!p) continue;
    for (GameObject* c : p->children())
      if (CharacterOf(c)) out.push_back(c);
  }
  return out;
}

// Each slide first drops the tweens of the one before, or two slides could pull the same objects
// to different heights. Tweens of the new slide must therefore be added after this call.
void CharacterBarController::KillSlide() {
  for (auto& t : slide_) t.Kill();
  slide_.clear();
}

void CharacterBarController::PanelButtonFunction() {
  // Clicks are refused by the bar itself while it slides, so that the button's interactable flag
  // stays the interaction lock's alone: a slide ending under a pop-up must not wake the button.
  if (sliding_) return;
  // A held item is let go first, so a character held over the bar is put in a slot before the bar
  // shuts.
  if (ItemMover::selectedItem) OnTouchEnded();
  if (stop) OpenPanel();
  else ClosePanel();
}

void CharacterBarController::OpenPanel() {
  KillSlide();
  sliding_ = true;
  CameraController::stop = true;
  // Activating the bar brings back its touch listeners, but `stop` stays true until the slide
  // ends, so a finger cannot scroll it yet.
  gameObject()->SetActive(true);
  SetShown(nextButton, false);
  if (openSound) SoundManager::Effect(openSound);
  ScaleUpCharacter();

  if (characterPanelTransform)
    slide_.push_back(Tweens::LocalMoveY(characterPanelTransform.get(), ButtonYPositionWithShowingPanel, kSlideSeconds));
  // The bar rises by its own height while the camera sinks by the same amount.
  slide_.push_back(Tweens::LocalMoveY(gameObject(), originalPositionY + panelHeight, kSlideSeconds));
  // The end of the slide may come after the bar is gone, so the callback holds a Ref and checks
  // it.
  Ref<CharacterBarController> self(this);
  auto opened = [self] {
    if (!self) return;
    self->UpdateArrows();
    CameraController::stop = false;
    self->stop = false;
    self->sliding_ = false;
    self->isCharacterPanelOpen = true;
    for (GameObject* c : self->CharactersInBar()) CharacterOf(c)->isAllowToDrag = true;
  };
  // The camera's tween carries the end of the slide. With no camera there is nothing to wait for
  // and the bar counts as open at once.
  if (myCamera) slide_.push_back(Tweens::MoveY(myCamera->gameObject(), cameraInitPositionY - panelHeight, kSlideSeconds).OnComplete(opened));
  else opened();
}

void CharacterBarController::ClosePanel() {
  KillSlide();
  SetShown(nextButton, true);
  sliding_ = true;
  CameraController::stop = true;
  // Set at the start of closing, while opening clears it only at the end, so the bar cannot be
  // scrolled in either slide.
  stop = true;
  for (GameObject* c : CharactersInBar()) CharacterOf(c)->isAllowToDrag = false;
  for (auto* a : gameObject()->GetComponentsInChildren<AttacherObjects>(true)) a->ResetAttacherObject();
  // isCharacterPanelOpen becomes true only when an opening has finished, so shutting a bar that is
  // already shut, as a room save may do, is silent.
  if (closeSound && isCharacterPanelOpen) SoundManager::Effect(closeSound);
  ScaleDownCharacter();

  if (characterPanelTransform)
    slide_.push_back(Tweens::LocalMoveY(characterPanelTransform.get(), ButtonYPositionWithHiddenPanel, kSlideSeconds));
  SetShown(leftButton, false);
  SetShown(rightButton, false);
  slide_.push_back(Tweens::LocalMoveY(gameObject(), originalPositionY, kSlideSeconds));
  Ref<CharacterBarController> self(this);
  auto closed = [self] {
    if (!self) return;
    CameraController::stop = false;
    // The bar is switched off only now, so it stays visible on its way down.
    self->gameObject()->SetActive(false);
    self->sliding_ = false;
    self->isCharacterPanelOpen = false;
  };
  if (myCamera) slide_.push_back(Tweens::MoveY(myCamera->gameObject(), cameraInitPositionY, kSlideSeconds).OnComplete(closed));
  else closed();
}

// Besides growing, the characters lose their own placing areas and their hands are hidden while
// they stand in the bar. The tweens go into slide_, so KillSlide must have run already.
void CharacterBarController::ScaleUpCharacter() {
  for (GameObject* c : CharactersInBar()) {
    CharacterManager* ch = CharacterOf(c);
    slide_.push_back(Tweens::Scale(c, CharacterScalingUpFactor, kSlideSeconds));
    if (auto* own = c->GetComponent<PlacingObjectData>()) own->SetEnabled(false);
    for (auto& hand : ch->arrayOfHands)
      if (hand) hand->SetActive(false);
  }
}

void CharacterBarController::ScaleDownCharacter() {
  for (GameObject* c : CharactersInBar()) slide_.push_back(Tweens::Scale(c, CharacterScalingDownFactor, kSlideSeconds));
}

// ---------------------------------------------------------------- touches

Vec3 CharacterBarController::PointerScreen() const {
  // A touch takes precedence over the mouse, and only the first finger counts.
  if (Input::touchCount() > 0) return Vec3{Input::GetTouch(0).position};
  return Input::mousePosition();
}

Vec3 CharacterBarController::ScreenToWorld(Vec3 screen) const {
  if (!myCamera) return {};
  Vec3 w = myCamera->ScreenToWorldPoint(screen);
  w.z = 0;
  return w;
}

bool CharacterBarController::InsideBar(Vec3 world) const {
  return myBarRenderer && myBarRenderer->bounds().Contains(world.xy());
}

void CharacterBarController::OnTouchBegin(Vec3 mosPosition) {
  location = ScreenToWorld(mosPosition);
  if (stop) return;
  if (!InsideBar(location)) return;
  CameraController::stop = true;
  // The finger's and the bar's starting points are both kept, so each move is worked out from the
  // start of the drag and rounding does not build up.
  TouchStartingPosition = PointerScreen();
  PanelStartingPostion = gameObject()->localPosition();
  onTouchMove = true;
}

void CharacterBarController::OnTouchMoved() {
  if (stop || !onTouchMove) return;
  location = ScreenToWorld(PointerScreen());
  // While something is held the bar does not scroll; a held character over it makes the others
  // step aside instead.
  if (GameObject* held = ItemMover::selectedItem.get()) {
    if (held->tag == Tags::kCharacter && InsideBar(held->position())) MakeRoomFor(held);
    return;
  }
  if (!InsideBar(location)) return;
  currentTouchPosition = PointerScreen();
  // Both screen points are converted with the camera as it is now, so a camera that moved since
  // the touch began does not shift the bar.
  float dx = ScreenToWorld(currentTouchPosition).x - ScreenToWorld(TouchStartingPosition).x;
  // A bar narrower than the view has its maximum below its minimum, which std::clamp does not
  // allow. The std::max pins such a bar to the minimum: limits 3 and -3 give 3.
  float x = std::clamp(PanelStartingPostion.x + dx, minimum_CameraX, std::max(minimum_CameraX, maximum_CameraX));
  Vec3 lp = gameObject()->localPosition();
  gameObject()->SetLocalPosition(Vec3{x, lp.y, lp.z});
  UpdateArrows();
}

void CharacterBarController::UpdateArrows() {
  // A bar that fits the view has nowhere to scroll: no arrow should promise otherwise.
  if (maximum_CameraX - minimum_CameraX <= 1e-3f) {
    SetShown(leftButton, false);
    SetShown(rightButton, false);
    return;
  }
  // With limits -6 and 6, x = -6 shows only the left arrow, x = 6 only the right one, and anything
  // between shows both.
  float x = gameObject()->localPosition().x;
  if (x <= minimum_CameraX) {
    SetShown(leftButton, true);
    SetShown(rightButton, false);
  } else {
    SetShown(leftButton, x < maximum_CameraX);
    SetShown(rightButton, true);
  }
}

// Frees the slot nearest to the held character by moving its neighbours one step towards the first
// empty slot. With slot 3 empty and the character nearest to slot 1, the occupant of 1 goes to 2
// and that of 2 goes to 3. When the nearest slot is itself the empty one, neither loop runs.
void CharacterBarController::MakeRoomFor(GameObject* character) {
  int a = FindTheNearestChildPoint(character);
  if (a < 0) return;
  int e = 0;
  for (size_t i = 0; i < arrayOfStandingPoints.size(); ++i) {
    GameObject* p = arrayOfStandingPoints[i].get();
    if (p && p->childCount() == 0) {
      e = static_cast<int>(i);
      break;
    }
  }
  auto shift = [&](int from, int to) {
    GameObject* src = arrayOfStandingPoints[static_cast<size_t>(from)].get();
    GameObject* dst = arrayOfStandingPoints[static_cast<size_t>(to)].get();
    if (!src || !dst) return;
    // After the first step a slot briefly holds two characters. The chain relies on the newcomer
    // standing behind the earlier occupant in the child list, so that the earlier one is moved on.
    GameObject* occupant = FirstCharacterIn(src);
    if (!occupant) return;
    occupant->SetParent(dst);
    Vec3 lp = occupant->localPosition();
    Tweens::LocalMove(occupant, Vec3{0, lp.y, lp.z}, kMakeRoomSeconds);
  };
  while (a < e) {
    shift(a, a + 1);
    ++a;
  }
  while (a > e) {
    shift(a, a - 1);
    --a;
  }
}

void CharacterBarController::OnTouchEnded() {
  // Both flags are reset before the check below, because this also runs while the bar is inactive
  // and the camera must be released then too.
  onTouchMove = false;
  CameraController::stop = false;
  // A bar that is shut, or switched off by the interaction lock, takes no pupil in.
  if (!isActiveAndEnabled()) return;
  GameObject* held = ItemMover::selectedItem.get();
  if (!held || held->tag != Tags::kCharacter || !InsideBar(held->position())) return;
  CharacterManager* ch = CharacterOf(held);
  if (!ch) {
    Log("CharacterBarController: '" + held->Path() + "' is tagged Character but has no CharacterManager; it is not taken into the bar");
    return;
  }
  int i = FindTheNearestChild_WithoutParent(held);
  GameObject* slot = i >= 0 ? arrayOfStandingPoints[static_cast<size_t>(i)].get() : nullptr;
  if (!slot) {
    Warn(this, "no standing point to put '" + held->name + "' on");
    return;
  }
  // From here the bar has the character, and nothing counts as held any more.
  ItemMover::selectedItem = nullptr;
  SetSortingLayer(held, GameLayers::kCharacter, true);
  ch->ResetToCharacterBar();
  held->SetParent(nullptr);
  held->SetParent(slot);
  held->SetLocalPosition(Vec3{0, 0, 0});
  // The same size that ScaleUpCharacter gives the characters already in the bar.
  held->SetLocalScale(Vec3{CharacterScalingUpFactor, CharacterScalingUpFactor, 1});
  if (auto* anim = held->GetComponent<Animator>()) anim->PlayFirstClip();
  ch->StopLoopSound();
  for (auto& hand : ch->arrayOfHands) {
    if (!hand) continue;
    if (GameObject* point = hand->GetChild(0)) {
      // A copy is walked because ResetMe may take a thing out of the hand and so change the child
      // list during the loop.
      std::vector<Ref<GameObject>> heldThings(point->children().begin(), point->children().end());
      for (auto& thing : heldThings) {
        if (!thing) continue;
        if (auto* it = thing->GetComponent<Interactable>()) {
          it->StopLoopSound();
          it->ResetMe();
        }
      }
    }
    hand->SetActive(false);
  }
  ch->StopReducingHealth();
  if (GameObject* g = ch->moodGroup()) g->SetActive(false);
  // Matches what ScaleUpCharacter does to the others: a character in the bar offers no placing
  // area of its own.
  if (auto* own = held->GetComponent<PlacingObjectData>()) own->SetEnabled(false);
  if (characterDropSound) SoundManager::Effect(characterDropSound);
}

// The slot whose distance is smallest, the first one on ties; -1 with no slots at all.
template <class Dist>
int CharacterBarController::NearestSlot(GameObject* objectDragged, Dist dist) const {
  if (!objectDragged) return -1;
  int best = -1;
  float bestD = 0;
  for (size_t i = 0; i < arrayOfStandingPoints.size(); ++i) {
    GameObject* p = arrayOfStandingPoints[i].get();
    // Empty entries are skipped but still counted, so the result is a direct index into
    // arrayOfStandingPoints.
    if (!p) continue;
    float d = dist(p);
    if (best < 0 || d < bestD) {
      best = static_cast<int>(i);
      bestD = d;
    }
  }
  return best;
}

// Occupied slots count here, since MakeRoomFor needs the slot under the character whether or not
// someone stands on it.
int CharacterBarController::FindTheNearestChildPoint(GameObject* objectDragged) const {
  return NearestSlot(objectDragged, [&](GameObject* p) { return Distance(p->position(), objectDragged->position()); });
}

// A slot with any child counts as taken, not just one with a character. Free slots at 4 and 7
// units and a taken one at 1 score 4, 7 and 100, so the slot at 4 is chosen.
int CharacterBarController::FindTheNearestChild_WithoutParent(GameObject* objectDragged) const {
  return NearestSlot(objectDragged, [&](GameObject* p) {
    return p->childCount() == 0 ? Distance(p->position(), objectDragged->position()) : kTaken;
  });
}

// The scroll limits, recorded heights and open or sliding state are left out, as Start and the
// slides set them at run time.
void CharacterBarController::Describe(Fields& f) {
  f.Field("isScrollingOff", isScrollingOff);
  f.Field("isAutoGetStandingPoints", isAutoGetStandingPoints);
  f.Field("arrayOfStandingPoints", arrayOfStandingPoints);
  f.Field("CharacterScalingUpFactor", CharacterScalingUpFactor);
  f.Field("CharacterScalingDownFactor", CharacterScalingDownFactor);
  f.Field("MakeScalingUpFactor_CharacterScale", MakeScalingUpFactor_CharacterScale);
  f.Field("characterPanelTransform", characterPanelTransform);
  f.Field("ButtonYPositionWithHiddenPanel", ButtonYPositionWithHiddenPanel);
  f.Field("ButtonYPositionWithShowingPanel", ButtonYPositionWithShowingPanel);
  f.Field("nextButton", nextButton);
  f.Field("leftButton", leftButton);
  f.Field("rightButton", rightButton);
  f.Field("myCamera", myCamera);
  f.Field("openSound", openSound);
  f.Field("closeSound", closeSound);
  f.Field("characterDropSound", characterDropSound);
}
