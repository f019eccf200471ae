/*
 * Copies the items listed for a hole into the list the controller draws from, and reports at load
 * time any item that lacks what the whack-a-mole code relies on. CheckLoaded collects problems and
 * goes on to the next item, so one pass lists them together.
 */
#include "minigames/whack_a_mole/hole_data.h"

#include "minigames/whack_a_mole/hammer_hitting_detected.h"
#include "platform/fields.h"
#include "platform/physics.h"

using namespace sp;

void HoleData::Start() {
  // Duplicates are kept because the draw is by index: with A, A and B listed, A comes up two times
  // in three.
  for (auto& item : itemsToShow) itemsToGenerate.push_back(item);
}

void HoleData::Describe(Fields& f) {
  f.Field("id", id);
  f.Field("itemsToShow", itemsToShow);
  f.Field("damagedMole", damagedMole);
  f.Field("originalMole", originalMole);
}

void HoleData::CheckLoaded(std::vector<SceneProblem>& problems) const {
  if (itemsToShow.empty()) problems.push_back({"itemsToShow", "no items; the hole would never raise anything"});
  for (size_t i = 0; i < itemsToShow.size(); ++i) {
    const GameObject* item = itemsToShow[i].get();
    const std::string at = "item " + std::to_string(i) + " ";
    if (!item) {
      problems.push_back({"itemsToShow", at + "is none"});
      continue;
    }
    // The controller finds tappable items among the hole's children, and HoleOf goes through the
    // parent, so an item placed elsewhere would rise but never be hit.
    if (item->parent() != gameObject())
      problems.push_back({"itemsToShow", at + "'" + item->Path() + "' is not a child of the hole"});
    if (!IsWhackItemTag(item->tag))
      problems.push_back({"itemsToShow", at + "'" + item->Path() + "' is tagged '" + item->tag +
                                             "', not mole, grenade, bomb or mine"});
    if (!item->GetComponent<Collider2D>() || !item->GetComponent<HammerHittingDetected>())
      problems.push_back({"itemsToShow", at + "'" + item->Path() + "' lacks a 2D collider or a HammerHittingDetected"});
    if (item->tag == WhackTags::kMole && item->childCount() == 0)
      problems.push_back({"itemsToShow", at + "'" + item->Path() + "' is a mole without its dazed stars (first child)"});
  }
  if (!damagedMole || !originalMole) problems.push_back({"damagedMole", "both mole faces are needed"});
}
