// Rooms remember: a room arranged, saved and built again from its scene comes back as it was left.
#include <filesystem>

#include "platform/log.h"
#include "platform/prefs.h"
#include "play/state_changer_object.h"
#include "play/state_saver_and_loader.h"
#include "play/switcher_object.h"
#include "tests/play/room_fixture.h"

using namespace sp;
namespace fs = std::filesystem;

// Builds a small room by hand, changes it, saves it through StateSaverAndLoader, tears the scene
// down and checks what a second visit brings back. A test runs Build, then Open, then its changes
// and SaveTheState; Revisit rebuilds everything, and the restore comes only after a second of
// play, so checks on restored state must let that time pass. Build and SetUpRoomBasics assign the
// shared pointers anew, so the same names refer to the new objects after a revisit, while a
// pointer copied before it is stale. The folder and the preferences carry the state across.
class RoomStateTest : public RoomFixture {
 protected:
  std::string dir;
  StateSaverAndLoader* saver = nullptr;
  PlacingObjectData* shelf = nullptr;
  GameObject* book = nullptr;
  GameObject* ghost = nullptr;  // a saved object without any sprite
  SwitcherObject* lamp = nullptr;
  GameObject* light = nullptr;
  StateChangerObject* frame = nullptr;

  // The scene's name is the key of the saved state: File() expects "Test Room.dat" in the fresh
  // folder, and the restore flag is read from the preferences under the same name.
  void SetUp() override {
    RoomFixture::SetUp();
    dir = UseFreshDataFolder();
    scene().name = "Test Room";
  }

  // The room as its scene describes it; called again to play "the next visit".
  void Build() {
    Ground(-4);
    shelf = Area("Shelf", {0, 1, 0}, {4, 1}, 3, 20);
    // The book starts on the first point. Tests move it to the third, so its parent alone tells
    // whether the scene's or the saved arrangement is in force.
    book = Item("Book", {0, 0, 0}, {0.6f, 0.6f}, 10, shelf->arrayOfPoints[0].get());
    Accepts(book, shelf);
    ghost = scene().CreateObject("Ghost");
    ghost->AddComponent<BoxCollider2D>();
    ghost->AddComponent<Interactable>();
    ghost->SetPosition({5, -3, 0});
    auto* lampObj = scene().CreateObject("Lamp");
    lampObj->SetPosition({-6, 0, 0});
    lampObj->AddComponent<BoxCollider2D>();
    lamp = lampObj->AddComponent<SwitcherObject>();
    lamp->tappingSound = Assets::MakeClip("toggle_on", 0.2f);
    lamp->loopingSound = Assets::MakeClip("lamp_hum", 2.0f);
    light = scene().CreateObject("Light", lampObj);
    // Dark in the scene, so a lit lamp after a revisit can only come from the restore.
    light->SetActive(false);
    lamp->arrayOfToTurnOn = {Ref<GameObject>(light)};
    frame = PictureFrame();
    // The result is used without a check, so "Systems" must exist before Build runs. On a revisit
    // SetUpRoomBasics makes it.
    auto* sys = scene().FindByName("Systems", true);
    saver = sys->AddComponent<StateSaverAndLoader>();
    // The order fixes the indices of the saved lists: the book is entry 0, the ghost entry 1.
    saver->arrayOfObjectStateToSave = {Ref<Interactable>(It(book)), Ref<Interactable>(ghost->GetComponent<Interactable>())};
    saver->arrayOfPlacingObjectsToRefresh = {Ref<PlacingObjectData>(shelf)};
    saver->arrayOfSwitcherObjects = {Ref<SwitcherObject>(lamp)};
    saver->arrayOfStateChangerObjects = {Ref<StateChangerObject>(frame)};
    // Parents are saved as indices into this list: the book is 0, the shelf 1, and the points
    // follow from 2.
    saver->arrayOfAllObjects = {Ref<GameObject>(book), Ref<GameObject>(shelf->gameObject())};
    for (auto& p : shelf->arrayOfPoints) saver->arrayOfAllObjects.emplace_back(p);
  }
  std::string File() const { return dir + "/Test Room.dat"; }
  // Leaves the room and comes back: the scene is built from scratch and restores after 1 s.
  void Revisit() {
    scene().Clear();
    engine.RunFrames(1);
    scene().BeginBatch();
    // Must come before Build, which looks up "Systems" to attach the saver.
    SetUpRoomBasics();
    Build();
    Open();
  }
  // Makes again the camera, background and managers that clearing the scene removed, and points
  // the fixture's own fields at the new ones. Without this the fixture's helpers would go on using
  // objects of the old room.
  void SetUpRoomBasics() {
    camObj = scene().CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    // The height of 0.5 differs from the 0 a test gives the camera before saving, which shows that
    // only x is restored.
    camObj->SetPosition({0, 0.5f, -10});
    cam = camObj->AddComponent<Camera>();
    bg = scene().CreateObject("BG");
    auto* bgs = bg->AddComponent<SpriteRenderer>();
    bgs->drawMode = DrawMode::Sliced;
    bgs->size = {48, 10.8f};
    auto* sys = scene().CreateObject("Systems");
    sys->AddComponent<MainScript>()->bgTransform = bg;
    auto* smObj = scene().CreateObject("SoundManager");
    sound = smObj->AddComponent<SoundManager>();
    sound->effectSource = smObj->AddComponent<AudioSource>();
    sound->loopSource = smObj->AddComponent<AudioSource>();
    sorter = sys->AddComponent<SortOrderManager>();
    mover = sys->AddComponent<ItemMover>();
    camCtl = camObj->AddComponent<CameraController>();
  }
};

// Gives each kind of saved thing a state that differs from the scene's, then checks the revisit
// twice: before the restore the scene's arrangement must stand, after it the saved one.
TEST_F(RoomStateTest, ArrangedRoomComesBackAfterLeaving) {
  Build();
  Open();
  EXPECT_FALSE(fs::exists(File())) << "no file before the room was first left";
  // Move the book to the right-hand point, switch the lamp on, flip the frame three times, pan.
  book->SetParent(shelf->arrayOfPoints[2].get());
  book->SetLocalPosition({0, 0, 0});
  It(book)->ChangeMySortingOrderAccordingToPlace(33, "Default");
  lamp->OnTap();
  lamp->OnTapReleased();
  // Three taps leave touchCount at 3 and show sprite 2, since the sprite's index is one less than
  // the count.
  for (int i = 0; i < 3; ++i) { frame->OnTap(); frame->OnTapReleased(); }
  camObj->SetPosition({7.5f, 0, -10});
  ASSERT_TRUE(saver->SaveTheState());
  EXPECT_TRUE(fs::exists(File()));
  EXPECT_EQ(PlayerPrefs::GetInt("Test Room"), 1) << "the room's restore flag";

  Revisit();
  EXPECT_EQ(book->parent(), shelf->arrayOfPoints[0].get()) << "the scene arrangement until the restore";
  // Drops the flips played before the save, so the count of three below holds only the replayed
  // taps.
  audio->ClearLog();
  // Just past the one-second delay of the restore.
  Seconds(1.1f);
  EXPECT_EQ(book->parent(), shelf->arrayOfPoints[2].get());
  // More time passes after the restore, so that anything still settling the book would have moved
  // it off its point by now.
  Seconds(0.4f);
  EXPECT_NEAR(book->position().x, shelf->arrayOfPoints[2]->position().x, 1e-3) << "kept its own point";
  EXPECT_EQ(It(book)->GetLowesetSortingOrder(), 33) << "its saved drawing order, put back a frame after the restore";
  EXPECT_TRUE(light->activeSelf()) << "the switch saved on is on";
  // A lamp tapped once from dark is lit with touchCount false, so the flag must not be read as
  // "on".
  EXPECT_FALSE(lamp->touchCount);
  EXPECT_EQ(frame->touchCount, 3);
  EXPECT_EQ(frame->gameObject()->GetComponent<SpriteRenderer>()->sprite, frame->arrayOfSpritesToChangeWith[2]);
  EXPECT_EQ(audio->CountPlayed("frame_flip"), 3) << "each replayed tap is heard";
  EXPECT_FLOAT_EQ(camObj->position().x, 7.5f);
  EXPECT_FLOAT_EQ(camObj->position().y, 0.5f) << "y is the scene's";
}

TEST_F(RoomStateTest, ObjectWithoutSpritesIsSavedWithAnEmptyLayerAndOrderZero) {
  Build();
  Open();
  MyLevelData d = saver->Capture();
  ASSERT_EQ(d.arrayOfSortingLayerName.size(), 2u);
  // The ghost keeps its entry, with an empty name and order 0, so that index 1 means the same
  // object in each list.
  EXPECT_EQ(d.arrayOfSortingLayerName[1], "");
  EXPECT_EQ(d.arrayOfBaseSortingOrder[1], 0);
  EXPECT_EQ(d.arrayOfStructure[0].parentIndex, 2) << "the book's parent is the shelf's first point";
  EXPECT_EQ(d.arrayOfStructure[1].parentIndex, -1) << "the shelf's parent is not listed";
}

TEST_F(RoomStateTest, DamagedFileIsRefusedAndTheRoomStartsAsOnAFirstVisit) {
  Build();
  Open();
  ASSERT_TRUE(saver->SaveTheState());
  // Cut the file in half, as a kill in the middle of a careless write would.
  auto size = fs::file_size(File());
  fs::resize_file(File(), size / 2);
  // Must be in place before time runs in the revisit, because the refusal is logged when the
  // restore tries the file.
  LogCapture log;
  Revisit();
  Seconds(1.2f);
  EXPECT_TRUE(log.Contains("refused")) << "one line names the file and the reason";
  EXPECT_EQ(book->parent(), shelf->arrayOfPoints[0].get());
  EXPECT_FALSE(light->activeSelf());
  bool setAside = false;
  // The refused file stays in the same folder under a name containing ".rejected-".
  for (auto& e : fs::directory_iterator(dir)) setAside |= e.path().filename().string().find(".rejected-") != std::string::npos;
  EXPECT_TRUE(setAside) << "kept for inspection";
}

TEST_F(RoomStateTest, SavingTellsTheBarAndLockersFirst) {
  Build();
  Open();
  int told = 0;
  PlayHooks::roomSaving.Add(this, [&] { ++told; });
  saver->SaveTheState();
  // The callback refers to the local counter, so it must be gone before the test returns; a later
  // save would otherwise write to a dead variable.
  PlayHooks::roomSaving.Remove(this);
  EXPECT_EQ(told, 1);
}

TEST_F(RoomStateTest, ListedObjectsWhoseParentIsNotListedStayUnderIt) {
  Build();
  // Without the shelf the list is the book at 0 and the points from 1 on, and the points' parent
  // can no longer be given as an index.
  std::erase_if(saver->arrayOfAllObjects, [&](const Ref<GameObject>& r) { return r.get() == shelf->gameObject(); });
  Open();
  ASSERT_TRUE(saver->SaveTheState());
  Revisit();
  // Build has filled the list again, so the shelf must be taken out once more before the restore
  // runs; the saved indices fit only the shortened list.
  std::erase_if(saver->arrayOfAllObjects, [&](const Ref<GameObject>& r) { return r.get() == shelf->gameObject(); });
  Seconds(1.2f);
  // A parent index of -1 must leave the point where the scene put it, not move it to the top of
  // the scene.
  for (auto& p : shelf->arrayOfPoints) EXPECT_EQ(p->parent(), shelf->gameObject()) << p->name;
  EXPECT_EQ(book->parent(), shelf->arrayOfPoints[0].get());
}

TEST_F(RoomStateTest, ASaveInTheFrameOfTheRestoreWritesTheDrawingOrderItIsAboutToHave) {
  Build();
  Open();
  book->SetParent(shelf->arrayOfPoints[2].get());
  book->SetLocalPosition({0, 0, 0});
  It(book)->ChangeMySortingOrderAccordingToPlace(33, "Default");
  ASSERT_TRUE(saver->SaveTheState());

  Revisit();
  // Steps single frames to stop in the very frame the book is put back. The limit of 120 keeps a
  // restore that never comes from hanging the test; the assertion below then reports it.
  for (int i = 0; i < 120 && book->parent() != shelf->arrayOfPoints[2].get(); ++i) Frame();
  ASSERT_EQ(book->parent(), shelf->arrayOfPoints[2].get()) << "restored";
  // The book is back on its point, but its order follows a frame later. A save that merely read
  // the sprites now would lose the 33.
  ASSERT_TRUE(saver->SaveTheState());
  std::string error;
  // The sizes of the saver's lists are passed in for the file to be read against; on failure the
  // result is empty and the error says why.
  auto d = LoadMyLevelData(File(), saver->ListSizes(), &error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->arrayOfBaseSortingOrder[0], 33);
}
