// Where a pupil lands when the child lets go: a seat, an area, the floor, or back where the drag
// began; and how pupils standing close together draw over each other.
#include "tests/characters/pupil_fixture.h"

using namespace sp;

class PupilDropTest : public PupilFixture {};

TEST_F(PupilDropTest, LandsWhereTheReleasePointSays) {
  struct Case {
    const char* what;
    Vec3 release;
    const char* parent;  // name of the expected parent, "" for none
    float y;             // expected world y once settled
    bool onGround;
  };
  const Case cases[] = {
      {"seat point around the feet", {3, 0.3f, 0}, "Seat_P0", 0.0f, false},
      {"seat point straight below", {3, 2.5f, 0}, "Seat_P0", 0.0f, false},
      {"basket without points around", {-6, -1.8f, 0}, "Basket", -1.8f, false},
      {"basket without points below", {-6, 1.0f, 0}, "Basket", -2.0f, false},
      {"floor line around", {-2, -4.05f, 0}, "", -4.05f, true},
      {"falls to the floor below", {-2, 1.5f, 0}, "", -4.0f, true},
  };
  Ground(-4);
  auto* seat = Area("Seat", {3, 0, 0}, {1.6f, 1.2f}, 1, 30);
  seat->clipToPlay = "Sit";
  seat->arrayOfObjectPlacedSounds = {Assets::MakeClip("seat_sound", 0.1f)};
  auto* basket = Area("Basket", {-6, -2, 0}, {2, 1}, 0, 40);
  auto* mia = MakePupil("Mia", {-9, -4, 0});
  Accepts(mia, seat);
  Accepts(mia, basket);
  std::vector<GameObject*> placed;
  Open();
  seat->OnObjectPlaced.Add(this, [&](GameObject* p) { placed.push_back(p); });
  auto* anim = mia->GetComponent<Animator>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mia->SetParent(nullptr);
    anim->PlayFirstClip();
    mia->SetPosition(c.release);
    placed.clear();
    Pupil(mia)->InteractedWith();
    Seconds(0.7f);
    GameObject* parent = mia->parent();
    EXPECT_EQ(parent ? parent->name : std::string(), c.parent);
    EXPECT_NEAR(mia->position().y, c.y, 1e-3);
    EXPECT_EQ(Pupil(mia)->isOnGround, c.onGround);
    EXPECT_FALSE(Pupil(mia)->isInCharacterBar);
    EXPECT_EQ(mia->GetChild(0)->GetComponent<SpriteRenderer>()->sortingLayerName, "Default_Layer");
    if (std::string(c.parent) == "Seat_P0") {
      EXPECT_EQ(anim->currentClip(), "Sit");
      EXPECT_EQ(placed.size(), 1u) << "the seat hears of its new occupant once the move ends";
      EXPECT_EQ(Pupil(mia)->GetLowesetSortingOrder(), 30);
      EXPECT_EQ(Pupil(mia)->lastInteractedWithObject.get(), seat->gameObject());
    } else {
      EXPECT_EQ(anim->currentClip(), "Stand");
    }
  }
  EXPECT_EQ(audio->CountPlayed("seat_sound"), 2);
}

TEST_F(PupilDropTest, FullSeatAndNoFloorSendTheCharacterBack) {
  // The floor only reaches to x = -4: nothing lies under the seat at x = 3.
  auto* floor = scene().CreateObject("Floor");
  floor->tag = "Ground";
  floor->SetPosition({-17, -4, 0});
  floor->AddComponent<EdgeCollider2D>()->points = {{-13, 0}, {13, 0}};
  auto* seat = Area("Seat", {3, 0, 0}, {1.6f, 1.2f}, 1, 30);
  Item("teddy", {0, 0, 0}, {0.6f, 0.6f}, 10, seat->arrayOfPoints[0].get());
  MakeBar(3);
  auto* inBar = PupilInSlot(1, "Leo");
  auto* onFloor = MakePupil("Mia", {-8, -4, 0});
  Accepts(inBar, seat);
  Accepts(onFloor, seat);
  Open();
  OpenBar();

  // From the room: back to where the drag began, and it stands there again.
  DragAndSettle(onFloor->position() + Vec3{0, 1.2f, 0}, Vec3{3, 1.2f, 0});
  EXPECT_EQ(onFloor->parent(), nullptr);
  EXPECT_NEAR(onFloor->position().x, -8, 1e-3);
  EXPECT_NEAR(onFloor->position().y, -4, 1e-3);
  EXPECT_TRUE(Pupil(onFloor)->isOnGround);

  // From the bar: back into the bar, small, without its mood showing or sinking.
  Vec3 grab = inBar->position() + Vec3{0, 0.8f, 0};
  DragAndSettle(grab, Vec3{3, 0.8f, 0});
  ASSERT_NE(inBar->parent(), nullptr);
  EXPECT_EQ(inBar->parent()->parent(), bar->gameObject());
  EXPECT_TRUE(Pupil(inBar)->isInCharacterBar);
  EXPECT_NEAR(inBar->localScale().x, 0.7f, 1e-4);
  EXPECT_EQ(inBar->GetChild(0)->GetComponent<SpriteRenderer>()->sortingLayerName, "Character_Layer");
  EXPECT_FALSE(MoodShown(inBar));
  EXPECT_FALSE(Pupil(inBar)->healthBeingReduced());
  EXPECT_FALSE(Hand(inBar, 0)->activeSelf()) << "nothing goes into the hands of a pupil in the bar";
  float m = Pupil(inBar)->mood();
  Seconds(30);
  EXPECT_FLOAT_EQ(Pupil(inBar)->mood(), m);
}

TEST_F(PupilDropTest, ACharacterRightOnTopOfAnotherDrawsInFrontOfIt) {
  struct Case { float dx; bool stacked; };
  const Case cases[] = {{0.05f, true}, {0.5f, false}};
  Ground(-3);
  auto* a = MakePupil("Ann", {0, -3, 0});
  auto* b = MakePupil("Bea", {0, -3, 0});
  sorter->arrayOfAllObjects.clear();  // this is about the pupils' own rule, not the room pass
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    b->SetPosition({c.dx, -3, 0});
    Pupil(a)->InteractedWith();
    Pupil(b)->InteractedWith();
    int depth = std::abs(540 - static_cast<int>(std::trunc(-3 * 10.0f)));
    EXPECT_EQ(Pupil(b)->GetLowesetSortingOrder(), depth + (c.stacked ? Pupil(a)->GetHighestSortingOrder() : 0));
    if (c.stacked) EXPECT_GT(Pupil(b)->GetLowesetSortingOrder(), Pupil(a)->GetHighestSortingOrder());
    else EXPECT_EQ(Pupil(a)->GetLowesetSortingOrder(), depth);
  }
}

TEST_F(PupilDropTest, HandsHoldWhatIsGivenAndGiveItBackInTheBar) {
  Ground(-4);
  MakeBar(3);
  auto* leo = PupilInSlot(0, "Leo");
  auto* shelf = Area("Shelf", {5, 1, 0}, {2, 0.6f}, 2);
  auto* book = Item("book", {0, 0, 0}, {0.5f, 0.6f}, 10, shelf->arrayOfPoints[0].get());
  Accepts(book, shelf);
  Open();
  OpenBar();
  DragAndSettle(leo->position() + Vec3{0, 0.8f, 0}, Vec3{-2, -2.4f, 0});
  ASSERT_EQ(leo->parent(), nullptr);
  ASSERT_TRUE(Pupil(leo)->isOnGround);
  EXPECT_TRUE(Hand(leo, 0)->activeSelf());
  // The hands became areas once the pupil stood in the room.
  It(book)->arrayOfAreasToCollideWith.emplace_back(Hand(leo, 1)->GetComponent<Collider2D>());
  DragAndSettle(book->position(), Hand(leo, 1)->position());
  EXPECT_EQ(book->parent(), HoldPoint(leo, 1));

  // Back into the bar: the book goes home and the hand closes.
  DragAndSettle(leo->position() + Vec3{0, 1.0f, 0}, Slot(1)->position() + Vec3{0, 1.0f, 0});
  EXPECT_EQ(leo->parent(), Slot(1));
  EXPECT_EQ(book->parent(), shelf->arrayOfPoints[0].get());
  EXPECT_FALSE(Hand(leo, 1)->activeSelf());
}
