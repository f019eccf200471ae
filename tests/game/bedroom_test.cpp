// What only the Bedroom has, as shipped, run in-process; what every room does is checked in
// play_rooms_test.cpp.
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

// Opens the shipped bedroom in a real engine, with a new data folder for each test that is deleted
// afterwards. The tests move the camera, feed in drags and taps, let frames run, and then check
// either the live objects or the JSON dump of the scene. Screen points are worked out from world
// positions, so the camera has to be in place before a pointer is pressed.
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

TEST_F(BedroomTest, TheHatchGivesThingsBack) {
  Camera::main()->gameObject()->SetPosition({4, 0, -10});
  auto* car = Find("/Room/Dinosaur");  // the car starts locked
  // Taken before the car is moved, because this is the place the hatch must return it to.
  Vec3 start = car->position();
  car->SetPosition({2.6f, -4.6f, 0});  // bring it into view first, as a child would
  // Set by hand, since the car was moved directly; the final check can then tell the true start
  // from the 2.6 where the drag began.
  car->GetComponent<Interactable>()->originalPosition = start;
  DragTo(car, Find("/Room/Hatch/Chute")->position());
  EXPECT_NEAR(car->position().x, start.x, 1e-3) << "the hatch sends it back to where it started";
}

TEST_F(BedroomTest, DumpShowsEachObjectsComponentsAndThePropsState) {
  // The component of that type in the dump's entry for the object at path (null when absent).
  auto component = [](const nlohmann::json& doc, const std::string& path, const std::string& type) {
    for (auto& o : doc["objects"])
      if (o["path"] == path)
        for (auto& c : o["components"])
          if (c["type"] == type) return c;
    // Indexing this null gives another null, so a missing component fails the comparison instead
    // of throwing.
    return nlohmann::json();
  };
  auto tap = [&](const std::string& path) {
    // The camera follows the prop but stops at 14.4 either way: for a prop at x = 16 it stays at
    // 14.4 and the prop is off centre. The press point is therefore computed after this move.
    Camera::main()->gameObject()->SetPosition({std::clamp(Find(path)->position().x, -14.4f, 14.4f), 0, -10});
    engine.Frame(1.0f / 60);
    InputFeed::PointerDown(ScreenOf(Find(path)->position()));
    // A frame between press and release lets the game see the finger down; the 0.9 s afterwards
    // gives the prop time to react.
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
  // Here touchCount is a true/false flag, while the picture frame's field of the same name is a
  // number.
  EXPECT_EQ(component(before, "/Room/BedsideLamp", "SwitcherObject")["touchCount"], true) << "off: the next tap switches on";
  EXPECT_EQ(component(before, "/Room/PictureFrame", "StateChangerObject")["touchCount"], 0);

  tap("/Room/ToyChest");
  tap("/Room/BedsideLamp");
  tap("/Room/PictureFrame");
  // The second tap takes the count from 0 to 2, which a mere on/off flag could not show.
  tap("/Room/PictureFrame");
  auto after = nlohmann::json::parse(DumpSceneJson(engine.scene()));
  EXPECT_EQ(component(after, "/Room/ToyChest", "ObjectGenerator")["currentIndexToActive"], 1);
  // A toy handed out may sit under another parent, so it is found by name when the old path is
  // empty. No frame runs after the dump, so the live path still matches its entry there.
  const std::string top = Find("/Room/ToyChest/SpinningTop") ? "/Room/ToyChest/SpinningTop"
                                                              : engine.scene().FindByName("SpinningTop", true)->Path();
  EXPECT_NE(top, "/Room/ToyChest/SpinningTop") << "handed out of the chest";
  EXPECT_EQ(component(after, top, "Interactable")["isAllowToDrag"], true);
  EXPECT_EQ(component(after, "/Room/BedsideLamp", "SwitcherObject")["touchCount"], false) << "on";
  EXPECT_EQ(component(after, "/Room/PictureFrame", "StateChangerObject")["touchCount"], 2);
}
