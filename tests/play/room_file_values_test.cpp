// A room file with absurd numbers in it (well formed, so the reader takes it) must leave the room
// playable: the file is refused and set aside, or the value is repaired, and either way the book
// can be dragged, the toy chest hands out toys and the picture frame turns.
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/log.h"
#include "play/object_generator.h"
#include "play/state_changer_object.h"
#include "play/state_saver_and_loader.h"
#include "tests/play/room_fixture.h"

using namespace sp;
namespace fs = std::filesystem;

namespace {

struct BadValue {
  const char* name;
  std::function<void(MyLevelData&)> edit;
  // What the log says about the file after "room file <path>".
  const char* says;
  bool refused;
  // The picture the frame shows after the restore (-1: the scene's own, no tap replayed).
  int picture;
};

const BadValue kBadValues[] = {
    {"FarAway", [](auto& d) { d.arrayOfPositionsX[0] = d.arrayOfPositionsY[0] = 1e15f; },
     " refused: arrayOfPositionsX[0] is 1e+15, outside -117.6..117.6", true, -1},
    {"BelowTheRoom", [](auto& d) { d.arrayOfPositionsY[0] = -500; },
     " refused: arrayOfPositionsY[0] is -500, outside -117.6..117.6", true, -1},
    {"ZeroScale", [](auto& d) { d.arrayOfLocalScaleX[0] = 0; },
     " refused: arrayOfLocalScaleX[0] is 0, outside 0.01..100", true, -1},
    {"MirroredScale", [](auto& d) { d.arrayOfLocalScaleX[0] = -1; },
     " refused: arrayOfLocalScaleX[0] is -1, outside 0.01..100", true, -1},
    {"RoomSizedScale", [](auto& d) { d.arrayOfLocalScaleX[0] = 1e6f; },
     " refused: arrayOfLocalScaleX[0] is 1e+06, outside 0.01..100", true, -1},
    {"TopmostOrder", [](auto& d) { d.arrayOfBaseSortingOrder[0] = INT_MAX; },
     " refused: arrayOfBaseSortingOrder[0] is 2147483647, outside -99..32767", true, -1},
    {"BottommostOrder", [](auto& d) { d.arrayOfBaseSortingOrder[0] = INT_MIN; },
     " refused: arrayOfBaseSortingOrder[0] is -2147483648, outside -99..32767", true, -1},
    {"BehindTheBackground", [](auto& d) { d.arrayOfBaseSortingOrder[0] = -100; },
     " refused: arrayOfBaseSortingOrder[0] is -100, outside -99..32767", true, -1},
    {"ChestBeforeItsFirstToy", [](auto& d) { d.arrayOfGeneratorObjectUsed[0] = -1; },
     " refused: arrayOfGeneratorObjectUsed[0] is -1, outside 0..2 (the generator holds 2 objects)", true, -1},
    {"ChestPastItsLastToy", [](auto& d) { d.arrayOfGeneratorObjectUsed[0] = 3; },
     " refused: arrayOfGeneratorObjectUsed[0] is 3, outside 0..2 (the generator holds 2 objects)", true, -1},
    {"CameraFarAway", [](auto& d) { d.CameraX = -1e15f; }, " refused: CameraX is -1e+15, outside -117.6..117.6", true, -1},
    // (2,000,000,000 - 1) mod 3 = 1: the second picture, as after two taps.
    {"FrameTappedTwoBillionTimes", [](auto& d) { d.arrayOfStateChangerObjectsUsed[0] = 2000000000; },
     ": arrayOfStateChangerObjectsUsed[0] is 2000000000, taken as 2 (the prop has 3 states)", false, 1},
    {"FrameTappedMinusOnce", [](auto& d) { d.arrayOfStateChangerObjectsUsed[0] = -1; },
     ": arrayOfStateChangerObjectsUsed[0] is -1, taken as 2 (the prop has 3 states)", false, 1},
    // -2,147,483,649 is a multiple of 3: the first picture, as after one tap.
    {"FrameTappedPastItsStates", [](auto& d) { d.arrayOfStateChangerObjectsUsed[0] = INT_MIN; },
     ": arrayOfStateChangerObjectsUsed[0] is -2147483648, taken as 1 (the prop has 3 states)", false, 0},
    // The edges of what the room allows are a room the child made: applied without a word.
    {"EdgesTheRoomAllows",
     [](auto& d) {
       d.arrayOfGeneratorObjectUsed[0] = 2;
       d.arrayOfStateChangerObjectsUsed[0] = 3;
       d.arrayOfLocalScaleX[0] = 0.5f;
       d.arrayOfBaseSortingOrder[0] = -99;
     },
     nullptr, false, 2},
};

class RoomFileValuesTest : public RoomFixture, public ::testing::WithParamInterface<BadValue> {
 protected:
  std::string dir;
  GameObject* book = nullptr;
  ObjectGenerator* chest = nullptr;
  GameObject* toys[2] = {};
  StateChangerObject* frame = nullptr;
  StateSaverAndLoader* saver = nullptr;

  void SetUp() override {
    RoomFixture::SetUp();
    dir = UseFreshDataFolder();
    scene().name = "Values Room";
  }
  std::string File() const { return dir + "/Values Room.dat"; }

  void Build() {
    Ground(-4);
    book = Item("Book", {2, -3.7f, 0});
    auto* chestObj = scene().CreateObject("ToyChest");
    chestObj->SetPosition({-4, -3, 0});
    chestObj->AddComponent<BoxCollider2D>();
    chest = chestObj->AddComponent<ObjectGenerator>();
    chest->isObjectToHideAutoAtStart = true;
    chest->instantiationPoint = scene().CreateObject("Lid", chestObj);
    chest->instantiationPoint->SetLocalPosition({0, 1, 0});
    for (int i = 0; i < 2; ++i) {
      toys[i] = Item("Toy" + std::to_string(i), {-4, -3, 0});
      chest->arrayOfObjectsHolding.emplace_back(toys[i]);
    }
    frame = PictureFrame();
    saver = scene().FindByName("Systems", true)->AddComponent<StateSaverAndLoader>();
    saver->arrayOfObjectStateToSave = {Ref<Interactable>(It(book))};
    saver->arrayOfGeneratorsObjects = {Ref<ObjectGenerator>(chest)};
    saver->arrayOfStateChangerObjects = {Ref<StateChangerObject>(frame)};
    saver->arrayOfAllObjects = {Ref<GameObject>(book)};
  }

  // The file of this room as the child left it: the book a little to the left, nothing tapped.
  static MyLevelData AsLeft() {
    MyLevelData d;
    d.arrayOfPositionsX = {1};
    d.arrayOfPositionsY = {-3.7f};
    d.arrayOfPositionsZ = {0};
    d.arrayOfLocalScaleX = {1};
    d.arrayOfBaseSortingOrder = {12};
    d.arrayOfSortingLayerName = {"Default_Layer"};
    d.arrayOfIsAllowToDrag = {true};
    d.arrayOfActiveStatus = {true};
    d.arrayOfGeneratorObjectUsed = {0};
    d.arrayOfStateChangerObjectsUsed = {0};
    d.arrayOfStructure = {{0, -1}};
    return d;
  }
};

TEST_P(RoomFileValuesTest, RoomStaysPlayable) {
  const BadValue& c = GetParam();
  MyLevelData d = AsLeft();
  c.edit(d);
  std::vector<uint8_t> bytes = WriteMyLevelData(d);
  std::ofstream(File(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

  LogCapture log;
  Build();
  Open();
  Seconds(1.2f);  // the restore runs after 1 s

  if (c.says)
    EXPECT_TRUE(log.Contains("room file " + File() + c.says)) << ::testing::PrintToString(log.lines());
  else
    EXPECT_FALSE(log.Contains("room file ")) << ::testing::PrintToString(log.lines());
  EXPECT_EQ(fs::exists(File()), !c.refused) << "a refused file is set aside, a repaired one kept";

  // The book: where the scene (refused) or the file (applied) put it, visible and in the room.
  const float x = c.refused ? 2.0f : 1.0f;
  EXPECT_NEAR(book->position().x, x, 1e-3);
  EXPECT_NEAR(book->position().y, -3.7f, 1e-3);
  const float scale = book->localScale().x;
  EXPECT_TRUE(scale >= 0.5f && scale <= 1.0f) << scale;
  EXPECT_TRUE(book->activeInHierarchy());
  EXPECT_TRUE(It(book)->GetLowesetSortingOrder() >= -99 && It(book)->GetLowesetSortingOrder() <= 32767)
      << It(book)->GetLowesetSortingOrder();
  EXPECT_NEAR(camObj->position().x, 0, 1e-3) << "the camera stays in the room";

  // It is still picked up by the finger and carried.
  DragAndSettle(book->position(), book->position() + Vec3{3, 0, 0});
  EXPECT_NEAR(book->position().x, x + 3, 0.2f);

  // The chest hands out its next toy: the first one, or (all handed out) the first one again.
  chest->OnTap();
  chest->OnTapReleased();
  Frame();
  EXPECT_TRUE(toys[0]->activeSelf()) << "the chest hands out a toy";
  EXPECT_TRUE(It(toys[0])->isAllowToDrag);

  // The frame shows what the file says (or its scene picture) and turns on a tap.
  const auto& pics = frame->arrayOfSpritesToChangeWith;
  auto* shown = frame->gameObject()->GetComponent<SpriteRenderer>();
  EXPECT_EQ(shown->sprite, c.picture < 0 ? nullptr : pics[static_cast<size_t>(c.picture)]);
  frame->OnTap();
  frame->OnTapReleased();
  EXPECT_EQ(shown->sprite, pics[static_cast<size_t>((c.picture + 1) % 3)]);
}

INSTANTIATE_TEST_SUITE_P(BadValues, RoomFileValuesTest, ::testing::ValuesIn(kBadValues),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
