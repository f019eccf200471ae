// The shared lock templates of assets/scenes/common/unlocks.json make a room whose locks a finger
// can buy: a toy under a lock badge and a locked way to the next room.
#include <gtest/gtest.h>

#include "economy/coin_collection_system.h"
#include "economy/item_unlock_script.h"
#include "economy/register.h"
#include "economy/register_unlocks.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/scene_file.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "play/camera_controller.h"
#include "play/game_manager.h"
#include "play/register.h"

using namespace sp;

namespace {

// Unlike the hand-built bedroom, this room takes its locks, pop-ups and sparkles from templates
// and wires the unlock script by scene path. Renaming an object here means changing the paths that
// lead to it, including those in the test. The lists run in parallel: robot lock, robot, 30 coins;
// next-room lock, next-room button, 500 coins. The robot is written in its locked look, grey with
// its collider off.
const char* kRoom = R"({
  "scene": "Unlock Room",
  "include": ["common/economy.json", "common/unlocks.json"],
  "objects": [
    { "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [
      { "type": "Camera" },
      { "type": "ItemUnlockScript",
        "lockButton": ["/UnlockRoomRobotLock", "/LockedButtons/UnlockRoomNextButton/UnlockRoomNextLock"],
        "toUnlockItem": ["/UnlockRoomRobot", "/LockedButtons/UnlockRoomNextButton"],
        "amountRequiredToUnlock": [30, 500],
        "unlockingText": ["bedroom/robot", "ui/button_next_room"],
        "notEnoughCoinText": ["ui/piggy_empty", "ui/piggy_empty"],
        "unlockSprite": "ui/lock_open",
        "unlockPopUp": "/UnlockPopUp",
        "notEnoughCoinPopUp": "/NotEnoughCoinPopUp",
        "priceText": "/UnlockPopUp/Panel/Price/Amount",
        "unlockSound": "unlock",
        "notEnoughSound": "error",
        "unlockPS": "/UnlockSparkles" } ] },
    { "name": "SoundManager", "components": [
      { "type": "AudioSource" }, { "type": "AudioSource", "loop": true },
      { "type": "SoundManager", "effectSource": "/SoundManager", "loopSource": null } ] },
    { "template": "CoinCounterCanvas", "name": "CoinCanvas" },
    { "name": "UnlockRoomRobot", "position": [3, -1], "components": [
      { "type": "SpriteRenderer", "sprite": "bedroom/robot", "color": [200, 200, 200, 128] },
      { "type": "BoxCollider2D", "enabled": false, "size": [1.08, 1.53] } ] },
    { "template": "ItemLock", "name": "UnlockRoomRobotLock", "position": [3, -0.8] },
    { "template": "LockedButtonsCanvas", "name": "LockedButtons", "children": [
      { "template": "LockedNextRoomButton", "name": "UnlockRoomNextButton", "children": [
        { "template": "ButtonLock", "name": "UnlockRoomNextLock" } ] } ] },
    { "template": "UnlockPopUp", "name": "UnlockPopUp" },
    { "template": "NotEnoughCoinPopUp", "name": "NotEnoughCoinPopUp" },
    { "template": "UnlockSparkles", "name": "UnlockSparkles" }
  ] })";

}  // namespace

// Runs a room loaded from JSON on a bare Engine, without the wallet fixture, so the wallet, locks
// and pop-ups come from the shared templates. SetUp prepares the static state, the store and the
// component types; the helpers find objects by path and press them as a finger would, with one
// frame down and one frame up.
class UnlockTemplatesTest : public ::testing::Test {
 protected:
  Engine engine;
  // Borrowed: the audio backend owns the recorder, so the pointer holds only while that backend is
  // the current one.
  RecordingAudio* audio = nullptr;

  void SetUp() override {
    // These settings are static and outlive a test, so values left by an earlier test in the same
    // process are reset first.
    GameManager::ResetDefaults();
    CameraController::stop = false;
    // A fixed screen size keeps the layout, and so the points that get pressed, the same in each
    // run.
    Screen::SetSize(1920, 1080);
    auto rec = std::make_unique<RecordingAudio>();
    // The pointer is taken before the move, which leaves rec empty.
    audio = rec.get();
    AudioBackend::SetCurrent(std::move(rec));
    SetPrefs(PrefStore::InMemory());
    PlayerPrefs::SetInt("StarterCoinGiven", 1);
    PlayerPrefs::SetInt("CurrentCoinAmount", 40);
    // The loader creates components from the type names in the JSON, so the types are registered
    // before the test loads the room.
    RegisterPlatformComponents();
    RegisterPlayComponents();
    RegisterEconomyComponents();
    RegisterUnlockComponents();
    Assets::SetRoot(std::string(SP_BINARY_DIR) + "/assets");
  }
  void TearDown() override {
    // Gives game time and an empty store back even if the test stops at a failed ASSERT with an
    // offer still open.
    Time::SetTimeScale(1);
    SetPrefs(PrefStore::InMemory());
  }

  GameObject* Find(const std::string& path) { return engine.scene().FindPath(path); }
  void Press(Vec2 screen) {
    InputFeed::PointerDown(screen);
    engine.Frame(1.0f / 60);
    InputFeed::PointerUp();
    engine.Frame(1.0f / 60);
  }
  // For objects in the room, whose world position goes through the camera; Click is for on-screen
  // controls, which are pressed at the centre of their rectangle.
  void Tap(const GameObject* o) { Press(Camera::main()->WorldToScreenPoint(o->position()).xy()); }
  void Click(const std::string& path) {
    Rect r = RectTransform::ScreenRectOf(Find(path));
    Press(r.center());
  }
};

TEST_F(UnlockTemplatesTest, AFingerBuysTheToyAndIsToldKindlyThatTheWayOnCostsMore) {
  SceneLoadResult r =
      LoadSceneJson(engine.scene(), kRoom, "unlock_room.json", std::string(SP_SOURCE_DIR) + "/assets/scenes");
  // The loader's messages are gathered so that a broken template names its faults in the test
  // output.
  std::string errors;
  for (auto& e : r.errors) errors += e + "\n";
  ASSERT_TRUE(r.ok) << errors;
  engine.RunFrames(2);
  auto* unlocks = Find("/Main Camera")->GetComponent<ItemUnlockScript>();
  GameObject* robot = Find("/UnlockRoomRobot");
  GameObject* robotLock = Find("/UnlockRoomRobotLock");
  GameObject* offer = Find("/UnlockPopUp");
  GameObject* tooFew = Find("/NotEnoughCoinPopUp");
  // Find results are checked together here, before the first use of these pointers.
  ASSERT_TRUE(unlocks && robot && robotLock && offer && tooFew);
  EXPECT_FALSE(offer->activeSelf());

  Tap(robotLock);
  ASSERT_TRUE(offer->activeSelf());
  EXPECT_EQ(audio->CountPlayed("lock_rattle"), 1);
  EXPECT_EQ(Find("/UnlockPopUp/Panel/Price/Amount")->GetComponent<Text>()->text, "30");
  EXPECT_EQ(Find("/UnlockPopUp/Panel/Picture")->GetComponent<Image>()->sprite->name, "bedroom/robot");
  engine.RunSeconds(0.4f);  // the pop-up has bounced in (in real time: the game stands still)
  Click("/UnlockPopUp/Panel/YesButton");
  EXPECT_FALSE(offer->activeSelf());
  // 40 - 30 = 10, which leaves far too little for the second lock at 500.
  EXPECT_EQ(CoinCollectionSystem::instance->currentCoin, 10);
  // Looks through the children too, so the check does not depend on which object of the template
  // carries the picture.
  EXPECT_EQ(robotLock->GetComponentInChildren<SpriteRenderer>()->sprite->name, "ui/lock_open");
  // Time runs again after the purchase, so the opened lock can disappear and the robot become
  // white and touchable.
  engine.RunSeconds(2);
  EXPECT_FALSE(robotLock->activeSelf());
  EXPECT_TRUE(robot->GetComponent<Collider2D>()->enabled());
  EXPECT_EQ(robot->GetComponent<SpriteRenderer>()->color, Color::white());
  EXPECT_EQ(PlayerPrefs::GetInt("UnlockRoomRobotLock"), 1);

  GameObject* next = Find("/LockedButtons/UnlockRoomNextButton");
  EXPECT_FALSE(next->GetComponent<Button>()->interactable);
  // The same offer pop-up serves the second lock, so its price text has to change from 30 to 500.
  Click("/LockedButtons/UnlockRoomNextButton/UnlockRoomNextLock");
  ASSERT_TRUE(offer->activeSelf()) << "the whole locked button answers a finger";
  EXPECT_EQ(Find("/UnlockPopUp/Panel/Price/Amount")->GetComponent<Text>()->text, "500");
  engine.RunSeconds(0.4f);
  Click("/UnlockPopUp/Panel/YesButton");
  ASSERT_TRUE(tooFew->activeSelf());
  EXPECT_EQ(audio->CountPlayed("error"), 1);
  engine.RunSeconds(1);
  Click("/NotEnoughCoinPopUp/Panel/OkButton");
  EXPECT_FALSE(tooFew->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // The refusal costs nothing: the 10 coins are still there, and the button keeps its locked grey
  // and takes no presses.
  EXPECT_EQ(CoinCollectionSystem::instance->currentCoin, 10);
  EXPECT_FALSE(next->GetComponent<Button>()->interactable);
  EXPECT_EQ(next->GetComponent<Image>()->color, Color::Bytes(200, 200, 200, 128));
}
