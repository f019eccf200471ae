// The seven play rooms as shipped, run in-process, one row of the table each: every room carries
// the shared pieces a child meets everywhere, is furnished with things the room remembers, and
// what a finger does with its things ends where a child expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "characters/character_bar_controller.h"
#include "characters/cloth_attacher_objects.h"
#include "economy/coin_collection_system.h"
#include "economy/item_unlock_script.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/layers.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene_file.h"
#include "platform/ui.h"
#include "play/attacher_objects.h"
#include "play/camera_controller.h"
#include "play/game_manager.h"
#include "play/interactable.h"
#include "play/item_mover.h"
#include "play/placing_object_data.h"
#include "play/sort_order_manager.h"
#include "play/state_saver_and_loader.h"
#include "shell/back_button_script.h"
#include "shell/enable_disable_items.h"
#include "shell/setting_script.h"
#include "tests/game/shipped_room.h"

using namespace sp;
namespace fs = std::filesystem;

namespace {

// A thing let go near a piece of furniture (`onto` plus `offset`) lands on `point`, the free point
// nearest to it.
struct Carry {
  const char* onto;
  Vec3 offset;
  const char* point;
};

// What each room is asked to do, by path. Camera x values put both ends of a drag in view.
struct RoomCase {
  const char* name;
  const char* scene;
  const char* prefix;  // every thing the room saves is named after the room, where it is
  size_t minThings;
  // A thing carried from its starting place onto free points of other furniture, in turn.
  float carryCamera;
  const char* carried;
  std::vector<Carry> carries;
  // A thing let go high above bare floor, clear of every area.
  float fallCamera;
  const char* fallen;
  Vec3 midAir;
  // A thing put into the room's area without points; its parent draws the back, "Front" the front.
  float boxCamera;
  const char* boxed;
  const char* box;
  std::optional<Vec3> boxedFromFloor;  // where it is let go first, to be picked up from the floor
  const char* inFrontOfBox;            // a thing on the floor in front of the box, where there is one
  // A patch of bare wall (reference pixels) to slide the room from.
  Vec2 bareWall;
};

void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.scene; }

const RoomCase kRooms[] = {
    {.name = "Office",
     .scene = "2. Admin Office Scene",
     .prefix = "Office",
     .minThings = 15,
     .carryCamera = -4,
     .carried = "/Room/Cabinet/Shelf1/Slot1/OfficeBinderRed",
     .carries = {{"/Room/Desk/DeskTop", {2.0f, 0, 0}, "/Room/Desk/DeskTop/Spot4"},
                 {"/Room/Cabinet/Shelf2", {-0.45f, 0, 0}, "/Room/Cabinet/Shelf2/Slot2"}},
     .fallCamera = 14.4f,
     .fallen = "/Room/OfficeWateringCan",
     .midAir = {23.0f, 2.0f, 0},
     .boxCamera = 4,
     .boxed = "/Room/OfficePaperPlane",
     .box = "/Room/Bin/Inside",
     .inFrontOfBox = "/Room/OfficeWateringCan",
     .bareWall = {1260, 40}},
    {.name = "Study",
     .scene = "3. Study Room Scene",
     .prefix = "Study",
     .minThings = 15,
     .carryCamera = 4,
     .carried = "/Room/Bookcase/Shelf1/Slot1/StudyBookRed",
     .carries = {{"/Room/DeskRed/DeskTop", {1.6f, 0, 0}, "/Room/DeskRed/DeskTop/Spot3"},
                 {"/Room/Bookcase/Shelf3", {-0.4f, 0, 0}, "/Room/Bookcase/Shelf3/Slot2"}},
     .fallCamera = -14.4f,
     .fallen = "/Room/StudyLunchbox",
     .midAir = {-18.0f, 2.5f, 0},
     .boxCamera = 14.4f,
     .boxed = "/Room/StudyFoamDice",
     .box = "/Room/Tub/Inside",
     .inFrontOfBox = "/Room/StudyLunchbox",
     .bareWall = {1260, 40}},
    {.name = "Bedroom",
     .scene = "4. Bedroom Scene",
     .prefix = "",
     .minThings = 20,
     .carryCamera = -4,
     .carried = "/Room/Bookshelf/Shelf1/Slot1/BookRed",
     .carries = {{"/Room/Desk/DeskTop", {0.2f, 0, 0}, "/Room/Desk/DeskTop/Spot2"},
                 {"/Room/Bookshelf/Shelf2", {1.2f, 0, 0}, "/Room/Bookshelf/Shelf2/Slot4"}},
     .fallCamera = -14,
     .fallen = "/Room/Ball",
     .midAir = {-14.5f, 2.5f, 0},
     .boxCamera = -4,
     .boxed = "/Room/RubberDuck",
     .box = "/Room/ToyBasket/Inside",
     .inFrontOfBox = nullptr,
     .bareWall = {1500, 560}},
    {.name = "Lounge",
     .scene = "5. Playing Lounge Scene",
     .prefix = "",
     .minThings = 15,
     .carryCamera = 5.0f,
     .carried = "/Room/LoungeCoffeeTable/Top/Spot3/LoungeDie",
     .carries = {{"/Room/LoungeTvCabinet/Cubbies/Cubby2", {0.1f, 0.1f, 0}, "/Room/LoungeTvCabinet/Cubbies/Cubby2"}},
     .fallCamera = -14.0f,
     .fallen = "/Room/LoungeSoccerBall",
     .midAir = {-17.8f, 1.5f, 0},
     .boxCamera = 11.5f,
     .boxed = "/Room/LoungePlane",
     .box = "/Room/LoungeToyBox/Inside",
     .inFrontOfBox = nullptr,
     .bareWall = {1500, 200}},
    {.name = "Washroom",
     .scene = "6. Washroom Scene",
     .prefix = "Wash",
     .minThings = 15,
     .carryCamera = -3.0f,
     .carried = "/Room/WashGlassShelf/Top/Spot4/WashComb",
     .carries = {{"/Room/WashVanity/Basin2/Plug", {0.1f, 0.1f, 0}, "/Room/WashVanity/Basin2/Plug"}},
     .fallCamera = 3.0f,
     .fallen = "/Room/WashOctopus",
     .midAir = {4.0f, 2.0f, 0},
     .boxCamera = 13.5f,
     .boxed = "/Room/WashFish",
     .box = "/Room/WashLaundryBasket/Inside",
     .inFrontOfBox = nullptr,
     .bareWall = {1500, 200}},
    {.name = "Canteen",
     .scene = "7. Mess Canteen Scene",
     .prefix = "Canteen",
     .minThings = 15,
     .carryCamera = -6.5f,
     .carried = "/Room/ServingCounter/CounterTop/Slot3/CanteenPlateCookies",
     .carries = {{"/Room/Table1/TableTop/Spot3", {0.15f, 0.1f, 0}, "/Room/Table1/TableTop/Spot3"}},
     .fallCamera = -14.4f,
     .fallen = "/Room/ServingCounter/BreadBasket/Inside/CanteenCroissant",
     .midAir = {-8.0f, 2.5f, 0},
     .boxCamera = -14.4f,
     .boxed = "/Room/ServingCounter/BreadBasket/Inside/CanteenCroissant",
     .box = "/Room/ServingCounter/BreadBasket/Inside",
     .boxedFromFloor = Vec3{-8.0f, 2.5f, 0},
     .inFrontOfBox = nullptr,
     .bareWall = {1500, 250}},
    {.name = "Entrance",
     .scene = "8. Entrance Scene",
     .prefix = "Entrance",
     .minThings = 15,
     .carryCamera = -4.2f,
     .carried = "/Room/NoticeBoard/Cork/Pin3/EntranceDrawingCat",
     .carries = {{"/Room/ReceptionDesk/DeskTop/Spot3", {0.15f, 0.1f, 0}, "/Room/ReceptionDesk/DeskTop/Spot3"}},
     .fallCamera = 15.0f,
     .fallen = "/Room/Bench2/Seat/Spot3/EntranceSatchel",
     .midAir = {18.0f, 2.0f, 0},
     .boxCamera = 15.0f,
     .boxed = "/Room/Bench2/Seat/Spot3/EntranceSatchel",
     .box = "/Room/LostPropertyBox/Inside",
     .boxedFromFloor = Vec3{18.0f, 2.0f, 0},
     .inFrontOfBox = nullptr,
     .bareWall = {1500, 250}},
};

class PlayRooms : public ::testing::TestWithParam<RoomCase> {
 protected:
  Engine engine;
  fs::path data;
  // Where each of the room's things was put in the scene file, taken before the first frame can move it.
  struct Placed {
    Interactable* item;
    GameObject* parent;
    Vec3 position;
  };
  std::vector<Placed> placedInFile;

  void SetUp() override {
    shipped::PrepareGame();
    data = shipped::FreshDataFolder();
    Open();
  }
  void TearDown() override {
    InputFeed::Reset();
    fs::remove_all(data);
  }

  // Enters the room as a child would: a fresh scene from the shipped file, settled for a moment
  // (the character bar closes during the first half second).
  void Open() {
    GameManager::ResetDefaults();
    ItemMover::selectedItem = nullptr;
    CameraController::stop = false;
    auto r = LoadSceneFile(engine.scene(), std::string(SP_SOURCE_DIR) + "/assets/scenes/" + GetParam().scene + ".json");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    placedInFile.clear();
    for (auto* it : InRoom<Interactable>())
      placedInFile.push_back({it, it->gameObject()->parent(), it->gameObject()->position()});
    engine.RunFrames(60);
  }
  void Leave() {
    engine.scene().Clear();
    engine.RunFrames(1);
  }
  // The room's own things; the pupils in the bar bring their own rules.
  template <class T>
  std::vector<T*> InRoom() {
    GameObject* room = engine.scene().FindPath("/Room");
    return room ? room->GetComponentsInChildren<T>(true) : std::vector<T*>{};
  }
  GameObject* Find(const std::string& path) {
    GameObject* o = engine.scene().FindPath(path);
    EXPECT_TRUE(o) << "no object " << path;
    return o;
  }
  // A thing by name wherever it is now: a drop can leave it under a point, an area or the scene root.
  GameObject* Thing(const std::string& name) {
    for (auto* it : engine.scene().FindAll<Interactable>(true))
      if (it->gameObject()->name == name) return it->gameObject();
    return nullptr;
  }
  GameObject* cameraObject() { return Camera::main()->gameObject(); }
  void LookAt(float x) { cameraObject()->SetPosition({x, 0, -10}); }
  void DragTo(GameObject* o, Vec3 to) { shipped::DragTo(engine, o, to); }
  template <class T>
  static bool Holds(const std::vector<Ref<T>>& list, const T* x) {
    return std::any_of(list.begin(), list.end(), [&](const Ref<T>& r) { return r.get() == x; });
  }
  // Whether a is drawn behind b: layers back to front, then orders.
  static bool DrawnBehind(const SpriteRenderer* a, const SpriteRenderer* b) {
    int la = SortingLayers::Index(a->sortingLayerName), lb = SortingLayers::Index(b->sortingLayerName);
    return la != lb ? la < lb : a->sortingOrder < b->sortingOrder;
  }
  // Everything placed on a point stands exactly on it.
  void ExpectEverythingOnAPointStandsOnIt() {
    for (auto* area : engine.scene().FindAll<PlacingObjectData>())
      for (auto& p : area->arrayOfPoints)
        for (auto* child : p->children()) {
          SCOPED_TRACE(child->Path());
          EXPECT_NEAR(child->position().x, p->position().x, 1e-3);
          EXPECT_NEAR(child->position().y, p->position().y, 1e-3);
        }
  }
};

TEST_P(PlayRooms, CarryTheSharedPiecesAndALockedThing) {
  EXPECT_TRUE(StateSaverAndLoader::instance);
  EXPECT_TRUE(CoinCollectionSystem::instance);
  EXPECT_TRUE(CharacterBarController::instance);
  EXPECT_FALSE(engine.scene().FindAll<BackButtonScript>(true).empty());
  EXPECT_FALSE(engine.scene().FindAll<SettingScript>(true).empty());
  auto unlocks = engine.scene().FindAll<ItemUnlockScript>(true);
  ASSERT_FALSE(unlocks.empty());
  ASSERT_FALSE(unlocks[0]->toUnlockItem.empty());
  GameObject* locked = unlocks[0]->toUnlockItem[0].get();
  ASSERT_TRUE(locked);
  auto* col = locked->GetComponent<Collider2D>();
  if (col) {
    EXPECT_FALSE(col->enabled()) << locked->Path() << " can be picked up before it is bought";
  }
  if (auto* sr = locked->GetComponent<SpriteRenderer>()) {
    EXPECT_NEAR(sr->color.a, 128 / 255.0f, 0.01f) << "drawn faded until bought";
  }
}

TEST_P(PlayRooms, AreFurnishedRoomsWiderThanTheScreenWhoseEveryThingIsRemembered) {
  const RoomCase& c = GetParam();
  auto* bg = Find("/Room/Background");
  ASSERT_TRUE(bg);
  EXPECT_NEAR(bg->GetComponent<SpriteRenderer>()->bounds().size().x / 19.2f, 2.5f, 0.01f);

  // A closet's dress is never put down in the room: it goes on a pupil or back onto its hanger,
  // so it has no places, no floor and nothing of its own to save (closet_test.cpp tests it).
  auto onARack = [](Interactable* it) { return dynamic_cast<ClothAttacherObjects*>(it) != nullptr; };
  // Pupils and the room's things alike make their sounds and know where they may be put.
  for (auto* it : engine.scene().FindAll<Interactable>()) {
    if (onARack(it)) continue;
    SCOPED_TRACE(it->gameObject()->Path());
    EXPECT_TRUE(it->tappingSound);
    EXPECT_FALSE(it->arrayOfObjectPlacedSounds.empty());
    EXPECT_FALSE(it->arrayOfAreasToCollideWith.empty());
  }

  auto* saver = StateSaverAndLoader::instance.get();
  auto* sorter = SortOrderManager::instance.get();
  auto* lock = EnableDisableItems::instance.get();
  ASSERT_TRUE(saver && sorter && lock);
  auto items = InRoom<Interactable>();
  std::erase_if(items, onARack);
  EXPECT_GE(std::count_if(items.begin(), items.end(), [](Interactable* it) { return it->gameObject()->activeInHierarchy(); }),
            static_cast<long>(c.minThings))
      << "things to play with on entering";
  for (auto* it : items) {
    GameObject* o = it->gameObject();
    SCOPED_TRACE(o->Path());
    // A thing tied to a hook is never let go onto the floor: it neither lands nor stands among
    // the floor things.
    const bool tied = dynamic_cast<AttacherObjects*>(it) != nullptr;
    EXPECT_TRUE(tied || it->landingSound);
    EXPECT_TRUE(it->springBackSound);
    for (auto& area : it->arrayOfAreasToCollideWith) {
      ASSERT_TRUE(area);
      EXPECT_TRUE(area->gameObject()->GetComponent<PlacingObjectData>()) << area->gameObject()->Path() << " is no area";
      EXPECT_TRUE(area->isTrigger) << area->gameObject()->Path();
    }
    EXPECT_EQ(o->name.rfind(c.prefix, 0), 0u) << "a saved thing's name must be unique in the game";
    // A thing the saver does not list comes back at its scene place after every visit; one the
    // sorter does not list stands wrongly among the others on the floor.
    EXPECT_TRUE(Holds(saver->arrayOfObjectStateToSave, it)) << "saved";
    EXPECT_TRUE(Holds(saver->arrayOfAllObjects, o)) << "its parent saved";
    EXPECT_TRUE(tied || Holds(sorter->arrayOfAllObjects, o)) << "sorted when on the floor";
    EXPECT_TRUE(Holds(lock->dragObject, it)) << "locked while a pop-up is up";
  }
  EXPECT_EQ(saver->arrayOfObjectStateToSave.size(), items.size() + 6) << "nothing saved but the room's things and its six pupils";
  // Every point's parent table entry must exist too, or an object restored on a point loses it.
  int bare = 0;
  for (auto* area : InRoom<PlacingObjectData>()) {
    SCOPED_TRACE(area->gameObject()->Path());
    if (area->arrayOfPoints.empty()) {
      ++bare;
      EXPECT_TRUE(Holds(saver->arrayOfAllObjects, area->gameObject())) << "what lies inside keeps its place";
      continue;
    }
    // An area that sends everything back keeps nothing to refresh.
    EXPECT_TRUE(area->isTouchedObjectReset || Holds(saver->arrayOfPlacingObjectsToRefresh, area))
        << "refreshed after a restore";
    for (auto& p : area->arrayOfPoints) EXPECT_TRUE(p && Holds(saver->arrayOfAllObjects, p.get()));
  }
  EXPECT_GE(bare, 1) << "a box, basket or bin to throw things into";
}

TEST_P(PlayRooms, FirstVisitKeepsEveryThingOnItsOwnPlaceAndTheFloorLines) {
  // The first visit makes every thing in an area resolve its drop. A thing that does not accept the
  // area it was put in, or whose point sits where a neighbouring area wins, would jump to another
  // point or drop to the floor (keeping its parent) instead of staying put.
  ExpectEverythingOnAPointStandsOnIt();
  engine.RunSeconds(1.0f);
  ExpectEverythingOnAPointStandsOnIt();
  ASSERT_FALSE(placedInFile.empty());
  size_t onPoints = 0;
  for (auto& [it, parent, position] : placedInFile) {
    GameObject* o = it->gameObject();
    SCOPED_TRACE(o->Path());
    EXPECT_EQ(o->parent(), parent);
    EXPECT_NEAR(Distance(o->position(), position), 0.0f, 1e-3) << "moved";
    if (parent && parent->parent() && parent->parent()->GetComponent<PlacingObjectData>()) ++onPoints;
  }
  EXPECT_GE(onPoints, 10u);
  float back = Find("/Room/FloorBack")->position().y, front = Find("/Room/FloorFront")->position().y;
  std::set<float> floors;
  for (auto* g : engine.scene().FindAllWithTag("Ground")) floors.insert(g->position().y);
  for (auto* it : InRoom<Interactable>()) {
    if (!it->isOnGround) continue;
    float y = it->gameObject()->position().y;
    EXPECT_TRUE(std::abs(y - back) < 1e-3 || std::abs(y - front) < 1e-3) << it->gameObject()->Path();
    EXPECT_TRUE(floors.count(y)) << it->gameObject()->Path() << " stands off the floor lines";
  }
}

TEST_P(PlayRooms, ThingCarriedToOtherFurnitureSnapsOntoItsFreePoint) {
  const RoomCase& c = GetParam();
  auto* thing = Find(c.carried);
  ASSERT_TRUE(thing);
  LookAt(c.carryCamera);
  for (const Carry& step : c.carries) {
    SCOPED_TRACE(step.point);
    auto* onto = Find(step.onto);
    auto* point = Find(step.point);
    ASSERT_TRUE(onto && point);
    ASSERT_EQ(point->childCount(), 0) << "the target point must start free";
    DragTo(thing, onto->position() + step.offset);
    EXPECT_EQ(thing->parent(), point);
    EXPECT_NEAR(Distance(thing->position(), point->position()), 0.0f, 1e-3) << "moved onto the point";
    auto* sprite = thing->GetComponent<SpriteRenderer>();
    EXPECT_EQ(sprite->sortingLayerName, "Default") << "settled";
    auto* furniture = point->parent()->parent()->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(furniture);
    EXPECT_GT(sprite->sortingOrder, furniture->sortingOrder) << "drawn in front of the furniture it stands on";
    EXPECT_FALSE(thing->GetComponent<Interactable>()->isOnGround);
  }
}

TEST_P(PlayRooms, ThingLetGoInMidAirFallsStraightDownToTheFloor) {
  const RoomCase& c = GetParam();
  auto* thing = Find(c.fallen);
  ASSERT_TRUE(thing);
  LookAt(c.fallCamera);
  DragTo(thing, c.midAir);
  EXPECT_EQ(thing->parent(), nullptr);
  EXPECT_NEAR(thing->position().x, c.midAir.x, 0.05f) << "falls straight down";
  EXPECT_NEAR(thing->position().y, Find("/Room/FloorBack")->position().y, 1e-3) << "onto the nearest floor line below";
  EXPECT_TRUE(thing->GetComponent<Interactable>()->isOnGround);
  EXPECT_EQ(thing->GetComponent<SpriteRenderer>()->sortingLayerName, "Default_Layer");
}

TEST_P(PlayRooms, ThingDroppedInTheBoxStaysInsideBetweenItsBackAndFront) {
  const RoomCase& c = GetParam();
  auto* thing = Find(c.boxed);
  auto* inside = Find(c.box);
  ASSERT_TRUE(thing && inside);
  LookAt(c.boxCamera);
  if (c.boxedFromFloor) {
    DragTo(thing, *c.boxedFromFloor);
    ASSERT_TRUE(thing->GetComponent<Interactable>()->isOnGround);
  }
  EXPECT_EQ(EventSystem::RaycastTop(shipped::ScreenOf(thing->position())), nullptr) << "no button covers the thing";
  DragTo(thing, inside->position());
  EXPECT_EQ(thing->parent(), inside) << (thing->parent() ? thing->parent()->Path() : "no parent");
  auto* sprite = thing->GetComponent<SpriteRenderer>();
  auto* back = inside->parent()->GetComponent<SpriteRenderer>();
  auto* front = inside->parent()->Find("Front")->GetComponent<SpriteRenderer>();
  EXPECT_GT(sprite->sortingOrder, back->sortingOrder) << "drawn in front of the box's back";
  EXPECT_LT(sprite->sortingOrder, front->sortingOrder) << "and behind its front";
  EXPECT_TRUE(DrawnBehind(back, sprite));
  EXPECT_TRUE(DrawnBehind(sprite, front));
  EXPECT_EQ(sprite->sortingLayerName, front->sortingLayerName);
  // Things on the floor in front of the box stand in front of its front wall.
  if (c.inFrontOfBox) {
    auto* floorThing = Find(c.inFrontOfBox);
    ASSERT_TRUE(floorThing);
    floorThing->GetComponent<Interactable>()->ChangeMySortingOrderAccordingToWorld();
    EXPECT_TRUE(DrawnBehind(front, floorThing->GetComponent<SpriteRenderer>()));
  }
}

TEST_P(PlayRooms, SlidingOnBareWallPansTheRoomWithinItsWalls) {
  const RoomCase& c = GetParam();
  auto* cam = cameraObject();
  float x0 = cam->position().x;
  EXPECT_EQ(EventSystem::RaycastTop(c.bareWall), nullptr) << "no control covers the bare wall";
  InputFeed::PointerDown(c.bareWall);
  engine.Frame(1.0f / 60);
  InputFeed::PointerMove(c.bareWall - Vec2{400, 0});
  engine.Frame(1.0f / 60);
  EXPECT_NEAR(cam->position().x, x0 + 4.0f, 1e-3) << "follows the finger one to one";
  InputFeed::PointerMove(c.bareWall - Vec2{600, 0});
  engine.Frame(1.0f / 60);
  EXPECT_NEAR(cam->position().x, x0 + 6.0f, 1e-3);
  InputFeed::PointerMove({90000, c.bareWall.y});
  engine.Frame(1.0f / 60);
  EXPECT_NEAR(cam->position().x, -24 + 9.6f, 1e-3) << "stops at the left wall";
  InputFeed::PointerMove({-90000, c.bareWall.y});
  engine.Frame(1.0f / 60);
  EXPECT_NEAR(cam->position().x, 24 - 9.6f, 1e-3) << "stops at the right wall";
  InputFeed::PointerUp();
  engine.Frame(1.0f / 60);
  // A new slide after letting go pans again.
  InputFeed::PointerDown(c.bareWall);
  engine.Frame(1.0f / 60);
  InputFeed::PointerMove({90000, c.bareWall.y});
  engine.Frame(1.0f / 60);
  EXPECT_NEAR(cam->position().x, -24 + 9.6f, 1e-3) << "stops at the left wall";
  InputFeed::PointerUp();
  engine.Frame(1.0f / 60);
}

TEST_P(PlayRooms, ArrangementComesBackOnTheNextVisit) {
  const RoomCase& c = GetParam();
  const Carry& step = c.carries.front();
  LookAt(c.carryCamera);
  DragTo(Find(c.carried), Find(step.onto)->position() + step.offset);
  LookAt(c.fallCamera);
  GameObject* fallen = Find(c.fallen);
  ASSERT_TRUE(fallen);
  DragTo(fallen, c.midAir);
  const Vec3 fallenAt = fallen->position();
  ASSERT_TRUE(StateSaverAndLoader::instance->SaveTheState());
  ASSERT_TRUE(fs::exists(data / (std::string(c.scene) + ".dat")));

  Leave();
  Open();
  engine.RunSeconds(1.5f);
  GameObject* carried = Thing(fs::path(c.carried).filename().string());
  ASSERT_TRUE(carried);
  EXPECT_EQ(carried->parent(), Find(step.point)) << "back on the point it was left on";
  fallen = Thing(fs::path(c.fallen).filename().string());
  ASSERT_TRUE(fallen);
  EXPECT_NEAR(fallen->position().x, fallenAt.x, 1e-3);
  EXPECT_NEAR(fallen->position().y, fallenAt.y, 1e-3);
  EXPECT_NEAR(cameraObject()->position().x, c.fallCamera, 1e-3) << "the camera where it was left";
}

INSTANTIATE_TEST_SUITE_P(AllSeven, PlayRooms, ::testing::ValuesIn(kRooms),
                         [](const ::testing::TestParamInfo<RoomCase>& info) { return std::string(info.param.name); });

}  // namespace
