// The canteen with its machines at work: a frame of logic while the microwave hums, a glass fills
// at the cooler and a finger carries a yoghurt from the chiller about.
#include <benchmark/benchmark.h>

#include "app/register_all.h"
#include "characters/fill_glass_script.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene_file.h"
#include "play/game_manager.h"
#include "props/appliances.h"

using namespace sp;

namespace {

// Times whole engine frames in the shipped canteen scene, loaded from the built assets. After the
// start-up frames the camera is moved and given a frame, and only then is the shelf spot turned
// into a screen point, since that point depends on where the camera stands. The press made there
// is held through the whole loop, so each timed frame also handles a moving pointer.
void BM_CanteenFrameWithMachinesRunning(benchmark::State& state) {
  SetLogEcho(false);
  RegisterGameComponents();
  Assets::SetRoot(std::string(SP_BINARY_DIR) + "/assets");
  InstallSceneFolder(Assets::Root() + "/scenes");
  Engine engine;
  SceneManager::LoadScene("7. Mess Canteen Scene");
  engine.ApplySceneChange();
  engine.RunFrames(70);  // past start-up
  Camera* cam = Camera::main();
  cam->gameObject()->SetPosition({-7.7f, 0, -10});
  engine.Frame(1.0f / 60);
  auto* glass = engine.scene().FindPath("/Room/CanteenWaterCooler/Spout/GlassSpot/CanteenWaterGlass")->GetComponent<FillGlassScript>();
  auto* knob = engine.scene().FindPath("/Room/CanteenMicrowave/CanteenMicrowaveKnob")->GetComponent<MicroWaveSwitchScript>();
  const Vec2 yoghurt = cam->WorldToScreenPoint(engine.scene().FindPath("/Room/CanteenFridge/Shelf2/Spot1")->position()).xy();
  GameManager::microwaveDoorClosed = true;
  InputFeed::PointerDown(yoghurt);
  engine.Frame(1.0f / 60);
  int i = 0;
  for (auto _ : state) {
    // Restarted on frames 0, 120, 240 and so on, every two seconds of game time, inside the
    // timing.
    if (i % 120 == 0) {
      glass->Emptied();
      glass->FillGlassWithLiquid();
      knob->HeatFood();
    }
    // The offset runs from 0 to 495 across and 0 to 117 up, then jumps back.
    InputFeed::PointerMove({yoghurt.x + static_cast<float>(i % 100) * 5, yoghurt.y + static_cast<float>(i % 40) * 3});
    ++i;
    engine.Frame(1.0f / 60);
  }
  InputFeed::PointerUp();
  engine.RunFrames(3);
}
BENCHMARK(BM_CanteenFrameWithMachinesRunning)->Unit(benchmark::kMicrosecond);

}  // namespace
