// The shipped loading screen and navigation templates, loaded from their files: a room that carries
// the fader and the next-scene button goes through the real loading screen and back.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/assets.h"
#include "platform/fields.h"
#include "platform/scene_file.h"
#include "platform/ui.h"
#include "play/register.h"
#include "shell/register_loading.h"
#include "tests/shell/loading_fixture.h"

using namespace sp;
using namespace loading_test;
namespace fs = std::filesystem;

namespace {

// A stand-in for the room selection, carrying what every scene carries: the fader, and here the
// next-scene button, which leads back through the loading screen to this scene.
const char* const kSelection = R"({
  "scene": "Selection Scene",
  "include": ["common/navigation.json"],
  "objects": [
    { "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
      "components": [{ "type": "Camera", "orthographicSize": 5.4 }] },
    { "name": "Canvas", "components": [{ "type": "Canvas" }, { "type": "RectTransform" }],
      "children": [{ "template": "NextSceneButton", "name": "Next",
                     "set": { ".": { "components": { "GoToNextSceneScript": { "sceneNumber": 17 } } } } }] },
    { "template": "ScreenFader" }
  ]
})";

}  // namespace

// The shipped loading screen and templates are copied into a temporary scene folder beside a small
// Selection Scene, so the round trip runs on the real layouts without the other scenes of the
// game.
class LoadingSceneFileTest : public LoadingFixture {
 protected:
  fs::path dir;

  void SetUp() override {
    LoadingFixture::SetUp();
    // Scene files name their components by type, so the types are registered before any scene is
    // loaded.
    RegisterPlatformComponents();
    RegisterPlayComponents();
    RegisterLoadingComponents();
    // Emptied after the registrations, so the hook is unset whatever they put there.
    NavigationHooks::closeCharacterBar = nullptr;
    // Assets come from the build folder, while the scene files below are copied from the source
    // tree.
    Assets::SetRoot(std::string(SP_BINARY_DIR) + "/assets");
    dir = fs::temp_directory_path() / ("sp_loading_scenes_" + std::to_string(::getpid()));
    fs::create_directories(dir / "common");
    const fs::path scenes = fs::path(SP_SOURCE_DIR) / "assets" / "scenes";
    fs::copy_file(scenes / "LoadingScene.json", dir / "LoadingScene.json", fs::copy_options::overwrite_existing);
    fs::copy_file(scenes / "common" / "navigation.json", dir / "common" / "navigation.json",
                  fs::copy_options::overwrite_existing);
    std::ofstream(dir / "Selection Scene.json") << kSelection;
    // Scenes are now read from this folder, so the test follows activeSceneName and not the
    // fixture's `built`.
    InstallSceneFolder(dir.string());
  }
  void TearDown() override {
    LoadingFixture::TearDown();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Runs frames until the named scene is active; the seconds it took, or -1.
  float RunUntil(const std::string& name, float limit) {
    float t = 0;
    while (SceneManager::activeSceneName() != name && t < limit) {
      Frame();
      t += 1.0f / 60;
    }
    return SceneManager::activeSceneName() == name ? t : -1;
  }
  GameObject* Find(const std::string& path) { return scene().FindPath(path); }
  // False for a path that finds nothing as well as for a hidden object.
  bool Shown(const std::string& path) {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
};

TEST_F(LoadingSceneFileTest, ARoomLeavesThroughTheLoadingScreenAndComesBackCoveredThenClear) {
  LoadingScene::SceneNumber = 17;
  ASSERT_TRUE(SceneManager::LoadScene("LoadingScene"));
  // LoadScene only asks for the change. Applying it by hand runs no frame, so the cover can be
  // checked at exactly 1.
  engine->ApplySceneChange();
  ASSERT_EQ(SceneManager::activeSceneName(), "LoadingScene");
  Ref<LoadingScene> loading = scene().FindFirst<LoadingScene>();
  ASSERT_TRUE(loading);
  EXPECT_TRUE(loading->LoadingBar && loading->percentageText && loading->barRider && loading->startSound);
  ASSERT_TRUE(ScreenFader::instance);
  EXPECT_EQ(ScreenFader::instance->a, 1.0f) << "the screen starts covered";

  // In half a second the cover loses 0.5 * 0.8 = 0.4 and the bar gains 0.5 * 0.3 = 0.15; the text,
  // the bar and the bus must all agree on that 0.15.
  Seconds(0.5f);
  EXPECT_NEAR(ScreenFader::instance->a, 0.6f, 0.02f);
  EXPECT_EQ(loading->percentageText->text, "Loading: 15%");
  EXPECT_EQ(loading->LoadingBar->type, Image::Type::Filled) << "a plain picture would not show the progress";
  EXPECT_NEAR(loading->LoadingBar->fillAmount, 0.15f, 0.01f);
  EXPECT_NEAR(loading->barRider->anchorMin.x, 0.15f, 0.01f) << "the bus rides on the bar's edge";
  EXPECT_TRUE(Shown("/LoadingCanvas/LoadingCaption"));
  EXPECT_FALSE(Shown("/LoadingCanvas/AdsCaption"));
  EXPECT_EQ(static_cast<RecordingAudio&>(AudioBackend::Current()).CountPlayed("bus_toot"), 1);

  const float rest = RunUntil("Selection Scene", 4);
  ASSERT_GT(rest, 0) << "the loading screen never opened its target";
  // The whole bar takes 1 / 0.3, about 3.33 s, of which half a second has already passed.
  EXPECT_NEAR(0.5f + rest, 1 / 0.3f, 0.05f);
  ASSERT_TRUE(ScreenFader::instance);
  EXPECT_GT(ScreenFader::instance->a, 0.95f);

  // The child taps the next-scene button in the bottom right corner once the room has cleared.
  Seconds(1.5f);
  EXPECT_EQ(ScreenFader::instance->a, 0.0f);
  // Put down so that the press can be seen to raise it. With the default counter one room exit
  // makes the advert due.
  GameManager::showAds = false;
  // The position comes from the laid-out rectangle, so the tap also shows that the template puts
  // the button where a finger can reach it.
  Vec2 button = RectTransform::ScreenRectOf(Find("/Canvas/Next")).center();
  InputFeed::PointerDown(button);
  Frame();
  InputFeed::PointerUp();
  Frame();
  EXPECT_TRUE(GameManager::showAds) << "leaving decides the interstitial";
  const float leaving = RunUntil("LoadingScene", 3);
  // The standard exit: 0.8 s of waiting and 0.8 s of fading, counted from the frame after the tap.
  EXPECT_NEAR(leaving, 1.6f, 0.05f);
  EXPECT_EQ(LoadingScene::SceneNumber, 17);
  // The loading screen chooses its caption from showAds, which the press left raised; it gets one
  // frame to do so.
  Frame();
  EXPECT_TRUE(Shown("/LoadingCanvas/AdsCaption")) << "the caption announces the advert";
  EXPECT_FALSE(Shown("/LoadingCanvas/LoadingCaption"));
}
