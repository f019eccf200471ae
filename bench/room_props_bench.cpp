// Rooms with their running fixtures on: the Washroom with the shower pouring, the tap running and
// the fan spinning while a finger scrubs a puddle with the mop, and the Entrance with the air
// conditioner blowing while a finger carries litter about. One frame of logic at a time; the
// counters give the median and the 99th percentile of a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/register_all.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/scene_file.h"
#include "play/game_manager.h"
#include "play/item_mover.h"
#include "props/running_fixtures.h"

using namespace sp;

namespace {

void Setup() {
  SetLogEcho(false);
  RegisterGameComponents();
  Assets::SetRoot(std::string(SP_BINARY_DIR) + "/assets");
  InstallSceneFolder(Assets::Root() + "/scenes");
  GameManager::ResetDefaults();
}

Vec2 ScreenOf(Vec3 w) { return Camera::main()->WorldToScreenPoint(w).xy(); }

template <class Fixture>
void SwitchOn(Scene& s, const std::string& path) {
  GameObject* o = s.FindPath(path);
  auto* f = o ? o->GetComponent<Fixture>() : nullptr;
  if (!f) return;
  f->OnTap();
  f->OnTapReleased();
}

struct Scrub {
  Vec3 grip, over;
  GameObject* spot = nullptr;
};

// Runs the frames with the finger scrubbing to and fro over `scrub.over`; a spot rubbed away comes
// back so that every frame rubs.
void RunScrubbing(benchmark::State& state, Engine& engine, const Scrub& scrub) {
  InputFeed::PointerDown(ScreenOf(scrub.grip));
  engine.Frame(1.0f / 60);
  if (!ItemMover::selectedItem) {
    state.SkipWithError("the finger took nothing");
    return;
  }
  std::vector<double> us;
  int i = 0, rubbed = 0;
  for (auto _ : state) {
    InputFeed::PointerMove(ScreenOf(scrub.over + Vec3{(i % 2 ? 0.35f : -0.35f), 0, 0}));
    ++i;
    auto t0 = std::chrono::steady_clock::now();
    engine.Frame(1.0f / 60);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    if (scrub.spot && (i % 60 == 0)) {
      rubbed += scrub.spot->GetComponent<SpriteRenderer>()->color.a < 1 ? 1 : 0;
      scrub.spot->SetActive(true);
      scrub.spot->GetComponent<SpriteRenderer>()->color.a = 1;
    }
  }
  InputFeed::PointerUp();
  engine.RunFrames(3);
  std::sort(us.begin(), us.end());
  state.counters["frame_median_us"] = us[us.size() / 2];
  state.counters["frame_p99_us"] = us[us.size() * 99 / 100];
  // How many of the spot's comebacks found it rubbed: 0 would mean the tool never touched it.
  if (scrub.spot) state.counters["spot_rubbed"] = rubbed;
}

void BM_WashroomFrameFixturesOnMopScrubbing(benchmark::State& state) {
  Setup();
  Engine engine;
  SceneManager::LoadScene("6. Washroom Scene");
  engine.ApplySceneChange();
  engine.RunFrames(90);  // past start-up and the room's restore
  Scene& s = engine.scene();
  SwitchOn<ShowerScript>(s, "/Room/WashShowerHandle");
  SwitchOn<SinkScript>(s, "/Room/WashSinkTap");
  SwitchOn<ExhaustScript>(s, "/Room/WashExhaustFan");
  engine.RunFrames(70);  // the shower's handle turns before it pours
  GameObject* mop = s.FindPath("/Room/WashToolCorner/Spot1/WashMop");
  GameObject* head = s.FindPath("/Room/WashToolCorner/Spot1/WashMop/mopCollider");
  GameObject* puddle = s.FindPath("/Room/WashPuddle1");
  if (!mop || !head || !puddle) {
    state.SkipWithError("the Washroom lacks its mop or puddle");
    return;
  }
  Camera::main()->gameObject()->SetPosition({(mop->position().x + puddle->position().x) / 2, 0, -10});
  Scrub scrub;
  scrub.grip = mop->position() + Vec3{0, 0.6f, 0};
  scrub.over = puddle->position() - (head->position() - scrub.grip);
  scrub.spot = puddle;
  RunScrubbing(state, engine, scrub);
}
BENCHMARK(BM_WashroomFrameFixturesOnMopScrubbing)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_EntranceFrameAirConditionerOnCarryingLitter(benchmark::State& state) {
  Setup();
  Engine engine;
  SceneManager::LoadScene("8. Entrance Scene");
  engine.ApplySceneChange();
  engine.RunFrames(90);
  Scene& s = engine.scene();
  SwitchOn<ACScript>(s, "/Room/EntranceAirConditioner");
  GameObject* paper = s.FindPath("/Room/EntrancePaper");
  if (!paper) {
    state.SkipWithError("the Entrance lacks its litter");
    return;
  }
  Camera::main()->gameObject()->SetPosition({paper->position().x + 3, 0, -10});
  Scrub carry;
  carry.grip = paper->position();
  carry.over = paper->position() + Vec3{1, 1, 0};
  RunScrubbing(state, engine, carry);
}
BENCHMARK(BM_EntranceFrameAirConditionerOnCarryingLitter)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
