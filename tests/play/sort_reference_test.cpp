// The room-wide pass keeps what it learnt of each object between passes. Whatever happens to the
// room in between (objects moving, landing and lifting, parts added, destroyed, moved to another
// object or reordered, tags and layers changed, orders written by hand), a pass must leave every
// sprite and canvas exactly where a plain walk of the whole room would put it. Starting objects
// share one pass; the room and each object's starting order must be what a pass per start gives.
#include <algorithm>
#include <map>
#include <random>

#include "platform/ui.h"
#include "tests/play/room_fixture.h"

using namespace sp;

namespace {

// The pass written the plain way: every object's parts found by walking it, a stable sort by height.
std::map<const void*, int> ReferencePass(const std::vector<Ref<GameObject>>& list) {
  std::vector<GameObject*> grounded;
  for (auto& r : list) {
    GameObject* o = r.get();
    if (!o || o->layer != 8) continue;
    auto* it = o->GetComponent<Interactable>();
    if (it && it->isOnGround) grounded.push_back(o);
  }
  std::stable_sort(grounded.begin(), grounded.end(),
                   [](GameObject* a, GameObject* b) { return a->position().y > b->position().y; });
  std::map<const void*, int> want;
  if (grounded.empty()) return want;
  int h = 0;
  bool any = false;
  for (auto* r : grounded[0]->GetComponentsInChildren<SpriteRenderer>(true)) {
    h = any ? std::max(h, r->sortingOrder) : r->sortingOrder;
    any = true;
  }
  for (size_t i = 1; i < grounded.size(); ++i) {
    for (auto* r : grounded[i]->GetComponentsInChildren<SpriteRenderer>(true)) want[r] = ++h;
    if (grounded[i]->tag == "Character")
      for (auto* c : grounded[i]->GetComponentsInChildren<Canvas>(true)) want[c] = ++h;
  }
  return want;
}

struct Orders {
  std::map<const void*, int> of;
  static Orders Of(Scene& s) {
    Orders o;
    for (auto* r : s.FindAll<SpriteRenderer>(true)) o.of[r] = r->sortingOrder;
    for (auto* c : s.FindAll<Canvas>(true)) o.of[c] = c->sortingOrder;
    return o;
  }
};

}  // namespace

class SortReferenceTest : public RoomFixture {
 protected:
  std::mt19937 rng{1};
  std::vector<GameObject*> things;

  int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  // Heights on a coarse grid, so that many objects stand level and the list order must decide.
  float Height() { return -4.0f + 0.25f * static_cast<float>(Roll(12)); }

  GameObject* Part(GameObject* under) {
    auto* p = scene().CreateObject("part", under);
    p->SetLocalPosition({0, 0.1f * static_cast<float>(Roll(5)), 0});
    if (Roll(4) != 0) p->AddComponent<SpriteRenderer>()->sortingOrder = Roll(40);
    if (Roll(5) == 0) p->AddComponent<Canvas>()->sortingOrder = Roll(40);
    if (Roll(6) == 0) p->SetActive(false);
    return p;
  }

  void Build(int n) {
    for (int i = 0; i < n; ++i) {
      auto* o = scene().CreateObject("thing" + std::to_string(i));
      o->SetPosition({static_cast<float>(Roll(20)) - 10, Height(), 0});
      if (Roll(3) != 0) o->AddComponent<SpriteRenderer>()->sortingOrder = Roll(40);
      o->AddComponent<Interactable>()->isOnGround = Roll(5) != 0;
      o->tag = Roll(4) == 0 ? "Character" : "Untagged";
      for (int k = Roll(4); k > 0; --k) {
        GameObject* p = Part(o);
        if (Roll(3) == 0) Part(p);
      }
      things.push_back(o);
      if (Roll(8) != 0) sorter->arrayOfAllObjects.emplace_back(o);
    }
  }

  GameObject* Any() { return things[static_cast<size_t>(Roll(static_cast<int>(things.size())))]; }
  GameObject* AnyPartOf(GameObject* o) {
    std::vector<GameObject*> all;
    o->Walk(true, [&](const GameObject* g) {
      if (g != o) all.push_back(const_cast<GameObject*>(g));
      return true;
    });
    return all.empty() ? nullptr : all[static_cast<size_t>(Roll(static_cast<int>(all.size())))];
  }

  // One random change of the kind play makes between two passes.
  void Change() {
    GameObject* o = Any();
    switch (Roll(12)) {
      case 0: o->SetPosition({o->position().x, Height(), 0}); break;
      case 1: It(o)->isOnGround = !It(o)->isOnGround; break;
      case 2: Part(Roll(2) ? o : (AnyPartOf(o) ? AnyPartOf(o) : o)); break;
      case 3:
        if (auto* p = AnyPartOf(o)) Destroy(p);
        break;
      case 4:
        if (auto* p = AnyPartOf(o)) p->SetParent(Any());
        break;
      case 5:
        if (auto* p = AnyPartOf(o)) p->SetSiblingIndex(0);
        break;
      case 6:
        if (auto* r = o->GetComponentInChildren<SpriteRenderer>(true)) Destroy(r);
        break;
      case 7: o->tag = o->tag == "Character" ? "Untagged" : "Character"; break;
      case 8: o->layer = o->layer == 8 ? 0 : 8; break;
      case 9:
        for (auto* r : o->GetComponentsInChildren<SpriteRenderer>(true)) r->sortingOrder = Roll(900);
        break;
      case 10: {
        // A part moves with its parent: the parent moves, its child's height stays its own.
        auto* p = AnyPartOf(o);
        if (p) p->SetLocalPosition({0, 0.5f, 0});
        o->SetPosition({o->position().x, Height(), 0});
        break;
      }
      default:
        std::swap(sorter->arrayOfAllObjects[static_cast<size_t>(Roll(static_cast<int>(sorter->arrayOfAllObjects.size())))],
                  sorter->arrayOfAllObjects.back());
    }
  }

  void ExpectPassMatchesReference(const std::string& when) {
    Orders before = Orders::Of(scene());
    std::map<const void*, int> want = ReferencePass(sorter->arrayOfAllObjects);
    sorter->SortItems();
    Orders after = Orders::Of(scene());
    int wrong = 0;
    for (auto& [part, order] : after.of) {
      auto w = want.find(part);
      int expected = w != want.end() ? w->second : before.of[part];
      if (order != expected && ++wrong <= 3) ADD_FAILURE() << when << ": a part has order " << order << ", the plain pass gives " << expected;
    }
    EXPECT_TRUE(sorter->defaultLayerObjects.empty());
  }
};

TEST_F(SortReferenceTest, PassMatchesAPlainWalkOfTheRoomWhateverChangedBetweenPasses) {
  Open();
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    rng.seed(seed);
    things.clear();
    sorter->arrayOfAllObjects.clear();
    scene().BeginBatch();
    Build(40);
    scene().EndBatch();
    Frame();
    for (int round = 0; round < 60; ++round) {
      for (int k = Roll(4); k >= 0; --k) Change();
      if (round % 7 == 0) Frame();  // destroyed parts leave memory between frames
      ExpectPassMatchesReference("seed " + std::to_string(seed) + ", round " + std::to_string(round));
      // A second pass with nothing changed in between changes nothing.
      ExpectPassMatchesReference("seed " + std::to_string(seed) + ", round " + std::to_string(round) + " again");
    }
    for (auto* t : things) Destroy(t);
    Frame();
  }
}

// A room whose grounded objects start together, simulated as if every start re-stacked the room at
// once: each object first reads its lowest order, then sorts itself by the world rule, then the
// whole room is re-stacked.
TEST_F(SortReferenceTest, StartingTogetherLeavesWhatAPassPerStartWould) {
  Open();
  for (unsigned seed : {11u, 12u, 13u}) {
    rng.seed(seed);
    Scene& s = scene();
    things.clear();
    sorter->arrayOfAllObjects.clear();
    s.BeginBatch();
    for (int i = 0; i < 30; ++i) {
      auto* o = s.CreateObject("thing" + std::to_string(i));
      o->SetPosition({static_cast<float>(i), Height(), 0});
      for (int k = 1 + Roll(3); k > 0; --k) s.CreateObject("part", o)->AddComponent<SpriteRenderer>()->sortingOrder = Roll(30);
      o->AddComponent<Interactable>()->isOnGround = Roll(4) != 0;
      things.push_back(o);
      sorter->arrayOfAllObjects.emplace_back(o);
    }
    // The model: each object's part orders in walk order.
    struct Model { std::vector<int> parts; float y; bool grounded; int init = 0; };
    std::vector<Model> m;
    for (auto* o : things) {
      Model x{{}, o->position().y, It(o)->isOnGround};
      for (auto* r : o->GetComponentsInChildren<SpriteRenderer>(true)) x.parts.push_back(r->sortingOrder);
      m.push_back(x);
    }
    auto lowest = [](const Model& x) { return *std::min_element(x.parts.begin(), x.parts.end()); };
    auto pass = [&] {
      std::vector<size_t> g;
      for (size_t i = 0; i < m.size(); ++i)
        if (m[i].grounded) g.push_back(i);
      std::stable_sort(g.begin(), g.end(), [&](size_t a, size_t b) { return m[a].y > m[b].y; });
      if (g.empty()) return;
      int h = *std::max_element(m[g[0]].parts.begin(), m[g[0]].parts.end());
      for (size_t k = 1; k < g.size(); ++k)
        for (int& p : m[g[k]].parts) p = ++h;
    };
    for (auto& x : m) {
      x.init = lowest(x);
      if (!x.grounded) continue;
      int delta = std::abs(540 - static_cast<int>(std::trunc(x.y * 10))) - lowest(x);
      for (int& p : x.parts) p += delta;
      pass();
    }
    s.EndBatch();
    Frame();
    for (size_t i = 0; i < things.size(); ++i) {
      EXPECT_EQ(It(things[i])->initSortingOrder, m[i].init) << "seed " << seed << ", object " << i;
      std::vector<int> got;
      for (auto* r : things[i]->GetComponentsInChildren<SpriteRenderer>(true)) got.push_back(r->sortingOrder);
      EXPECT_EQ(got, m[i].parts) << "seed " << seed << ", object " << i;
    }
    for (auto* t : things) Destroy(t);
    Frame();
  }
}
