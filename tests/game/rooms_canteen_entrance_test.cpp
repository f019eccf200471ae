// The Mess Canteen and the Entrance as shipped, run in-process: each is a finished room whose
// lists agree with what is in it, and what a child does with a finger ends where it should.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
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
#include "tests/game/shipped_room.h"

using namespace sp;
namespace fs = std::filesystem;

namespace {

// One row per room: what to carry where, what to let go in mid-air over bare floor, and which
// container without points it then goes into.
struct RoomCase {
  const char* scene;
  // a plate (or what the room has instead) carried onto a free point of another piece of furniture
  const char* carried;
  const char* freePoint;
  float carryCameraX;
  // let go high over floor with no area below it, then dropped into a container
  const char* dropped;
  Vec3 midAir;
  const char* container;       // the area without points
  const char* containerBack;   // sprites drawn behind and in front of what is put in
  const char* containerFront;
  float dropCameraX;
  // a screen point on bare wall at the starting camera, for sliding the room
  Vec2 bareWall;
};

const RoomCase kRooms[] = {
    {"7. Mess Canteen Scene", "/Room/ServingCounter/CounterTop/Slot3/CanteenPlateCookies",
     "/Room/Table1/TableTop/Spot3", -6.5f, "/Room/ServingCounter/BreadBasket/Inside/CanteenCroissant",
     {-8.0f, 2.5f, 0}, "/Room/ServingCounter/BreadBasket/Inside", "/Room/ServingCounter/BreadBasket",
     "/Room/ServingCounter/BreadBasket/Front", -14.4f, {1500, 250}},
    {"8. Entrance Scene", "/Room/NoticeBoard/Cork/Pin3/EntranceDrawingCat", "/Room/ReceptionDesk/DeskTop/Spot3",
     -4.2f, "/Room/Bench2/Seat/Spot3/EntranceSatchel", {18.0f, 2.0f, 0}, "/Room/LostPropertyBox/Inside",
     "/Room/LostPropertyBox", "/Room/LostPropertyBox/Front", 15.0f, {1500, 250}},
};

void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.scene; }

// The room's own things; the pupils in the character bar bring their own rules.
template <class T>
std::vector<T*> InRoom(const std::vector<T*>& all) {
  std::vector<T*> out;
  for (auto* c : all)
    if (c->gameObject()->Path().rfind("/Room/", 0) == 0) out.push_back(c);
  return out;
}

class CanteenEntranceRoomTest : public ::testing::TestWithParam<RoomCase> {
 protected:
  Engine engine;
  fs::path data;
  // Where each object was put in the scene file, taken before the first frame can move it.
  struct Placed {
    Interactable* item;
    GameObject* parent;
    Vec3 position;
  };
  std::vector<Placed> placedInFile;

  void SetUp() override {
    shipped::PrepareGame();
    data = shipped::FreshDataFolder();
    auto r = LoadSceneFile(engine.scene(), std::string(SP_SOURCE_DIR) + "/assets/scenes/" + GetParam().scene + ".json");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    for (auto* it : InRoom(engine.scene().FindAll<Interactable>()))
      placedInFile.push_back({it, it->gameObject()->parent(), it->gameObject()->position()});
    engine.RunFrames(60);  // the character bar settles closed
  }
  void TearDown() override {
    InputFeed::Reset();
    fs::remove_all(data);
  }

  GameObject* Find(const std::string& path) { return engine.scene().FindPath(path); }
  Vec2 ScreenOf(Vec3 world) { return shipped::ScreenOf(world); }
  void LookAt(float x) { Camera::main()->gameObject()->SetPosition({x, 0, -10}); }
  void DragTo(GameObject* o, Vec3 to) { shipped::DragTo(engine, o, to); }
  int Order(const std::string& path) { return Find(path)->GetComponent<SpriteRenderer>()->sortingOrder; }
};

// Paths of what a list of references points at, for comparing lists with the room's contents.
template <class T>
std::set<std::string> PathsOf(const std::vector<Ref<T>>& refs) {
  std::set<std::string> out;
  for (auto& r : refs)
    if (r) out.insert(r->gameObject()->Path());
  return out;
}
std::set<std::string> PathsOf(const std::vector<Ref<GameObject>>& refs) {
  std::set<std::string> out;
  for (auto& r : refs)
    if (r) out.insert(r->Path());
  return out;
}

TEST_P(CanteenEntranceRoomTest, IsAFurnishedRoomWhoseListsHoldEverythingInIt) {
  auto items = InRoom(engine.scene().FindAll<Interactable>());
  EXPECT_GE(items.size(), 15u);
  auto* bg = Find("/Room/Background");
  ASSERT_TRUE(bg);
  EXPECT_NEAR(bg->GetComponent<SpriteRenderer>()->bounds().size().x / 19.2f, 2.5f, 0.01f);

  ASSERT_TRUE(StateSaverAndLoader::instance && SortOrderManager::instance);
  auto saved = PathsOf(StateSaverAndLoader::instance->arrayOfObjectStateToSave);
  auto sorted = PathsOf(SortOrderManager::instance->arrayOfAllObjects);
  auto parents = PathsOf(StateSaverAndLoader::instance->arrayOfAllObjects);
  auto refreshed = PathsOf(StateSaverAndLoader::instance->arrayOfPlacingObjectsToRefresh);
  for (auto* it : items) {
    std::string p = it->gameObject()->Path();
    EXPECT_TRUE(it->tappingSound) << p;
    EXPECT_FALSE(it->arrayOfObjectPlacedSounds.empty()) << p;
    EXPECT_TRUE(it->landingSound && it->springBackSound) << p;
    EXPECT_FALSE(it->arrayOfAreasToCollideWith.empty()) << p;
    for (auto& c : it->arrayOfAreasToCollideWith)
      EXPECT_TRUE(c && c->gameObject()->GetComponent<PlacingObjectData>()) << p << " accepts something that is not an area";
    // An object missing from these lists would forget its place when the room is left.
    EXPECT_TRUE(saved.count(p)) << p << " is not saved";
    EXPECT_TRUE(sorted.count(p)) << p << " is not re-stacked on the floor";
    EXPECT_TRUE(parents.count(p)) << p << " has no entry in the parent table";
  }
  for (auto* area : InRoom(engine.scene().FindAll<PlacingObjectData>())) {
    std::string p = area->gameObject()->Path();
    if (area->arrayOfPoints.empty()) {
      EXPECT_TRUE(parents.count(p)) << p << ": what is put into it would not be restored there";
      continue;
    }
    EXPECT_TRUE(refreshed.count(p)) << p << " is not refreshed after a restore";
    for (auto& pt : area->arrayOfPoints) EXPECT_TRUE(pt && parents.count(pt->Path())) << p;
  }
}

TEST_P(CanteenEntranceRoomTest, FirstVisitKeepsEveryObjectOnItsOwnPlace) {
  // The first visit makes every object in an area resolve its drop. An object that does not accept
  // the area it was put in, or whose point sits where a neighbouring area wins, would jump to
  // another point or drop to the floor (keeping its parent) instead of staying put.
  engine.RunSeconds(1.0f);
  ASSERT_FALSE(placedInFile.empty());
  float back = Find("/Room/FloorBack")->position().y, front = Find("/Room/FloorFront")->position().y;
  for (auto& [it, parent, position] : placedInFile) {
    std::string p = it->gameObject()->Path();
    EXPECT_EQ(it->gameObject()->parent(), parent) << p;
    EXPECT_NEAR(Distance(it->gameObject()->position(), position), 0.0f, 1e-3) << p << " moved";
    if (it->isOnGround) {
      float y = position.y;
      EXPECT_TRUE(std::abs(y - back) < 1e-3 || std::abs(y - front) < 1e-3) << p << " stands off the floor lines";
    }
  }
}

TEST_P(CanteenEntranceRoomTest, PlateCarriedToAnotherTableSnapsOntoItsFreePoint) {
  const RoomCase& c = GetParam();
  auto* plate = Find(c.carried);
  auto* point = Find(c.freePoint);
  ASSERT_TRUE(plate && point);
  ASSERT_EQ(point->childCount(), 0) << "the target point must start free";
  LookAt(c.carryCameraX);
  DragTo(plate, point->position() + Vec3{0.15f, 0.1f, 0});
  EXPECT_EQ(plate->parent(), point);
  EXPECT_NEAR(Distance(plate->position(), point->position()), 0.0f, 1e-3);
  EXPECT_EQ(plate->GetComponent<SpriteRenderer>()->sortingLayerName, "Default");
  EXPECT_FALSE(plate->GetComponent<Interactable>()->isOnGround);
}

TEST_P(CanteenEntranceRoomTest, LetGoInMidAirItFallsToTheFloorAndThenGoesIntoTheContainer) {
  const RoomCase& c = GetParam();
  auto* thing = Find(c.dropped);
  ASSERT_TRUE(thing);
  LookAt(c.dropCameraX);
  DragTo(thing, c.midAir);
  EXPECT_EQ(thing->parent(), nullptr);
  EXPECT_NEAR(thing->position().x, c.midAir.x, 0.05f);
  EXPECT_NEAR(thing->position().y, Find("/Room/FloorBack")->position().y, 1e-3);
  EXPECT_TRUE(thing->GetComponent<Interactable>()->isOnGround);

  auto* inside = Find(c.container);
  DragTo(thing, inside->position());
  EXPECT_EQ(thing->parent(), inside);
  int order = thing->GetComponent<SpriteRenderer>()->sortingOrder;
  EXPECT_GT(order, Order(c.containerBack)) << "drawn in front of the container's back";
  EXPECT_LT(order, Order(c.containerFront)) << "and behind its front";
  EXPECT_EQ(thing->GetComponent<SpriteRenderer>()->sortingLayerName,
            Find(c.containerFront)->GetComponent<SpriteRenderer>()->sortingLayerName);
}

TEST_P(CanteenEntranceRoomTest, SlidingOnBareWallPansTheRoomWithinItsWalls) {
  const RoomCase& c = GetParam();
  auto* cam = Camera::main()->gameObject();
  float x0 = cam->position().x;
  InputFeed::PointerDown(c.bareWall);
  engine.Frame(1.0f / 60);
  InputFeed::PointerMove(c.bareWall - Vec2{400, 0});
  engine.Frame(1.0f / 60);
  EXPECT_NEAR(cam->position().x, x0 + 4.0f, 1e-3);
  InputFeed::PointerMove({-90000, c.bareWall.y});
  engine.Frame(1.0f / 60);
  EXPECT_NEAR(cam->position().x, 24 - 9.6f, 1e-3);
  InputFeed::PointerMove({90000, c.bareWall.y});
  engine.Frame(1.0f / 60);
  EXPECT_NEAR(cam->position().x, -24 + 9.6f, 1e-3);
  InputFeed::PointerUp();
  engine.Frame(1.0f / 60);
}

INSTANTIATE_TEST_SUITE_P(CanteenAndEntrance, CanteenEntranceRoomTest, ::testing::ValuesIn(kRooms),
                         [](const ::testing::TestParamInfo<RoomCase>& info) {
                           std::string n = info.param.scene;
                           n.erase(std::remove_if(n.begin(), n.end(), [](char ch) { return !std::isalnum(ch); }), n.end());
                           return n;
                         });

}  // namespace
