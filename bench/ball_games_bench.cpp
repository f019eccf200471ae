// One frame of a ball game (logic and the physics step) while the ball is in the air: the swipe
// is fed outside the timed frames, and lives are topped up so the game never ends.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/register_all.h"
#include "minigames/basketball/basket_ball_main.h"
#include "minigames/soccer/soccer_scipt.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene_file.h"
#include "play/game_manager.h"

using namespace sp;

namespace {

constexpr float kDt = 1.0f / 60;

Vec2 ScreenOf(Vec2 world) { return Camera::main()->WorldToScreenPoint({world.x, world.y, 0}).xy(); }

void Swipe(Engine& engine, Vec2 from, Vec2 to) {
  InputFeed::PointerDown(ScreenOf(from));
  engine.Frame(kDt);
  InputFeed::PointerMove(ScreenOf(to));
  engine.Frame(kDt);
  InputFeed::PointerUp();
  engine.Frame(kDt);
}

struct BallGame {
  std::string scene;
  // Whether the ball is flying now; when it is not, `launch` sends it off again.
  std::function<bool()> inFlight;
  std::function<void(Engine&)> launch;
};

void RunBallGame(benchmark::State& state, const BallGame& game) {
  SetLogEcho(false);
  RegisterGameComponents();
  Assets::SetRoot(std::string(SP_BINARY_DIR) + "/assets");
  InstallSceneFolder(Assets::Root() + "/scenes");
  SetPrefs(PrefStore::InMemory());
  GameManager::ResetDefaults();
  Engine engine;
  SceneManager::LoadScene(game.scene);
  engine.ApplySceneChange();
  engine.RunFrames(70);
  std::vector<double> ms;
  for (auto _ : state) {
    if (!game.inFlight()) {
      state.PauseTiming();
      game.launch(engine);
      state.ResumeTiming();
    }
    auto t0 = std::chrono::steady_clock::now();
    engine.Frame(kDt);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  state.counters["frame_median_ms"] = ms[ms.size() / 2];
  state.counters["frame_p99_ms"] = ms[ms.size() * 99 / 100];
}

BasketBallMain* Basketball() { return Camera::main()->gameObject()->GetComponent<BasketBallMain>(); }

void BM_BasketballFrameInFlight(benchmark::State& state) {
  RunBallGame(state, {"11. BasketBall Scene", [] { return Basketball()->throwing(); },
                      [](Engine& engine) {
                        if (Basketball()->lifes.size() <= 1) Basketball()->RegainHealth();
                        Swipe(engine, {0, -3.9f}, {4.5f, 2.4f});
                      }});
}
BENCHMARK(BM_BasketballFrameInFlight)->Iterations(3000);

SoccerScipt* Soccer() { return Camera::main()->gameObject()->GetComponent<SoccerScipt>(); }

// The path of a kick is ten frames long, so most timed frames are the second of waiting before the
// ball goes back; the dots and the judging are in every tenth.
void BM_SoccerFrameInFlight(benchmark::State& state) {
  RunBallGame(state, {"12. Soccer Scene", [] { return GameManager::ballReleased; },
                      [](Engine& engine) {
                        if (Soccer()->lifes.size() <= 1) Soccer()->RegainHealth();
                        Swipe(engine, {0, -3.0f}, {0, -5.1f});
                      }});
}
BENCHMARK(BM_SoccerFrameInFlight)->Iterations(3000);

}  // namespace
