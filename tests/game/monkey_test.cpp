// A child hammering the screen: seeded random taps, drags, multi-finger presses and back keys over
// every shipped scene. Run under the sanitizers in CI, it catches what no single case thinks of.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/register_all.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene_file.h"
#include "play/camera_controller.h"
#include "play/game_manager.h"
#include "play/item_mover.h"

using namespace sp;
namespace fs = std::filesystem;

// Loads each shipped scene twice, once per seed, in a new Engine and feeds it up to 1500 frames of
// random input. After the load nothing about the game is asserted: a run passes when no frame
// crashes or trips a sanitizer.
TEST(Monkey, RandomHammeringNeverBreaksAScene) {
  RegisterGameComponents();
  Assets::SetRoot(std::string(SP_BINARY_DIR) + "/assets");
  InstallSceneFolder(Assets::Root() + "/scenes");
  fs::path data = fs::temp_directory_path() / ("sp_monkey_" + std::to_string(::getpid()));
  fs::create_directories(data);
  System::SetPersistentDataPath(data.string());
  SetPrefs(PrefStore::InMemory());
  SetLogEcho(false);
  for (auto& entry : fs::directory_iterator(fs::path(SP_SOURCE_DIR) / "assets" / "scenes")) {
    if (entry.path().extension() != ".json") continue;
    std::string name = entry.path().stem().string();
    for (uint64_t seed : {1u, 2u}) {
      SCOPED_TRACE(name + " seed " + std::to_string(seed));
      // These statics outlive an Engine, so what the last run left selected or stopped would leak
      // into this one.
      GameManager::ResetDefaults();
      ItemMover::selectedItem = nullptr;
      CameraController::stop = false;
      Engine engine;
      // Seeded before the load, so random draws made while the scene starts replay along with the
      // input.
      Random::Seed(seed);
      ASSERT_TRUE(SceneManager::LoadScene(name));
      engine.ApplySceneChange();
      ASSERT_EQ(SceneManager::activeSceneName(), name);
      bool down = false;
      for (int frame = 0; frame < 1500; ++frame) {
        int r = Random::Range(0, 100);
        Vec2 p{Random::Range(-100.0f, 2020.0f), Random::Range(-100.0f, 1180.0f)};
        // down follows the main pointer so presses and releases alternate: with it up, r = 10
        // presses; with it down, r = 10 releases and r = 50 drags.
        if (!down && r < 20) { InputFeed::PointerDown(p); down = true; }
        else if (down && r < 35) { InputFeed::PointerUp(); down = false; }
        else if (down && r < 90) InputFeed::PointerMove(p);
        else if (r == 90) InputFeed::FingerDown(3, p);
        else if (r == 91) InputFeed::FingerUp(3);
        else if (r == 92 && frame > 600) InputFeed::KeyDown(Key::Back);
        // About one frame in ten lasts 0.2 s, like a stutter on a slow device.
        engine.Frame(Random::Range(0, 10) == 0 ? 0.2f : 1.0f / 60);
        if (SceneManager::activeSceneName() != name) break;  // the back key led elsewhere
      }
      // The loop can end with a finger still down, which must not reach the next run.
      InputFeed::Reset();
    }
  }
  SetLogEcho(true);
  fs::remove_all(data);
}
