// A child takes a pupil by the tummy and puts it on a seat, a bed or in the bath: the pupil sits or
// lies down right there, in every room, on every seat that is free when the room first opens.
// Every sofa and bench has such a free seat.
#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "characters/character_bar_controller.h"
#include "characters/character_manager.h"
#include "platform/animator.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "tests/game/shipped_room.h"

using namespace sp;
namespace fs = std::filesystem;

namespace {

struct Room {
  const char* scene;
  std::map<std::string, std::string> places;  // area path -> the pose it gives
};

const Room kRooms[] = {
    {"2. Admin Office Scene", {{"/Room/OfficeChair/Seat", "Sit"}, {"/Room/Sofa/Seats", "Sit"}}},
    {"3. Study Room Scene", {{"/Room/ChairOrange/Seat", "Sit"}, {"/Room/ChairPurple/Seat", "Sit"}}},
    {"4. Bedroom Scene",
     {{"/Room/Chair/Seat", "Sit"}, {"/Room/BedBlue/SleepArea", "Lie"}, {"/Room/BedPink/SleepArea", "Lie"}}},
    {"5. Playing Lounge Scene",
     {{"/Room/LoungeBeanBag/Seat", "Sit"}, {"/Room/LoungeSofa/Seats", "Sit"}, {"/Room/LoungeArmchair/Seat", "Sit"}}},
    {"6. Washroom Scene", {{"/Room/WashBench/Top", "Sit"}, {"/Room/WashBath/BathSeat", "Sit"}}},
    {"7. Mess Canteen Scene", {{"/Room/Bench1/Seat", "Sit"}, {"/Room/Bench2/Seat", "Sit"}}},
    {"8. Entrance Scene", {{"/Room/Bench1/Seat", "Sit"}, {"/Room/Bench2/Seat", "Sit"}}},
};

bool Taken(const GameObject* point) {
  for (const GameObject* c : point->children())
    if (c->GetComponent<Interactable>()) return true;
  return false;
}

class PupilsSitAndLie : public ::testing::TestWithParam<Room> {
 protected:
  void SetUp() override {
    SetLogEcho(false);
    shipped::PrepareGame();
    data_ = shipped::FreshDataFolder();
    ASSERT_TRUE(shipped::OpenRoom(engine, GetParam().scene));
  }
  void TearDown() override {
    SetLogEcho(true);
    fs::remove_all(data_);
  }
  GameObject* Find(const std::string& path) { return engine.scene().FindPath(path); }
  void LookAt(float x) {
    CameraController* cam = CameraController::instance.get();
    float lo = cam ? cam->minimum_CameraX : x, hi = cam ? cam->maximum_CameraX : x;
    Camera::main()->gameObject()->SetPosition({std::clamp(x, lo, hi), 0, -10});
    engine.Frame(1.0f / 60);
  }
  Engine engine;

 private:
  fs::path data_;
};

}  // namespace

TEST_P(PupilsSitAndLie, OnEveryFreeSeatAndBedWhereTheFingerLetsGo) {
  const Room& room = GetParam();
  // Every place that gives a pose is in the table, and every pupil may be put there.
  std::set<std::string> posed;
  for (auto* a : engine.scene().FindAll<PlacingObjectData>(true))
    if (!a->clipToPlay.empty()) posed.insert(a->gameObject()->Path());
  std::set<std::string> listed;
  for (auto& [path, pose] : room.places) listed.insert(path);
  EXPECT_EQ(posed, listed);

  ASSERT_TRUE(CharacterBarController::instance);
  CharacterBarController::instance->PanelButtonFunction();
  engine.RunSeconds(1.2f);
  auto pupils = engine.scene().FindAll<CharacterManager>(true);
  ASSERT_FALSE(pupils.empty());
  CharacterManager* pupil = pupils.front();
  for (auto& [path, pose] : room.places) {
    SCOPED_TRACE(path);
    GameObject* areaObject = Find(path);
    ASSERT_NE(areaObject, nullptr);
    auto* area = areaObject->GetComponent<PlacingObjectData>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->clipToPlay, pose);
    bool listedByPupil = false;
    for (auto& c : pupil->arrayOfAreasToCollideWith) listedByPupil = listedByPupil || c.get() == areaObject->GetComponent<Collider2D>();
    EXPECT_TRUE(listedByPupil) << "a pupil cannot be put here";

    int free = 0;
    for (auto& p : area->arrayOfPoints) {
      if (!p || Taken(p.get())) continue;
      ++free;
      LookAt(p->position().x);
      ASSERT_TRUE(shipped::CarryByTheTummy(engine, pupil->gameObject(), shipped::AimAt(p.get())))
          << "the tummy did not pick the pupil up";
      EXPECT_EQ(pupil->gameObject()->parent(), p.get()) << p->name << ": the pupil did not go there";
      EXPECT_EQ(pupil->gameObject()->GetComponent<Animator>()->currentClip(), pose) << p->name;
    }
    // A chair may hold a teddy; a sofa or a bench always keeps a place for a pupil.
    if (area->arrayOfPoints.size() > 1) {
      EXPECT_GT(free, 0) << "no free place at the first visit";
    }
  }
}

// Let go over the bare floor, held by the tummy, a pupil stands with its soles on the floor line.
TEST_P(PupilsSitAndLie, OnTheFloorTheSolesStandOnTheLine) {
  ASSERT_TRUE(CharacterBarController::instance);
  CharacterBarController::instance->PanelButtonFunction();
  engine.RunSeconds(1.2f);
  GameObject* pupil = engine.scene().FindAll<CharacterManager>(true).front()->gameObject();
  GameObject* floor = Find("/Room/FloorBack");
  ASSERT_NE(floor, nullptr);
  // A place in view with no seat or bed below it.
  auto* cm = pupil->GetComponent<CharacterManager>();
  const float y = floor->position().y + 1.6f, cx = Camera::main()->gameObject()->position().x;
  float x = cx;
  for (float dx = -7; dx <= 7; dx += 0.5f) {
    bool seatBelow = false;
    for (auto& hit : Physics2D::RaycastAll({cx + dx, y}, {0, -1}))
      for (auto& area : cm->arrayOfAreasToCollideWith) seatBelow = seatBelow || area.get() == hit.collider;
    if (!seatBelow) {
      x = cx + dx;
      break;
    }
  }
  ASSERT_TRUE(shipped::CarryByTheTummy(engine, pupil, {x, y, 0}));
  EXPECT_EQ(pupil->parent(), nullptr);
  EXPECT_EQ(pupil->GetComponent<Animator>()->currentClip(), "Stand");
  EXPECT_TRUE(pupil->GetComponent<CharacterManager>()->isOnGround);
  EXPECT_NEAR(pupil->GetChild(0)->position().y, floor->position().y, 0.02f) << "the soles are on the line";
  EXPECT_GT(pupil->position().y, floor->position().y + 0.5f) << "and the hips well above it";
}

INSTANTIATE_TEST_SUITE_P(SevenRooms, PupilsSitAndLie, ::testing::ValuesIn(kRooms),
                         [](const ::testing::TestParamInfo<Room>& info) {
                           std::string n;
                           for (char c : std::string(info.param.scene)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return n;
                         });
