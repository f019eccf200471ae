// The busiest frames of whack-a-mole and darts, measured as the child meets them: every frame of
// a strike (the hammer's trigger, the item's blast or dazed stars, the clock and the next item on
// their way) and every frame of a dart's flight and landing. Waiting frames are not timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/register_all.h"
#include "minigames/darts/dart_game_script.h"
#include "minigames/whack_a_mole/hammer_hitting_detected.h"
#include "minigames/whack_a_mole/wack_mole.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene_file.h"
#include "platform/tween.h"
#include "play/game_manager.h"

using namespace sp;

namespace {

constexpr float kDt = 1.0f / 60;

void Open(Engine& engine, const std::string& scene) {
  SetLogEcho(false);
  RegisterGameComponents();
  Assets::SetRoot(std::string(SP_BINARY_DIR) + "/assets");
  InstallSceneFolder(Assets::Root() + "/scenes");
  SetPrefs(PrefStore::InMemory());
  GameManager::ResetDefaults();
  Random::Seed(1);
  SceneManager::LoadScene(scene);
  engine.ApplySceneChange();
}

struct Timings {
  std::vector<double> ms;
  void Frame(Engine& engine) {
    auto t0 = std::chrono::steady_clock::now();
    engine.Frame(kDt);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  void Report(benchmark::State& state) {
    std::sort(ms.begin(), ms.end());
    state.counters["frame_median_ms"] = ms[ms.size() / 2];
    state.counters["frame_p99_ms"] = ms[ms.size() * 99 / 100];
    state.counters["frame_max_ms"] = ms.back();
  }
};

GameObject* UpItem(WackMole* game) {
  for (auto& h : game->holes)
    for (GameObject* item : h->children()) {
      auto* c = item->GetComponent<Collider2D>();
      if (c && c->isActiveAndEnabled() && item->GetComponent<HammerHittingDetected>()) return item;
    }
  return nullptr;
}

// One iteration is one strike: the tap and the 40 frames after it, blast and all.
void BM_WhackAMoleStrike(benchmark::State& state) {
  Engine engine;
  Open(engine, WackMole::kScene);
  engine.RunSeconds(7, kDt);  // past the instructions
  WackMole* game = WackMole::instance.get();
  Timings t;
  int struck = 0;
  for (auto _ : state) {
    state.PauseTiming();
    game->minute = 9;  // the clock never runs out here
    while (game->score() >= 13) game->SubtractScore();
    GameObject* item = nullptr;
    for (int f = 0; f < 600 && !(item = UpItem(game)); ++f) engine.Frame(kDt);
    if (item) InputFeed::PointerDown(Camera::main()->WorldToScreenPoint(item->position() + Vec3(0, 0.8f, 0)).xy());
    state.ResumeTiming();
    t.Frame(engine);
    InputFeed::PointerUp();
    const int before = game->score();
    for (int f = 0; f < 40; ++f) t.Frame(engine);
    struck += game->score() != before || (item && !item->activeSelf()) ? 1 : 0;
  }
  t.Report(state);
  // Proof that the timed frames held strikes, not misses.
  state.counters["strikes"] = struck;
}
BENCHMARK(BM_WhackAMoleStrike)->Iterations(300)->Unit(benchmark::kMillisecond);

// One iteration is one throw, from the press to the next dart in hand; a finished game is set up
// again outside the timing.
void BM_DartsThrow(benchmark::State& state) {
  Engine engine;
  Open(engine, DartGameScript::kScene);
  engine.RunSeconds(1.5f, kDt);
  auto* game = Camera::main()->gameObject()->GetComponent<DartGameScript>();
  Timings t;
  for (auto _ : state) {
    state.PauseTiming();
    if (game->resetActive) {
      game->ResetDart();
      for (auto& d : game->arrowR) Tweens::Kill(d.get());
    }
    state.ResumeTiming();
    game->HitBoard();
    for (int f = 0; f < 90 && game->hitPressed; ++f) t.Frame(engine);
  }
  t.Report(state);
}
BENCHMARK(BM_DartsThrow)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
