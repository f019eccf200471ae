// Drawing order of interactables: re-sorting keeps an object's own spacing, the world rule puts
// lower objects in front, and the room-wide pass re-stacks grounded objects back to front.
#include "tests/play/room_fixture.h"

using namespace sp;

namespace {
// Checks the three ways a drawing order is set: shifting an object to a given order, deriving it
// from its height, and re-stacking the room through SortOrderManager. Objects get sprites with
// known orders, the room is opened, orders are changed by hand if needed, and the results are read
// back in walk order, inactive parts included. Hand-set orders come after Open, because grounded
// objects sort themselves when they start.
std::vector<int> Orders(GameObject* o) {
  std::vector<int> v;
  for (auto* r : o->GetComponentsInChildren<SpriteRenderer>(true)) v.push_back(r->sortingOrder);
  return v;
}
// The sprite sits on a child of its own, so an object can have several parts, and an inactive one
// can be tested without switching off the whole object.
void AddSprite(GameObject* o, int order, bool active = true) {
  auto* c = o->scene()->CreateObject("part", o);
  c->AddComponent<SpriteRenderer>()->sortingOrder = order;
  c->SetActive(active);
}
}  // namespace

class SortingTest : public RoomFixture {};

// The lowest part lands on the requested order and the others move by the same amount: 20 - 3 =
// 17, so 3, 5, 9 become 20, 22, 26.
TEST_F(SortingTest, ResortKeepsSpacingOfPartsIncludingInactiveOnes) {
  auto* o = scene().CreateObject("toy");
  auto* it = o->AddComponent<Interactable>();
  AddSprite(o, 3);
  AddSprite(o, 5, false);
  AddSprite(o, 9);
  Open();
  EXPECT_EQ(it->GetLowesetSortingOrder(), 3);
  EXPECT_EQ(it->GetHighestSortingOrder(), 9);
  it->ChangeMySortingOrderAccordingToPlace(20, "Drag_Layer");
  EXPECT_EQ(Orders(o), (std::vector<int>{20, 22, 26}));
  for (auto* r : o->GetComponentsInChildren<SpriteRenderer>(true)) EXPECT_EQ(r->sortingLayerName, "Drag_Layer");
}

TEST_F(SortingTest, NoSpritesMeansOrderZero) {
  auto* o = scene().CreateObject("ghost");
  auto* it = o->AddComponent<Interactable>();
  Open();
  EXPECT_EQ(it->GetLowesetSortingOrder(), 0);
  EXPECT_EQ(it->GetHighestSortingOrder(), 0);
}

TEST_F(SortingTest, WorldRuleDrawsLowerObjectsInFront) {
  struct Case { float y; int order; };
  // The order is 540 minus ten times y, with the fraction cut off towards zero: -2.37 gives -23
  // and so 563, where rounding down would give 564. -0.05 becomes 0 and stays at 540.
  const std::vector<Case> cases = {{-2.37f, 563}, {2.37f, 517}, {0.0f, 540}, {-0.05f, 540}, {-5.3f, 593}};
  std::vector<GameObject*> items;
  for (auto& c : cases) items.push_back(Item("book", {0, c.y, 0}));
  Open();
  for (size_t i = 0; i < cases.size(); ++i) {
    It(items[i])->ChangeMySortingOrderAccordingToWorld();
    EXPECT_EQ(It(items[i])->GetLowesetSortingOrder(), cases[i].order) << "y = " << cases[i].y;
    EXPECT_EQ(items[i]->GetComponent<SpriteRenderer>()->sortingLayerName, "Default_Layer");
  }
}

TEST_F(SortingTest, RoomPassRestacksGroundedObjectsBackToFront) {
  auto* a = scene().CreateObject("a");
  auto* b = scene().CreateObject("b");
  auto* c = scene().CreateObject("c");
  auto* placed = scene().CreateObject("placed");
  float ys[] = {0, -1, -2, -3};
  int i = 0;
  for (auto* o : {a, b, c, placed}) {
    o->SetPosition({0, ys[i++], 0});
    // The room pass considers only objects on layer 8.
    o->layer = 8;
    auto* it = o->AddComponent<Interactable>();
    it->isOnGround = o != placed;
    AddSprite(o, 1);
    AddSprite(o, 2);
  }
  // Listed out of height order, to show that height decides and not the list.
  sorter->arrayOfAllObjects = {Ref<GameObject>(c), Ref<GameObject>(a), Ref<GameObject>(placed), Ref<GameObject>(b)};
  Open();
  // a stands highest, so it is the back of the stack and keeps its orders. Its top of 600 is where
  // counting starts: b gets 601 and 602, c gets 603 and 604.
  a->GetChild(1)->GetComponent<SpriteRenderer>()->sortingOrder = 600;
  placed->GetChild(0)->GetComponent<SpriteRenderer>()->sortingOrder = 7;
  placed->GetChild(1)->GetComponent<SpriteRenderer>()->sortingOrder = 8;
  sorter->SortItems();
  EXPECT_EQ(Orders(b), (std::vector<int>{601, 602}));
  EXPECT_EQ(Orders(c), (std::vector<int>{603, 604}));
  EXPECT_EQ(Orders(placed), (std::vector<int>{7, 8})) << "an object in an area is left alone";
  EXPECT_TRUE(sorter->defaultLayerObjects.empty());
}

// The backmost grounded object is only the base for counting and is never renumbered, so an object
// alone on the ground keeps its 77.
TEST_F(SortingTest, RoomPassWithOneGroundedObjectChangesNothing) {
  auto* a = Item("a", {0, -1, 0});
  sorter->arrayOfAllObjects = {Ref<GameObject>(a)};
  Open();
  It(a)->isOnGround = true;
  a->GetComponent<SpriteRenderer>()->sortingOrder = 77;
  sorter->SortItems();
  EXPECT_EQ(Orders(a), (std::vector<int>{77}));
}
