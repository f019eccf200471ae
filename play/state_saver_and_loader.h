#pragma once
// Each room remembers how the child left it: where every listed object stands and under which
// parent, which are hidden or locked, how far each generator has got, which switches are on, which
// picture each multi-state prop shows, and where the camera was. Written to the room's file when
// the room is left; restored 1 s after the room is entered.
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/scheduler.h"
#include "play/my_level_data.h"

class Interactable;
class PlacingObjectData;
class ObjectGenerator;
class SwitcherObject;
class StateChangerObject;

class StateSaverAndLoader : public sp::Component {
 public:
  SP_COMPONENT(StateSaverAndLoader)
  static inline sp::Ref<StateSaverAndLoader> instance;

  std::vector<sp::Ref<Interactable>> arrayOfObjectStateToSave;
  std::vector<sp::Ref<PlacingObjectData>> arrayOfPlacingObjectsToRefresh;
  std::vector<sp::Ref<ObjectGenerator>> arrayOfGeneratorsObjects;
  std::vector<sp::Ref<SwitcherObject>> arrayOfSwitcherObjects;
  std::vector<sp::Ref<StateChangerObject>> arrayOfStateChangerObjects;
  std::vector<sp::Ref<sp::GameObject>> arrayOfAllObjects;
  std::vector<sp::Ref<sp::GameObject>> arrayOfInteractableForInitStoringOrder;
  std::string savingFileName;
  std::string pathName;
  sp::Ref<sp::Camera> myCamera;

  // Writes the room's file as the child arranged it: what the finger holds is let go first, what
  // is on its way somewhere gets there, and what a pop-up's lock switched off is saved as it was
  // before the lock. While the file waits to be restored it already holds the room, so it is kept
  // as it is. False (with a log line) when it could not be written, in which case the previous
  // file is left as it was.
  bool SaveTheState();
  sp::Routine LoadTheState();
  void ChangeMySortingOrder(sp::GameObject* item);
  sp::Routine ChangeSortingOrder(sp::Ref<Interactable> temp, int x, std::string y);

  // The record of the room as it stands now (what SaveTheState writes).
  MyLevelData Capture();
  // Applies a record that matches the room's lists (what the restore routine does after its wait).
  void Apply(const MyLevelData& data);
  MyLevelDataSizes ListSizes() const;
  // The room's file is there but not restored yet (the first second of a visit).
  bool restorePending() const { return restorePending_; }

  void Awake() override { instance = this; }
  void Start() override;
  void Describe(sp::Fields& f) override;

 private:
  void FirstVisit();
  void RefreshAreas();
  void FinishMoves();
  void ApplyLateSorts();
  sp::Routine ForgetLateSorts();
  bool restorePending_ = false;
  // Drawing orders the restore puts back a frame late; a save in that frame writes them as they
  // are about to be.
  struct LateSort {
    sp::Ref<Interactable> item;
    int order;
    std::string layer;
  };
  std::vector<LateSort> lateSorts_;
};
