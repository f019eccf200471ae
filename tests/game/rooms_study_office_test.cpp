// The Study Room and the Admin Office as shipped, run in-process: a finger moves their things where
// a child expects, and every thing the child can move is one the room remembers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <unistd.h>

#include "app/register_all.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/scene_file.h"
#include "play/camera_controller.h"
#include "play/game_manager.h"
#include "play/interactable.h"
#include "play/item_mover.h"
#include "play/placing_object_data.h"
#include "play/sort_order_manager.h"
#include "play/state_saver_and_loader.h"
#include "shell/enable_disable_items.h"
#include "tests/game/shipped_room.h"

using namespace sp;
namespace fs = std::filesystem;

namespace {

// What each room is checked with: one thing for the shelves and desks, one floor toy, and its area
// without points. Camera x values put both ends of a drag in view.
struct StudyOfficeCase {
  // Used twice: to open the room, and as the name of its save file, as in "3. Study Room
  // Scene.dat".
  const char* scene;
  // Also the suffix of the test names, so it must differ between rows and hold only letters,
  // digits or underscores.
  const char* prefix;  // every thing the room saves is named after the room
  const char* book;
  // One camera position serves both book drags, so the book, the desk point and the shelf point
  // must all be in view from it.
  float bookCamera;
  const char* deskArea;
  // Where the finger lets go, measured from the area's own position. It is only an aim; the point
  // that must take the book is named separately.
  Vec3 deskOffset;
  // Has to be free when the room opens, as does the shelf point below.
  const char* deskPoint;
  const char* shelfArea;
  Vec3 shelfOffset;
  const char* shelfPoint;
  const char* toy;
  // Must show both the toy and its mid-air spot. The view is 19.2 wide, so a camera at -14.4 sees
  // from -24 to -4.8, which takes in the Study Room's -18.
  float toyCamera;
  Vec3 midAir;  // above bare floor, clear of every area
  const char* box;  // the area without points; its parent draws the back, "Front" the front
  const char* boxThing;
  float boxCamera;
};

// The paths are those of the shipped scene files; renaming or moving an object there means
// changing its row here.
const StudyOfficeCase kRooms[] = {
    {"3. Study Room Scene", "Study", "/Room/Bookcase/Shelf1/Slot1/StudyBookRed", 4, "/Room/DeskRed/DeskTop",
     {1.6f, 0, 0}, "/Room/DeskRed/DeskTop/Spot3", "/Room/Bookcase/Shelf3", {-0.4f, 0, 0}, "/Room/Bookcase/Shelf3/Slot2",
     "/Room/StudyLunchbox", -14.4f, {-18.0f, 2.5f, 0}, "/Room/Tub/Inside", "/Room/StudyFoamDice", 14.4f},
    {"2. Admin Office Scene", "Office", "/Room/Cabinet/Shelf1/Slot1/OfficeBinderRed", -4, "/Room/Desk/DeskTop",
     {2.0f, 0, 0}, "/Room/Desk/DeskTop/Spot4", "/Room/Cabinet/Shelf2", {-0.45f, 0, 0}, "/Room/Cabinet/Shelf2/Slot2",
     "/Room/OfficeWateringCan", 14.4f, {23.0f, 2.0f, 0}, "/Room/Bin/Inside", "/Room/OfficePaperPlane", 4},
};

// Makes a failure name the room instead of printing the raw bytes of the case.
void PrintTo(const StudyOfficeCase& c, std::ostream* os) { *os << c.scene; }

class StudyOfficeRoomTest : public ::testing::TestWithParam<StudyOfficeCase> {
 protected:
  Engine engine;
  fs::path dir;

  void SetUp() override {
    // The data folder is made once per test and not in Open, so a test can open the room a second
    // time and find what it saved.
    dir = shipped::FreshDataFolder();
    shipped::PrepareGame();
    Open();
  }
  void TearDown() override { fs::remove_all(dir); }

  // Enters the room as a child would: a fresh scene from the shipped file.
  void Open() {
    // These settings are static and survive a change of scene, so each visit starts by clearing
    // them. A selection kept from the last visit would refer to a thing that is gone.
    GameManager::ResetDefaults();
    ItemMover::selectedItem = nullptr;
    CameraController::stop = false;
    ASSERT_TRUE(shipped::OpenRoom(engine, GetParam().scene));
  }
  // The room's own things; the pupils in the bar are the characters' to check.
  template <class T>
  std::vector<T*> InRoom() {
    // Without a "/Room" object the list is empty, so tests that loop over it also check that it
    // has enough in it.
    GameObject* room = engine.scene().FindPath("/Room");
    return room ? room->GetComponentsInChildren<T>(true) : std::vector<T*>{};
  }
  void Leave() {
    // Destroys every object of the visit. Pointers taken before this call must not be used after
    // it.
    engine.scene().Clear();
    engine.RunFrames(1);
  }
  // Records a failure but still returns null, so a caller must assert the result before using it
  // where a crash would hide the message.
  GameObject* Find(const std::string& path) {
    GameObject* o = engine.scene().FindPath(path);
    EXPECT_TRUE(o) << "no object " << path;
    return o;
  }
  // A thing by name wherever it is now: a drop can leave it under a point, an area or the scene root.
  GameObject* Thing(const std::string& name) {
    for (auto* it : InRoom<Interactable>())
      if (it->gameObject()->name == name) return it->gameObject();
    return nullptr;
  }
  // Sets the camera directly instead of sliding there, so the drags do not depend on panning.
  void LookAt(float x) { Camera::main()->gameObject()->SetPosition({x, 0, -10}); }
  Vec2 ScreenOf(Vec3 world) { return shipped::ScreenOf(world); }
  void DragTo(GameObject* o, Vec3 to) { shipped::DragTo(engine, o, to); }
  template <class T>
  static bool Holds(const std::vector<Ref<T>>& list, const T* x) {
    // Matches by address, so another object of the same name does not count.
    return std::any_of(list.begin(), list.end(), [&](const Ref<T>& r) { return r.get() == x; });
  }
  // Whether a is drawn behind b: layers back to front, then orders.
  static bool DrawnBehind(const SpriteRenderer* a, const SpriteRenderer* b) {
    // The layer decides first and the order only within one layer: order 500 in a back layer is
    // still behind order 1 in a front one. Equal layer and order give false both ways round.
    int la = SortingLayers::Index(a->sortingLayerName), lb = SortingLayers::Index(b->sortingLayerName);
    return la != lb ? la < lb : a->sortingOrder < b->sortingOrder;
  }
};

TEST_P(StudyOfficeRoomTest, IsAFurnishedRoomWhoseEveryThingIsRemembered) {
  const auto& c = GetParam();
  auto* bg = Find("/Room/Background");
  ASSERT_TRUE(bg);
  // One view is 19.2 units wide, so 2.5 views make a room 48 wide. The panning test relies on
  // this, with walls at -24 and 24.
  EXPECT_NEAR(bg->GetComponent<SpriteRenderer>()->bounds().size().x / 19.2f, 2.5f, 0.01f);

  auto* saver = StateSaverAndLoader::instance.get();
  auto* sorter = SortOrderManager::instance.get();
  auto* lock = EnableDisableItems::instance.get();
  // Stops here if a manager is missing, since the loops below read the lists of all three.
  ASSERT_TRUE(saver && sorter && lock);
  auto items = InRoom<Interactable>();
  EXPECT_GE(items.size(), 15u);
  for (auto* it : items) {
    GameObject* o = it->gameObject();
    SCOPED_TRACE(o->Path());
    EXPECT_TRUE(it->tappingSound && it->landingSound && it->springBackSound);
    EXPECT_FALSE(it->arrayOfObjectPlacedSounds.empty());
    EXPECT_FALSE(it->arrayOfAreasToCollideWith.empty());
    for (auto& area : it->arrayOfAreasToCollideWith)
      EXPECT_TRUE(area && area->gameObject()->GetComponent<PlacingObjectData>()) << "accepts only placement areas";
    // A search pinned to position 0, which means "starts with".
    EXPECT_EQ(o->name.rfind(c.prefix, 0), 0u) << "a saved thing's name must be unique in the game";
    EXPECT_TRUE(Holds(saver->arrayOfObjectStateToSave, it)) << "saved";
    EXPECT_TRUE(Holds(saver->arrayOfAllObjects, o)) << "its parent saved";
    EXPECT_TRUE(Holds(sorter->arrayOfAllObjects, o)) << "sorted when on the floor";
    EXPECT_TRUE(Holds(lock->dragObject, it)) << "locked while a pop-up is up";
  }
  // Catches the opposite mistake to the checks above: a stale or foreign entry. With 15 things the
  // list must have exactly 21.
  EXPECT_EQ(saver->arrayOfObjectStateToSave.size(), items.size() + 6) << "nothing saved but the room's things and its six pupils";
  int bare = 0;
  for (auto* area : InRoom<PlacingObjectData>()) {
    SCOPED_TRACE(area->gameObject()->Path());
    if (area->arrayOfPoints.empty()) {
      ++bare;
      // In an area without points the things hang directly under the area, so the area itself must
      // be in the parent table. Otherwise each point must be there, as checked below.
      EXPECT_TRUE(Holds(saver->arrayOfAllObjects, area->gameObject())) << "what lies inside keeps its place";
      continue;
    }
    EXPECT_TRUE(Holds(saver->arrayOfPlacingObjectsToRefresh, area));
    for (auto& p : area->arrayOfPoints) EXPECT_TRUE(Holds(saver->arrayOfAllObjects, p.get())) << p->name;
  }
  EXPECT_GE(bare, 1) << "a box, tray or bin to throw things into";
}

TEST_P(StudyOfficeRoomTest, ThingsStayOnTheirStartingPointsAndStandOnTheFloorLines) {
  // The first visit makes every thing resolve its drop: one whose own place does not accept it
  // would wander off here.
  std::vector<std::pair<GameObject*, GameObject*>> start;
  // Picks the things whose grandparent is an area, which means they sit on a point. Those lying on
  // the floor or straight inside a box are left out.
  for (auto* it : InRoom<Interactable>())
    if (GameObject* p = it->gameObject()->parent(); p && p->parent() && p->parent()->GetComponent<PlacingObjectData>())
      start.emplace_back(it->gameObject(), p);
  // Keeps the loop below from passing because it had nothing to look at.
  ASSERT_GE(start.size(), 10u);
  engine.RunSeconds(1.0f);
  for (auto& [o, point] : start) {
    EXPECT_EQ(o->parent(), point) << o->Path();
    EXPECT_NEAR(o->position().x, point->position().x, 1e-3) << o->Path();
    EXPECT_NEAR(o->position().y, point->position().y, 1e-3) << o->Path();
  }
  std::set<float> floors;
  // Gathers every floor line by its tag, because a thing may start on any of them.
  for (auto* g : engine.scene().FindAllWithTag("Ground")) floors.insert(g->position().y);
  for (auto* it : InRoom<Interactable>()) {
    if (!it->isOnGround) continue;
    // An exact match with no tolerance: a thing on the floor must have the very height of a line,
    // not one close to it.
    EXPECT_TRUE(floors.count(it->gameObject()->position().y)) << it->gameObject()->Path();
  }
}

TEST_P(StudyOfficeRoomTest, BookGoesOntoAFreeDeskPointAndBackOntoAShelf) {
  const auto& c = GetParam();
  auto* book = Find(c.book);
  auto* desk = Find(c.deskArea);
  auto* shelf = Find(c.shelfArea);
  ASSERT_TRUE(book && desk && shelf);
  LookAt(c.bookCamera);
  DragTo(book, desk->position() + c.deskOffset);
  // Being parented to the point is what puts the book there; the position check after it shows
  // that it also moved.
  EXPECT_EQ(book->parent(), Find(c.deskPoint));
  // The drop was only near the point, so a match this close means the book was snapped and not
  // left where the finger let go.
  EXPECT_NEAR(book->position().x, book->parent()->position().x, 1e-3) << "moved onto the point";
  // Starts from the desk, so it also shows that a book that has been placed once can be picked up
  // again.
  DragTo(book, shelf->position() + c.shelfOffset);
  EXPECT_EQ(book->parent(), Find(c.shelfPoint));
  EXPECT_EQ(book->GetComponent<SpriteRenderer>()->sortingLayerName, "Default") << "settled";
  EXPECT_FALSE(book->GetComponent<Interactable>()->isOnGround);
}

TEST_P(StudyOfficeRoomTest, ToyLetGoInMidAirFallsToTheFloor) {
  const auto& c = GetParam();
  auto* toy = Find(c.toy);
  ASSERT_TRUE(toy);
  LookAt(c.toyCamera);
  DragTo(toy, c.midAir);
  // A small slack sideways only: let go at -18, the toy may land between -18.05 and -17.95.
  EXPECT_NEAR(toy->position().x, c.midAir.x, 0.05f) << "falls straight down";
  EXPECT_NEAR(toy->position().y, Find("/Room/FloorBack")->position().y, 1e-3) << "onto the nearest floor line below";
  EXPECT_TRUE(toy->GetComponent<Interactable>()->isOnGround);
}

TEST_P(StudyOfficeRoomTest, ThingDroppedInTheBoxStaysInsideBetweenItsBackAndFront) {
  const auto& c = GetParam();
  auto* thing = Find(c.boxThing);
  auto* inside = Find(c.box);
  ASSERT_TRUE(thing && inside);
  LookAt(c.boxCamera);
  DragTo(thing, inside->position());
  EXPECT_EQ(thing->parent(), inside);
  auto* sprite = thing->GetComponent<SpriteRenderer>();
  // The box is drawn in two parts, its parent sprite behind and "Front" before it, and a thing
  // inside has to come between them.
  EXPECT_TRUE(DrawnBehind(inside->parent()->GetComponent<SpriteRenderer>(), sprite)) << "in front of the back";
  EXPECT_TRUE(DrawnBehind(sprite, Find(inside->parent()->Path() + "/Front")->GetComponent<SpriteRenderer>()))
      << "behind the front wall";
  // Things on the floor in front of the box stand in front of its front wall.
  auto* floorThing = Find(c.toy);
  ASSERT_TRUE(floorThing);
  // The toy has not been touched in this test, so its order is worked out here on request before
  // it is compared.
  floorThing->GetComponent<Interactable>()->ChangeMySortingOrderAccordingToWorld();
  EXPECT_TRUE(DrawnBehind(Find(inside->parent()->Path() + "/Front")->GetComponent<SpriteRenderer>(),
                          floorThing->GetComponent<SpriteRenderer>()));
}

TEST_P(StudyOfficeRoomTest, SlidingOnBareWallPansTheRoomWithinItsWalls) {
  auto* cam = Camera::main()->gameObject();
  float x0 = cam->position().x;
  // Taken from a world position so that the press lands on the wall wherever the starting camera
  // is.
  Vec2 start = ScreenOf({x0 + 3, 5.0f, 0});  // the plain strip along the top of the wall
  InputFeed::PointerDown(start);
  // The press gets a frame of its own, so the game has a starting point to measure the move from.
  engine.Frame(1.0f / 60);
  InputFeed::PointerMove(start - Vec2{600, 0});
  engine.Frame(1.0f / 60);
  // There are 100 reference pixels to a unit, so 600 to the left move the camera 6 to the right.
  EXPECT_NEAR(cam->position().x, x0 + 6.0f, 1e-3) << "follows the finger one to one";
  InputFeed::PointerMove({-90000, start.y});
  engine.Frame(1.0f / 60);
  // The camera stops half a view short of the wall, at 14.4, however far the finger goes.
  EXPECT_NEAR(cam->position().x, 24 - 9.6f, 1e-3) << "stops at the right wall";
  InputFeed::PointerUp();
  engine.Frame(1.0f / 60);
  // The camera has moved, so the old spot may now have something in front of it. The second slide
  // starts from the middle of the new view.
  start = ScreenOf({cam->position().x, 5.0f, 0});
  InputFeed::PointerDown(start);
  engine.Frame(1.0f / 60);
  InputFeed::PointerMove({90000, start.y});
  engine.Frame(1.0f / 60);
  EXPECT_NEAR(cam->position().x, -24 + 9.6f, 1e-3) << "stops at the left wall";
  InputFeed::PointerUp();
  engine.Frame(1.0f / 60);
}

TEST_P(StudyOfficeRoomTest, ArrangementComesBackOnTheNextVisit) {
  const auto& c = GetParam();
  LookAt(c.bookCamera);
  DragTo(Find(c.book), Find(c.deskArea)->position() + c.deskOffset);
  // The toy is out of the book's view, so the camera moves between the drags. This second position
  // is the one the save must hold.
  LookAt(c.toyCamera);
  GameObject* toy = Find(c.toy);
  ASSERT_TRUE(toy);
  DragTo(toy, c.midAir);
  // A copy, because the toy itself is destroyed on leaving.
  const Vec3 toyAt = toy->position();
  ASSERT_TRUE(StateSaverAndLoader::instance->SaveTheState());
  // Shows that the save reached this test's own folder before the room is thrown away.
  ASSERT_TRUE(fs::exists(dir / (std::string(c.scene) + ".dat")));

  Leave();
  Open();
  // Gives the restore time to finish before anything is looked up.
  engine.RunSeconds(1.5f);
  // Searched by the last part of its path, such as "StudyBookRed", because the book now hangs
  // under the desk and its old path no longer leads to it.
  GameObject* book = Thing(fs::path(c.book).filename().string());
  ASSERT_TRUE(book);
  EXPECT_EQ(book->parent(), Find(c.deskPoint)) << "back on the desk point it was left on";
  toy = Thing(fs::path(c.toy).filename().string());
  ASSERT_TRUE(toy);
  EXPECT_NEAR(toy->position().x, toyAt.x, 1e-3);
  EXPECT_NEAR(toy->position().y, toyAt.y, 1e-3);
  // The last position set before saving, so a room that opened at its usual camera would fail
  // here.
  EXPECT_NEAR(Camera::main()->gameObject()->position().x, c.toyCamera, 1e-3) << "the camera where it was left";
}

INSTANTIATE_TEST_SUITE_P(StudyAndOffice, StudyOfficeRoomTest, ::testing::ValuesIn(kRooms),
                         [](const ::testing::TestParamInfo<StudyOfficeCase>& info) {
                           // The scene names contain spaces and dots, which a test name may not,
                           // so the prefix is used.
                           return std::string(info.param.prefix);
                         });

}  // namespace
