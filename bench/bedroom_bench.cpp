// The Bedroom as a player meets it: cold start to the first drawn frame, frames of logic alone and
// of logic plus software drawing at 1920x1080, and the peak memory of the process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene_file.h"
#include "platform/sdl/sdl_app.h"
#include "app/register_all.h"

using namespace sp;

namespace {

const std::string kScene = "4. Bedroom Scene";

void Setup() {
  SetLogEcho(false);
  RegisterGameComponents();
  Assets::SetRoot(std::string(SP_BINARY_DIR) + "/assets");
  InstallSceneFolder(Assets::Root() + "/scenes");
}

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// From nothing to the first frame on screen: window (off-screen here), scene, textures, drawing.
void BM_ColdStartToFirstFrame(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    AppOptions o;
    o.headless = true;
    auto app = std::make_unique<SdlApp>(o);
    Engine engine;
    engine.SetRenderer(&app->renderer());
    SceneManager::LoadScene(kScene);
    engine.ApplySceneChange();
    engine.Frame(1.0f / 60);
    benchmark::DoNotOptimize(engine.scene().objectCount());
  }
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// 600 frames with a finger dragging a toy about; per-frame median and 99th percentile.
void RunFrames(benchmark::State& state, bool draw) {
  Setup();
  AppOptions o;
  o.headless = true;
  SdlApp app(o);
  Engine engine;
  if (draw) engine.SetRenderer(&app.renderer());
  SceneManager::LoadScene(kScene);
  engine.ApplySceneChange();
  engine.RunFrames(70);  // past start-up
  std::vector<double> ms;
  for (auto _ : state) {
    ms.clear();
    InputFeed::PointerDown({700, 80});  // the toy car on the front floor line
    for (int i = 0; i < 600; ++i) {
      if (i % 100 == 99) InputFeed::PointerUp();
      else if (i % 100 == 0 && i > 0) InputFeed::PointerDown({700, 80});
      else InputFeed::PointerMove({700.0f + static_cast<float>(i % 100) * 6, 80.0f + static_cast<float>(i % 50) * 4});
      auto t0 = std::chrono::steady_clock::now();
      engine.Frame(1.0f / 60);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    InputFeed::PointerUp();
    engine.RunFrames(3);
  }
  std::sort(ms.begin(), ms.end());
  state.counters["frame_median_ms"] = ms[ms.size() / 2];
  state.counters["frame_p99_ms"] = ms[ms.size() * 99 / 100];
  state.counters["peak_MB"] = PeakMegabytes();
}
// The busiest shipped room, one frame of logic at a time while a finger drags a toy to and fro.
void BM_BusiestRoomFrame(benchmark::State& state) {
  Setup();
  Engine engine;
  SceneManager::LoadScene(kScene);
  engine.ApplySceneChange();
  engine.RunFrames(70);  // past start-up
  InputFeed::PointerDown({700, 80});
  engine.Frame(1.0f / 60);
  int i = 0;
  for (auto _ : state) {
    InputFeed::PointerMove({700.0f + static_cast<float>(i % 100) * 6, 80.0f + static_cast<float>(i % 50) * 4});
    ++i;
    engine.Frame(1.0f / 60);
  }
  InputFeed::PointerUp();
  engine.RunFrames(3);
}
BENCHMARK(BM_BusiestRoomFrame)->Unit(benchmark::kMicrosecond);

// Entering the busiest shipped room: its files read and built, and its first frame, where
// everything starts. The parse alone is measured next to it, so that the difference is the game's.
void BM_BusiestRoomEnter(benchmark::State& state) {
  Setup();
  Engine engine;
  for (auto _ : state) {
    SceneManager::LoadScene(kScene);
    engine.ApplySceneChange();
    engine.Frame(1.0f / 60);
    benchmark::DoNotOptimize(engine.scene().objectCount());
  }
}
BENCHMARK(BM_BusiestRoomEnter)->Unit(benchmark::kMillisecond);

// Reading and building the same files into a scene of their own where nothing wakes.
void BM_BusiestRoomReadFiles(benchmark::State& state) {
  Setup();
  const std::string path = Assets::Root() + "/scenes/" + kScene + ".json";
  for (auto _ : state) benchmark::DoNotOptimize(ValidateSceneFile(path, nullptr));
}
BENCHMARK(BM_BusiestRoomReadFiles)->Unit(benchmark::kMillisecond);

void BM_BedroomLogic600Frames(benchmark::State& state) { RunFrames(state, false); }
void BM_BedroomLogicAndDraw600Frames(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_BedroomLogic600Frames)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BedroomLogicAndDraw600Frames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

#include "play/state_saver_and_loader.h"

namespace {

struct LoadedBedroom {
  std::unique_ptr<SdlApp> app;
  std::unique_ptr<Engine> engine;
  LoadedBedroom() {
    Setup();
    System::SetPersistentDataPath("/tmp");
    engine = std::make_unique<Engine>();
    SceneManager::LoadScene(kScene);
    engine->ApplySceneChange();
    engine->RunFrames(70);
  }
};

// Leaving the room: the record is taken and written to its file (atomically, flushed).
void BM_BedroomSave(benchmark::State& state) {
  LoadedBedroom room;
  auto* saver = StateSaverAndLoader::instance.get();
  for (auto _ : state) benchmark::DoNotOptimize(saver->SaveTheState());
}
BENCHMARK(BM_BedroomSave)->Unit(benchmark::kMicrosecond);

// Entering it again: the file is read and checked, and the record applied to the room.
void BM_BedroomRestore(benchmark::State& state) {
  LoadedBedroom room;
  auto* saver = StateSaverAndLoader::instance.get();
  saver->SaveTheState();
  for (auto _ : state) {
    std::string error;
    auto d = LoadMyLevelData(saver->pathName, saver->ListSizes(), &error);
    saver->Apply(*d);
    // Let the settling moves and the one-frame re-sorts of this restore finish before the next.
    state.PauseTiming();
    room.engine->RunFrames(20);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BedroomRestore)->Unit(benchmark::kMicrosecond);

}  // namespace
