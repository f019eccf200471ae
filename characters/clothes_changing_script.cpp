/*
 * Steps a closet rack through its dresses by hiding the child shown now and showing its neighbour.
 * Start records each rack's child count and first active child in lists shared by the whole class,
 * and Step works on entry 0 of them. Arrow presses and ShowNextCloth both go through Step, so they
 * move the same position.
 */
#include "characters/clothes_changing_script.h"

#include "platform/fields.h"
#include "play/prop_tap_gate.h"
#include "play/sound_manager.h"

using namespace sp;

template <class Kind>
void ClothesRack<Kind>::Awake() {
  // A room entered again starts the lists afresh: the dresses of the new room start from their
  // configured child, and entry 0 must be theirs rather than a rack of the room left behind.
  if (!instance) {
    startingPointOfEachList.clear();
    maxCountOfEachList.clear();
  }
  // Each arrow of a kind overwrites this in turn. Any of them can serve ShowNextCloth, as the
  // position is shared, provided its own first rack is the same one.
  instance = static_cast<Kind*>(this);
}

template <class Kind>
void ClothesRack<Kind>::Start() {
  for (auto& rack : clothesParentList) {
    GameObject* r = rack.get();
    if (!r) {
      Warn(this, "an entry of clothesParentList is not set; that rack is left out");
      continue;
    }
    maxCountOfEachList.push_back(r->childCount());
    for (int k = 0; k < r->childCount(); ++k)
      if (r->GetChild(k)->activeSelf()) {
        startingPointOfEachList.push_back(k);
        break;
      }
  }
}

template <class Kind>
void ClothesRack<Kind>::Step(int dir) {
  if (startingPointOfEachList.empty() || maxCountOfEachList.empty() || clothesParentList.empty()) return;
  GameObject* rack = clothesParentList[0].get();
  const int n = maxCountOfEachList[0];
  if (!rack || n <= 0) return;
  int& s = startingPointOfEachList[0];
  if (GameObject* shown = rack->GetChild(s)) shown->SetActive(false);
  // With 5 dresses, next from 4 wraps to 0 and previous from 0 wraps to 4. Any dir other than 1
  // counts as previous.
  if (dir == 1) s = (s + 1 == n) ? 0 : s + 1;
  else s = (s == 0) ? n - 1 : s - 1;
  if (GameObject* next = rack->GetChild(s)) next->SetActive(true);
}

template <class Kind>
void ClothesRack<Kind>::OnColliderPressed() {
  if (!PassPropTapGate()) return;
  held_ = true;
  SoundManager::Effect(tapSound);
  Step(direction);
}

template <class Kind>
void ClothesRack<Kind>::OnColliderReleased() {
  if (!held_) return;
  held_ = false;
  ReleasePropTap();
}

template <class Kind>
void ClothesRack<Kind>::Describe(Fields& f) {
  f.Field("clothesParentList", clothesParentList);
  f.Field("direction", direction);
  f.Field("tapSound", tapSound);
}

// The template's bodies are defined here and not in the header, so both kinds have to be
// instantiated here for other sources to link.
template class ClothesRack<MaleClothesChangingScript>;
template class ClothesRack<FemaleClothesChangingScript>;
