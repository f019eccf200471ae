// The shipped rooms under their interaction lock: while a pop-up is up or the room is on its way
// out, nothing outside the pop-up takes a touch (buttons, pupils, the bar, props, the camera), the
// pop-ups do not stack, and a room is left one way only.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "characters/character_bar_controller.h"
#include "economy/item_unlock_script.h"
#include "platform/physics.h"
#include "platform/scene_file.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "play/camera_controller.h"
#include "play/interactable.h"
#include "play/placing_object_data.h"
#include "shell/loading_scene.h"
#include "shell/setting_script.h"
#include "tests/game/shipped_room.h"

using namespace sp;
namespace fs = std::filesystem;

namespace {

const char* kBedroom = "4. Bedroom Scene";

// Everything of a room that a finger could set going, each with whether it would now: "what the
// child can touch" as a whole, so that a thing missing from the lock shows up by its path.
std::map<std::string, bool> Touchable(Scene& scene) {
  std::map<std::string, bool> out;
  auto inPopUp = [](const GameObject* o) {
    for (; o; o = o->parent())
      if (o->name == "UnlockPopUp" || o->name == "NotEnoughCoinPopUp" || o->name == "SettingsPopUp") return true;
    return false;
  };
  for (Button* b : scene.FindAll<Button>())
    if (!inPopUp(b->gameObject())) out["button " + b->gameObject()->Path()] = b->interactable;
  for (Interactable* it : scene.FindAll<Interactable>()) out["drag " + it->gameObject()->Path()] = it->isAllowToDrag;
  for (Collider2D* c : scene.FindAll<Collider2D>()) {
    GameObject* o = c->gameObject();
    // Areas, floors and the draggable things' own colliders are not tapped; the rest are props.
    if (o->GetComponent<PlacingObjectData>() || o->GetComponent<Interactable>() || o->GetComponent<EdgeCollider2D>())
      continue;
    out["tap " + o->Path()] = c->enabled();
  }
  if (auto* bar = CharacterBarController::instance.get()) out["the pupils bar"] = bar->enabled();
  if (auto* cam = CameraController::instance.get()) out["the room camera"] = cam->enabled();
  return out;
}

}  // namespace

class RoomLockTest : public ::testing::Test {
 protected:
  fs::path data;
  Engine engine;
  bool wasReachable = true;

  void SetUp() override {
    shipped::PrepareGame();
    data = shipped::FreshDataFolder();
    wasReachable = System::networkReachable();
    System::SetNetworkReachable(false);
    InstallSceneFolder(std::string(SP_SOURCE_DIR) + "/assets/scenes");
  }
  void TearDown() override {
    SceneManager::SetBuilder(nullptr);
    SceneManager::SetCanLoad(nullptr);
    System::SetNetworkReachable(wasReachable);
    Time::SetTimeScale(1);
    fs::remove_all(data);
  }

  void Enter(const std::string& room) {
    ASSERT_TRUE(SceneManager::LoadScene(room));
    engine.RunFrames(90);  // the bar closes and the fader clears
    ASSERT_EQ(SceneManager::activeSceneName(), room);
  }
  GameObject* Find(const std::string& path) {
    GameObject* o = engine.scene().FindPath(path);
    EXPECT_TRUE(o) << "no " << path;
    return o;
  }
  void TapAt(Vec2 screen) {
    InputFeed::PointerDown(screen);
    engine.Frame(1.0f / 60);
    InputFeed::PointerUp();
    engine.Frame(1.0f / 60);
  }
  void TapControl(const std::string& path) {
    if (GameObject* o = Find(path)) TapAt(RectTransform::ScreenRectOf(o).center());
  }
  void TapSettingsAndBarButtons() {
    TapControl("/Settings/SettingsButton");
    TapControl("/CharacterBarUI/CharacterButton");
  }
  bool SettingsShown() { return Find("/Settings/SettingsPopUp")->activeSelf(); }
  bool BarShown() { return CharacterBarController::instance->gameObject()->activeSelf(); }
  ItemUnlockScript* Unlocks() { return Camera::main()->gameObject()->GetComponent<ItemUnlockScript>(); }
  // Runs frames until the named scene is active; false when it never comes.
  bool RunUntil(const std::string& scene, float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60) {
      if (SceneManager::activeSceneName() == scene) return true;
      engine.Frame(1.0f / 60);
    }
    return SceneManager::activeSceneName() == scene;
  }
};

class EveryRoomLock : public RoomLockTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryRoomLock, WhileAnOfferIsUpNothingOutsideItTakesATouchAndAfterwardsAllComesBack) {
  Enter(GetParam());
  const auto before = Touchable(engine.scene());
  ItemUnlockScript* unlocks = Unlocks();
  ASSERT_TRUE(unlocks);
  unlocks->DisplayUnlockPopUp(0);  // what tapping the room's first lock does
  ASSERT_TRUE(unlocks->popUpOpen());
  for (auto& [what, on] : Touchable(engine.scene())) EXPECT_FALSE(on) << what << " takes touches under the offer";

  TapSettingsAndBarButtons();
  EXPECT_FALSE(SettingsShown()) << "no settings over the offer";
  EXPECT_FALSE(BarShown());
  EXPECT_EQ(Time::timeScale(), 0);

  unlocks->UnlockButtonPressed(false);
  EXPECT_EQ(Touchable(engine.scene()), before);
  TapControl("/Settings/SettingsButton");
  EXPECT_TRUE(SettingsShown()) << "the settings open again once the offer is gone";
}

INSTANTIATE_TEST_SUITE_P(AllSeven, EveryRoomLock,
                         ::testing::Values("2. Admin Office Scene", "3. Study Room Scene", "4. Bedroom Scene",
                                           "5. Playing Lounge Scene", "6. Washroom Scene", "7. Mess Canteen Scene",
                                           "8. Entrance Scene"));

TEST_F(RoomLockTest, UnderTheOfferSettingsAndTheNextRoomButtonDoNothingAndNothingResumesTheGame) {
  PlayerPrefs::SetInt("BedroomNextRoomLock", 1);  // the way on is bought, the toy car is not
  Enter(kBedroom);
  GameObject* lock = Find("/Room/BedroomToyCarLock");
  ASSERT_TRUE(lock);
  Camera::main()->gameObject()->SetPosition({lock->position().x, 0, -10});
  engine.Frame(1.0f / 60);
  TapAt(shipped::ScreenOf(lock->position()));
  ASSERT_TRUE(Unlocks()->popUpOpen()) << "the lock's tap opens the offer";
  ASSERT_EQ(Time::timeScale(), 0);

  TapControl("/Settings/SettingsButton");
  EXPECT_FALSE(SettingsShown());
  TapControl("/BedroomLockedButtons/BedroomNextRoomButton");
  // A press that reaches the pop-up anyway (its operation is bound by name) opens nothing either,
  // so no closing of it can give the room back under the offer.
  auto* settings = Find("/Settings/SettingsPopUp")->GetComponent<SettingScript>();
  settings->SettingButtonPressed();
  settings->SettingButtonPressed();
  EXPECT_FALSE(SettingsShown());
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(Unlocks()->popUpOpen());
  GameObject* book = Find("/Room/Bookshelf/Shelf1/Slot1/BookRed");
  EXPECT_FALSE(book->GetComponent<Interactable>()->isAllowToDrag);

  TapControl("/UnlockPopUp/Panel/NoButton");
  EXPECT_FALSE(Unlocks()->popUpOpen());
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(book->GetComponent<Interactable>()->isAllowToDrag);
  engine.RunSeconds(2);
  EXPECT_EQ(SceneManager::activeSceneName(), kBedroom) << "the next-room press under the offer was not taken";
}

// The first way out wins: once the next-room button has started the room on its way, the screen
// fading toward the next room, a Home press, the back key, the settings and the bar change
// nothing, and the child arrives where the screen was already going.
TEST_F(RoomLockTest, ARunningNextRoomExitTakesTheChildToTheNextRoomWhateverIsPressedAfter) {
  PlayerPrefs::SetInt("BedroomNextRoomLock", 1);  // bought earlier
  Enter(kBedroom);
  auto* next = Find("/BedroomLockedButtons/BedroomNextRoomButton")->GetComponent<Button>();
  ASSERT_TRUE(next->interactable);
  TapControl("/BedroomLockedButtons/BedroomNextRoomButton");
  for (auto& [what, on] : Touchable(engine.scene())) EXPECT_FALSE(on) << what << " takes touches as the room leaves";

  TapSettingsAndBarButtons();
  EXPECT_FALSE(SettingsShown());
  EXPECT_FALSE(BarShown());
  InputFeed::KeyDown(Key::Back);
  engine.Frame(1.0f / 60);
  Find("/Settings/SettingsPopUp")->GetComponent<SettingScript>()->HomeButtonPressed();
  EXPECT_EQ(Time::timeScale(), 1);

  ASSERT_TRUE(RunUntil(std::string(LoadingScene::kLoadingSceneName), 3));
  EXPECT_EQ(LoadingScene::SceneNumber, 4) << "the playing lounge, where the button leads";
  EXPECT_TRUE(RunUntil("5. Playing Lounge Scene", 6));
}
