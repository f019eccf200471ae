// Leaving a scene: the fader, the standard exit, the two next-scene buttons and the back key.
#include <unistd.h>

#include <filesystem>

#include "platform/ui.h"
#include "play/sound_manager.h"
#include "play/state_saver_and_loader.h"
#include "shell/back_button_script.h"
#include "shell/enable_disable_items.h"
#include "tests/shell/loading_fixture.h"

using namespace sp;
using namespace loading_test;
namespace fs = std::filesystem;

namespace {

// One step of the frame loops run by hand below. Their tolerance of 2 * kDt allows an event to
// land up to two frames off.
constexpr float kDt = 1.0f / 60;
const char* const kSaving = "State is Saving,...";

// The middle of the 1920 x 1080 screen that Restart sets, where a control laid out at its canvas's
// centre takes the press.
Vec2 ScreenCentre() { return {960, 540}; }

}  // namespace

// ---- the fader

class FaderTest : public LoadingFixture {};

// The cover moves 0.8 per second of game time. Half a second takes 1 down to 1 - 0.4 = 0.6, and
// 0.625 s brings 0 up to 0.5. One second at half speed is also half a second of game time, so it
// gives 0.6 again. The rows of 3 s check that the value stops at 0 and at 1.
TEST_F(FaderTest, ClearsAsTheSceneStartsAndCoversWhenAskedAtTheSpeedOfGameTime) {
  struct Case {
    const char* what;
    float startAlpha;
    int direction;
    float timeScale, seconds, alpha;
  } cases[] = {
      {"a new scene half a second in", 1, -1, 1, 0.5f, 0.6f},
      {"a new scene is clear after 1.25 s", 1, -1, 1, 1.25f, 0},
      {"a clear scene stays clear", 1, -1, 1, 3, 0},
      {"a fade-out half way", 0, 1, 1, 0.625f, 0.5f},
      {"a fade-out ends fully covered", 0, 1, 1, 3, 1},
      {"paused, the cover stands still", 1, -1, 0, 2, 1},
      {"at half speed, half as far", 1, -1, 0.5f, 1, 0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Restart goes through Stop, which sets the time scale back to 1, so the paused row does not
    // freeze the row after it.
    Restart();
    auto* fader = Fader()->GetComponent<ScreenFader>();
    fader->a = c.startAlpha;
    fader->FadingDirection = c.direction;
    Time::SetTimeScale(c.timeScale);
    Seconds(c.seconds);
    // One frame moves the cover by 0.8 / 60, about 0.013, so 0.02 leaves room for one frame more
    // or less.
    EXPECT_NEAR(fader->a, c.alpha, 0.02f);
    auto* cover = fader->gameObject()->GetComponent<Image>();
    ASSERT_TRUE(cover);
    // The field and the drawn picture are separate values; the child sees only the picture, so the
    // two must agree.
    EXPECT_FLOAT_EQ(cover->color.a, fader->a);
  }
}

TEST_F(FaderTest, ANewSceneIsFullyCoveredFromItsFirstFrame) {
  auto* fader = Fader()->GetComponent<ScreenFader>();
  // No frame has run yet, so these first checks cover what adding the component sets up by itself.
  // A cover that appeared only with the first frame would let the new scene flash through.
  EXPECT_EQ(ScreenFader::instance.get(), fader);
  auto* cover = fader->gameObject()->GetComponent<Image>();
  ASSERT_TRUE(cover);
  EXPECT_EQ(cover->color, (Color{0, 0, 0, 1})) << "no texture: plain black";
  // The texture arrives after the cover was made, so the fader has to pick it up during a later
  // frame.
  fader->FadingTexture = Assets::MakeSprite("test_dusk", 4, 4);
  Frame();
  EXPECT_EQ(cover->sprite, fader->FadingTexture);
  EXPECT_EQ(cover->color.r, 1) << "a texture keeps its own colours";
}

TEST_F(FaderTest, CoversControlsWithoutTakingTheirTouches) {
  GameObject* canvasObject = scene().CreateObject("CoinCanvas");
  auto* canvas = canvasObject->AddComponent<Canvas>();
  canvas->sortingOrder = 40;
  canvasObject->AddComponent<RectTransform>();
  GameObject* buttonObject = scene().CreateObject("Button", canvasObject);
  buttonObject->AddComponent<RectTransform>()->sizeDelta = {400, 400};
  buttonObject->AddComponent<Image>();
  auto* button = buttonObject->AddComponent<Button>();
  int clicks = 0;
  button->onClick.Add(this, [&] { ++clicks; });
  auto* fader = Fader()->GetComponent<ScreenFader>();
  Frame();
  // The press proves something only while the cover is still nearly opaque. After one frame it
  // stands at about 0.987.
  ASSERT_GT(fader->a, 0.9f);

  auto* cover = fader->gameObject()->GetComponent<Canvas>();
  ASSERT_TRUE(cover);
  EXPECT_EQ(cover->sortingLayerName, "UI_Layer");
  EXPECT_GT(cover->sortingOrder, canvas->sortingOrder);
  // The point lies in a corner, away from the button that the press at the centre hits, so a
  // control found there could only be the cover.
  EXPECT_FALSE(EventSystem::IsPointOverControl({20, 20})) << "the cover counts as a control";
  // Press and release are fed in separate frames, and the click is counted after the second.
  InputFeed::PointerDown(ScreenCentre());
  Frame();
  InputFeed::PointerUp();
  Frame();
  EXPECT_EQ(clicks, 1);
}

// ---- the standard scene exit

class ExitTest : public LoadingFixture {
 protected:
  Ref<ScreenFader> fader;
  void Room() {
    Named("4. Bedroom Scene");
    // An exit needs both names: the target is checked before anything fades, and the loading
    // screen is the scene that opens first.
    files = {"LoadingScene", "Selection Scene"};
    GameObject* o = Fader();
    scene().DontDestroyOnLoad(o);  // to see how the scene left
    auto* f = o->GetComponent<ScreenFader>();
    // The room stands as one that has already cleared, with the cover fully transparent.
    f->a = 0;
    fader = f;
  }
};

// Frames are run one at a time, noting the first in which the fader turns towards covering and the
// first in which a scene is built. The exit waits 0.8 s of game time, starts the fade, then waits
// 0.8 s of real time: 0.8 + 0.8 = 1.6. A first wait of 1.6 s gives 2.4, and without the wait for
// the fade both moments fall together at 0.8.
TEST_F(ExitTest, WaitsInGameTimeFadesOutWaitsInRealTimeThenOpensTheLoadingScreen) {
  struct Case {
    const char* what;
    SceneExitOptions options;
    bool pauseOnceFading;
    float fadeAt, opensAt;
  } cases[] = {
      {"standard", {}, false, 0.8f, 1.6f},
      {"paused while fading", {}, true, 0.8f, 1.6f},
      {"without waiting for the fade", {0.8f, false}, false, 0.8f, 0.8f},
      {"a minigame's longer wait", {1.6f, true}, false, 1.6f, 2.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    Room();
    ASSERT_TRUE(StartStandardSceneExit(17, "test", c.options));
    float t = 0, fadeAt = -1, opensAt = -1;
    // The limit of 5 s ends the loop when no scene opens; opensAt then stays -1 and the checks
    // below fail.
    while (opensAt < 0 && t < 5) {
      Frame(kDt);
      t += kDt;
      // Looked at before the build, because without the wait for the fade both can fall in the
      // same frame and the build ends the loop.
      if (fadeAt < 0 && fader && fader->FadingDirection == 1) {
        fadeAt = t;
        // Game time stops here while t goes on counting real frames. A second wait in game time
        // would never end; the row expects the same 1.6 s as without the pause.
        if (c.pauseOnceFading) Time::SetTimeScale(0);
      }
      if (!built.empty()) opensAt = t;
    }
    EXPECT_NEAR(fadeAt, c.fadeAt, 2 * kDt);
    EXPECT_NEAR(opensAt, c.opensAt, 2 * kDt);
    EXPECT_EQ(built, std::vector<std::string>{"LoadingScene"});
    EXPECT_EQ(LoadingScene::SceneNumber, 17);
    EXPECT_EQ(LoadingScene::cameFrom, "4. Bedroom Scene");
  }
}

// Two kinds of target are refused: an index outside the catalogue (18 is just past its end, -3
// before its start) and an index that names a scene without a file, as 1 does here.
TEST_F(ExitTest, ATargetThatCannotOpenIsRefusedAtOnceAndNothingFades) {
  struct Case {
    int index;
    const char* logSays;
  } cases[] = {{18, "catalogue index 18 names no scene"},
               {-3, "catalogue index -3 names no scene"},
               {1, "catalogue scene 1 '2. Admin Office Scene' is not in the game yet"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Restart();
    Room();
    LogCapture log;
    EXPECT_FALSE(StartStandardSceneExit(c.index, "MainMenuScript on '/Menu'"));
    // Three seconds outlast the 1.6 s of a full exit, so an exit that had started after all would
    // show in `built`.
    Seconds(3);
    EXPECT_TRUE(built.empty());
    ASSERT_TRUE(fader);
    EXPECT_EQ(fader->FadingDirection, -1);
    EXPECT_TRUE(log.Contains(std::string("MainMenuScript on '/Menu': ") + c.logSays)) << Lines(log);
    EXPECT_TRUE(log.Contains("staying in '4. Bedroom Scene'"));
  }
}

TEST_F(ExitTest, ATargetGoneDuringTheWaitFadesTheSceneBackIn) {
  Room();
  ASSERT_TRUE(StartStandardSceneExit(17, "test"));
  // One second falls between the start of the fade at 0.8 s and the opening at 1.6 s. The target
  // was there when the exit began and goes missing before it ends, so the exit has to check it a
  // second time.
  Seconds(1);
  EXPECT_EQ(fader->FadingDirection, 1);
  files.erase("Selection Scene");
  Seconds(1.5f);
  EXPECT_TRUE(built.empty());
  EXPECT_EQ(fader->FadingDirection, -1);

  // The exit that gave up is over: the next way out is taken.
  files.insert("Selection Scene");
  ASSERT_TRUE(StartStandardSceneExit(17, "test"));
  // Just past the 1.6 s of a whole exit, counted afresh from the second call.
  Seconds(1.7f);
  EXPECT_EQ(built, std::vector<std::string>{"LoadingScene"});
}

TEST_F(ExitTest, OneWayOutAtATimeTheFirstGoesOnAndALaterOneIsRefused) {
  Room();
  ASSERT_TRUE(StartStandardSceneExit(17, "GoToNextSceneScript on '/Next'"));
  // Still within the first wait of 0.8 s, so the fade has not begun but the exit is already under
  // way.
  Seconds(0.5f);
  LogCapture log;
  // Index 0 has no file here either, yet the log names the running exit, so that check comes
  // before the one on the target.
  EXPECT_FALSE(StartStandardSceneExit(0, "SettingScript on '/Settings'"));
  EXPECT_TRUE(log.Contains("SettingScript on '/Settings': the scene is already leaving for 'Selection Scene'"))
      << Lines(log);
  // 0.5 + 1.2 = 1.7 s after the first call, just past its 1.6 s. The refused call has neither
  // delayed the exit nor changed its target.
  Seconds(1.2f);
  EXPECT_EQ(built, std::vector<std::string>{"LoadingScene"});
  EXPECT_EQ(LoadingScene::SceneNumber, 17);
}

// ---- the next-scene button through the loading screen

class NextSceneButtonTest : public LoadingFixture {
 protected:
  Ref<Button> button;
  Ref<Image> face;
  Ref<EnableDisableItems> lock;
  Ref<ScreenFader> fader;
  int barCloses = 0;
  // Differs from both white and the cleared face, so any repainting of the button shows.
  static constexpr Color kTint{0.5f, 0.6f, 0.7f, 1};

  void Make(const std::string& sceneName, const std::string& objectName = "NextButton") {
    Named(sceneName);
    files = {"LoadingScene", "Selection Scene"};
    barCloses = 0;
    NavigationHooks::closeCharacterBar = [this] { ++barCloses; };
    scene().BeginBatch();
    auto* l = scene().CreateObject("Lock")->AddComponent<EnableDisableItems>();
    GameObject* canvas = scene().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* o = scene().CreateObject(objectName, canvas);
    o->AddComponent<RectTransform>();
    auto* im = o->AddComponent<Image>();
    im->color = kTint;
    auto* b = o->AddComponent<Button>();
    o->AddComponent<GoToNextSceneScript>()->sceneNumber = 17;
    // The lock works on the buttons in this list, and the button has to be in it before the press
    // for its face and its interactable flag to change.
    l->buttons.emplace_back(b);
    fader = Fader()->GetComponent<ScreenFader>();
    scene().EndBatch();
    Frame();
    button = b;
    face = im;
    lock = l;
  }
  // Invokes the click event itself instead of feeding pointer input, so a second press reaches the
  // script even after the lock has made the button not interactable.
  void Press() { button->onClick.Invoke(); }
};

// The lock, the advert decision and the closing of the character bar happen in the press itself,
// so they are checked before any frame runs. They depend on the current scene, not on the button:
// the same dartBoard locks in the bedroom and does not in the dart game.
TEST_F(NextSceneButtonTest, InARoomLocksTheRoomAndDecidesTheAdvertBeforeTheExit) {
  struct Case {
    const char* scene;
    const char* object;
    bool locks;
    Color face;
  } cases[] = {
      {"4. Bedroom Scene", "NextButton", true, {1, 1, 1, 0}},  // the lock clears button faces
      {"4. Bedroom Scene", "dartBoard", true, {1, 1, 1, 1}},
      {"1. Main Menu Scene", "NextButton", false, kTint},
      {"9. DartGame", "dartBoard", false, kTint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scene << " / " << c.object);
    Restart();
    GameManager::maxSceneCounter = 3;  // so that each decision shows as a count
    Make(c.scene, c.object);
    // Half speed makes the lock's return to normal speed visible. Rows without a lock must keep
    // 0.5.
    Time::SetTimeScale(0.5f);
    Press();
    EXPECT_EQ(Time::timeScale(), c.locks ? 1.0f : 0.5f);
    EXPECT_EQ(button->interactable, !c.locks);
    EXPECT_EQ(barCloses, c.locks ? 1 : 0);
    EXPECT_EQ(lock->locked(), c.locks);
    EXPECT_EQ(GameManager::sceneCounter, c.locks ? 1 : 0);
    EXPECT_EQ(face->color, c.face);
    // Without a lock the game runs at half speed, so the first wait of 0.8 s takes 1.6 s of real
    // time. With 0.8 s for the fade that makes 2.4 s, well within 4.
    Seconds(4);
    EXPECT_EQ(built, std::vector<std::string>{"LoadingScene"}) << "every scene still leaves";
    EXPECT_EQ(LoadingScene::SceneNumber, 17);
  }
}

TEST_F(NextSceneButtonTest, WithTheDefaultCounterEveryRoomExitMakesAnInterstitialDueWhenOnline) {
  for (bool online : {true, false}) {
    SCOPED_TRACE(online ? "online" : "offline");
    Restart();
    System::SetNetworkReachable(online);
    // Starts as the opposite of what is expected, so in both rows the press has to change the
    // flag. Offline it must also clear an advert that was due.
    GameManager::showAds = !online;
    Make("4. Bedroom Scene");
    Press();
    EXPECT_EQ(GameManager::showAds, online);
  }
}

// Were the second press to decide again, the counter would read 2, still below the limit of 3, and
// the bar would close twice.
TEST_F(NextSceneButtonTest, ASecondPressDecidesNoSecondAdvert) {
  GameManager::maxSceneCounter = 3;
  Make("4. Bedroom Scene");
  Press();
  Press();
  EXPECT_EQ(GameManager::sceneCounter, 1);
  EXPECT_EQ(barCloses, 1);
}

TEST_F(NextSceneButtonTest, AMissingTargetLeavesTheRoomPlayableAndTheButtonWorking) {
  Make("4. Bedroom Scene");
  // Make puts the target among the files, so it is taken out afterwards, before the press.
  files.erase("Selection Scene");
  LogCapture log;
  Press();
  Seconds(2);
  EXPECT_TRUE(built.empty());
  EXPECT_TRUE(button->interactable);
  EXPECT_FALSE(lock->locked());
  EXPECT_EQ(barCloses, 0);
  EXPECT_EQ(fader->FadingDirection, -1);
  EXPECT_TRUE(log.Contains("GoToNextSceneScript on '/Canvas/NextButton': "
                           "catalogue scene 17 'Selection Scene' is not in the game yet"))
      << Lines(log);

  files.insert("Selection Scene");
  // The same button, with nothing rebuilt, must now lead out: the refused press left no mark on
  // it.
  Press();
  Seconds(2);
  EXPECT_EQ(built, std::vector<std::string>{"LoadingScene"});
}

// ---- the direct next-scene button and the back key, which save the room

class SavingRoomTest : public LoadingFixture {
 protected:
  fs::path dir;
  Ref<GameObject> systems;
  const AudioClip* click = nullptr;

  void SetUp() override {
    LoadingFixture::SetUp();
    // The process id in the name keeps test processes that run side by side out of each other's
    // saved files.
    dir = fs::temp_directory_path() / ("sp_loading_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    // The engine is stopped first, so no component is still at work in the folder when it is
    // removed.
    LoadingFixture::TearDown();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void Room() {
    // Restart calls System::Reset, so the path is set here, with each room, and not once in SetUp.
    System::SetPersistentDataPath(dir.string());
    Named("4. Bedroom Scene");
    click = Assets::MakeClip("test_click", 0.1f);
    GameObject* s = scene().CreateObject("Systems");
    s->AddComponent<StateSaverAndLoader>();
    GameObject* sound = scene().CreateObject("SoundManager");
    auto* sm = sound->AddComponent<SoundManager>();
    sm->effectSource = sound->AddComponent<AudioSource>();
    sm->buttonClick = click;
    systems = s;
  }
  // The cast holds because Restart installs a RecordingAudio as the current backend.
  int Clicks() { return static_cast<RecordingAudio&>(AudioBackend::Current()).CountPlayed("test_click"); }
};

class DirectButtonTest : public SavingRoomTest {
 protected:
  Ref<GoToNextSceneDirect> direct;
  Ref<GameObject> buttonObject, other;

  void Make() {
    Room();
    scene().BeginBatch();
    GameObject* canvas = scene().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* o = scene().CreateObject("Go", canvas);
    o->AddComponent<RectTransform>();
    o->AddComponent<Button>();
    auto* d = o->AddComponent<GoToNextSceneDirect>();
    d->nextSceneName = "Selection Scene";
    GameObject* settings = scene().CreateObject("Settings", canvas);
    // The button hides itself with the others, as a menu's buttons do.
    d->arrayOfButtonsToHide = {Ref<GameObject>(o), Ref<GameObject>(settings)};
    scene().EndBatch();
    Frame();
    direct = d;
    buttonObject = o;
    other = settings;
  }
  // Reaches the button even when its object is hidden, so a second press during the wait still
  // arrives at the script.
  void Press() { buttonObject->GetComponent<Button>()->onClick.Invoke(); }
};

TEST_F(DirectButtonTest, TwoPressesWithinTheWaitOpenTheSceneOnceAfterTwoSeconds) {
  for (bool saving : {true, false}) {
    SCOPED_TRACE(saving ? "saving" : "not saving");
    Restart();
    // The last check looks for the save file; one left by the saving row would fail the row that
    // must not save.
    fs::remove_all(dir);
    fs::create_directories(dir);
    files = {"Selection Scene"};
    Make();
    direct->isUseSaving = saving;
    LogCapture log;
    Press();
    EXPECT_FALSE(buttonObject->activeSelf());
    EXPECT_FALSE(other->activeSelf());
    // The second press comes at 1 s, and the looks at `built` at 1.9 s and 2.1 s. A press that
    // restarted the wait would move the opening to 3 s, and one that started a second wait would
    // play the click or save twice.
    Seconds(1);
    Press();
    Seconds(0.9f);
    EXPECT_TRUE(built.empty()) << "opened before the two seconds";
    Seconds(0.2f);
    EXPECT_EQ(built, std::vector<std::string>{"Selection Scene"});
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(log.Count(kSaving), saving ? 1 : 0);
    EXPECT_EQ(fs::exists(dir / "4. Bedroom Scene.dat"), saving);
  }
}

// `files` is empty here, so the target is missing from the start. The refusal must come before the
// buttons hide, the click plays and the room is saved.
TEST_F(DirectButtonTest, AMissingTargetIsRefusedBeforeAnythingHappens) {
  Make();
  LogCapture log;
  Press();
  Seconds(3);
  EXPECT_TRUE(built.empty());
  EXPECT_FALSE(direct->stop);
  EXPECT_TRUE(buttonObject->activeSelf());
  EXPECT_TRUE(other->activeSelf());
  EXPECT_EQ(Clicks(), 0);
  EXPECT_EQ(log.Count(kSaving), 0);
  EXPECT_TRUE(log.Contains("GoToNextSceneDirect on '/Canvas/Go': "
                           "no scene named 'Selection Scene'; staying in '4. Bedroom Scene'"))
      << Lines(log);
}

class BackKeyTest : public SavingRoomTest {};

TEST_F(BackKeyTest, SavesTheRoomAndKeepsWorkingUntilTheWayBackExists) {
  Room();
  auto* back = systems->AddComponent<BackButtonScript>();
  back->goToSceneName = "Selection Scene";
  Frame();
  LogCapture log;
  InputFeed::KeyDown(Key::Back);
  Frame();
  EXPECT_TRUE(built.empty());
  EXPECT_FALSE(back->stop);
  // Unlike the direct button, the back key saves the room before it finds its target missing.
  EXPECT_EQ(log.Count(kSaving), 1);

  files.insert("Selection Scene");
  InputFeed::KeyDown(Key::Back);
  Frame();
  EXPECT_EQ(built, std::vector<std::string>{"Selection Scene"});
  // The second press saves again, so what the child did after the first one is kept too.
  EXPECT_EQ(log.Count(kSaving), 2);
  EXPECT_TRUE(fs::exists(dir / "4. Bedroom Scene.dat"));
}
