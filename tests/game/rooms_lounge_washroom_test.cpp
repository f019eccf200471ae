// The Playing Lounge and the Washroom as shipped, run in-process: each is a furnished room whose
// things go where a child's finger puts them, and whose every draggable the room file remembers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <unistd.h>

#include "app/register_all.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/scene_file.h"
#include "play/camera_controller.h"
#include "play/game_manager.h"
#include "play/interactable.h"
#include "play/item_mover.h"
#include "play/placing_object_data.h"
#include "play/sort_order_manager.h"
#include "play/state_saver_and_loader.h"
#include "tests/game/shipped_room.h"

using namespace sp;
namespace fs = std::filesystem;

namespace {

// What each room is asked to do, by path; the same checks run over both rooms.
struct RoomCase {
  const char* scene;
  // A thing that starts on a piece of furniture, carried onto a free point of another.
  float shelfCameraX;
  const char* shelfItem;
  const char* shelfPoint;
  // A toy let go high above empty floor.
  float floorCameraX;
  const char* floorToy;
  Vec3 midAir;
  // A toy dropped into the room's area without points (a toy box, a laundry basket).
  float bagCameraX;
  const char* bagToy;
  const char* bag;
  // A patch of bare wall (reference pixels at the scene's starting camera) to slide the room from.
  Vec2 bareWall;
};

// Names the room in failure messages instead of dumping the case's bytes.
void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.scene; }

const RoomCase kRooms[] = {
    {"5. Playing Lounge Scene",
     5.0f, "/Room/LoungeCoffeeTable/Top/Spot3/LoungeDie", "/Room/LoungeTvCabinet/Cubbies/Cubby2",
     -14.0f, "/Room/LoungeSoccerBall", {-17.8f, 1.5f, 0},
     11.5f, "/Room/LoungePlane", "/Room/LoungeToyBox/Inside",
     {1500, 200}},
    {"6. Washroom Scene",
     -3.0f, "/Room/WashGlassShelf/Top/Spot4/WashComb", "/Room/WashVanity/Basin2/Plug",
     3.0f, "/Room/WashOctopus", {4.0f, 2.0f, 0},
     13.5f, "/Room/WashFish", "/Room/WashLaundryBasket/Inside",
     {1500, 200}},
};

class RoomTest : public ::testing::TestWithParam<RoomCase> {
 protected:
  Engine engine;
  fs::path data;

  void SetUp() override {
    shipped::PrepareGame();
    data = shipped::FreshDataFolder();
    ASSERT_TRUE(shipped::OpenRoom(engine, GetParam().scene));
  }
  void TearDown() override { fs::remove_all(data); }

  GameObject* Find(const std::string& path) {
    GameObject* o = engine.scene().FindPath(path);
    EXPECT_TRUE(o) << "no " << path;
    return o;
  }
  GameObject* cameraObject() { return Camera::main()->gameObject(); }
  void LookAt(float x) { cameraObject()->SetPosition({x, 0, -10}); }
  Vec2 ScreenOf(Vec3 world) { return shipped::ScreenOf(world); }
  void DragTo(GameObject* o, Vec3 to) { shipped::DragTo(engine, o, to); }
  static bool Lists(const std::vector<Ref<GameObject>>& list, GameObject* o) {
    return std::any_of(list.begin(), list.end(), [&](auto& r) { return r.get() == o; });
  }
};

TEST_P(RoomTest, IsAFurnishedRoomWhoseEveryThingIsRemembered) {
  auto* bg = Find("/Room/Background");
  ASSERT_TRUE(bg);
  EXPECT_NEAR(bg->GetComponent<SpriteRenderer>()->bounds().size().x / 19.2f, 2.5f, 0.01f);

  // The room's own things; the pupils in the bar are checked with the characters.
  auto* room = Find("/Room");
  ASSERT_TRUE(room);
  auto items = room->GetComponentsInChildren<Interactable>(true);
  EXPECT_GE(items.size(), 15u);
  auto* saver = StateSaverAndLoader::instance.get();
  auto* sorter = SortOrderManager::instance.get();
  ASSERT_TRUE(saver && sorter);
  for (auto* it : items) {
    GameObject* o = it->gameObject();
    SCOPED_TRACE(o->Path());
    EXPECT_TRUE(it->tappingSound);
    EXPECT_FALSE(it->arrayOfObjectPlacedSounds.empty());
    EXPECT_TRUE(it->landingSound);
    EXPECT_TRUE(it->springBackSound);
    ASSERT_FALSE(it->arrayOfAreasToCollideWith.empty());
    for (auto& area : it->arrayOfAreasToCollideWith) {
      ASSERT_TRUE(area);
      EXPECT_TRUE(area->gameObject()->GetComponent<PlacingObjectData>()) << area->gameObject()->Path() << " is no area";
      EXPECT_TRUE(area->isTrigger) << area->gameObject()->Path();
    }
    // A thing the saver does not list comes back at its scene place after every visit; one the
    // sorter does not list stands wrongly among the others on the floor.
    EXPECT_TRUE(std::any_of(saver->arrayOfObjectStateToSave.begin(), saver->arrayOfObjectStateToSave.end(),
                            [&](auto& r) { return r.get() == it; }));
    EXPECT_TRUE(Lists(saver->arrayOfAllObjects, o));
    EXPECT_TRUE(Lists(sorter->arrayOfAllObjects, o));
  }
  // Every point's parent table entry must exist too, or an object restored on a point loses it.
  int pointless = 0;
  for (auto* area : room->GetComponentsInChildren<PlacingObjectData>(true)) {
    SCOPED_TRACE(area->gameObject()->Path());
    if (area->arrayOfPoints.empty()) {
      ++pointless;
      EXPECT_TRUE(Lists(saver->arrayOfAllObjects, area->gameObject()));
      continue;
    }
    EXPECT_TRUE(std::any_of(saver->arrayOfPlacingObjectsToRefresh.begin(), saver->arrayOfPlacingObjectsToRefresh.end(),
                            [&](auto& r) { return r.get() == area; }));
    for (auto& p : area->arrayOfPoints) EXPECT_TRUE(Lists(saver->arrayOfAllObjects, p.get()));
  }
  EXPECT_GE(pointless, 1);
}

TEST_P(RoomTest, ThingsStartSnappedToTheirPointsAndMoveToAFreeOne) {
  const RoomCase& c = GetParam();
  // The first visit settles everything placed in the scene onto its point.
  for (auto* area : engine.scene().FindAll<PlacingObjectData>())
    for (auto& p : area->arrayOfPoints)
      for (auto* child : p->children()) {
        SCOPED_TRACE(child->Path());
        EXPECT_NEAR(child->position().x, p->position().x, 1e-3);
        EXPECT_NEAR(child->position().y, p->position().y, 1e-3);
      }

  LookAt(c.shelfCameraX);
  auto* item = Find(c.shelfItem);
  auto* point = Find(c.shelfPoint);
  ASSERT_TRUE(item && point);
  DragTo(item, point->position() + Vec3{0.1f, 0.1f, 0});
  EXPECT_EQ(item->parent(), point);
  EXPECT_NEAR(item->position().x, point->position().x, 1e-3);
  EXPECT_NEAR(item->position().y, point->position().y, 1e-3);
  auto* sprite = item->GetComponent<SpriteRenderer>();
  EXPECT_EQ(sprite->sortingLayerName, "Default");
  // Drawn in front of the furniture it now stands on.
  auto* furniture = point->parent()->parent()->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(furniture);
  EXPECT_GT(sprite->sortingOrder, furniture->sortingOrder);
  EXPECT_FALSE(item->GetComponent<Interactable>()->isOnGround);
}

TEST_P(RoomTest, ToyLetGoInMidAirFallsToTheFloor) {
  const RoomCase& c = GetParam();
  LookAt(c.floorCameraX);
  auto* toy = Find(c.floorToy);
  ASSERT_TRUE(toy);
  DragTo(toy, c.midAir);
  EXPECT_NEAR(toy->position().x, c.midAir.x, 0.05f);
  EXPECT_NEAR(toy->position().y, Find("/Room/FloorBack")->position().y, 1e-3);
  EXPECT_TRUE(toy->GetComponent<Interactable>()->isOnGround);
  EXPECT_EQ(toy->GetComponent<SpriteRenderer>()->sortingLayerName, "Default_Layer");
}

TEST_P(RoomTest, ToyDroppedInTheAreaWithoutPointsStaysInsideBetweenItsBackAndFront) {
  const RoomCase& c = GetParam();
  LookAt(c.bagCameraX);
  auto* toy = Find(c.bagToy);
  auto* inside = Find(c.bag);
  ASSERT_TRUE(toy && inside);
  EXPECT_EQ(EventSystem::RaycastTop(ScreenOf(toy->position())), nullptr) << "no button covers the toy";
  DragTo(toy, inside->position());
  EXPECT_EQ(toy->parent(), inside) << (toy->parent() ? toy->parent()->Path() : "no parent");
  int order = toy->GetComponent<SpriteRenderer>()->sortingOrder;
  EXPECT_GT(order, inside->parent()->GetComponent<SpriteRenderer>()->sortingOrder);
  EXPECT_LT(order, inside->parent()->Find("Front")->GetComponent<SpriteRenderer>()->sortingOrder);
}

TEST_P(RoomTest, SlidingOnBareWallPansTheRoomWithinItsWalls) {
  const RoomCase& c = GetParam();
  auto* cam = cameraObject();
  float x0 = cam->position().x;
  InputFeed::PointerDown(c.bareWall);
  engine.Frame(1.0f / 60);
  InputFeed::PointerMove(c.bareWall - Vec2{600, 0});
  engine.Frame(1.0f / 60);
  EXPECT_NEAR(cam->position().x, x0 + 6.0f, 1e-3);
  InputFeed::PointerMove({-90000, c.bareWall.y});
  engine.Frame(1.0f / 60);
  EXPECT_NEAR(cam->position().x, 24 - 9.6f, 1e-3) << "stops at the right wall";
  InputFeed::PointerMove({90000, c.bareWall.y});
  engine.Frame(1.0f / 60);
  EXPECT_NEAR(cam->position().x, -24 + 9.6f, 1e-3) << "stops at the left wall";
  InputFeed::PointerUp();
  engine.Frame(1.0f / 60);
}

INSTANTIATE_TEST_SUITE_P(LoungeAndWashroom, RoomTest, ::testing::ValuesIn(kRooms),
                         [](const ::testing::TestParamInfo<RoomCase>& info) {
                           return std::string(info.param.scene).find("Lounge") != std::string::npos ? "Lounge"
                                                                                                     : "Washroom";
                         });

}  // namespace
