#include "characters/fridge_handler.h"

#include <algorithm>

#include "platform/fields.h"
#include "platform/prefs.h"
#include "play/interactable.h"

using namespace sp;

void FridgeHandler::Start() {
  // The whole stock as the scene lays it out is what a refill brings back; what was eaten on an
  // earlier visit is off the shelves now.
  tempFridgeItems.clear();
  std::vector<Ref<GameObject>> left;
  const bool empty = PlayerPrefs::GetInt(EmptyKey(), 0) != 0;
  for (auto& item : fridgeItems) {
    if (!item) continue;
    tempFridgeItems.push_back(item);
    if (empty || PlayerPrefs::GetInt(UsedKey(item->name), 0) != 0) item->SetActive(false);
    else left.push_back(item);
  }
  fridgeItems = std::move(left);
  if (fridgeItems.empty() && !tempFridgeItems.empty()) {
    // Emptied over several visits: the last visit ate what was left without being told it was last.
    PlayerPrefs::SetInt(EmptyKey(), 1);
    ShowRefillButton(true);
  } else {
    ShowRefillButton(false);
  }
}

void FridgeHandler::RemoveItems(GameObject* tmp) {
  if (!tmp) return;
  PlayerPrefs::SetInt(UsedKey(tmp->name), 1);
  std::erase_if(fridgeItems, [tmp](const Ref<GameObject>& o) { return !o || o.get() == tmp; });
  if (!fridgeItems.empty()) return;
  PlayerPrefs::SetInt(EmptyKey(), 1);
  ShowRefillButton(true);
}

void FridgeHandler::RefillItems() {
  ShowRefillButton(false);
  for (auto& item : tempFridgeItems) {
    if (!item) continue;
    if (std::any_of(fridgeItems.begin(), fridgeItems.end(), [&](const Ref<GameObject>& o) { return o == item; }))
      continue;
    item->SetActive(true);
    // Back on its own shelf at its own size, whatever a meal left it at.
    if (auto* it = item->GetComponent<Interactable>()) it->ResetMe();
    PlayerPrefs::SetInt(UsedKey(item->name), 0);
    fridgeItems.push_back(item);
  }
  PlayerPrefs::SetInt(EmptyKey(), 0);
}

void FridgeHandler::ShowRefillButton(bool on) {
  if (refillButton) refillButton->SetActive(on);
}

void FridgeHandler::Describe(Fields& f) {
  f.Field("fridgeItems", fridgeItems);
  f.Field("refillButton", refillButton);
}

void FridgeHandler::DumpState(Fields& f) {
  int left = static_cast<int>(fridgeItems.size());
  f.Field("itemsLeft", left);
}
