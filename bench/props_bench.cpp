// What the opening props cost: a touch reaching a room full of lockers (each looks under the finger
// for a pupil or a toy before it answers), a frame of the Study Room while its clock turns and its
// locker is tapped, and a save of that room with its locker shut first.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/register_all.h"
#include "bench/bench_room.h"
#include "platform/assets.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/scene_file.h"
#include "play/state_saver_and_loader.h"
#include "props/lockers.h"

using namespace sp;

namespace {

// n picture lockers side by side, each with a shelf holding a toy, in the benchmark room with n
// toys on its floor; a finger taps them in turn.
void BM_TouchAmongLockers(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bench::Room room(n, false);
  Scene& s = room.engine.scene();
  for (int i = 0; i < n; ++i) {
    const float x = -20 + 40.0f * static_cast<float>(i) / static_cast<float>(n);
    auto* o = s.CreateObject("Locker" + std::to_string(i));
    o->SetPosition({x, 1, 0});
    auto* locker = o->AddComponent<LockerObject>();
    locker->isAngleBased = false;
    locker->isColliderBased = true;
    for (const char* pic : {"Shut", "Open"}) {
      auto* p = s.CreateObject(pic, o);
      p->AddComponent<BoxCollider2D>()->size = {0.3f, 1.5f};
      (pic[0] == 'S' ? locker->CloseStateImage : locker->OpenStateImage) = p;
    }
    auto* shelf = s.CreateObject("Shelf", o);
    auto* box = shelf->AddComponent<BoxCollider2D>();
    box->size = {0.3f, 0.4f};
    box->isTrigger = true;
    auto* area = shelf->AddComponent<PlacingObjectData>();
    auto* spot = s.CreateObject("Spot", shelf);
    area->arrayOfPoints.emplace_back(spot);
    auto* toy = s.CreateObject("Toy", spot);
    toy->AddComponent<SpriteRenderer>();
    toy->AddComponent<BoxCollider2D>()->size = {0.2f, 0.2f};
    toy->AddComponent<Interactable>();
    locker->arrayOfAreaUnderConsidration.emplace_back(box);
  }
  s.EndBatch();
  room.engine.RunFrames(2);
  Camera* cam = Camera::main();
  int i = 0;
  for (auto _ : state) {
    const float x = -20 + 40.0f * static_cast<float>(i++ % n) / static_cast<float>(n);
    InputFeed::PointerDown(cam->WorldToScreenPoint({x, 1.5f, 0}).xy());
    room.engine.Frame(1.0f / 60);
    InputFeed::PointerUp();
    room.engine.Frame(1.0f / 60);
  }
}
BENCHMARK(BM_TouchAmongLockers)->Arg(8)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

struct StudyRoom {
  Engine engine;
  StudyRoom() {
    SetLogEcho(false);
    // Room files and keys of its own, away from any player's.
    const auto dir = std::filesystem::temp_directory_path() / "sp_props_bench";
    std::filesystem::create_directories(dir);
    System::SetPersistentDataPath(dir.string());
    SetPrefs(PrefStore::InMemory());
    RegisterGameComponents();
    Assets::SetRoot(std::string(SP_BINARY_DIR) + "/assets");
    InstallSceneFolder(Assets::Root() + "/scenes");
    SceneManager::LoadScene("3. Study Room Scene");
    engine.ApplySceneChange();
    engine.RunFrames(90);  // past start-up and the restore's wait
    Camera::main()->gameObject()->SetPosition({-14.4f, 0, -10});
    engine.Frame(1.0f / 60);
  }
};

// A frame of the Study Room with a finger tapping its locker (open, shut, ...) and the clock running.
void BM_StudyRoomFrameTappingTheLocker(benchmark::State& state) {
  StudyRoom room;
  auto* locker = room.engine.scene().FindPath("/Room/StudyLocker")->GetComponent<LockerObject>();
  locker->SetWorkingIndependently(true);
  const Vec2 at = Camera::main()->WorldToScreenPoint(locker->gameObject()->position()).xy();
  int i = 0;
  for (auto _ : state) {
    if (i % 30 == 0) InputFeed::PointerDown(at);
    else if (i % 30 == 1) InputFeed::PointerUp();
    ++i;
    room.engine.Frame(1.0f / 60);
  }
}
BENCHMARK(BM_StudyRoomFrameTappingTheLocker)->Unit(benchmark::kMicrosecond);

// Saving the Study Room with its locker standing open: the locker is shut and its tin locked away
// before the room is written.
void BM_StudyRoomSaveWithTheLockerOpen(benchmark::State& state) {
  StudyRoom room;
  auto* locker = room.engine.scene().FindPath("/Room/StudyLocker")->GetComponent<LockerObject>();
  StateSaverAndLoader* saver = StateSaverAndLoader::instance.get();
  for (auto _ : state) {
    state.PauseTiming();
    locker->SetCurrentState(lockerState::open);
    room.engine.RunFrames(8);
    state.ResumeTiming();
    benchmark::DoNotOptimize(saver->SaveTheState());
  }
}
BENCHMARK(BM_StudyRoomSaveWithTheLockerOpen)->Unit(benchmark::kMillisecond);

}  // namespace
