#include "play/state_saver_and_loader.h"
#include "play/names.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "play/hooks.h"
#include "play/interactable.h"
#include "play/item_mover.h"
#include "play/main_script.h"
#include "play/my_level_data_values.h"
#include "play/object_generator.h"
#include "play/placing_object_data.h"
#include "play/state_changer_object.h"
#include "play/switcher_object.h"

using namespace sp;

namespace {

int IndexIn(const std::vector<Ref<GameObject>>& list, const GameObject* o) {
  if (!o) return -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == o) return static_cast<int>(i);
  return -1;
}

std::string FirstActiveLayer(GameObject* o) {
  for (auto* r : o->GetComponentsInChildren<SpriteRenderer>(false))
    if (r->isActiveAndEnabled()) return r->sortingLayerName;
  return "";
}

// A pop-up's lock switches dragging off for as long as it is up; the room keeps the flag the lock
// will give back.
bool DragFlagToSave(const Interactable* it) {
  if (PlayHooks::dragFlagBeforeLock)
    if (std::optional<bool> before = PlayHooks::dragFlagBeforeLock(it)) return *before;
  return it->isAllowToDrag;
}

// Sitting on a point of an area that swallows what is put there (a bin, a hatch): on its way back
// to its start.
bool BeingSwallowed(const GameObject* o) {
  GameObject* point = o->parent();
  GameObject* areaObj = point ? point->parent() : nullptr;
  auto* area = areaObj ? areaObj->GetComponent<PlacingObjectData>() : nullptr;
  if (!area || !area->isTouchedObjectReset) return false;
  for (auto& p : area->arrayOfPoints)
    if (p.get() == point) return true;
  return false;
}

}  // namespace

void StateSaverAndLoader::Start() {
  myCamera = Camera::main();
  savingFileName = gameObject()->scene()->name;
  pathName = System::persistentDataPath() + "/" + savingFileName + ".dat";
  Log("Saving Path Name = " + pathName);
  std::error_code ec;
  if (std::filesystem::exists(pathName, ec)) {
    restorePending_ = true;
    Scheduler::StartRoutine(this, LoadTheState());
    return;
  }
  FirstVisit();
}

void StateSaverAndLoader::FirstVisit() {
  for (auto& o : arrayOfInteractableForInitStoringOrder)
    if (o) ChangeMySortingOrder(o.get());
  RefreshAreas();
}

void StateSaverAndLoader::RefreshAreas() {
  for (auto& a : arrayOfPlacingObjectsToRefresh) {
    if (!a) continue;
    for (auto* it : a->gameObject()->GetComponentsInChildren<Interactable>(false)) {
      Ref<Interactable> keep(it);
      if (keep && keep->isActiveAndEnabled()) keep->InteractedWith();
    }
  }
}

void StateSaverAndLoader::ChangeMySortingOrder(GameObject* item) {
  auto rs = item->GetComponentsInChildren<SpriteRenderer>(true);
  if (rs.empty()) return;
  int a = std::abs(static_cast<int>(std::trunc(MainScript::maxHeightFromCenter * 100)) -
                   static_cast<int>(std::trunc(item->position().y * 100)));
  int b = rs[0]->sortingOrder;
  for (auto* r : rs) {
    r->sortingLayerName = "Default";
    r->sortingOrder = a + (r->sortingOrder - b);
  }
}

Routine StateSaverAndLoader::ChangeSortingOrder(Ref<Interactable> temp, int x, std::string y) {
  co_await NextFrame{};
  if (temp) temp->ChangeMySortingOrderAccordingToPlace(x, y);
}

MyLevelDataSizes StateSaverAndLoader::ListSizes() const {
  MyLevelDataSizes s;
  s.objects = arrayOfObjectStateToSave.size();
  for (auto& g : arrayOfGeneratorsObjects)
    s.generatorObjects.push_back(g ? static_cast<int32_t>(g->arrayOfObjectsHolding.size()) : 0);
  s.switches = arrayOfSwitcherObjects.size();
  for (auto& p : arrayOfStateChangerObjects) s.stateCounts.push_back(p ? p->EntryCount() : 0);
  s.allObjects = arrayOfAllObjects.size();
  // A room without a measured background keeps the default reach.
  const float width = 2 * MainScript::maxWidthFromCenter, height = 2 * MainScript::maxHeightFromCenter;
  if (width > 0 && height > 0) s.reach = RoomReach(width, height);
  return s;
}

MyLevelData StateSaverAndLoader::Capture() {
  MyLevelData d;
  for (size_t i = 0; i < arrayOfAllObjects.size(); ++i) {
    GameObject* o = arrayOfAllObjects[i].get();
    d.arrayOfStructure.push_back({static_cast<int32_t>(i), o ? IndexIn(arrayOfAllObjects, o->parent()) : -1});
  }
  for (auto& r : arrayOfObjectStateToSave) {
    Interactable* it = r.get();
    GameObject* o = it ? it->gameObject() : nullptr;
    Vec3 p = o ? o->localPosition() : Vec3{};
    d.arrayOfPositionsX.push_back(p.x);
    d.arrayOfPositionsY.push_back(p.y);
    d.arrayOfPositionsZ.push_back(p.z);
    d.arrayOfLocalScaleX.push_back(o ? o->localScale().x : 1.0f);
    d.arrayOfBaseSortingOrder.push_back(it ? it->GetLowesetSortingOrder() : 0);
    d.arrayOfSortingLayerName.push_back(o ? FirstActiveLayer(o) : "");
    d.arrayOfIsAllowToDrag.push_back(it ? DragFlagToSave(it) : false);
    d.arrayOfActiveStatus.push_back(o ? o->activeSelf() : false);
  }
  for (auto& g : arrayOfGeneratorsObjects) d.arrayOfGeneratorObjectUsed.push_back(g ? g->currentIndexToActive : 0);
  for (auto& s : arrayOfSwitcherObjects) d.arrayOfSwitcherObjectsUsed.push_back(s ? s->touchCount : true);
  for (auto& s : arrayOfStateChangerObjects) d.arrayOfStateChangerObjectsUsed.push_back(s ? s->touchCount : 0);
  Camera* cam = myCamera ? myCamera.get() : Camera::main();
  d.CameraX = cam ? cam->gameObject()->position().x : 0.0f;
  return d;
}

void StateSaverAndLoader::FinishMoves() {
  // A thing arriving on a point tells the area's listeners, who may set another thing moving; a
  // few rounds settle every chain the room has.
  for (int round = 0; round < 3; ++round) {
    int finished = 0;
    for (auto& r : arrayOfObjectStateToSave)
      if (Interactable* it = r.get()) finished += Tweens::Complete(it->gameObject());
    if (finished == 0) return;
  }
}

void StateSaverAndLoader::ApplyLateSorts() {
  for (auto& s : lateSorts_)
    if (s.item) s.item->ChangeMySortingOrderAccordingToPlace(s.order, s.layer);
  lateSorts_.clear();
}

Routine StateSaverAndLoader::ForgetLateSorts() {
  co_await NextFrame{};
  lateSorts_.clear();
}

bool StateSaverAndLoader::SaveTheState() {
  if (pathName.empty()) pathName = System::persistentDataPath() + "/" + gameObject()->scene()->name + ".dat";
  if (restorePending_) {
    // The room on screen is still the scene's own arrangement; the child's is in the file.
    Log("State is not saved: " + pathName + " has not been restored yet and is kept as it is");
    return true;
  }
  Log("State is Saving,...");
  if (ItemMover* mover = ItemMover::instance.get()) mover->ReleaseNow();
  PlayHooks::roomSaving.Invoke();
  ApplyLateSorts();
  FinishMoves();
  MyLevelData d = Capture();
  std::string error;
  if (!SaveMyLevelData(pathName, d, &error)) {
    Log("Room file " + pathName + " was not written: " + error + "; the previous file is kept");
    return false;
  }
  // Props of the room read this to know that the room has been saved and their own stored state
  // belongs to it.
  PlayerPrefs::SetInt(gameObject()->scene()->name, 1);
  return true;
}

Routine StateSaverAndLoader::LoadTheState() {
  Log("State is Loading,...");
  co_await WaitForSeconds{1.0f};
  restorePending_ = false;
  std::error_code ec;
  if (!std::filesystem::exists(pathName, ec)) co_return;
  std::string error;
  std::optional<MyLevelData> d = LoadMyLevelData(pathName, ListSizes(), &error);
  if (!d) {
    // Refused and set aside by the reader, with its own log line: the room starts as on a first visit.
    FirstVisit();
    co_return;
  }
  // What the child did before this moment ends here: a thing still in the hand or on its way would
  // otherwise go on moving after the room has put it back where the file says.
  if (ItemMover* mover = ItemMover::instance.get()) mover->ReleaseNow();
  FinishMoves();
  Apply(*d);
}

void StateSaverAndLoader::Apply(const MyLevelData& d) {
  for (const auto& e : d.arrayOfStructure) {
    if (e.childIndex < 0 || e.childIndex >= static_cast<int>(arrayOfAllObjects.size())) continue;
    GameObject* c = arrayOfAllObjects[static_cast<size_t>(e.childIndex)].get();
    if (!c) continue;
    GameObject* p = (e.parentIndex >= 0 && e.parentIndex < static_cast<int>(arrayOfAllObjects.size()))
                        ? arrayOfAllObjects[static_cast<size_t>(e.parentIndex)].get()
                        : nullptr;
    // -1 stands both for "no parent" and for "a parent the list does not hold". An object whose
    // parent is outside the list now as well (a shelf's point under its shelf) stays where the
    // scene put it; detaching it would tear the room apart.
    if (!p && c->parent() && IndexIn(arrayOfAllObjects, c->parent()) < 0) continue;
    c->SetParent(p, true);
  }
  if (Camera* cam = myCamera ? myCamera.get() : Camera::main()) {
    Vec3 cp = cam->gameObject()->position();
    cam->gameObject()->SetPosition({d.CameraX, cp.y, cp.z});
  }
  for (size_t i = 0; i < arrayOfGeneratorsObjects.size() && i < d.arrayOfGeneratorObjectUsed.size(); ++i)
    if (auto* g = arrayOfGeneratorsObjects[i].get()) g->currentIndexToActive = d.arrayOfGeneratorObjectUsed[i];
  for (size_t i = 0; i < arrayOfSwitcherObjects.size() && i < d.arrayOfSwitcherObjectsUsed.size(); ++i)
    if (SwitcherObject* s = arrayOfSwitcherObjects[i].get()) s->Restore(d.arrayOfSwitcherObjectsUsed[i]);
  for (size_t i = 0; i < arrayOfStateChangerObjects.size() && i < d.arrayOfStateChangerObjectsUsed.size(); ++i)
    if (StateChangerObject* s = arrayOfStateChangerObjects[i].get()) s->Restore(d.arrayOfStateChangerObjectsUsed[i]);
  const size_t n = std::min(arrayOfObjectStateToSave.size(), d.arrayOfPositionsX.size());
  // Files written by earlier versions of the game may hold a thing as it was in the middle of a
  // drag or a move: on the drag layer, in mid-air or shrinking into a bin. Such a thing finishes
  // its drop now instead of being kept like that for good.
  std::vector<Ref<Interactable>> unfinished;
  for (size_t j = 0; j < n; ++j) {
    Interactable* it = arrayOfObjectStateToSave[j].get();
    if (!it) continue;
    it->gameObject()->SetLocalPosition({d.arrayOfPositionsX[j], d.arrayOfPositionsY[j], 0});
    float s = d.arrayOfLocalScaleX[j];
    it->gameObject()->SetLocalScale({s, s, 1});
  }
  for (size_t j = 0; j < n; ++j) {
    Ref<Interactable> it = arrayOfObjectStateToSave[j];
    if (!it) continue;
    it->isAllowToDrag = d.arrayOfIsAllowToDrag[j];
    it->gameObject()->SetActive(d.arrayOfActiveStatus[j]);
    if (!it) continue;
    const bool inFlight = d.arrayOfSortingLayerName[j] == GameLayers::kDrag || BeingSwallowed(it->gameObject());
    if (it->isAllowToDrag && it->isCharacter()) {
      for (auto* hand : it->gameObject()->GetComponentsInChildren<PlacingObjectData>(true)) {
        if (hand->gameObject()->tag != Tags::kHandObject) continue;
        GameObject* holder = hand->gameObject()->GetChild(0);
        if (holder && holder->childCount() == 1)
          if (auto* held = holder->GetChild(0)->GetComponent<Interactable>())
            held->ChangeMySortingOrderAccordingToPlace(hand->getSortingOrderToPlace(), GameLayers::kDefault);
      }
      it->InteractedWith();
    }
    if (!it) continue;
    if (inFlight) {
      // A character has just resolved its drop above, from where it was saved.
      if (!(it->isAllowToDrag && it->isCharacter())) unfinished.push_back(it);
      continue;
    }
    Scheduler::StartRoutine(this, ChangeSortingOrder(it, d.arrayOfBaseSortingOrder[j], d.arrayOfSortingLayerName[j]));
    it->ChangeMySortingOrderAccordingToPlace(d.arrayOfBaseSortingOrder[j] + 1, d.arrayOfSortingLayerName[j]);
    lateSorts_.push_back({it, d.arrayOfBaseSortingOrder[j], d.arrayOfSortingLayerName[j]});
  }
  if (!lateSorts_.empty()) Scheduler::StartRoutine(this, ForgetLateSorts());
  for (auto& it : unfinished) {
    if (!it || !it->isActiveAndEnabled()) continue;
    if (BeingSwallowed(it->gameObject())) it->ResetMe();
    else it->InteractedWith();
  }
  RefreshAreas();
}

void StateSaverAndLoader::Describe(Fields& f) {
  f.Field("arrayOfObjectStateToSave", arrayOfObjectStateToSave);
  f.Field("arrayOfPlacingObjectsToRefresh", arrayOfPlacingObjectsToRefresh);
  f.Field("arrayOfGeneratorsObjects", arrayOfGeneratorsObjects);
  f.Field("arrayOfSwitcherObjects", arrayOfSwitcherObjects);
  f.Field("arrayOfStateChangerObjects", arrayOfStateChangerObjects);
  f.Field("arrayOfAllObjects", arrayOfAllObjects);
  f.Field("arrayOfInteractableForInitStoringOrder", arrayOfInteractableForInitStoringOrder);
}
