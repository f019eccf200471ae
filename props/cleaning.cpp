/*
 * Fades dirt under a held tool, sounds rubbed spots, locks what lands in a bin and hands out
 * tissues from a box. Picking up or putting down a tool reaches CleaningIndicatorScript through a
 * hook, which sets toolSelected; CleaningCollision, on a part of that tool, rubs only while that
 * flag is set and reports a finished spot back to the tool's list. Both it and playSound start
 * loops through the shared latch, so whoever sets it has to see it cleared on exit or disable. The
 * tissue box works apart from this, moving a tissue from waiting (tmpTissue) to carried (tmp) by
 * polling the pointer.
 */
#include "props/cleaning.h"

#include <algorithm>

#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/instantiate.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "play/camera_controller.h"
#include "play/game_manager.h"
#include "play/hooks.h"
#include "play/interactable.h"
#include "play/item_mover.h"
#include "play/names.h"
#include "play/sound_manager.h"

using namespace sp;

namespace {
GameObject* Marker(GameObject* dirt) { return dirt && dirt->childCount() > 0 ? dirt->GetChild(0) : nullptr; }

// Clears the latch along with the loop: if it stayed set, StartRubbing would return early and the
// next rub would be silent.
void StopRubbing() {
  GameManager::doOnce = false;
  if (SoundManager::instance) SoundManager::instance->StopLoop();
}

// Starts a rubbing sound unless one already plays.
void StartRubbing(const AudioClip* clip) {
  if (GameManager::doOnce) return;
  if (SoundManager::instance) SoundManager::instance->PlayLoop(clip);
  GameManager::doOnce = true;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Tools

void CleaningIndicatorScript::ShowIndicator() {
  for (auto& d : objectsToClean)
    if (GameObject* m = Marker(d.get())) m->SetActive(true);
  // The tool's own animation rests while it is held; DonotShowIndicator starts it again if there
  // is still dirt to clean.
  if (auto* anim = gameObject()->GetComponent<Animator>()) anim->SetEnabled(false);
  toolSelected = true;
}

void CleaningIndicatorScript::DonotShowIndicator() {
  for (auto& d : objectsToClean)
    if (GameObject* m = Marker(d.get())) m->SetActive(false);
  // Spots whose object is gone are dropped before the emptiness test below, so the tool does not
  // go on animating for dirt that no longer exists.
  std::erase_if(objectsToClean, [](const Ref<GameObject>& d) { return !d; });
  if (auto* anim = gameObject()->GetComponent<Animator>(); anim && !objectsToClean.empty()) anim->SetEnabled(true);
  StopRubbing();
  toolSelected = false;
}

void CleaningIndicatorScript::Cleaned(GameObject* dirt) {
  std::erase_if(objectsToClean, [dirt](const Ref<GameObject>& d) { return !d || d.get() == dirt; });
}

void CleaningIndicatorScript::Describe(Fields& f) { f.Field("objectsToClean", objectsToClean); }

void CleaningIndicatorScript::DumpState(Fields& f) {
  int left = static_cast<int>(objectsToClean.size());
  f.Field("toolSelected", toolSelected);
  f.Field("spotsLeft", left);
}

CleaningIndicatorScript* CleaningCollision::Tool() const { return gameObject()->GetComponentInParent<CleaningIndicatorScript>(); }

// An item being carried is not enough, since it may be another one; toolSelected tells that this
// part's own tool was picked up. Callers rely on a true result to use Tool() without a null check.
bool CleaningCollision::Rubbing() const {
  CleaningIndicatorScript* tool = Tool();
  return ItemMover::selectedItem && tool && tool->toolSelected;
}

void CleaningCollision::OnTriggerEnter2D(Collider2D* other) {
  if (!Rubbing() || !other || other->gameObject()->tag != objectTag) return;
  // Gives the first OnTriggerStay2D step a position to compare with, so merely arriving on a spot
  // does not count as a rub.
  myPosition = Tool()->gameObject()->position();
}

void CleaningCollision::OnTriggerStay2D(Collider2D* other) {
  if (!Rubbing() || !other) return;
  GameObject* dirt = other->gameObject();
  CleaningIndicatorScript* tool = Tool();
  const Vec3 now = tool->gameObject()->position();
  // Only movement cleans: a tool held still over the dirt takes nothing away and starts no sound.
  // Depth is ignored.
  if (now.x != myPosition.x || now.y != myPosition.y) {
    // The active check keeps a spot that Finish has already hidden from being finished a second
    // time.
    if (dirt->tag == objectTag && dirt->activeInHierarchy()) {
      StartRubbing(cleaningSound);
      inContact_ = true;
      if (auto* sr = dirt->GetComponent<SpriteRenderer>()) {
        // A fully opaque spot starts at 1 and loses 0.01 a step, so it takes about 100 steps with
        // movement to clean; one that starts half transparent takes about 50.
        sr->color.a -= kRubPerStep;
        if (sr->color.a <= 0) Finish(dirt);
      }
    }
  }
  myPosition = now;
}

// Takes the spot off the tool's list first, so a later ShowIndicator does not light its marker.
// The dirt is hidden, not destroyed, and the latch is released so that the next spot can start the
// loop again.
void CleaningCollision::Finish(GameObject* dirt) {
  if (CleaningIndicatorScript* tool = Tool()) tool->Cleaned(dirt);
  if (SoundManager::instance) SoundManager::instance->StopLoop();
  if (ParticleSystem* ps = completePS.get()) {
    Vec3 at = dirt->position();
    // Moves the effect over the dirt but keeps its own z, so its depth in the scene does not
    // change.
    ps->gameObject()->SetPosition({at.x, at.y, ps->gameObject()->position().z});
    ps->Play();
  }
  SoundManager::Effect(completeSound);
  dirt->SetActive(false);
  GameManager::doOnce = false;
}

void CleaningCollision::OnTriggerExit2D(Collider2D*) {
  inContact_ = false;
  CleaningIndicatorScript* tool = Tool();
  // Once the tool is put down, DonotShowIndicator has already stopped the sound. Without this
  // check, a resting tool losing contact would cut off a loop that something else had started.
  if (tool && tool->toolSelected) StopRubbing();
}

void CleaningCollision::OnDisable() {
  // Only a part that was rubbing gives the latch back, so disabling an idle one does not disturb a
  // rub going on elsewhere.
  if (inContact_) GameManager::doOnce = false;
  inContact_ = false;
}

void CleaningCollision::CheckLoaded(std::vector<SceneProblem>& problems) const {
  if (objectTag.empty()) problems.push_back({"objectTag", "the tag of the spots this part cleans"});
}

void CleaningCollision::Describe(Fields& f) {
  f.Field("objectTag", objectTag);
  f.Field("cleaningSound", cleaningSound);
  f.Field("completeSound", completeSound);
  f.Field("completePS", completePS);
}

// ---------------------------------------------------------------------------------------------
// Spots that sound

void playSound::OnTriggerEnter2D(Collider2D* other) {
  if (!other) return;
  const std::string& who = other->gameObject()->name;
  const std::string& what = tag();
  const AudioClip* clip = nullptr;
  if (who == "mopCollider" && what == "water") {
    clip = mopping;
  } else if (who == "duster" && what == "dust") {
    clip = brushing;
  } else if (who == "sponge" && what == "dirt") {
    // Tested here as well as in StartRubbing, because the foam must start only together with the
    // sponge loop. If the latch is already held, neither starts and inContact_ stays false.
    if (GameManager::doOnce) return;
    if (SoundManager::instance) SoundManager::instance->PlayLoop(sponging);
    if (foamPS) foamPS->Play();
    GameManager::doOnce = true;
    inContact_ = true;
    // For "Alphabet" spots the name of the other object is not looked at, so whatever touches one
    // sounds the chalk.
    return;
  } else if (what == "Alphabet") {
    clip = chalkSound;
  } else {
    return;
  }
  inContact_ = true;
  StartRubbing(clip);
}

void playSound::OnDisable() {
  if (inContact_) GameManager::doOnce = false;
  inContact_ = false;
}

void playSound::OnTriggerExit2D(Collider2D*) {
  inContact_ = false;
  GameManager::doOnce = false;
  if (foamPS) foamPS->Stop();
  if (SoundManager::instance) SoundManager::instance->StopLoop();
}

void playSound::Describe(Fields& f) {
  f.Field("mopping", mopping);
  f.Field("brushing", brushing);
  f.Field("sponging", sponging);
  f.Field("chalkSound", chalkSound);
  f.Field("foamPS", foamPS);
}

// ---------------------------------------------------------------------------------------------
// Bin

void GarbageScript::Update() {
  // Looks two levels down: the bin's children are points, and their children are the thrown items.
  // It repeats each frame because an item may arrive at any time, and tissueHandler::PointerUp
  // turns dragging on for a tissue it lets go.
  for (GameObject* point : gameObject()->children())
    for (GameObject* thrown : point->children())
      if (auto* it = thrown->GetComponent<Interactable>()) it->isAllowToDrag = false;
}

// ---------------------------------------------------------------------------------------------
// Tissue box

void tissueHandler::Start() {
  counter = 1;
  MakeWaitingTissue(false);
}

void tissueHandler::MakeWaitingTissue(bool sortAboveBox) {
  if (tissuePrefab.empty() || !parentObject) return;
  GameObject* t = InstantiateTemplate(*gameObject()->scene(), tissuePrefab, parentObject.get());
  if (!t) {
    Warn(this, "the tissue template '" + tissuePrefab + "' did not build; the box stays empty");
    // An emptied template name makes later calls return at the top, so the warning comes once and
    // not on every pull.
    tissuePrefab.clear();
    return;
  }
  if (!t->GetComponent<Interactable>()) {
    Warn(this, "the tissue template '" + tissuePrefab + "' has no Interactable; a tissue could not be put down");
    Destroy(t);
    tissuePrefab.clear();
    return;
  }
  t->name = tissuePrefab + " " + std::to_string(counter);
  t->SetPosition(parentObject->position());
  t->SetActive(true);
  ++counter;
  // The first tissue, made by Start, keeps the template's sorting. Later ones go one above the
  // picture on the parent of parentObject: if that has order 3, they get 4.
  if (sortAboveBox) {
    GameObject* box = parentObject->parent();
    auto* boxPicture = box ? box->GetComponent<SpriteRenderer>() : nullptr;
    if (boxPicture)
      for (auto* sr : t->GetComponentsInChildren<SpriteRenderer>(true)) sr->sortingOrder = boxPicture->sortingOrder + 1;
  }
  tmpTissue = t;
}

Vec3 tissueHandler::PointerWorld() const {
  Camera* cam = Camera::main();
  if (!cam) return {};
  Vec3 screen = Input::touchCount() > 0 ? Vec3{Input::GetTouch(0).position} : Input::mousePosition();
  Vec3 w = cam->ScreenToWorldPoint(screen);
  w.z = 0;
  return w;
}

// Press, carry and release are handled in this order, so a tissue pulled in this frame follows the
// pointer at once, and a release in the same frame still finds it in tmp.
void tissueHandler::Update() {
  const bool down = Input::GetMouseButtonDown(0);
  const bool held = Input::GetMouseButton(0);
  const bool up = Input::GetMouseButtonUp(0);
  if (down) PointerDown(PointerWorld());
  if (held && tmp) {
    tmp->SetPosition(PointerWorld());
  }
  if (up && tmp) PointerUp();
}

void tissueHandler::PointerDown(Vec3 world) {
  location = world;
  GameObject* t = tmpTissue.get();
  if (!t) return;
  // A finger on an on-screen control, or already carrying something else, is not pulling a tissue.
  if (EventSystem::IsPointerOverGameObject(-1)) return;
  // The waiting tissue itself may already be the selected item; that is let through and the
  // selection is cleared below, leaving this class to carry it.
  if (ItemMover::selectedItem && ItemMover::selectedItem != t) return;
  auto* col = t->GetComponent<Collider2D>();
  if (!col || !col->bounds().Contains(location.xy())) return;

  SoundManager::Effect(tissueOutSound);
  ItemMover::selectedItem = nullptr;
  CameraController::stop = true;
  t->SetParent(nullptr);
  tmp = t;
  // Has to come before MakeWaitingTissue, which puts the next tissue into tmpTissue; clearing it
  // afterwards would lose that one.
  tmpTissue = nullptr;
  if (hasAnimation)
    if (auto* anim = gameObject()->GetComponent<Animator>()) anim->SetEnabled(true);
  SetSortingLayer(t, GameLayers::kDrag, true);
  // The counter holds the number the next tissue would get. With a maximum of 5, pulling tissue 4
  // finds 5 and makes the last one; pulling tissue 5 finds 6 and leaves the box empty.
  if (counter <= maximumTissuesToInstantiate) MakeWaitingTissue(true);
  if (auto* it = t->GetComponent<Interactable>()) {
    it->arrayOfAreasToCollideWith.assign(areasToCollideWith.begin(), areasToCollideWith.end());
    it->tappingSound = tapSound;
  }
}

void tissueHandler::PointerUp() {
  GameObject* t = tmp.get();
  // Let go first, so Update stops moving the tissue; from here on its Interactable takes over,
  // enabled and draggable before InteractedWith runs.
  tmp = nullptr;
  SetSortingLayer(t, GameLayers::kDefault, true);
  if (hasAnimation)
    if (auto* anim = gameObject()->GetComponent<Animator>()) {
      anim->PlayFirstClip();
      anim->SetEnabled(false);
    }
  CameraController::stop = false;
  if (auto* it = t->GetComponent<Interactable>()) {
    it->SetEnabled(true);
    it->isAllowToDrag = true;
    it->InteractedWith();
  }
  if (SoundManager::instance) SoundManager::instance->StopLoop();
}

void tissueHandler::CheckLoaded(std::vector<SceneProblem>& problems) const {
  if (tissuePrefab.empty()) problems.push_back({"tissuePrefab", "the template every pulled tissue is built from"});
  if (!parentObject) problems.push_back({"parentObject", "where the waiting tissue sits in the box"});
  if (maximumTissuesToInstantiate < 0) problems.push_back({"maximumTissuesToInstantiate", "cannot be negative"});
}

void tissueHandler::Describe(Fields& f) {
  f.Field("areasToCollideWith", areasToCollideWith);
  f.Field("maximumTissuesToInstantiate", maximumTissuesToInstantiate);
  f.Field("tissuePrefab", tissuePrefab);
  f.Field("parentObject", parentObject);
  f.Field("tapSound", tapSound);
  f.Field("tissueOutSound", tissueOutSound);
  f.Field("hasAnimation", hasAnimation);
}

void tissueHandler::DumpState(Fields& f) { f.Field("counter", counter); }

void RegisterCleaningComponents() {
  RegisterComponent<CleaningIndicatorScript>("CleaningIndicatorScript");
  RegisterComponent<CleaningCollision>("CleaningCollision");
  RegisterComponent<playSound>("playSound");
  RegisterComponent<GarbageScript>("GarbageScript");
  RegisterComponent<tissueHandler>("tissueHandler");
  // Lets the caller reach the markers without knowing this class. A null tool, or one with no
  // CleaningIndicatorScript, is passed over.
  PlayHooks::cleaningIndicator = [](GameObject* tool, bool pickedUp) {
    auto* c = tool ? tool->GetComponent<CleaningIndicatorScript>() : nullptr;
    if (!c) return;
    if (pickedUp) c->ShowIndicator();
    else c->DonotShowIndicator();
  };
}
