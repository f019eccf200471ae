#include "play/sort_order_manager.h"
#include "play/names.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/fields.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "play/interactable.h"

using namespace sp;

namespace {
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool IsCharacterTag(const std::string& tag) { return tag.size() == 9 && tag == Tags::kCharacter; }
}  // namespace

// Highest first; equal heights keep their list order (the pass has always been stable). A height
// that is not a number goes last rather than breaking the order.
bool SortOrderManager::Before(uint32_t a, uint32_t b) const {
  float ya = slots_[a].y, yb = slots_[b].y;
  if (std::isnan(ya)) ya = -INFINITY;
  if (std::isnan(yb)) yb = -INFINITY;
  if (ya != yb) return ya > yb;
  return a < b;
}

void SortOrderManager::Restack() {
  const size_t n = arrayOfAllObjects.size();
  bool listChanged = slots_.size() != n;
  bool anyLeft = false;
  slots_.resize(n);
  moved_.clear();
  for (size_t i = 0; i < n; ++i) {
    GameObject* o = arrayOfAllObjects[i].get();
    Slot& s = slots_[i];
    if (o != s.object) {
      listChanged = true;
      s.object = o;
      s.version = 0;
    }
    if (o && o->hierarchyVersion() != s.version) {
      s.interactable = o->GetComponent<Interactable>();
      s.version = o->hierarchyVersion();
    }
    const bool grounded = o && o->layer == 8 && s.interactable && s.interactable->isOnGround;
    const float y = grounded ? o->position().y : 0.0f;
    s.moved = grounded && (!s.grounded || !SameBits(y, s.y));
    if (s.moved) moved_.push_back(static_cast<uint32_t>(i));
    anyLeft |= s.grounded && !grounded;
    s.grounded = grounded;
    s.y = y;
  }
  auto before = [this](uint32_t a, uint32_t b) { return Before(a, b); };
  if (listChanged) {
    stack_.clear();
    for (size_t i = 0; i < n; ++i)
      if (slots_[i].grounded) stack_.push_back(static_cast<uint32_t>(i));
    std::sort(stack_.begin(), stack_.end(), before);
    return;
  }
  if (moved_.empty() && !anyLeft) return;  // a room standing still keeps its stack
  // What stayed where it stood is still in order among itself; only the rest needs sorting.
  kept_.clear();
  for (uint32_t i : stack_)
    if (slots_[i].grounded && !slots_[i].moved) kept_.push_back(i);
  std::sort(moved_.begin(), moved_.end(), before);
  stack_.resize(kept_.size() + moved_.size());
  std::merge(kept_.begin(), kept_.end(), moved_.begin(), moved_.end(), stack_.begin(), before);
}

void SortOrderManager::NoteStart(Interactable* it, bool passWasDue, int highestBefore) {
  started_.push_back({sp::Ref<Interactable>(it), passWasDue, highestBefore});
}

void SortOrderManager::PassAfterStarts() {
  due_ = true;
  if (awaitingStarts_) return;
  awaitingStarts_ = true;
  gameObject()->scene()->AfterStarts([self = Ref<SortOrderManager>(this)] {
    if (!self) return;
    self->awaitingStarts_ = false;
    if (self->due_) self->SortItems();
  });
}

void SortOrderManager::SettleDuePass() {
  if (SortOrderManager* m = instance.get(); m && m->due_) m->SortItems();
}

// An object that started while a pass was due read its lowest order before that pass; had the
// pass run at once, as each start used to run it, it would have read what the pass gave it.
void SortOrderManager::SettleStartingOrders() {
  std::vector<Started> started;
  started.swap(started_);
  if (stack_.empty()) return;
  Interactable* front = slots_[stack_.front()].interactable;
  const int frontNow = front->HighestOrder();
  size_t frontStart = started.size();
  for (size_t j = 0; j < started.size(); ++j)
    if (started[j].it.get() == front) frontStart = j;
  std::unordered_map<const Interactable*, int> firstGiven;
  for (const Started& s : started)
    if (s.passWasDue && s.it) firstGiven.emplace(s.it.get(), INT_MIN);
  if (firstGiven.empty()) return;
  int next = frontNow;
  for (size_t k = 1; k < stack_.size(); ++k) {
    const Slot& s = slots_[stack_[k]];
    if (auto f = firstGiven.find(s.interactable); f != firstGiven.end()) f->second = next + 1;
    next += static_cast<int>(s.interactable->Sprites().size());
    if (IsCharacterTag(s.object->tag)) next += static_cast<int>(s.interactable->Canvases().size());
  }
  for (size_t j = 0; j < started.size(); ++j) {
    Interactable* it = started[j].it.get();
    if (!it || !started[j].passWasDue || it == front || it->Sprites().empty()) continue;
    auto f = firstGiven.find(it);
    if (f == firstGiven.end() || f->second == INT_MIN) continue;
    // The front object kept its orders through every pass; it had sorted itself only if it
    // started before this one.
    const int frontThen = frontStart < j ? frontNow : (frontStart < started.size() ? started[frontStart].highestBefore : frontNow);
    it->initSortingOrder = frontThen + (f->second - frontNow);
  }
}

void SortOrderManager::SortItems() {
  due_ = false;
  Restack();
  if (!started_.empty()) SettleStartingOrders();
  for (uint32_t i : stack_) defaultLayerObjects.push_back(slots_[i].object);
  if (!stack_.empty()) {
    highestSortOrder = slots_[stack_.front()].interactable->HighestOrder();
    for (size_t k = 1; k < stack_.size(); ++k) {
      const Slot& s = slots_[stack_[k]];
      for (SpriteRenderer* sr : s.interactable->Sprites()) sr->sortingOrder = ++highestSortOrder;
      if (IsCharacterTag(s.object->tag))
        for (Canvas* c : s.interactable->Canvases()) c->sortingOrder = ++highestSortOrder;
    }
  }
  defaultLayerObjects.clear();
}

void SortOrderManager::Describe(Fields& f) { f.Field("arrayOfAllObjects", arrayOfAllObjects); }
