// The Bedroom as shipped, run in-process: what a child does with a finger ends where it should.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene_dump.h"
#include "platform/ui.h"
#include "platform/scene_file.h"
#include "play/camera_controller.h"
#include "play/game_manager.h"
#include "play/interactable.h"
#include "play/item_mover.h"
#include "play/placing_object_data.h"
#include "app/register_all.h"
#include "tests/game/shipped_room.h"

using namespace sp;

class BedroomTest : public ::testing::Test {
 protected:
  std::filesystem::path dataDir_;
  Engine engine;
  void TearDown() override { std::filesystem::remove_all(dataDir_); }
  void SetUp() override {
    shipped::PrepareGame();
    dataDir_ = shipped::FreshDataFolder();
    ASSERT_TRUE(shipped::OpenRoom(engine, "4. Bedroom Scene"));
  }
  GameObject* Find(const std::string& path) { return engine.scene().FindPath(path); }
  Vec2 ScreenOf(Vec3 world) { return shipped::ScreenOf(world); }
  void DragTo(GameObject* o, Vec3 to) { shipped::DragTo(engine, o, to); }
};

TEST_F(BedroomTest, IsAFurnishedRoomWiderThanTheScreen) {
  auto items = engine.scene().FindAll<Interactable>();
  EXPECT_GE(items.size(), 20u);
  auto* bg = Find("/Room/Background");
  ASSERT_TRUE(bg);
  EXPECT_NEAR(bg->GetComponent<SpriteRenderer>()->bounds().size().x / 19.2f, 2.5f, 0.01f);
  for (auto* it : items) {
    EXPECT_TRUE(it->tappingSound) << it->gameObject()->Path();
    EXPECT_FALSE(it->arrayOfObjectPlacedSounds.empty()) << it->gameObject()->Path();
    EXPECT_FALSE(it->arrayOfAreasToCollideWith.empty()) << it->gameObject()->Path();
  }
}

TEST_F(BedroomTest, BookGoesFromTheShelfOntoTheDeskAndBack) {
  auto* book = Find("/Room/Bookshelf/Shelf1/Slot1/BookRed");
  ASSERT_TRUE(book);
  auto* desk = Find("/Room/Desk/DeskTop");
  DragTo(book, desk->position() + Vec3{0.2f, 0, 0});
  EXPECT_EQ(book->parent(), Find("/Room/Desk/DeskTop/Spot2"));
  auto* shelf = Find("/Room/Bookshelf/Shelf2");
  DragTo(book, shelf->position() + Vec3{1.2f, 0, 0});
  EXPECT_EQ(book->parent(), Find("/Room/Bookshelf/Shelf2/Slot4"));
  EXPECT_EQ(book->GetComponent<SpriteRenderer>()->sortingLayerName, "Default");
}

TEST_F(BedroomTest, ToyDroppedInTheBasketStaysInsideDrawnBetweenItsBackAndFront) {
  auto* duck = Find("/Room/RubberDuck");
  auto* inside = Find("/Room/ToyBasket/Inside");
  ASSERT_TRUE(duck && inside);
  DragTo(duck, inside->position());
  EXPECT_EQ(duck->parent(), inside);
  int order = duck->GetComponent<SpriteRenderer>()->sortingOrder;
  EXPECT_GT(order, Find("/Room/ToyBasket")->GetComponent<SpriteRenderer>()->sortingOrder);
  EXPECT_LT(order, Find("/Room/ToyBasket/Front")->GetComponent<SpriteRenderer>()->sortingOrder);
}

TEST_F(BedroomTest, ToyLetGoInMidAirFallsToTheFloorAndTheHatchGivesThingsBack) {
  auto* ball = Find("/Room/Ball");
  Camera::main()->gameObject()->SetPosition({-14, 0, -10});
  DragTo(ball, {-14.5f, 2.5f, 0});
  EXPECT_NEAR(ball->position().y, Find("/Room/FloorBack")->position().y, 1e-3);
  EXPECT_TRUE(ball->GetComponent<Interactable>()->isOnGround);

  Camera::main()->gameObject()->SetPosition({4, 0, -10});
  auto* car = Find("/Room/Dinosaur");  // the car starts locked
  Vec3 start = car->position();
  car->SetPosition({2.6f, -4.6f, 0});  // bring it into view first, as a child would
  car->GetComponent<Interactable>()->originalPosition = start;
  DragTo(car, Find("/Room/Hatch/Chute")->position());
  EXPECT_NEAR(car->position().x, start.x, 1e-3) << "the hatch sends it back to where it started";
}

TEST_F(BedroomTest, SlidingOnEmptyFloorPansTheRoomWithinItsWalls) {
  auto* cam = Camera::main()->gameObject();
  float x0 = cam->position().x;
  EXPECT_EQ(EventSystem::RaycastTop({1500, 560}), nullptr) << "no control covers the bare wall";
  InputFeed::PointerDown({1500, 560});  // empty wall
  engine.Frame(1.0f / 60);
  InputFeed::PointerMove({900, 560});
  engine.Frame(1.0f / 60);
  EXPECT_NEAR(cam->position().x, x0 + 6.0f, 1e-3);
  InputFeed::PointerMove({-90000, 560});
  engine.Frame(1.0f / 60);
  EXPECT_NEAR(cam->position().x, 24 - 9.6f, 1e-3);
  InputFeed::PointerUp();
  engine.Frame(1.0f / 60);
}

TEST_F(BedroomTest, DumpShowsEachObjectsComponentsAndThePropsState) {
  // The component of that type in the dump's entry for the object at path (null when absent).
  auto component = [](const nlohmann::json& doc, const std::string& path, const std::string& type) {
    for (auto& o : doc["objects"])
      if (o["path"] == path)
        for (auto& c : o["components"])
          if (c["type"] == type) return c;
    return nlohmann::json();
  };
  auto tap = [&](const std::string& path) {
    Camera::main()->gameObject()->SetPosition({std::clamp(Find(path)->position().x, -14.4f, 14.4f), 0, -10});
    engine.Frame(1.0f / 60);
    InputFeed::PointerDown(ScreenOf(Find(path)->position()));
    engine.Frame(1.0f / 60);
    InputFeed::PointerUp();
    engine.RunSeconds(0.9f);
  };

  auto before = nlohmann::json::parse(DumpSceneJson(engine.scene()));
  EXPECT_EQ(component(before, "/Room/Background", "SpriteRenderer"), nlohmann::json({{"type", "SpriteRenderer"}}))
      << "a component without state is listed by its type alone";
  EXPECT_EQ(component(before, "/Room/ToyChest", "ObjectGenerator")["currentIndexToActive"], 0);
  EXPECT_EQ(component(before, "/Room/ToyChest/SpinningTop", "Interactable")["isAllowToDrag"], false)
      << "held by the chest";
  EXPECT_EQ(component(before, "/Room/BedsideLamp", "SwitcherObject")["touchCount"], true) << "off: the next tap switches on";
  EXPECT_EQ(component(before, "/Room/PictureFrame", "StateChangerObject")["touchCount"], 0);

  tap("/Room/ToyChest");
  tap("/Room/BedsideLamp");
  tap("/Room/PictureFrame");
  tap("/Room/PictureFrame");
  auto after = nlohmann::json::parse(DumpSceneJson(engine.scene()));
  EXPECT_EQ(component(after, "/Room/ToyChest", "ObjectGenerator")["currentIndexToActive"], 1);
  const std::string top = Find("/Room/ToyChest/SpinningTop") ? "/Room/ToyChest/SpinningTop"
                                                              : engine.scene().FindByName("SpinningTop", true)->Path();
  EXPECT_NE(top, "/Room/ToyChest/SpinningTop") << "handed out of the chest";
  EXPECT_EQ(component(after, top, "Interactable")["isAllowToDrag"], true);
  EXPECT_EQ(component(after, "/Room/BedsideLamp", "SwitcherObject")["touchCount"], false) << "on";
  EXPECT_EQ(component(after, "/Room/PictureFrame", "StateChangerObject")["touchCount"], 2);
}
