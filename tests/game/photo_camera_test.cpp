// The photo camera of the rooms that have one, drawn for real: the picture is the room without its
// on-screen controls and pop-ups, it slides out as a photo that goes into the room's frame on the
// wall, and nothing of it is ever written to the data folder.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/sdl/sdl_app.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "play/interactable.h"
#include "play/state_saver_and_loader.h"
#include "shell/screen_recorder.h"
#include "tests/game/ball_game.h"
#include "tests/game/shipped_room.h"

using namespace sp;
namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.0f / 60;
// Two of the photo's pixels on the screen, for the rooms' 160-pixel-wide photos.
constexpr int kReach = 24;

struct CameraRoom {
  const char* scene;
  const char* frame;  // the photo frame on the wall
  float cameraX;      // a view with the frame in it
  // Pop-ups the room can open over its view, which a photo leaves out.
  std::vector<const char*> popUps;
};

const CameraRoom kCameraRooms[] = {
    {"3. Study Room Scene", "/Room/StudyPhotoFrame", 2, {"/Main Camera/LightExperiment", "/UnlockPopUp"}},
    {"4. Bedroom Scene", "/Room/BedroomPhotoFrame", -4, {"/UnlockPopUp", "/Settings/SettingsPopUp"}},
    {"5. Playing Lounge Scene", "/Room/LoungePhotoFrame", -14.4f, {"/NotEnoughCoinPopUp", "/RewardedVideo/VideoAdPopUp"}},
};

void PrintTo(const CameraRoom& room, std::ostream* os) { *os << room.scene; }

class PhotoCamera : public ::testing::Test {
 protected:
  fs::path data;
  Engine engine;
  std::unique_ptr<SdlApp> app;

  void SetUp() override { Enter(kCameraRooms[0]); }
  void Enter(const CameraRoom& room) {
    SetLogEcho(false);
    shipped::PrepareGame();
    data = shipped::FreshDataFolder();
    AppOptions o;
    o.headless = true;
    o.sound = false;
    o.stopSignals = false;
    app = std::make_unique<SdlApp>(o);
    ASSERT_TRUE(app->ok());
    // Frames are not drawn, as in a fast headless run; only the photo is.
    engine.SetPictureRenderer(&app->renderer());
    ASSERT_TRUE(shipped::OpenRoom(engine, room.scene));
    engine.RunSeconds(1.5f);
    Camera::main()->gameObject()->SetPosition({room.cameraX, 0, -10});
    engine.RunFrames(2);
  }
  void TearDown() override {
    Time::SetTimeScale(1);
    app.reset();
    System::Reset();
    std::error_code ec;
    fs::remove_all(data, ec);
    SetLogEcho(true);
  }

  GameObject* Find(const std::string& path) { return engine.scene().FindPath(path); }
  ScreenRecorder* Recorder() { return Camera::main()->gameObject()->GetComponent<ScreenRecorder>(); }
  Button* CameraButton() { return Find("/PhotoCanvas/Buttons/CameraButton")->GetComponent<Button>(); }
  void PressCamera() {
    InputFeed::PointerDown(RectTransform::ScreenRectOf(Find("/PhotoCanvas/Buttons/CameraButton")).center());
    engine.Frame(kDt);
    InputFeed::PointerUp();
    engine.Frame(kDt);
  }
  // Every file under the data folder with its size.
  std::set<std::pair<std::string, uintmax_t>> Stored() {
    std::set<std::pair<std::string, uintmax_t>> out;
    for (auto& e : fs::recursive_directory_iterator(data))
      if (e.is_regular_file()) out.insert({e.path().string(), e.file_size()});
    return out;
  }
  // The room drawn as it is now, with or without the on-screen canvases.
  std::vector<uint8_t> Frame(bool controls) {
    std::vector<GameObject*> off;
    if (!controls)
      for (Canvas* c : engine.scene().FindAll<Canvas>())
        if (c->renderMode == Canvas::Mode::Overlay && c->gameObject()->activeSelf()) {
          c->gameObject()->SetActive(false);
          off.push_back(c->gameObject());
        }
    app->renderer().Draw(engine.scene());
    for (GameObject* o : off) o->SetActive(true);
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    app->renderer().ReadFrame(&w, &h, &px);
    return px;
  }
  // The photo blown up over the whole view, alone on screen, drawn without the controls: where
  // the photo is right, this is the room as drawn without them.
  std::vector<uint8_t> BlownUp(GameObject* photo) {
    ScreenRecorder* rec = Recorder();
    GameObject* shown = engine.scene().CreateObject("Shown");
    shown->SetPosition({Camera::main()->gameObject()->position().x, 0, 0});
    shown->SetLocalScale({1920.0f / static_cast<float>(rec->captureWidth), 1080.0f / static_cast<float>(rec->captureHeight), 1});
    auto* r = shown->AddComponent<SpriteRenderer>();
    r->sprite = photo->GetComponent<SpriteRenderer>()->sprite;
    r->sortingLayerName = SortingLayers::Names().back();
    r->sortingOrder = 32000;
    photo->SetActive(false);
    auto px = Frame(/*controls=*/false);
    photo->SetActive(true);
    Destroy(shown);
    return px;
  }
  // The mean colour of a block of 48 x 48 pixels centred on a point (top-left origin).
  static std::array<int, 3> Mean(const std::vector<uint8_t>& px, int x, int y) {
    long sum[3] = {};
    int n = 0;
    for (int yy = std::max(0, y - 24); yy < std::min(1080, y + 24); ++yy)
      for (int xx = std::max(0, x - 24); xx < std::min(1920, x + 24); ++xx, ++n)
        for (int k = 0; k < 3; ++k) sum[k] += px[(static_cast<size_t>(yy) * 1920 + static_cast<size_t>(xx)) * 4 + static_cast<size_t>(k)];
    n = std::max(n, 1);
    return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
  }
  // How far apart two pictures are around a point, by block colour. The photo is drawn far coarser
  // than the screen, so its blocks may sit up to two of its own pixels off: the best of those
  // nearby blocks counts.
  static int Difference(const std::vector<uint8_t>& photo, const std::vector<uint8_t>& room, int x, int y) {
    const auto want = Mean(room, x, y);
    int best = 1 << 20;
    for (int dy = -kReach; dy <= kReach; dy += kReach / 4)
      for (int dx = -kReach; dx <= kReach; dx += kReach / 4) {
        const auto got = Mean(photo, x + dx, y + dy);
        best = std::min(best, std::abs(got[0] - want[0]) + std::abs(got[1] - want[1]) + std::abs(got[2] - want[2]));
      }
    return best;
  }
};

class EveryCameraRoom : public PhotoCamera, public ::testing::WithParamInterface<CameraRoom> {
 protected:
  void SetUp() override { Enter(GetParam()); }
};

TEST_P(EveryCameraRoom, ThePictureHoldsTheRoomAndNotTheControls) {
  // The room holds still (coins turn, props sway) so that the photo and the room can be compared.
  Time::SetTimeScale(0);
  const auto room = Frame(/*controls=*/false);
  const auto withControls = Frame(/*controls=*/true);
  PressCamera();
  ScreenRecorder* rec = Recorder();
  ASSERT_EQ(rec->photos().size(), 1u);
  const Sprite* picture = rec->photoTexture;
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->pixelWidth, rec->captureWidth);
  EXPECT_EQ(picture->pixelHeight, rec->captureHeight);
  for (const char* popUp : GetParam().popUps)
    EXPECT_TRUE(Find(popUp) && !Find(popUp)->activeSelf()) << popUp << " stays shut as it was";

  const auto blownUp = BlownUp(rec->photos()[0].get());

  // The settings gear and the camera button sit over the wall at the top right: the photo shows
  // the wall there, as the room does, not the buttons.
  for (const char* control : {"/Settings/SettingsButton", "/PhotoCanvas/Buttons/CameraButton"}) {
    const Vec2 c = RectTransform::ScreenRectOf(Find(control)).center();
    // The lower half of the button's face, where it is plain colour.
    const int x = static_cast<int>(c.x), y = 1079 - static_cast<int>(c.y) + 40;
    EXPECT_GT(Difference(withControls, room, x, y), 100) << control << " is drawn over the room";
    EXPECT_LT(Difference(blownUp, room, x, y), 40) << control << " is in the photo";
  }
  // And across the whole view the photo is the room, at its lower resolution.
  int close = 0, samples = 0;
  for (int y = 40; y < 1080; y += 100)
    for (int x = 40; x < 1920; x += 100) {
      ++samples;
      close += Difference(blownUp, room, x, y) < 40 ? 1 : 0;

    }
  EXPECT_GE(close, samples * 95 / 100) << close << " of " << samples << " points match the room";
}

// A photo taken while a pop-up is open (the room's own, drawn in the room, or an on-screen one)
// is of the room alone, and the pop-up is still open after it.
TEST_P(EveryCameraRoom, ThePictureLeavesOutThePopUpsOfTheRoom) {
  Time::SetTimeScale(0);
  const auto room = Frame(/*controls=*/false);
  for (const char* popUp : GetParam().popUps) {
    ASSERT_TRUE(Find(popUp)) << popUp;
    Find(popUp)->SetActive(true);
  }
  engine.Frame(kDt);
  ScreenRecorder* rec = Recorder();
  // The pop-ups hold the room's buttons while they are open; the shutter is the recorder's own.
  rec->takeScreenShot();
  ASSERT_EQ(rec->photos().size(), 1u);
  for (const char* popUp : GetParam().popUps) EXPECT_TRUE(Find(popUp)->activeSelf()) << popUp << " is open again";
  for (const char* popUp : GetParam().popUps) Find(popUp)->SetActive(false);
  const auto blownUp = BlownUp(rec->photos()[0].get());
  int close = 0, samples = 0;
  for (int y = 40; y < 1080; y += 100)
    for (int x = 40; x < 1920; x += 100) {
      ++samples;
      close += Difference(blownUp, room, x, y) < 40 ? 1 : 0;
    }
  EXPECT_GE(close, samples * 95 / 100) << close << " of " << samples << " points match the room without its pop-ups";
}

TEST_P(EveryCameraRoom, APhotoSlidesOutOnceAtATimeAndGoesIntoTheFrame) {
  ScreenRecorder* rec = Recorder();
  PressCamera();
  ASSERT_EQ(rec->photos().size(), 1u);
  EXPECT_FALSE(CameraButton()->interactable) << "no second photo while the first slides";
  PressCamera();
  EXPECT_EQ(rec->photos().size(), 1u);
  engine.RunSeconds(ScreenRecorder::kSlideSeconds + 0.1f);
  EXPECT_TRUE(CameraButton()->interactable);
  GameObject* photo = rec->photos()[0].get();
  EXPECT_NEAR(photo->position().y, rec->cameraY, 1e-3);
  ASSERT_NE(photo->GetComponent<Interactable>(), nullptr);

  const std::string frame = GetParam().frame;
  GameObject* spot = Find(frame + "/Window/Spot");
  ASSERT_TRUE(spot);
  shipped::DragTo(engine, photo, spot->position());
  EXPECT_EQ(photo->parent(), spot) << "the photo hangs in the frame";
  EXPECT_NEAR(Distance(photo->position().xy(), spot->position().xy()), 0, 1e-3);
  const int ring = Find(frame)->GetComponent<SpriteRenderer>()->sortingOrder;
  const int back = Find(frame + "/Back")->GetComponent<SpriteRenderer>()->sortingOrder;
  const int picture = photo->GetComponent<SpriteRenderer>()->sortingOrder;
  EXPECT_GT(picture, back);
  EXPECT_LT(picture, ring) << "the frame's edge lies over the photo";

  // A second photo is a new object with a picture of its own (the first photo is in it now).
  PressCamera();
  engine.RunSeconds(ScreenRecorder::kSlideSeconds + 0.1f);
  ASSERT_EQ(rec->photos().size(), 2u);
  EXPECT_NE(rec->photos()[1].get(), photo);
  EXPECT_NE(rec->photos()[1]->GetComponent<SpriteRenderer>()->sprite, photo->GetComponent<SpriteRenderer>()->sprite);
}

TEST_P(EveryCameraRoom, NothingOfAPhotoIsWrittenToTheDataFolder) {
  const auto before = Stored();
  PressCamera();
  engine.RunSeconds(1);
  PressCamera();
  engine.RunSeconds(1);
  ASSERT_EQ(Recorder()->photos().size(), 2u);
  EXPECT_EQ(Stored(), before) << "taking photos writes nothing";

  // Leaving saves the room, and its file knows nothing of the photos.
  ASSERT_TRUE(StateSaverAndLoader::instance && StateSaverAndLoader::instance->SaveTheState());
  for (auto& [path, size] : Stored()) {
    EXPECT_EQ(fs::path(path).extension() == ".png", false) << path;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("Photo 1"), std::string::npos) << path;
  }
}

TEST_F(PhotoCamera, WhatTheHideListNamesIsLeftOutAndShownAgainRightAfter) {
  Time::SetTimeScale(0);
  GameObject* board = Find("/Room/Blackboard");
  const Vec2 slate = shipped::ScreenOf(board->position() + Vec3{3.5f, 0.5f, 0});
  const int x = static_cast<int>(slate.x), y = 1079 - static_cast<int>(slate.y);
  ASSERT_GT(x, 30);
  const auto room = Frame(/*controls=*/false);
  Recorder()->objectsToHide.emplace_back(board);
  PressCamera();
  ASSERT_EQ(Recorder()->photos().size(), 1u);
  EXPECT_TRUE(board->activeSelf()) << "the blackboard is back as soon as the picture is taken";
  EXPECT_GT(Difference(BlownUp(Recorder()->photos()[0].get()), room, x, y), 100) << "the blackboard is in the photo";
}

INSTANTIATE_TEST_SUITE_P(Rooms, EveryCameraRoom, ::testing::ValuesIn(kCameraRooms), [](const auto& info) {
  std::string n;
  for (char c : std::string(info.param.scene)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return n;
});

struct BrokenCase {
  const char* field;
  const char* value;
};

class PhotoCameraBrokenScene : public ball_game::BallGame, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(PhotoCameraBrokenScene, IsRefusedWithTheFileObjectAndField) {
  EXPECT_TRUE(RefusedNaming("3. Study Room Scene", "ScreenRecorder", GetParam().field, GetParam().value));
}

INSTANTIATE_TEST_SUITE_P(Pieces, PhotoCameraBrokenScene,
                         ::testing::Values(BrokenCase{"forClicking", "\"/Room\""}, BrokenCase{"forClicking", "null"},
                                           BrokenCase{"captureWidth", "0"}, BrokenCase{"captureWidth", "100000"},
                                           BrokenCase{"myPlacingObjectArray", "[\"/Room/Background\"]"}),
                         [](const auto& info) { return std::string(info.param.field) + std::to_string(info.index); });

}  // namespace
