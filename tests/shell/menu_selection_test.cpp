// The room selection: the first-visit sweep, which tap opens which room, rooms that are not built
// yet, and the way back to the main menu.
#include "platform/animator.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "play/camera_controller.h"
#include "play/sound_manager.h"
#include "shell/enable_disable_items.h"
#include "shell/selection_script.h"
#include "tests/shell/loading_fixture.h"

using namespace sp;
using loading_test::Report;

namespace {

const char* kSelection = "Selection Scene";
const char* kBedroom = "4. Bedroom Scene";

// Pointers into the selection built last. The position in pictures is also the index TapPicture
// takes: 0 office, 1 bedroom, 2 lounge, 3 washroom.
struct Selection {
  Camera* cam = nullptr;
  SelectionScript* script = nullptr;
  std::vector<GameObject*> pictures;
  Button* back = nullptr;
  ParticleSystem* sparkle = nullptr;
};

// A school 48 units wide (two and a half screens) with four pictures: the office door, the
// bedroom window, and two that overlap (lounge first, washroom behind it).
Selection BuildSelection(Scene& s) {
  Selection sel;
  s.BeginBatch();
  s.CreateObject("GameManager")->AddComponent<GameManager>();
  auto* bg = s.CreateObject("School");
  auto* bgs = bg->AddComponent<SpriteRenderer>();
  bgs->drawMode = DrawMode::Sliced;
  // A screen is 48 / 2.5 = 19.2 units wide, so the camera centre can go to 24 - 9.6 = 14.4 on
  // either side. The sweep test expects these limits.
  bgs->size = {48, 10.8f};
  auto* smObj = s.CreateObject("SoundManager");
  auto* sm = smObj->AddComponent<SoundManager>();
  sm->effectSource = smObj->AddComponent<AudioSource>();

  struct Spot {
    const char* name;
    float x;
    int scene;
  } spots[] = {{"OfficeDoor", -20, 1}, {"BedroomWindow", -12, 3}, {"LoungeDoor", -8, 4}, {"WashroomDoor", -7.5f, 5}};
  // Each picture is 2 units wide. The lounge covers -9 to -7 and the washroom -8.5 to -6.5, so a
  // tap at -7.75 hits both. With the camera at its left limit, the view from -24 to -4.8 contains
  // all four.
  for (const Spot& p : spots) {
    auto* o = s.CreateObject(p.name);
    o->SetPosition({p.x, 0, 0});
    o->AddComponent<SpriteRenderer>()->size = {2, 2};
    o->AddComponent<BoxCollider2D>()->size = {2, 2};
    o->AddComponent<Animator>()->clips.push_back({"Wiggle", 1, true, {}, {}});
    s.CreateObject("Glow", o)->AddComponent<SpriteRenderer>();
    sel.pictures.push_back(o);
  }
  sel.sparkle = s.CreateObject("Sparkle")->AddComponent<ParticleSystem>();
  sel.sparkle->looping = false;

  auto* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<RectTransform>();
  auto* backObj = s.CreateObject("Back", canvas);
  auto* rt = backObj->AddComponent<RectTransform>();
  // Anchors and pivot sit in the top left corner, so the button fills the 150 by 150 area there.
  // The Back case below taps 40 pixels in from both edges.
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
  rt->sizeDelta = {150, 150};
  backObj->AddComponent<Image>();
  sel.back = backObj->AddComponent<Button>();

  auto* camObj = s.CreateObject("Main Camera");
  camObj->tag = "MainCamera";
  camObj->SetPosition({0, 0, -10});
  sel.cam = camObj->AddComponent<Camera>();
  auto* ctl = camObj->AddComponent<CameraControllerIndependentScript>();
  ctl->myCamera = sel.cam;
  ctl->bgTransform = bg;
  auto* lock = camObj->AddComponent<EnableDisableItems>();
  lock->hasCameraController = true;
  // The lock receives the picture colliders and the Back button. Tests read these same objects to
  // tell whether the screen was locked.
  for (auto* p : sel.pictures) lock->tapObject.emplace_back(p->GetComponent<BoxCollider2D>());
  lock->buttons.emplace_back(sel.back);
  sel.script = camObj->AddComponent<SelectionScript>();
  for (auto* p : sel.pictures) sel.script->content.emplace_back(p);
  // Runs parallel to content: picture 1 goes with catalogue index 3, picture 2 with 4. A picture
  // added to one list needs its entry at the same place in the other.
  sel.script->contentSceneName = {1, 3, 4, 5};
  sel.script->selectSound = Assets::MakeClip("test_select", 0.3f);
  sel.script->notYetSound = Assets::MakeClip("test_not_yet", 0.3f);
  sel.script->selectPS = sel.sparkle;
  sel.script->backButton = sel.back;
  s.EndBatch();
  return sel;
}

}  // namespace

class SelectionTest : public loading_test::LoadingFixture {
 protected:
  Selection sel;
  RecordingAudio* audio() { return dynamic_cast<RecordingAudio*>(&AudioBackend::Current()); }

  // Some tests call this again in the middle of their body to begin a fresh visit, so it has to
  // leave nothing behind from the previous one, such as a camera controller that is still stopped.
  void SetUp() override {
    LoadingFixture::SetUp();
    SceneManager::SetBuilder([this](Scene& s, const std::string& n) {
      built.push_back(n);
      if (n == kSelection) sel = BuildSelection(s);
      else s.CreateObject("Built " + n);
      return true;
    });
    CameraControllerIndependentScript::stop = false;
  }
  void TearDown() override {
    // Opening the selection switches multi-touch off for the whole program, so it is switched on
    // again for whatever test runs next.
    Input::multiTouchEnabled = true;
    CameraControllerIndependentScript::stop = false;
    LoadingFixture::TearDown();
  }

  void Open(bool visitedBefore) {
    // The lounge is not among the files, which is what the refused-room test depends on. The
    // overlap case adds it after calling Open, because this assignment replaces the list.
    files = {kSelection, "LoadingScene", "1. Main Menu Scene", "2. Admin Office Scene", kBedroom,
             "6. Washroom Scene"};
    if (visitedBefore) PlayerPrefs::SetInt("FirstTime", 1);
    ASSERT_TRUE(SceneManager::LoadScene(kSelection));
    Engine::Current()->ApplySceneChange();
    Frame();
  }
  // Converts the world position with the camera as it stands now, so the same picture can be
  // tapped wherever the camera is. Press and release each get a frame of their own.
  void Tap(Vec3 world) {
    InputFeed::PointerDown(sel.cam->WorldToScreenPoint(world).xy());
    Frame();
    InputFeed::PointerUp();
    Frame();
  }
  void TapPicture(int i) { Tap(sel.pictures[static_cast<size_t>(i)]->position()); }
  float CamX() const { return sel.cam->gameObject()->position().x; }
  // The highlight (0.25 s down, 0.25 s up), the 0.8 s wait, then the loading screen.
  void WaitToLeave() { Seconds(1.4f); }
};

TEST_F(SelectionTest, FirstVisitSweepsOnceIgnoringTapsThenJumpsBackToTheLeftEdge) {
  Open(false);
  EXPECT_EQ(PlayerPrefs::GetInt("FirstTime"), 1) << "stored as the sweep starts, so leaving early does not repeat it";
  EXPECT_FALSE(Input::multiTouchEnabled);
  EXPECT_NEAR(sel.script->minCameraX, -14.4f, 0.01f);
  EXPECT_NEAR(sel.script->maxCameraX, 14.4f, 0.01f);
  // Tapped at the very start of the sweep, and picture 1 again in the middle of it. Neither tap
  // may be kept and acted on later, which the single built scene confirms.
  TapPicture(0);
  Seconds(1.0f);
  EXPECT_GT(CamX(), sel.script->minCameraX) << "the sweep is under way";
  TapPicture(1);
  EXPECT_EQ(audio()->CountPlayed("test_select"), 0) << "taps during the sweep are ignored";
  EXPECT_TRUE(CameraControllerIndependentScript::stop);
  // One second has already passed, so this waits for the rest of the sweep. The frames used by the
  // taps carry it slightly beyond the end.
  Seconds(SelectionScript::SweepSeconds() - 1.0f);
  EXPECT_NEAR(CamX(), sel.script->minCameraX, 1e-3f);
  // Two separate flags are released here: the selection's own and the static one that holds the
  // camera controller.
  EXPECT_FALSE(sel.script->stop);
  EXPECT_FALSE(CameraControllerIndependentScript::stop);
  EXPECT_EQ(built.size(), 1u) << "nothing was chosen during the sweep";
  EXPECT_EQ(analytics->Count(Report{"GamePlay", "GameScene", kSelection}), 2)
      << "once when the scene has loaded, once when the screen starts";

  TapPicture(1);
  EXPECT_EQ(audio()->CountPlayed("test_select"), 1);
  EXPECT_TRUE(sel.sparkle->isPlaying());
  EXPECT_NEAR(sel.sparkle->gameObject()->position().x, -12, 1e-3f);
  // The highlight and the wait add up to 0.25 + 0.25 + 0.8 = 1.3 s, so WaitToLeave's 1.4 s reaches
  // the loading screen with a little to spare.
  WaitToLeave();
  ASSERT_EQ(built.back(), "LoadingScene");
  EXPECT_EQ(LoadingScene::SceneNumber, 3);
}

TEST_F(SelectionTest, WhichTapOpensWhichRoom) {
  struct Case {
    const char* what;
    Vec3 at;
    bool paused;
    int opens;  // catalogue index, or -1 for none
  } cases[] = {
      {"a tap outside every picture", {-16, 3, 0}, false, -1},
      {"two overlapping pictures: the one first in the list", {-7.75f, 0, 0}, false, 4 /* lounge */},
      {"a tap while the game is paused", {-12, 0, 0}, true, -1},
      {"a tap on the Back button in front of a picture", {0, 0, 0}, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts a visit of its own. The checks count built scenes from 1, and a room opened
    // in an earlier row would upset that count.
    SetUp();
    Open(true);
    files.insert("5. Playing Lounge Scene");
    GameManager::gamePaused = c.paused;
    Vec3 at = c.at;
    // The position given in this row's table entry is not used. The tap point is worked out here,
    // once the camera of the new scene exists.
    if (std::string(c.what).find("Back") != std::string::npos) {
      // Put a picture right under the Back button.
      Vec3 corner = sel.cam->ScreenToWorldPoint({40, static_cast<float>(Screen::height()) - 40, 0});
      sel.pictures[0]->SetPosition({corner.x, corner.y, 0});
      at = {corner.x, corner.y, 0};
    }
    Tap(at);
    WaitToLeave();
    if (c.opens < 0) {
      EXPECT_EQ(built.size(), 1u);
      EXPECT_FALSE(sel.script->stop) << "ready for another tap";
      // A row that opened nothing must still leave the screen working. The pause is lifted and the
      // bedroom tapped to prove it, so these rows end at SceneNumber 3.
      GameManager::gamePaused = false;
      TapPicture(1);
      WaitToLeave();
      EXPECT_EQ(LoadingScene::SceneNumber, 3) << "the next tap is taken";
    } else {
      ASSERT_EQ(built.back(), "LoadingScene");
      EXPECT_EQ(LoadingScene::SceneNumber, c.opens);
    }
  }
}

TEST_F(SelectionTest, ARoomNotBuiltYetIsRefusedAndTheScreenStaysUsable) {
  Open(true);
  LogCapture log;
  TapPicture(2);  // the lounge has no scene file
  WaitToLeave();
  EXPECT_TRUE(log.Contains("'5. Playing Lounge Scene' is not in the game yet")) << "the log names the room";
  EXPECT_EQ(built.size(), 1u);
  EXPECT_EQ(audio()->CountPlayed("test_not_yet"), 1);
  // The refusal has its own sound, and the selection sound stays silent. The room is therefore
  // checked before the choice is confirmed to the player.
  EXPECT_EQ(audio()->CountPlayed("test_select"), 0);
  EXPECT_FLOAT_EQ(sel.pictures[2]->localScale().x, 1) << "the little squeeze comes back to its size";
  EXPECT_TRUE(sel.back->interactable);
  EXPECT_TRUE(sel.pictures[1]->GetComponent<BoxCollider2D>()->enabled()) << "nothing was locked";

  // The same visit goes on without a reload, so the refused tap must not have used up the one
  // choice a visit allows.
  TapPicture(1);
  WaitToLeave();
  EXPECT_EQ(built.back(), "LoadingScene");
  EXPECT_EQ(LoadingScene::SceneNumber, 3);
}

TEST_F(SelectionTest, OneChoicePerVisitAndBackLeavesForTheMainMenu) {
  Open(true);
  sel.script->BackButtonPressed();
  EXPECT_FALSE(sel.back->interactable);
  for (auto* p : sel.pictures) EXPECT_FALSE(p->GetComponent<Animator>()->enabled()) << p->name;
  TapPicture(1);
  EXPECT_EQ(audio()->CountPlayed("test_select"), 0) << "no room once Back was pressed";
  // The second press falls while the first is still leaving. One more built scene, and not two,
  // shows that it was dropped.
  sel.script->BackButtonPressed();
  Seconds(1.7f);
  ASSERT_EQ(built.size(), 2u) << "left once";
  EXPECT_EQ(built.back(), "LoadingScene");
  EXPECT_EQ(LoadingScene::SceneNumber, 0);

  SetUp();
  Open(true);
  TapPicture(1);
  // The room has been chosen but the loading screen is not up yet, so Back could still change the
  // destination. SceneNumber 3 instead of 0 shows that it does not.
  sel.script->BackButtonPressed();  // pressed during the highlight
  Seconds(2.0f);
  ASSERT_EQ(built.size(), 2u);
  EXPECT_EQ(LoadingScene::SceneNumber, 3) << "the room chosen first wins";
}

// The device back key is the on-screen Back: it leaves for the main menu the same way, and does
// nothing where Back could not be pressed (under the settings pop-up's lock, once a room is chosen).
TEST_F(SelectionTest, TheBackKeyDoesWhatBackDoesAndOnlyWhenBackCouldBePressed) {
  Open(true);
  InputFeed::KeyDown(Key::Back);
  Frame();
  EXPECT_FALSE(sel.back->interactable);
  // Leaving by the back key engages the shared lock, the same state in which the first case
  // further down expects the key to be refused.
  EXPECT_TRUE(EnableDisableItems::instance->locked());
  for (auto* p : sel.pictures) EXPECT_FALSE(p->GetComponent<Animator>()->enabled()) << p->name;
  InputFeed::KeyDown(Key::Back);  // a second press while leaving
  Seconds(1.7f);
  ASSERT_EQ(built.size(), 2u) << "left once";
  EXPECT_EQ(built.back(), "LoadingScene");
  EXPECT_EQ(LoadingScene::SceneNumber, 0);

  struct Case {
    const char* what;
    // Called after Open, because the lock instance and the pictures it uses belong to the scene
    // that Open builds.
    std::function<void()> before;
    size_t scenesBuilt;  // the selection itself, then the loading screen if it left
    int sceneNumber;
  } cases[] = {
      {"under a pop-up that locked the screen", [] { EnableDisableItems::instance->DisableInteractiveItems(); }, 1, 0},
      {"once a room is chosen", [this] { TapPicture(1); }, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Open(true);
    // SceneNumber is static and keeps its value between rows. Starting from 0 makes the 3 in the
    // second row come from that row's tap.
    LoadingScene::SceneNumber = 0;
    c.before();
    InputFeed::KeyDown(Key::Back);
    Seconds(2.0f);
    // Under the lock the selection remains the only scene built. After a choice the loading screen
    // follows, and SceneNumber still names the room and not the main menu.
    ASSERT_EQ(built.size(), c.scenesBuilt);
    EXPECT_EQ(LoadingScene::SceneNumber, c.sceneNumber);
  }
}
