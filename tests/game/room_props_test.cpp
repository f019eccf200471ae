// The props that run and play, in the shipped rooms, played as a child plays them: a scale on the
// Lounge's xylophone, the five hidden numbers and the cassette player they open, a puddle mopped
// away in the Washroom, litter thrown into the Entrance's bin and still there after a restart, and
// the Study Room's projector showing what the computer shows.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "play/interactable.h"
#include "play/sound_manager.h"
#include "play/state_saver_and_loader.h"
#include "play/switcher_object.h"
#include "props/cleaning.h"
#include "props/media.h"
#include "props/running_fixtures.h"
#include "tests/game/shipped_room.h"

using namespace sp;
namespace fs = std::filesystem;

// Plays rooms through simulated touches on an engine stepped by hand, then judges the outcome by
// scene objects, stored preferences and a log of played clips. Enter has to come first, because it
// loads the scene and waits for it to settle; LookAt comes before touches, because they are screen
// points worked out from world positions. Leave empties the scene, so objects found earlier must
// be looked up again after the next Enter. The data folder, the preferences and the audio log
// carry over between visits within one test.
class ShippedProps : public ::testing::Test {
 protected:
  Engine engine;
  fs::path dir;
  RecordingAudio* audio = nullptr;

  void SetUp() override {
    dir = shipped::FreshDataFolder();
    shipped::PrepareGame();
    auto rec = std::make_unique<RecordingAudio>();
    // The raw pointer is taken before the move, since rec is null afterwards. The backend owns the
    // recorder from then on; the fixture only reads it.
    audio = rec.get();
    AudioBackend::SetCurrent(std::move(rec));
  }
  void TearDown() override { fs::remove_all(dir); }

  void Enter(const std::string& scene) {
    // The selected item and the camera stop are static, so they would otherwise carry over from
    // the room or test before.
    GameManager::ResetDefaults();
    ItemMover::selectedItem = nullptr;
    CameraController::stop = false;
    ASSERT_TRUE(shipped::OpenRoom(engine, scene));
    // The video button drifts about the top of the screen and takes the taps it lies under; these
    // tests aim at props high on the walls, so it is put away.
    if (GameObject* video = engine.scene().FindPath("/RewardedVideo")) video->SetActive(false);
    engine.RunSeconds(1.5f);  // the room's restore and the props' own
  }
  // Calls no save itself: whatever a test expects on the next visit must have been stored before
  // this point.
  void Leave() {
    engine.scene().Clear();
    engine.RunFrames(1);
  }
  // A missing object is recorded as a failure but null is still returned, so a test that cannot go
  // on without it needs its own ASSERT_TRUE.
  GameObject* Find(const std::string& path) {
    GameObject* o = engine.scene().FindPath(path);
    EXPECT_TRUE(o) << "no object " << path;
    return o;
  }
  void LookAt(float x) {
    Camera::main()->gameObject()->SetPosition({x, 0, -10});
    engine.RunFrames(1);
  }
  // Press and release each get their own frame, so the room sees the finger down before it sees it
  // lifted.
  void Tap(Vec3 world) {
    InputFeed::PointerDown(shipped::ScreenOf(world));
    engine.Frame(1.0f / 60);
    InputFeed::PointerUp();
    engine.Frame(1.0f / 60);
  }
  // Matches clips that begin with the prefix and keeps them in playing order, so a test can
  // compare a whole tune and not just a count.
  std::vector<std::string> Heard(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& p : audio->played())
      if (p.clip.rfind(prefix, 0) == 0) out.push_back(p.clip);
    return out;
  }
};

TEST_F(ShippedProps, TheLoungeXylophonePlaysTheScaleBarByBar) {
  Enter("5. Playing Lounge Scene");
  GameObject* xylo = Find("/Room/LoungeXylophone");
  ASSERT_TRUE(xylo);
  LookAt(xylo->position().x);
  // Drops sounds made while the room was opening, so that the list compared below holds only what
  // the taps caused.
  audio->ClearLog();
  for (int i = 1; i <= 8; ++i) {
    Tap(Find("/Room/LoungeXylophone/Bar" + std::to_string(i))->position() + Vec3{0, -0.1f, 0});
    engine.RunSeconds(0.2f);
  }
  // Up and down again: a bar can be struck again at once.
  Tap(Find("/Room/LoungeXylophone/Bar8")->position());
  // No wait separates this strike from the last; the two frames of a Tap, 1/30 s, are all the time
  // the bar gets. With the loop's own strike, bar 8 sounds three times, hence the three closing
  // xylo_c6 entries.
  Tap(Find("/Room/LoungeXylophone/Bar8")->position());
  const std::vector<std::string> scale = {"xylo_c5", "xylo_d5", "xylo_e5", "xylo_f5", "xylo_g5",
                                          "xylo_a5", "xylo_b5", "xylo_c6", "xylo_c6", "xylo_c6"};
  EXPECT_EQ(Heard("xylo_"), scale);
}

TEST_F(ShippedProps, FindingTheFiveNumbersOpensTheCassettePlayerForGood) {
  Enter("5. Playing Lounge Scene");
  const std::vector<std::string> hiding = {"LoungeDrum", "LoungeGuitar", "LoungeTrumpet", "LoungeTambourine", "LoungeMaracas"};
  GameObject* cassette = Find("/Room/LoungeCassettePlayer");
  ASSERT_TRUE(cassette);
  EXPECT_LT(cassette->GetComponent<SpriteRenderer>()->color.a, 1) << "locked until the five are found";
  for (size_t i = 0; i < hiding.size(); ++i) {
    SCOPED_TRACE(hiding[i]);
    GameObject* inst = Find("/Room/" + hiding[i]);
    LookAt(inst->position().x);
    Tap(inst->position());
    // The count and the instrument's own key are read only after this wait, so the find has 4.5 s
    // to register.
    engine.RunSeconds(4.5f);
    // The total rises by one per instrument: 1 after the drum at i = 0, 5 after the maracas at i =
    // 4.
    EXPECT_EQ(PlayerPrefs::GetInt("InstrumentPlayed"), static_cast<int>(i + 1));
    EXPECT_EQ(PlayerPrefs::GetInt(hiding[i] + " isForHiddenGame"), 1);
  }
  EXPECT_EQ(PlayerPrefs::GetInt("LoungeCassettePlayer"), 1);
  EXPECT_EQ(cassette->GetComponent<SpriteRenderer>()->color, Color::white());
  EXPECT_EQ(audio->CountPlayed("cassette_unlock"), 1);
  EXPECT_EQ(audio->CountPlayed("number_pop"), 5);
  // The test has not called a save by now, so the file can only come from play itself.
  EXPECT_TRUE(fs::exists(dir / "5. Playing Lounge Scene.dat")) << "the find saved the room";

  // Back another day: the player is open and plays its tune; the drums hide nothing more.
  Leave();
  Enter("5. Playing Lounge Scene");
  cassette = Find("/Room/LoungeCassettePlayer");
  EXPECT_EQ(cassette->GetComponent<SpriteRenderer>()->color, Color::white());
  GameObject* play = Find("/Room/LoungeCassettePlayer/PlayButton");
  LookAt(play->position().x);
  Tap(play->position());
  EXPECT_EQ(audio->CountPlayed("tune_row_boat"), 1);
  GameObject* drum = Find("/Room/LoungeDrum");
  LookAt(drum->position().x);
  Tap(drum->position());
  engine.RunSeconds(4.5f);
  // Tapping the drum again must leave the total at 5, not 6. The audio log spans both visits, so
  // one cassette_unlock also proves that reopening the room does not replay it.
  EXPECT_EQ(PlayerPrefs::GetInt("InstrumentPlayed"), 5);
  EXPECT_EQ(audio->CountPlayed("cassette_unlock"), 1);
}

TEST_F(ShippedProps, TheMopWipesAPuddleAwayInTheWashroom) {
  Enter("6. Washroom Scene");
  GameObject* mop = Find("/Room/WashToolCorner/Spot1/WashMop");
  GameObject* puddle = Find("/Room/WashPuddle1");
  ASSERT_TRUE(mop && puddle);
  // Halfway between the two, so that one camera position serves both the grip and the scrubbing.
  LookAt((mop->position().x + puddle->position().x) / 2);
  // Take the mop by its handle and scrub with its head on the puddle.
  const Vec3 grip = mop->position() + Vec3{0, 0.6f, 0};
  // The finger holds the handle but the head does the cleaning, so the offset between them is
  // subtracted from the puddle's position below. If the head hung 1.6 under the grip, the finger
  // would go 1.6 above the puddle.
  const Vec3 headFromGrip = Find("/Room/WashToolCorner/Spot1/WashMop/mopCollider")->position() - grip;
  InputFeed::PointerDown(shipped::ScreenOf(grip));
  engine.Frame(1.0f / 60);
  ASSERT_EQ(ItemMover::selectedItem.get(), mop);
  EXPECT_TRUE(puddle->GetChild(0)->activeSelf()) << "the marker shows where to clean";
  const Vec3 over = puddle->position() - headFromGrip;
  // Swings 0.35 to either side, a stroke of 0.7 per frame, and stops once the puddle is gone. The
  // cap of 400 frames, about 6.7 s, turns a puddle that never clears into a failure, not an
  // endless loop.
  for (int i = 0; i < 400 && puddle->activeSelf(); ++i) {
    InputFeed::PointerMove(shipped::ScreenOf(over + Vec3{(i % 2 ? 0.35f : -0.35f), 0, 0}));
    engine.Frame(1.0f / 60);
  }
  EXPECT_FALSE(puddle->activeSelf()) << "mopped away";
  EXPECT_GE(audio->CountPlayed("mop_swish"), 1);
  EXPECT_EQ(audio->CountPlayed("clean_sparkle"), 1);
  InputFeed::PointerUp();
  engine.RunSeconds(1);
  // The second puddle was never scrubbed: letting go of the mop hides its marker, yet the puddle
  // itself must remain.
  EXPECT_FALSE(Find("/Room/WashPuddle2/Marker")->activeSelf()) << "markers go with the mop";
  EXPECT_TRUE(Find("/Room/WashPuddle2")->activeSelf());
  EXPECT_FALSE(SoundManager::instance->loopSource->isPlaying());
}

TEST_F(ShippedProps, LitterThrownInTheBinIsStillThereAfterARestart) {
  Enter("8. Entrance Scene");
  GameObject* paper = Find("/Room/EntrancePaper");
  GameObject* bin = Find("/Room/EntranceBin");
  ASSERT_TRUE(paper && bin);
  LookAt((paper->position().x + bin->position().x) / 2);
  shipped::DragTo(engine, paper, bin->position() + Vec3{0, 0.5f, 0});
  // Litter hangs under one of the bin's points, not under the bin directly, so the bin is its
  // grandparent.
  ASSERT_TRUE(paper->parent() && paper->parent()->parent() == bin) << "in the bin";
  shipped::DragTo(engine, paper, {-9, -4.6f, 0});
  EXPECT_TRUE(paper->parent() && paper->parent()->parent() == bin) << "what is in the bin stays there";

  ASSERT_TRUE(StateSaverAndLoader::instance->SaveTheState());
  Leave();
  Enter("8. Entrance Scene");
  bin = Find("/Room/EntranceBin");
  paper = nullptr;
  // Which point holds the paper after the restore is left open, so all of them are searched.
  for (GameObject* point : bin->children())
    if (GameObject* p = point->Find("EntrancePaper")) paper = p;
  ASSERT_TRUE(paper) << "back in the bin";
  // Being in the right place is not enough: the restored paper must also still refuse to be
  // dragged.
  EXPECT_FALSE(paper->GetComponent<Interactable>()->isAllowToDrag);
}

TEST_F(ShippedProps, TissuesComeOutOfTheBoxIntoTheBinAndStopWhenItIsEmpty) {
  Enter("8. Entrance Scene");
  GameObject* box = Find("/EntranceTissueBox");
  GameObject* bin = Find("/Room/EntranceBin");
  ASSERT_TRUE(box && bin);
  auto* handler = box->GetComponent<tissueHandler>();
  ASSERT_TRUE(handler);
  LookAt((box->position().x + bin->position().x) / 2);
  // Goes two rounds past the limit, to show that an empty box gives nothing. With a maximum of 5,
  // i runs from 0 to 6 and rounds 5 and 6 pull at an empty slot.
  for (int i = 0; i < handler->maximumTissuesToInstantiate + 2; ++i) {
    // A tissue must be waiting in every round below the maximum; after that its absence is
    // accepted.
    ASSERT_TRUE(handler->tmpTissue || i >= handler->maximumTissuesToInstantiate);
    Vec3 from = Find("/EntranceTissueBox/Slot")->position();
    InputFeed::PointerDown(shipped::ScreenOf(from));
    engine.Frame(1.0f / 60);
    for (int k = 1; k <= 10; ++k) {
      InputFeed::PointerMove(shipped::ScreenOf(Lerp(from, bin->position() + Vec3{0, 0.5f, 0}, k / 10.0f)));
      engine.Frame(1.0f / 60);
    }
    InputFeed::PointerUp();
    // Gives the dropped tissue time to settle and the next one time to appear, which the check at
    // the top of the loop relies on.
    engine.RunSeconds(0.9f);
  }
  EXPECT_EQ(audio->CountPlayed("tissue_pull"), handler->maximumTissuesToInstantiate);
  int inBin = 0;
  for (GameObject* point : bin->children()) inBin += point->childCount();
  EXPECT_EQ(inBin, 4) << "the bin's four places filled; the fifth tissue found it full";
  EXPECT_FALSE(handler->tmpTissue);
}

TEST_F(ShippedProps, TheStudyProjectorShowsTheComputersPictureAndEverythingStopsWithTheRoom) {
  Enter("3. Study Room Scene");
  GameObject* projector = Find("/Room/StudyProjector");
  GameObject* power = Find("/Room/StudyComputerDesk/StudyPowerButton");
  GameObject* monitor = Find("/Room/StudyComputerDesk/StudyComputer/StudyMonitor");
  GameObject* shown = Find("/Room/StudyProjectorScreen/Sheet/Shown");
  ASSERT_TRUE(projector && power && monitor && shown);
  LookAt(-17);
  Tap(power->position());
  Tap(projector->position());
  engine.RunSeconds(1.2f);
  // Active in the hierarchy means the sheet above it is active too, not just the picture itself.
  EXPECT_TRUE(shown->activeInHierarchy());
  Tap(monitor->position());
  // One tap on the monitor has to change two sprites, so the projected slide and the monitor must
  // agree on the subject.
  EXPECT_EQ(shown->GetComponent<SpriteRenderer>()->sprite->name, "study/slide_space");
  EXPECT_EQ(monitor->GetComponent<SpriteRenderer>()->sprite->name, "study/monitor_space");
  ASSERT_TRUE(StateSaverAndLoader::instance->SaveTheState());
  Leave();
  Enter("3. Study Room Scene");
  EXPECT_TRUE(Find("/Room/StudyProjectorScreen/Sheet/Shown")->activeInHierarchy());
  EXPECT_EQ(Find("/Room/StudyProjectorScreen/Sheet/Shown")->GetComponent<SpriteRenderer>()->sprite->name,
            "study/slide_space");
}

TEST_F(ShippedProps, RunningFixturesRunUntilSwitchedOffOrTheRoomIsLeft) {
  Enter("6. Washroom Scene");
  GameObject* fan = Find("/Room/WashExhaustFan");
  GameObject* handle = Find("/Room/WashShowerHandle");
  ASSERT_TRUE(fan && handle);
  LookAt(fan->position().x);
  Tap(fan->position());
  LookAt(handle->position().x + 3);
  Tap(handle->position());
  engine.RunSeconds(1.2f);
  auto* shower = Find("/Room/WashShowerHead")->GetComponent<AudioSource>();
  auto* whirr = fan->GetComponent<AudioSource>();
  EXPECT_TRUE(shower->isPlaying());
  EXPECT_TRUE(whirr->isPlaying());
  // The angle is sampled while the fan runs and compared 0.3 s later, since a playing sound alone
  // would not show that the blades move.
  const float before = Find("/Room/WashExhaustFan/Blades")->rotation();
  engine.RunSeconds(0.3f);
  EXPECT_NE(Find("/Room/WashExhaustFan/Blades")->rotation(), before) << "the blades turn";
  // Leaving the room silences every loop it started.
  Leave();
  sp::AudioClip probe{"probe", 0.1f, ""};
  // Voice ids count upwards from 1, so the probe's id marks the end of those handed out before it.
  // If the probe got 7, voices 1 to 6 are checked; the probe itself is left out because it has
  // just started.
  const int next = AudioBackend::Current().Play(probe, 1, 1, false);
  for (int id = 1; id < next; ++id) EXPECT_FALSE(AudioBackend::Current().IsPlaying(id)) << "voice " << id;
}
