// One frame of the dish-making game while the child drags the pizza on its plate about in front
// of the open oven: the finger circles short of the oven, so the plate is never taken and every
// timed frame moves it, tests its box against the oven's and keeps its sprites on the drag layer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "app/register_all.h"
#include "minigames/dish_making/dish_making_main_script.h"
#include "minigames/dish_making/pizza_making_script.h"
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

Vec2 ScreenOf(Vec3 world) { return Camera::main()->WorldToScreenPoint(world).xy(); }

void Tap(Engine& engine, Vec3 world) {
  InputFeed::PointerDown(ScreenOf(world));
  engine.Frame(kDt);
  InputFeed::PointerUp();
  engine.Frame(kDt);
}

void BM_DishMakingFrameWhilePlateDragged(benchmark::State& state) {
  SetLogEcho(false);
  RegisterGameComponents();
  Assets::SetRoot(std::string(SP_BINARY_DIR) + "/assets");
  InstallSceneFolder(Assets::Root() + "/scenes");
  SetPrefs(PrefStore::InMemory());
  GameManager::ResetDefaults();
  GameManager::dishName = "CanteenPlatePizza";
  Engine engine;
  SceneManager::LoadScene(DishMakingMainScript::kScene);
  engine.ApplySceneChange();
  engine.RunSeconds(8);
  PizzaMakingScript* pizza = PizzaMakingScript::instance.get();
  DishMakingMainScript* hub = DishMakingMainScript::instance.get();
  while (pizza && !pizza->structure.empty()) {
    const std::string next = pizza->structure.front()->name;
    for (auto& t : hub->tray)
      if (t->GetChild(0)->name == next) Tap(engine, t->GetChild(0)->position());
    engine.RunSeconds(0.2f);
  }
  engine.RunSeconds(1);
  Tap(engine, pizza->doorClose->position());
  const Vec3 start = pizza->plate->position();
  InputFeed::PointerDown(ScreenOf(start));
  engine.Frame(kDt);
  if (pizza->step() != PizzaMakingScript::Step::Dragging) state.SkipWithError("the plate was not picked up");

  std::vector<double> ms;
  float angle = 0;
  for (auto _ : state) {
    angle += 0.1f;
    InputFeed::PointerMove(ScreenOf(start + Vec3(1.5f * std::cos(angle), 1.5f * std::sin(angle), 0)));
    auto t0 = std::chrono::steady_clock::now();
    engine.Frame(kDt);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  if (pizza->step() != PizzaMakingScript::Step::Dragging) state.SkipWithError("the drag ended early");
  std::sort(ms.begin(), ms.end());
  state.counters["frame_median_ms"] = ms[ms.size() / 2];
  state.counters["frame_p99_ms"] = ms[ms.size() * 99 / 100];
}
BENCHMARK(BM_DishMakingFrameWhilePlateDragged)->Iterations(3000);

}  // namespace
