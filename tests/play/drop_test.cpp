// Where a released object ends up: the nearest free point of an accepting area, inside an area
// without points, on the floor, or back at its start. Driven through real touches where the path
// from finger to placement matters.
#include "tests/play/room_fixture.h"

using namespace sp;

// Releases items over areas, floor or nothing and checks the parent, position, sorting layer and
// sounds they end up with. A point counts as taken once it has a child, so the parent shows both
// where an item went and what is left for the next one. Items are paired with the areas they may
// enter through Accepts before Open; the tests then drag with a finger, or call InteractedWith or
// ResetMe directly to skip the touch. Placement starts after the 0.05 s drop wait and then takes
// time, so checks made midway and at the end differ.
class DropTest : public RoomFixture {
 protected:
  // Compares x and y only; a difference in depth passes.
  static void ExpectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3) << what;
  }
};

TEST_F(DropTest, SnapsToNearestFreePointWithSoundEventAndLayers) {
  Ground(-4);
  auto* table = Area("Table", {0, -1, 0}, {4, 1}, 3, 20);
  // With a single clip in the list the count by name is certain, whichever entry is chosen.
  table->arrayOfObjectPlacedSounds = {Assets::MakeClip("area_place", 0.2f)};
  auto* book = Item("book", {-5, -3.7f, 0});
  auto* other = Item("other", {-7, -3.7f, 0});
  Accepts(book, table);
  Accepts(other, table);
  std::vector<GameObject*> placedAt;
  Open();
  // Added after Open, so the list holds only the placements made by the drags below.
  table->OnObjectPlaced.Add(this, [&](GameObject* p) { placedAt.push_back(p); });

  DragAndSettle({-7, -3.7f, 0}, {1.2f, -1, 0});  // takes the right-hand point
  GameObject* right = table->arrayOfPoints[2].get();
  // The rest of the test needs this point taken, so it stops here if it is not.
  ASSERT_EQ(other->parent(), right);

  Drag({-5, -3.7f, 0}, {1.2f, -1, 0});
  // The parent changes when the drop runs, before the item arrives, so the point is already
  // reserved during the move. The sprite stays on the drag layer until the move ends.
  Seconds(0.06f);  // the drop has run, the 0.25 s move has not finished
  GameObject* middle = table->arrayOfPoints[1].get();
  EXPECT_EQ(book->parent(), middle) << "nearest free point, not the taken one";
  EXPECT_EQ(book->GetComponent<SpriteRenderer>()->sortingLayerName, "Drag_Layer");
  // The item takes on the area's order, 20, in place of its own.
  EXPECT_EQ(It(book)->GetLowesetSortingOrder(), 20);
  Seconds(0.4f);
  ExpectNear(book->position(), middle->position(), "moved onto the point");
  EXPECT_EQ(book->GetComponent<SpriteRenderer>()->sortingLayerName, "Default");
  EXPECT_EQ(placedAt, (std::vector<GameObject*>{right, middle}));
  EXPECT_EQ(audio->CountPlayed("area_place"), 2);
  EXPECT_FALSE(It(book)->isOnGround);
  EXPECT_EQ(It(book)->lastInteractedWithObject.get(), table->gameObject());
}

TEST_F(DropTest, TrashIsSortedOnTheDefaultLayerWhileItMoves) {
  Ground(-4);
  auto* bin = Area("Bin", {3, -1, 0}, {2, 1}, 1, 5);
  auto* peel = Item("peel", {-5, -3.7f, 0});
  // The tag is the only reason for the different layer: at this same moment the untagged book
  // above is still on Drag_Layer.
  peel->tag = "trash";
  Accepts(peel, bin);
  Open();
  Drag({-5, -3.7f, 0}, {3, -1, 0});
  Seconds(0.06f);
  EXPECT_EQ(peel->GetComponent<SpriteRenderer>()->sortingLayerName, "Default_Layer");
}

TEST_F(DropTest, OwnPointIsKeptEvenWhenAFreePointIsNearer) {
  Ground(-4);
  auto* shelf = Area("Shelf", {0, -1, 0}, {4, 1}, 3);
  auto* own = shelf->arrayOfPoints[2].get();
  // An item made under a parent takes its position relative to that parent, so this one starts
  // exactly on the point.
  auto* book = Item("book", {0, 0, 0}, {0.6f, 0.6f}, 10, own);
  Accepts(book, shelf);
  Open();
  // Restored a little off its point, nearer the left one.
  book->SetPosition({-1.2f, -1, 0});
  // Called without a drag, so the book is still a child of its own point when the place is chosen.
  It(book)->InteractedWith();
  Seconds(0.4f);
  EXPECT_EQ(book->parent(), own);
  ExpectNear(book->position(), own->position(), "back on its own point");
}

TEST_F(DropTest, FullAreaAboveTheFloorLetsTheObjectFall) {
  auto* floor = Ground(-4);
  auto* table = Area("Table", {0, -1, 0}, {4, 1}, 2);
  // Fills both points before the room opens, leaving the area willing to accept the cup but with
  // no room for it.
  for (int k = 0; k < 2; ++k) Accepts(Item("f" + std::to_string(k), {0, 0, 0}, {0.6f, 0.6f}, 10, table->arrayOfPoints[k].get()), table);
  auto* cup = Item("cup", {-5, -3.7f, 0});
  Accepts(cup, table);
  Open();
  DragAndSettle({-5, -3.7f, 0}, {0.5f, -1, 0});
  EXPECT_EQ(cup->parent(), nullptr) << "not stacked on a taken point";
  EXPECT_NEAR(cup->position().y, floor->position().y, 1e-3);
  EXPECT_TRUE(It(cup)->isOnGround);
  EXPECT_EQ(cup->GetComponent<SpriteRenderer>()->sortingLayerName, "Default_Layer");
}

TEST_F(DropTest, NothingAnywhereSendsTheObjectBackToItsStart) {
  // There is neither a floor nor an area here, so the start is the only place left.
  auto* ball = Item("ball", {-5, -3.7f, 0});
  Open();
  It(ball)->isAllowToDrag = true;
  DragAndSettle({-5, -3.7f, 0}, {4, 2, 0});
  ExpectNear(ball->position(), {-5, -3.7f, 0}, "returned");
  EXPECT_EQ(ball->parent(), nullptr);
  // The carry up to y = 2 shrinks the ball for depth, and the return has to undo that as well.
  EXPECT_EQ(ball->localScale(), Vec3(1, 1, 1));
}

TEST_F(DropTest, SwallowingHatchShrinksTheObjectAndReturnsIt) {
  Ground(-4);
  auto* hatch = Area("Hatch", {6, -1, 0}, {1.5f, 1.5f}, 1);
  hatch->isTouchedObjectReset = true;
  auto* toy = Item("toy", {-5, -3.7f, 0});
  Accepts(toy, hatch);
  Open();
  Drag({-5, -3.7f, 0}, {6, -1, 0});
  // Past the 0.05 s wait but before the shrinking ends, so the toy is seen while it still occupies
  // the hatch's point.
  Seconds(0.17f);
  EXPECT_LT(toy->localScale().x, 0.9f) << "shrinking into the hatch";
  EXPECT_EQ(toy->parent(), hatch->arrayOfPoints[0].get());
  Seconds(0.5f);
  ExpectNear(toy->position(), {-5, -3.7f, 0}, "reappears at its start");
  EXPECT_EQ(toy->localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(toy->parent(), nullptr);
  // The point must be empty again, or this one-point hatch would be full for the next object.
  EXPECT_EQ(hatch->arrayOfPoints[0]->childCount(), 0);
}

TEST_F(DropTest, AreaWithoutPointsBecomesTheParentWhereReleased) {
  Ground(-4);
  auto* basket = Area("Basket", {3, -2, 0}, {2, 1.2f}, 0, 30);
  auto* bear = Item("bear", {-5, -3.7f, 0});
  Accepts(bear, basket);
  Open();
  DragAndSettle({-5, -3.7f, 0}, {3.4f, -1.8f, 0});
  EXPECT_EQ(bear->parent(), basket->gameObject());
  // Parenting must keep the world position: the bear stays 0.4 right of and 0.2 above the basket's
  // centre and does not snap to it.
  ExpectNear(bear->position(), {3.4f, -1.8f, 0}, "stays where it was released");
  EXPECT_EQ(It(bear)->GetLowesetSortingOrder(), 30);
  EXPECT_EQ(bear->GetComponent<SpriteRenderer>()->sortingLayerName, "Default_Layer");
}

TEST_F(DropTest, AreaSoundsWinOverTheObjectsOwn) {
  Ground(-4);
  auto* loud = Area("Loud", {-3, -1, 0}, {2, 1}, 1);
  loud->arrayOfObjectPlacedSounds = {Assets::MakeClip("area_snd", 0.2f)};
  auto* quiet = Area("Quiet", {3, -1, 0}, {2, 1}, 1);
  auto* a = Item("a", {-6, -3.7f, 0});
  auto* b = Item("b", {-8, -3.7f, 0});
  // Both items have the same sound and may enter both areas, so only the area they land in
  // differs.
  for (auto* o : {a, b}) {
    It(o)->arrayOfObjectPlacedSounds = {Assets::MakeClip("own_snd", 0.2f)};
    Accepts(o, loud);
    Accepts(o, quiet);
  }
  Open();
  DragAndSettle({-6, -3.7f, 0}, {-3, -1, 0});
  EXPECT_EQ(audio->CountPlayed("area_snd"), 1);
  EXPECT_EQ(audio->CountPlayed("own_snd"), 0);
  DragAndSettle({-8, -3.7f, 0}, {3, -1, 0});
  // Counts add up over the test. It was 0 after the first drop, so this one comes from the area
  // without sounds.
  EXPECT_EQ(audio->CountPlayed("own_snd"), 1);
}

TEST_F(DropTest, NoDownwardsCheckFallsOnlyWhenThereIsAFloorBelow) {
  auto* floor = Ground(-4, 3);  // covers x in [-3, 3] only
  auto* over = Item("over", {-5, -3.7f, 0});
  auto* beside = Item("beside", {-7, -3.7f, 0});
  Open();
  It(over)->isCheckDownwards = false;
  It(beside)->isCheckDownwards = false;
  // x = 1 is above the floor, which ends at 3; x = 6 in the second drag is not. Both items start
  // outside it, so neither can end at floor height by staying put.
  DragAndSettle({-5, -3.7f, 0}, {1, 2, 0});
  EXPECT_NEAR(over->position().y, floor->position().y, 1e-3);
  DragAndSettle({-7, -3.7f, 0}, {6, 2, 0});
  ExpectNear(beside->position(), {6, 2, 0}, "no floor below: stays in mid-air");
}

TEST_F(DropTest, ResetWithAFullStartAreaDropsAtItsLastPoint) {
  auto* floor = Ground(-4);
  auto* shelf = Area("Shelf", {0, 1, 0}, {3, 1}, 2);
  // Being on the first point when the room opens makes this shelf the book's start.
  auto* book = Item("book", {0, 0, 0}, {0.6f, 0.6f}, 10, shelf->arrayOfPoints[0].get());
  Open();
  book->SetParent(nullptr);
  book->SetPosition({-6, -3.7f, 0});
  for (int k = 0; k < 2; ++k) {
    // A plain object is enough to take a point, since any child counts and not only items.
    auto* filler = scene().CreateObject("filler" + std::to_string(k), shelf->arrayOfPoints[k].get());
    (void)filler;
  }
  It(book)->ResetMe();
  EXPECT_EQ(book->parent(), nullptr);
  // Checked before any time passes: the book is put at the last point at once, and only the fall
  // takes time.
  EXPECT_NEAR(book->position().x, shelf->arrayOfPoints[1]->position().x, 1e-3);
  Seconds(0.6f);
  EXPECT_NEAR(book->position().y, floor->position().y, 1e-3) << "fell from the last point onto the floor";
}

TEST_F(DropTest, StartedDirectlyInAnAreaReturnsThereEvenIfCrowded) {
  auto* basket = Area("Basket", {3, -2, 0}, {2, 1.2f}, 0);
  auto* duck = Item("duck", {0.3f, 0.1f, 0}, {0.6f, 0.6f}, 10, basket->gameObject());
  // Five items already lie in the basket, but without points it has no limit on how many it holds.
  for (int k = 0; k < 5; ++k) Item("crowd" + std::to_string(k), {0.1f * k, 0, 0}, {0.6f, 0.6f}, 10, basket->gameObject());
  Open();
  duck->SetParent(nullptr);
  duck->SetPosition({-6, 3, 0});
  It(duck)->ResetMe();
  EXPECT_EQ(duck->parent(), basket->gameObject());
  // The start is restored relative to the basket, which puts the duck at (3.3, -1.9) in the world,
  // and no time has to pass first.
  EXPECT_EQ(duck->localPosition(), Vec3(0.3f, 0.1f, 0));
}
