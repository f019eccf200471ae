// What the shipped rooms write when they are left: the room as the child arranged it, never the
// passing state of a pop-up, a finger or a move, and never the scene's own arrangement over the
// child's before it has been restored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/scene_file.h"
#include "platform/time.h"
#include "play/camera_controller.h"
#include "play/game_manager.h"
#include "play/interactable.h"
#include "play/item_mover.h"
#include "play/my_level_data.h"
#include "play/state_changer_object.h"
#include "play/state_saver_and_loader.h"
#include "play/switcher_object.h"
#include "shell/enable_disable_items.h"
#include "shell/go_to_next_scene.h"
#include "shell/setting_script.h"
#include "platform/prefs.h"
#include "tests/game/shipped_room.h"

using namespace sp;
namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60;

class SavingRooms : public ::testing::Test {
 protected:
  Engine engine;
  fs::path dir;
  std::string scene = "4. Bedroom Scene";

  void SetUp() override {
    dir = shipped::FreshDataFolder();
    shipped::PrepareGame();
  }
  void TearDown() override {
    Time::SetTimeScale(1);
    fs::remove_all(dir);
  }

  // Walks into the room and stays the given time; the room restores its file after 1 s.
  void Enter(float seconds) {
    GameManager::ResetDefaults();
    ItemMover::selectedItem = nullptr;
    CameraController::stop = false;
    Time::SetTimeScale(1);
    auto r = LoadSceneFile(engine.scene(), std::string(SP_SOURCE_DIR) + "/assets/scenes/" + scene + ".json");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    engine.RunSeconds(seconds);
  }
  void Leave() {
    engine.scene().Clear();
    engine.RunFrames(1);
  }
  void PressBack() {
    InputFeed::KeyDown(Key::Back);
    engine.Frame(kFrame);
  }
  StateSaverAndLoader* Saver() { return StateSaverAndLoader::instance.get(); }
  GameObject* Find(const std::string& path) {
    GameObject* o = engine.scene().FindPath(path);
    EXPECT_TRUE(o) << "no object " << path;
    return o;
  }
  std::string File() const { return (dir / (scene + ".dat")).string(); }
  std::string FileBytes() const {
    std::ifstream f(File(), std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  MyLevelData Saved() {
    std::string error;
    auto d = LoadMyLevelData(File(), Saver()->ListSizes(), &error);
    EXPECT_TRUE(d) << error;
    return d ? *d : MyLevelData{};
  }
  void LookAt(float x) { Camera::main()->gameObject()->SetPosition({x, 0, -10}); }
};

// ------------------------------------------------------------------ every room

class EverySavingRoom : public SavingRooms, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    SavingRooms::SetUp();
    scene = GetParam();
  }
};

TEST_P(EverySavingRoom, LeavingUnderThePausePopUpKeepsEveryThingDraggable) {
  Enter(1.5f);
  EnableDisableItems* lock = EnableDisableItems::instance.get();
  ASSERT_TRUE(lock);
  std::vector<std::string> draggable;
  for (auto& it : Saver()->arrayOfObjectStateToSave)
    if (it && it->isAllowToDrag) draggable.push_back(it->gameObject()->name);
  ASSERT_FALSE(draggable.empty());

  auto settings = engine.scene().FindAll<SettingScript>(true);
  ASSERT_FALSE(settings.empty());
  settings[0]->SettingButtonPressed();
  engine.Frame(kFrame);
  ASSERT_TRUE(lock->locked()) << "the pop-up holds the room still";
  PressBack();
  ASSERT_TRUE(fs::exists(File()));

  Leave();
  Enter(1.5f);
  for (auto& it : Saver()->arrayOfObjectStateToSave) {
    if (!it) continue;
    bool was = std::find(draggable.begin(), draggable.end(), it->gameObject()->name) != draggable.end();
    EXPECT_EQ(it->isAllowToDrag, was) << it->gameObject()->Path() << " on the visit after";
  }
}

TEST_P(EverySavingRoom, LeavingInTheFirstSecondKeepsTheSavedRoom) {
  Enter(1.5f);
  const float sceneX = Camera::main()->gameObject()->position().x;
  const float leftAt = sceneX > 0 ? sceneX - 3 : sceneX + 3;
  LookAt(leftAt);
  PressBack();
  const std::string saved = FileBytes();
  ASSERT_FALSE(saved.empty());

  Leave();
  Enter(0.5f);
  ASSERT_TRUE(Saver()->restorePending());
  PressBack();
  EXPECT_EQ(FileBytes(), saved) << "the scene's arrangement is not written over the child's";

  Leave();
  Enter(1.5f);
  EXPECT_NEAR(Camera::main()->gameObject()->position().x, leftAt, 1e-3) << "the room as it was left the first time";
}

INSTANTIATE_TEST_SUITE_P(AllSeven, EverySavingRoom,
                         ::testing::Values("2. Admin Office Scene", "3. Study Room Scene", "4. Bedroom Scene",
                                           "5. Playing Lounge Scene", "6. Washroom Scene", "7. Mess Canteen Scene",
                                           "8. Entrance Scene"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string n = info.param;
                           std::erase_if(n, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                           return n;
                         });

// ------------------------------------------------------------------ moves in the Bedroom

// A thing caught in the middle of a move: picked up and still held, or let go and on its way.
struct MidMove {
  const char* name;
  const char* thing;
  float camera;
  bool bringIntoView;  // put the thing at `from` first, as a child would fetch it
  Vec3 from;
  const char* target;  // an object to carry it to, or "" for the point `to`
  Vec3 to;             // offset from the target, or a world point
  bool letGo;
  float after;  // seconds after the finger lifts
};

void PrintTo(const MidMove& m, std::ostream* os) { *os << m.name; }

const MidMove kMidMoves[] = {
    {"HeldOverTheDesk", "/Room/Bookshelf/Shelf1/Slot1/BookRed", -4, false, {}, "/Room/Desk/DeskTop", {0.2f, 0, 0},
     false, 0},
    {"OnItsWayOntoTheDesk", "/Room/Bookshelf/Shelf1/Slot1/BookRed", -4, false, {}, "/Room/Desk/DeskTop",
     {0.2f, 0, 0}, true, 0.12f},
    {"FallingToTheFloor", "/Room/Ball", -14, false, {}, "", {-14.5f, 2.5f, 0}, true, 0.25f},
    {"ShrinkingIntoTheHatch", "/Room/Ball", 4, true, {2.6f, -4.6f, 0}, "/Room/Hatch/Chute", {}, true, 0.15f},
};

// Where the record puts one thing.
struct Place {
  int parent = -2;
  float x = 0, y = 0, scale = 0;
  std::string layer;
};

class BedroomMoves : public SavingRooms, public ::testing::WithParamInterface<MidMove> {
 protected:
  GameObject* thing = nullptr;

  // Carries the thing as the case says and stops in the middle of it.
  void StopMidMove() {
    const MidMove& m = GetParam();
    LookAt(m.camera);
    thing = Find(m.thing);
    ASSERT_TRUE(thing);
    if (m.bringIntoView) thing->SetPosition(m.from);
    Vec3 to = *m.target ? Find(m.target)->position() + m.to : m.to;
    Vec3 from = thing->position();
    InputFeed::PointerDown(shipped::ScreenOf(from));
    engine.Frame(kFrame);
    for (int i = 1; i <= 12; ++i) {
      InputFeed::PointerMove(shipped::ScreenOf(Lerp(from, to, i / 12.0f)));
      engine.Frame(kFrame);
    }
    ASSERT_EQ(ItemMover::selectedItem.get(), thing);
    if (!m.letGo) return;
    InputFeed::PointerUp();
    engine.RunSeconds(m.after);
  }
  // Lets the finger go and everything come to rest.
  void Settle() {
    InputFeed::PointerUp();
    engine.RunSeconds(1.0f);
  }
  Place PlaceIn(const MyLevelData& d) {
    Place p;
    auto* s = Saver();
    for (size_t j = 0; j < s->arrayOfObjectStateToSave.size(); ++j) {
      if (s->arrayOfObjectStateToSave[j]->gameObject() != thing) continue;
      p.x = d.arrayOfPositionsX[j];
      p.y = d.arrayOfPositionsY[j];
      p.scale = d.arrayOfLocalScaleX[j];
      p.layer = d.arrayOfSortingLayerName[j];
    }
    for (size_t k = 0; k < s->arrayOfAllObjects.size(); ++k)
      if (s->arrayOfAllObjects[k].get() == thing) p.parent = d.arrayOfStructure[k].parentIndex;
    return p;
  }
  static void ExpectSamePlace(const Place& got, const Place& want) {
    EXPECT_EQ(got.parent, want.parent);
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
    EXPECT_NEAR(got.scale, want.scale, 1e-3);
    EXPECT_EQ(got.layer, want.layer);
  }
};

TEST_P(BedroomMoves, ASaveInTheMiddleRecordsWhereTheThingEndsUp) {
  Enter(1.5f);
  StopMidMove();
  ASSERT_TRUE(Saver()->SaveTheState());
  const Place mid = PlaceIn(Saved());
  EXPECT_NE(mid.layer, "Drag_Layer");
  Settle();
  ASSERT_TRUE(Saver()->SaveTheState());
  ExpectSamePlace(mid, PlaceIn(Saved()));
}

TEST_P(BedroomMoves, AFileWrittenInTheMiddleIsMendedOnTheNextVisit) {
  Enter(1.5f);
  StopMidMove();
  // What the room used to write at this moment: the thing exactly as it hangs.
  std::string error;
  ASSERT_TRUE(SaveMyLevelData(File(), Saver()->Capture(), &error)) << error;
  Settle();
  const Place atRest = PlaceIn(Saver()->Capture());

  Leave();
  Enter(2.5f);
  // The thing may sit under another point or area now; it is found by name among the saved ones.
  const std::string name = fs::path(GetParam().thing).filename().string();
  thing = nullptr;
  for (auto& it : Saver()->arrayOfObjectStateToSave)
    if (it && it->gameObject()->name == name) thing = it->gameObject();
  ASSERT_TRUE(thing);
  ExpectSamePlace(PlaceIn(Saver()->Capture()), atRest);
}

INSTANTIATE_TEST_SUITE_P(Bedroom, BedroomMoves, ::testing::ValuesIn(kMidMoves),
                         [](const ::testing::TestParamInfo<MidMove>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ props in the Bedroom

TEST_F(SavingRooms, SwitchesAndPicturesComeBackWhileTheFingerHoldsAThing) {
  Enter(1.5f);
  ASSERT_FALSE(Saver()->arrayOfSwitcherObjects.empty());
  ASSERT_FALSE(Saver()->arrayOfStateChangerObjects.empty());
  SwitcherObject* lamp = Saver()->arrayOfSwitcherObjects[0].get();
  StateChangerObject* frame = Saver()->arrayOfStateChangerObjects[0].get();
  lamp->OnTap();
  lamp->OnTapReleased();
  for (int i = 0; i < 2; ++i) {
    frame->OnTap();
    frame->OnTapReleased();
  }
  ASSERT_FALSE(lamp->touchCount) << "the lamp is on";
  ASSERT_EQ(frame->touchCount, 2);
  PressBack();

  Leave();
  Enter(0.3f);
  // The child picks up the book before the room has come back, and holds it.
  GameObject* book = Find("/Room/Bookshelf/Shelf1/Slot1/BookRed");
  ASSERT_TRUE(book);
  InputFeed::PointerDown(shipped::ScreenOf(book->position()));
  engine.Frame(kFrame);
  ASSERT_TRUE(ItemMover::selectedItem);
  engine.RunSeconds(1.0f);
  lamp = Saver()->arrayOfSwitcherObjects[0].get();
  frame = Saver()->arrayOfStateChangerObjects[0].get();
  EXPECT_FALSE(lamp->touchCount) << "the lamp is on again";
  for (auto& o : lamp->arrayOfToTurnOn) {
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->activeSelf()) << o->Path();
  }
  EXPECT_EQ(frame->touchCount, 2);
  InputFeed::PointerUp();
  engine.RunSeconds(0.5f);
}

TEST_F(SavingRooms, AThingStillFallingWhenTheRoomComesBackEndsWhereTheRoomPutsIt) {
  Enter(1.5f);
  LookAt(-14);
  GameObject* ball = Find("/Room/Ball");
  ASSERT_TRUE(ball);
  const Vec3 saved = ball->position();  // on the front of the floor
  PressBack();

  Leave();
  Enter(0.45f);
  LookAt(-14);
  ball = Find("/Room/Ball");
  ASSERT_TRUE(ball);
  // Carried into mid-air and let go just before the room comes back: it is falling towards the
  // back of the floor then.
  Vec3 from = ball->position(), to{-14.5f, 2.5f, 0};
  InputFeed::PointerDown(shipped::ScreenOf(from));
  engine.Frame(kFrame);
  for (int i = 1; i <= 12; ++i) {
    InputFeed::PointerMove(shipped::ScreenOf(Lerp(from, to, i / 12.0f)));
    engine.Frame(kFrame);
  }
  engine.RunSeconds(0.2f);
  InputFeed::PointerUp();
  engine.RunSeconds(1.5f);
  EXPECT_NEAR(ball->position().x, saved.x, 1e-3);
  EXPECT_NEAR(ball->position().y, saved.y, 1e-3) << "where the room put it, not where the fall was going";
}


// ------------------------------------------------------------------ ways out that are not the back key

// The next-room button and the pause pop-up's Home leave the room as the back key does: what the
// child did in it is there on the next visit.
struct WayOut {
  const char* name;
  void (*leave)(Engine&);
};

const WayOut kWaysOut[] = {
    {"NextRoomButton",
     [](Engine& e) {
       PlayerPrefs::SetInt("BedroomNextRoomLock", 1);  // bought earlier
       e.scene().FindPath("/BedroomLockedButtons/BedroomNextRoomButton")->GetComponent<GoToNextSceneScript>()->GoToNextScene();
     }},
    {"HomeFromThePausePopUp",
     [](Engine& e) {
       auto settings = e.scene().FindAll<SettingScript>(true);
       settings[0]->SettingButtonPressed();
       e.Frame(kFrame);
       settings[0]->HomeButtonPressed();
     }},
};

class LeavingByAButton : public SavingRooms, public ::testing::WithParamInterface<WayOut> {
 protected:
  void SetUp() override {
    SavingRooms::SetUp();
    InstallSceneFolder(std::string(SP_SOURCE_DIR) + "/assets/scenes");
  }
  void TearDown() override {
    SceneManager::SetBuilder(nullptr);
    SceneManager::SetCanLoad(nullptr);
    SavingRooms::TearDown();
  }
};

TEST_P(LeavingByAButton, KeepsWhatTheChildDidInTheRoom) {
  Enter(1.5f);
  const float sceneX = Camera::main()->gameObject()->position().x;
  const float leftAt = sceneX > 0 ? sceneX - 3 : sceneX + 3;
  LookAt(leftAt);
  ASSERT_FALSE(fs::exists(File()));
  GetParam().leave(engine);
  engine.RunFrames(2);
  ASSERT_TRUE(fs::exists(File())) << "the room was left without being kept";
  EXPECT_NEAR(Saved().CameraX, leftAt, 1e-3);

  Leave();
  Enter(1.5f);
  EXPECT_NEAR(Camera::main()->gameObject()->position().x, leftAt, 1e-3) << "the room as the child left it";
}

INSTANTIATE_TEST_SUITE_P(Bedroom, LeavingByAButton, ::testing::ValuesIn(kWaysOut),
                         [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ files from before the photo frames

// A room that gains something lists it last among all its objects, so that a file written before
// still fits: the rooms with a photo camera got their frame's spot that way.
struct FrameRoom {
  const char* scene;
  const char* spot;   // the photo frame's spot, the room's newest entry
  const char* thing;  // something the child had put away before the frame came
  const char* into;
};

void PrintTo(const FrameRoom& room, std::ostream* os) { *os << room.scene; }

const FrameRoom kFrameRooms[] = {
    {"3. Study Room Scene", "/Room/StudyPhotoFrame/Window/Spot", "/Room/StudyFoamDice", "/Room/Tub/Inside"},
    {"4. Bedroom Scene", "/Room/BedroomPhotoFrame/Window/Spot", "/Room/Ball", "/Room/ToyBasket/Inside"},
    {"5. Playing Lounge Scene", "/Room/LoungePhotoFrame/Window/Spot", "/Room/LoungeSoccerBall",
     "/Room/LoungeToyBox/Inside"},
};

class FileFromBeforeThePhotoFrame : public SavingRooms, public ::testing::WithParamInterface<FrameRoom> {
 protected:
  void SetUp() override {
    SavingRooms::SetUp();
    scene = GetParam().scene;
  }
};

TEST_P(FileFromBeforeThePhotoFrame, BringsTheRoomBackAsItWasLeft) {
  Enter(1.5f);
  GameObject* spot = Find(GetParam().spot);
  ASSERT_TRUE(spot && !Saver()->arrayOfAllObjects.empty());
  ASSERT_EQ(Saver()->arrayOfAllObjects.back().get(), spot) << "the frame's spot is the room's last entry";
  GameObject* thing = Find(GetParam().thing);
  GameObject* into = Find(GetParam().into);
  ASSERT_TRUE(thing && into);
  thing->SetParent(into, true);
  thing->SetLocalPosition({0.1f, 0.2f, 0});
  PressBack();

  // The same room as the game wrote it before the frame was listed.
  MyLevelData before = Saved();
  ASSERT_EQ(before.arrayOfStructure.size(), Saver()->arrayOfAllObjects.size());
  before.arrayOfStructure.pop_back();
  std::string error;
  ASSERT_TRUE(SaveMyLevelData(File(), before, &error)) << error;

  const std::string name = thing->name;
  Leave();
  Enter(1.5f);
  into = Find(GetParam().into);
  ASSERT_TRUE(into);
  thing = into->Find(name);
  ASSERT_TRUE(thing) << name << " is not put away where it was left";
  EXPECT_NEAR(thing->localPosition().x, 0.1f, 1e-3);
  EXPECT_NEAR(thing->localPosition().y, 0.2f, 1e-3);
  EXPECT_EQ(Find(GetParam().spot)->parent()->name, "Window") << "the frame keeps its spot";
  for (auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find("rejected"), std::string::npos) << e.path() << " was set aside";
  PressBack();
  EXPECT_EQ(Saved().arrayOfStructure.size(), Saver()->arrayOfAllObjects.size()) << "written whole from then on";
}

INSTANTIATE_TEST_SUITE_P(CameraRooms, FileFromBeforeThePhotoFrame, ::testing::ValuesIn(kFrameRooms),
                         [](const auto& info) {
                           std::string n = info.param.scene;
                           std::erase_if(n, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                           return n;
                         });

}  // namespace
