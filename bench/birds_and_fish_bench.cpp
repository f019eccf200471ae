// The costliest frames of the bird shooter and of fishing (logic and the physics step). The bird
// shooter runs with the sky as full as its shipped settings ever get it, and fuller: a dozen birds
// and nine cannonballs in flight, topped up outside the timed frames as hits take them away.
// Fishing runs with the rod held and dragged about the pond every frame, the hook tested against
// every fish while they all swim and turn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "app/register_all.h"
#include "minigames/bird_shooter/game_console_script.h"
#include "minigames/bird_shooter/score_script.h"
#include "minigames/fishing/fish_script.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/instantiate.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene_file.h"
#include "play/game_manager.h"

using namespace sp;

namespace {

constexpr float kDt = 1.0f / 60;
constexpr size_t kBirds = 12;
// A ball lives 5 s and the cannon reloads for 0.5 s: nine or ten are ever in the air at once.
constexpr int kBalls = 9;

Vec2 ScreenOf(Vec2 world) { return Camera::main()->WorldToScreenPoint({world.x, world.y, 0}).xy(); }

void Press(Engine& engine, Vec2 world) {
  InputFeed::PointerDown(ScreenOf(world));
  engine.Frame(kDt);
  InputFeed::PointerUp();
  engine.Frame(kDt);
}

void OpenScene(Engine& engine, const std::string& scene) {
  SetLogEcho(false);
  RegisterGameComponents();
  Assets::SetRoot(std::string(SP_BINARY_DIR) + "/assets");
  InstallSceneFolder(Assets::Root() + "/scenes");
  SetPrefs(PrefStore::InMemory());
  GameManager::ResetDefaults();
  SceneManager::LoadScene(scene);
  engine.ApplySceneChange();
  engine.RunFrames(70);
}

void Report(benchmark::State& state, std::vector<double>& ms) {
  std::sort(ms.begin(), ms.end());
  state.counters["frame_median_ms"] = ms[ms.size() / 2];
  state.counters["frame_p99_ms"] = ms[ms.size() * 99 / 100];
}

int BallsInFlight(Engine& engine) {
  int n = 0;
  for (auto* b : engine.scene().FindAll<ScoreScript>(false)) n += b->gameObject()->activeInHierarchy() ? 1 : 0;
  return n;
}

void BM_BirdShooterFullSky(benchmark::State& state) {
  Engine engine;
  OpenScene(engine, "17. Bird Shooting Scene");
  GameConsoleScript* game = GameConsoleScript::instance.get();
  const Vec2 fire{7.4f, -1.1f};
  Press(engine, fire);
  // The game never ends here: the clock barely moves and the target is out of reach.
  game->timerSpeed = 1e6f;
  game->maxScore = 1000000;
  game->minDelay = game->maxDelay = 1e6f;
  std::vector<double> ms;
  int shot = 0;
  double birds = 0, balls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    while (BallsInFlight(engine) < kBalls) {
      // Fanned out across the sky so the balls meet birds now and then.
      game->cannon->SetLocalRotation(static_cast<float>((shot++ * 23) % 100 - 50));
      engine.RunFrames(30);  // the cannon reloads
      Press(engine, fire);
    }
    while (game->clouds.size() < kBirds) {
      GameObject* kind = game->cloudsToInstantiate[game->clouds.size() % game->cloudsToInstantiate.size()].get();
      GameObject* bird = Instantiate(kind);
      bird->SetPosition({-6.6f + 1.1f * static_cast<float>(game->clouds.size()), 0.2f * static_cast<float>(game->clouds.size() % 12), 0});
      bird->SetActive(true);
      game->clouds.push_back(bird);
    }
    birds += static_cast<double>(game->clouds.size());
    balls += BallsInFlight(engine);
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    engine.Frame(kDt);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  Report(state, ms);
  state.counters["birds_in_flight"] = birds / static_cast<double>(ms.size());
  state.counters["balls_in_flight"] = balls / static_cast<double>(ms.size());
}
BENCHMARK(BM_BirdShooterFullSky)->Iterations(3000);

void BM_FishingRodDraggedOverThePond(benchmark::State& state) {
  Engine engine;
  OpenScene(engine, "13. Fishing Scene");
  auto* game = Camera::main()->gameObject()->GetComponent<FishScript>();
  InputFeed::PointerDown(ScreenOf({4.6f, 0.9f}));
  engine.Frame(kDt);
  std::vector<double> ms;
  float t = 0;
  for (auto _ : state) {
    // The hook circles the middle of the pond; a fish that leaps under it is caught, and the
    // rod is taken up again once it is back.
    t += kDt;
    if (!game->holdingRod()) {
      state.PauseTiming();
      InputFeed::PointerUp();
      engine.RunFrames(80);
      if (game->fishes.size() < 2 || game->fill() >= 0.75f) {
        SceneManager::LoadScene("13. Fishing Scene");
        engine.ApplySceneChange();
        engine.RunFrames(70);
        game = Camera::main()->gameObject()->GetComponent<FishScript>();
      }
      InputFeed::PointerDown(ScreenOf({4.6f, 0.9f}));
      engine.Frame(kDt);
      state.ResumeTiming();
    }
    InputFeed::PointerMove(ScreenOf({1.2f + 2.5f * std::cos(t), -1.0f + 2.0f * std::sin(t)}));
    auto t0 = std::chrono::steady_clock::now();
    engine.Frame(kDt);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  Report(state, ms);
}
BENCHMARK(BM_FishingRodDraggedOverThePond)->Iterations(3000);

}  // namespace
