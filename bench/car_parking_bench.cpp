// The costliest frame of the car park: every layout shown at once, so the car drives among every
// parked car, cone and planter of the game, pedal and wheel held, knocking into them. Between
// timed frames the car is put back now and then and its hearts are topped up, so the game never
// ends.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/register_all.h"
#include "minigames/car_parking/car_parking_script.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/scene_file.h"
#include "play/game_manager.h"

using namespace sp;

namespace {

constexpr float kDt = 1.0f / 60;

void BM_CarParkingFrameAmongEveryObstacle(benchmark::State& state) {
  SetLogEcho(false);
  RegisterGameComponents();
  Assets::SetRoot(std::string(SP_BINARY_DIR) + "/assets");
  InstallSceneFolder(Assets::Root() + "/scenes");
  SetPrefs(PrefStore::InMemory());
  GameManager::ResetDefaults();
  Engine engine;
  SceneManager::LoadScene(CarParkingScript::kScene);
  engine.ApplySceneChange();
  CarParkingScript* game = CarParkingScript::instance.get();
  for (int i = 0; i < 60 * 20 && !game->driving(); ++i) engine.Frame(kDt);
  for (auto& map : game->maps) map->SetActive(true);
  GameObject* car = game->car.get();
  InputFeed::KeyDown(Key::Right);
  // More hearts than a frame can lose: two steps of a frame may each bring several knocks.
  const std::vector<Ref<GameObject>> plenty(50, game->lifesTemp.front());
  int frame = 0, knocks = 0;
  float travelled = 0;
  Vec3 last = car->position();
  std::vector<double> ms;
  for (auto _ : state) {
    // Untimed: the hearts are topped up after every frame, and now and then the car is put back
    // between the top row and the island, facing somewhere new.
    knocks += static_cast<int>(plenty.size() - game->lifeObject.size());
    game->lifeObject = plenty;
    if (frame++ % 60 == 0) {
      car->SetPosition({static_cast<float>((frame * 7) % 13 - 6), 3.8f, 0});
      car->SetRotation(static_cast<float>((frame * 37) % 360));
      car->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
      last = car->position();
      if (frame % 120 == 1) InputFeed::KeyDown(Key::Up);
      else InputFeed::KeyUp(Key::Up);
    }
    auto t0 = std::chrono::steady_clock::now();
    engine.Frame(kDt);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    travelled += (car->position() - last).Length();
    last = car->position();
  }
  if (!game->driving()) state.SkipWithError("the game ended during the run");
  std::sort(ms.begin(), ms.end());
  state.counters["frame_median_ms"] = ms[ms.size() / 2];
  state.counters["frame_p99_ms"] = ms[ms.size() * 99 / 100];
  // What shows the frames were the busy kind: the car moved and kept knocking into things.
  state.counters["knocks"] = knocks;
  state.counters["units_driven"] = travelled;
}
BENCHMARK(BM_CarParkingFrameAmongEveryObstacle)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(3);

}  // namespace
