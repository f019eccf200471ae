#pragma once
// Re-stacks every grounded object of the room in one pass, back to front, so that neighbours whose
// parts interleave still overlap correctly.
#include <cstdint>
#include <vector>

#include "platform/handle.h"
#include "platform/object.h"

class Interactable;

class SortOrderManager : public sp::Component {
 public:
  SP_COMPONENT(SortOrderManager)
  static inline sp::Ref<SortOrderManager> instance;

  std::vector<sp::Ref<sp::GameObject>> arrayOfAllObjects;
  std::vector<sp::GameObject*> defaultLayerObjects;
  sp::GameObject* temp = nullptr;
  int highestSortOrder = 0;

  void Awake() override { instance = this; }
  void SortItems();
  void Describe(sp::Fields& f) override;

  // Starting objects share one pass. A grounded object that starts notes itself here (whether a
  // pass was already due, and its highest order before it sorted itself) and asks for the pass;
  // the pass runs once the start round is over, or sooner when anything reads orders through an
  // Interactable. The room then stands as a pass per start would have left it, and what each
  // object took for its starting order is what such a pass would have given it.
  bool PassIsDue() const { return due_; }
  void NoteStart(Interactable* it, bool passWasDue, int highestBefore);
  void PassAfterStarts();
  static void SettleDuePass();

 private:
  // What a pass needs of each entry of arrayOfAllObjects, kept from pass to pass: the object's
  // Interactable (looked up again only when the object's components change) and the height it
  // stood at, so that a pass re-sorts only what moved or joined.
  struct Slot {
    sp::GameObject* object = nullptr;
    Interactable* interactable = nullptr;
    uint64_t version = 0;
    float y = 0;
    bool grounded = false;
    bool moved = false;
  };
  bool Before(uint32_t a, uint32_t b) const;
  // Brings `stack_` (slot indices, highest first) in line with the room; returns the entries to sort.
  void Restack();
  void SettleStartingOrders();
  struct Started {
    sp::Ref<Interactable> it;
    bool passWasDue;
    int highestBefore;
  };
  std::vector<Started> started_;
  bool due_ = false;
  bool awaitingStarts_ = false;
  std::vector<Slot> slots_;
  std::vector<uint32_t> stack_, kept_, moved_;
};
