// The drag mover from finger to drop: which object is picked, how it follows the finger, and that
// nothing else happens while it is held or while its drop is pending.
#include <string>
#include <vector>

#include "platform/ui.h"
#include "tests/play/room_fixture.h"

using namespace sp;

// Presses, moves and lifts a finger over items in an opened room and reads the result from the
// mover's selection and from the stop flags of the mover and the camera. A press on an item
// selects it and sets both flags; lifting starts a 0.05 s wait, and the drop at its end clears the
// selection. Several tests act inside that wait, so the number of frames and seconds between
// inputs matters. Points are given in world units and turned into pixels by Screen.
class DragTest : public RoomFixture {};

TEST_F(DragTest, PicksTheObjectWithTheHighestSpriteOrder) {
  auto* back = Item("back", {0, -2, 0}, {1, 1}, 10);
  auto* front = Item("front", {0.2f, -2, 0}, {1, 1}, 15);
  Open();
  // x = 0.1 lies within both items, so only the order can decide between them.
  InputFeed::PointerDown(Screen({0.1f, -2, 0}));
  Frame();
  EXPECT_EQ(ItemMover::selectedItem.get(), front);
  EXPECT_EQ(front->GetComponent<SpriteRenderer>()->sortingLayerName, "Drag_Layer");
  EXPECT_EQ(back->GetComponent<SpriteRenderer>()->sortingLayerName, "Default");
  EXPECT_TRUE(CameraController::stop);
}

// A pupil standing in the open bar is drawn over the toys on the floor behind the bar, whatever
// their orders: the finger takes what it sees, the sorting layer first.
TEST_F(DragTest, PicksWhatIsDrawnInFrontLayerFirst) {
  // In each row the item behind has the higher order, so comparing orders before layers would pick
  // the wrong one.
  struct Case {
    const char *backLayer, *frontLayer;
    int backOrder, frontOrder;
  };
  const Case cases[] = {{"Default", "Character_Layer", 40, 2},
                        {"Default", "Default_Layer", 600, 11},
                        {"Default_Layer", "Character_Layer", 575, 12}};
  std::vector<GameObject*> fronts;
  float x = -4;
  for (const Case& c : cases) {
    Item("back", {x, -2, 0}, {1, 1}, c.backOrder)->GetComponent<SpriteRenderer>()->sortingLayerName = c.backLayer;
    fronts.push_back(Item("front", {x + 0.2f, -2, 0}, {1, 1}, c.frontOrder));
    fronts.back()->GetComponent<SpriteRenderer>()->sortingLayerName = c.frontLayer;
    // Pairs stand at x = -4, 0 and 4, far enough apart that a press reaches one pair only.
    x += 4;
  }
  Open();
  for (size_t i = 0; i < fronts.size(); ++i) {
    SCOPED_TRACE(std::string(cases[i].backLayer) + " under " + cases[i].frontLayer);
    // The presses land at -3.9, 0.1 and 4.1, midway between the two centres of each pair.
    InputFeed::PointerDown(Screen({-3.9f + 4.0f * static_cast<float>(i), -2, 0}));
    Frame();
    EXPECT_EQ(ItemMover::selectedItem.get(), fronts[i]);
    InputFeed::PointerUp();
    // Well past the 0.05 s drop wait, so the next press does not fall into a pending drop and get
    // ignored.
    Seconds(0.5f);
  }
}

TEST_F(DragTest, EqualOrdersPickTheFirstTheQueryReturns) {
  Item("one", {0, -2, 0}, {1, 1}, 10);
  Item("two", {0.2f, -2, 0}, {1, 1}, 10);
  Open();
  // The expected item comes from the query itself, because with equal layers and orders the result
  // rests on the order of the hits and not on which item was created first.
  auto hits = Physics2D::OverlapCircleAll({0.1f, -2}, 0.1f, mover->interactableLayer);
  // Must stop here on a wrong count: with one hit there is no tie to test, and front() needs at
  // least one.
  ASSERT_EQ(hits.size(), 2u);
  InputFeed::PointerDown(Screen({0.1f, -2, 0}));
  Frame();
  EXPECT_EQ(ItemMover::selectedItem.get(), hits.front()->gameObject());
}

TEST_F(DragTest, LockedObjectIsNeverPicked) {
  auto* jar = Item("jar", {0, -2, 0});
  Open();
  It(jar)->isAllowToDrag = false;
  InputFeed::PointerDown(Screen({0, -2, 0}));
  Frame();
  EXPECT_FALSE(ItemMover::selectedItem);
  // The press must not leave the mover busy when it found nothing it may pick.
  EXPECT_FALSE(mover->stop);
}

TEST_F(DragTest, FollowsTheFingerScaledForDepthAndClampedToTheRoomHeight) {
  auto* toy = Item("toy", {2, -3, 0});
  Open();
  InputFeed::PointerDown(Screen({2, -3, 0}));
  Frame();
  InputFeed::PointerMove(Screen({3, -1, 0}));
  Frame();
  EXPECT_NEAR(toy->position().x, 3, 1e-3);
  EXPECT_NEAR(toy->position().y, -1, 1e-3);
  // 0.7 is midway between full size, 1, and the smallest scale, 0.4.
  EXPECT_NEAR(toy->localScale().x, 0.7f, 1e-4) << "halfway to BottomYLimit";
  InputFeed::PointerMove(Screen({3, -3, 0}));
  Frame();
  EXPECT_NEAR(toy->localScale().x, 1.0f, 1e-4);
  // 43200 px would be more than 400 units up. The height is held at 5.4, half the room's height,
  // and the scale at 0.4.
  InputFeed::PointerMove({960, 1080 * 40.0f});  // far above the view
  Frame();
  EXPECT_NEAR(toy->position().y, 5.4f, 1e-3);
  EXPECT_NEAR(toy->localScale().x, 0.4f, 1e-4);
}

TEST_F(DragTest, SecondFingerDownWhileTheDropIsPendingPicksNothing) {
  Ground(-4);
  auto* a = Item("a", {-2, -3.7f, 0});
  auto* b = Item("b", {2, -3.7f, 0});
  Open();
  InputFeed::PointerDown(Screen({-2, -3.7f, 0}));
  Frame();
  InputFeed::PointerUp();
  Frame();  // finger up: the drop waits 0.05 s
  InputFeed::PointerDown(Screen({2, -3.7f, 0}));
  Frame();
  EXPECT_EQ(ItemMover::selectedItem.get(), a) << "still the first object, its drop pending";
  // Runs past the wait with the finger still resting on the second item, so a press that was
  // merely postponed would show up here.
  Seconds(0.1f);
  EXPECT_FALSE(ItemMover::selectedItem) << "the press during the delay is not picked later either";
  EXPECT_FALSE(mover->stop);
  EXPECT_EQ(b->GetComponent<SpriteRenderer>()->sortingLayerName, "Default");
}

TEST_F(DragTest, ClearingTheSelectionDuringTheDelayCancelsTheDrop) {
  auto* key = Item("key", {-2, -3, 0});
  Open();
  InputFeed::PointerDown(Screen({-2, -3, 0}));
  Frame();
  // Nothing at (4, 2) accepts the key, so a drop there would send it back to x = -2. That makes x
  // = 4 at the end proof that none ran.
  InputFeed::PointerMove(Screen({4, 2, 0}));
  Frame();
  InputFeed::PointerUp();
  Frame();
  ItemMover::selectedItem = nullptr;  // a lock took the key from the finger
  Seconds(0.2f);
  EXPECT_NEAR(key->position().x, 4, 1e-3) << "no drop ran, so no return to the start";
  // Cancelling the drop must still release the mover and the camera, or both would stay blocked
  // with nothing in the finger.
  EXPECT_FALSE(mover->stop);
  EXPECT_FALSE(CameraController::stop);
}

TEST_F(DragTest, ReleasingOverAButtonStillDrops) {
  auto* canvasObj = scene().CreateObject("Canvas");
  canvasObj->AddComponent<Canvas>();
  canvasObj->AddComponent<RectTransform>();
  auto* btnObj = scene().CreateObject("Button", canvasObj);
  auto* rt = btnObj->AddComponent<RectTransform>();
  rt->sizeDelta = {300, 300};
  btnObj->AddComponent<Image>();
  btnObj->AddComponent<Button>();
  auto* ball = Item("ball", {-5, -3, 0});
  Open();
  // World (0, 0) is pixel (960, 540), inside the 300 px button. The room has no floor and no area,
  // so the return to x = -5 shows that the drop ran; without it the ball would stay at 0.
  DragAndSettle({-5, -3, 0}, {0, 0, 0});  // the button sits in the middle of the screen
  EXPECT_NEAR(ball->position().x, -5, 1e-3) << "dropped on nothing: sent back";
  EXPECT_FALSE(ItemMover::selectedItem);
}

TEST_F(DragTest, HoldingAnObjectNeverPansTheCamera) {
  Ground(-4);
  Item("car", {0, -3.7f, 0});
  Open();
  float x0 = camObj->position().x;
  InputFeed::PointerDown(Screen({0, -3.7f, 0}));
  Frame();
  for (int i = 1; i <= 10; ++i) {
    // Ten steps of 80 px take the finger from 960 to 160, which would pan the camera 8 units if it
    // were free.
    InputFeed::PointerMove({960.0f - 80 * i, 200});
    Frame();
  }
  EXPECT_EQ(camObj->position().x, x0);
  Seconds(0.1f);  // the finger is still down after the drop has run
  InputFeed::PointerMove({100, 200});
  Frame();
  EXPECT_EQ(camObj->position().x, x0) << "a new touch is needed to pan";
  InputFeed::PointerUp();
  Frame();
}

TEST_F(DragTest, PickingACharacterCallsTheCharacterHook) {
  auto* pupil = Item("Pupil", {0, -3, 0});
  // The tag is what makes this item a character for the hooks.
  pupil->tag = "Character";
  GameObject* picked = nullptr;
  int dragged = 0;
  PlayHooks::characterPickedUp = [&](GameObject* o) { picked = o; };
  PlayHooks::characterDragged = [&](GameObject*) { ++dragged; };
  Open();
  Drag({0, -3, 0}, {1, -3, 0}, 3);
  EXPECT_EQ(picked, pupil);
  // The drag hook runs once for each of the three steps of the drag.
  EXPECT_EQ(dragged, 3);
}

TEST_F(DragTest, PickingRightAfterLiftingOverNothingIsNotDroppedByThatRelease) {
  auto* toy = Item("toy", {2, -3, 0});
  Open();
  InputFeed::PointerDown(Screen({-6, 3, 0}));  // bare wall
  Frame();
  // Lifting starts the wait even though nothing was selected.
  InputFeed::PointerUp();
  Frame();  // its 0.05 s wait begins
  InputFeed::PointerDown(Screen({2, -3, 0}));
  Frame();
  ASSERT_EQ(ItemMover::selectedItem.get(), toy);
  // The wait begun by the first release ends in here. It must not drop the toy, which was picked
  // after that release.
  Seconds(0.1f);
  EXPECT_EQ(ItemMover::selectedItem.get(), toy) << "still in the finger";
  EXPECT_TRUE(mover->stop);
  EXPECT_TRUE(CameraController::stop);
  // The toy's own release then drops it in the usual way.
  InputFeed::PointerUp();
  Seconds(0.1f);
  EXPECT_FALSE(ItemMover::selectedItem);
}
