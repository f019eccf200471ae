#pragma once
// A closet rack's arrow buttons. The rack object's children are its dresses, one shown at a time;
// an arrow shows the next or the previous one, wrapping round at either end. The same class sits
// on both arrows of a rack (`direction` 1 = next, 0 = previous); the rack's boys' and girls'
// kinds are two classes so that a dressed pupil can turn the rack of its kind by `instance`.
//
// The rack's position is kept per class, not per arrow, so that both arrows and ShowNextCloth
// agree on which dress is out. It starts from the rack's first active child each time the room
// is entered.
#include <vector>

#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/object.h"

template <class Kind>
class ClothesRack : public sp::Component {
 public:
  std::vector<sp::Ref<sp::GameObject>> clothesParentList;
  int direction = 1;
  const sp::AudioClip* tapSound = nullptr;

  static inline sp::Ref<Kind> instance;
  static inline std::vector<int> startingPointOfEachList;
  static inline std::vector<int> maxCountOfEachList;

  // The rack turns on to its next dress without a sound: the dress going on has its own.
  void ShowNextCloth() { Step(1); }
  // The child of the first rack shown now, or -1 when the rack has none.
  static int ShownIndex() { return startingPointOfEachList.empty() ? -1 : startingPointOfEachList[0]; }

  void Awake() override;
  void Start() override;
  void OnColliderPressed() override;
  void OnColliderReleased() override;
  void Describe(sp::Fields& f) override;

 private:
  void Step(int dir);
  bool held_ = false;
};

class MaleClothesChangingScript : public ClothesRack<MaleClothesChangingScript> {
 public:
  SP_COMPONENT(MaleClothesChangingScript)
};

class FemaleClothesChangingScript : public ClothesRack<FemaleClothesChangingScript> {
 public:
  SP_COMPONENT(FemaleClothesChangingScript)
};
