// Drop resolution and the room-wide sorting pass at growing room sizes. Between two drops the
// room runs its frame, as it would in play: tweens finish or die, and nothing piles up that the
// next drop would have to search.
#include <benchmark/benchmark.h>

#include "bench/bench_room.h"
#include "platform/input.h"
#include "platform/tween.h"

using namespace sp;
using bench::Room;

namespace {

// One release at `at`, timed alone; the frame after it is not.
void DropAndRunTheFrame(benchmark::State& state, Room& room, Vec3 at) {
  auto* it = room.probe->GetComponent<Interactable>();
  for (auto _ : state) {
    Tweens::Kill(room.probe);
    room.probe->SetParent(nullptr);
    room.probe->SetPosition(at);
    it->InteractedWith();
    benchmark::DoNotOptimize(room.probe->parent());
    state.PauseTiming();
    room.engine.Frame(1.0f / 60);
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

void BM_DropOntoTable(benchmark::State& state) {
  Room room(static_cast<int>(state.range(0)));
  DropAndRunTheFrame(state, room, {0.4f, -1, 0});
}
BENCHMARK(BM_DropOntoTable)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Complexity()->Unit(benchmark::kMicrosecond);

// Released high above the floor: nothing around, the ray finds the floor, the object falls.
void BM_DropFallsToFloor(benchmark::State& state) {
  Room room(static_cast<int>(state.range(0)));
  DropAndRunTheFrame(state, room, {7.3f, 2, 0});
}
BENCHMARK(BM_DropFallsToFloor)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Complexity()->Unit(benchmark::kMicrosecond);

// The pass alone, in a room where nothing has moved since the last one.
void BM_SortItems(benchmark::State& state) {
  Room room(static_cast<int>(state.range(0)));
  for (auto _ : state) room.sorter->SortItems();
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SortItems)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Complexity()->Unit(benchmark::kMicrosecond);

// A busy room at play: every frame one object is put down on the floor line (it sorts itself by
// the world rule and the whole room is re-stacked), then the frame runs every component, the
// physics step and the tweens.
void BM_RoomWorkload(benchmark::State& state) {
  Room room(static_cast<int>(state.range(0)));
  auto* it = room.probe->GetComponent<Interactable>();
  it->isOnGround = true;
  room.sorter->arrayOfAllObjects.emplace_back(room.probe);
  int i = 0;
  for (auto _ : state) {
    Tweens::Kill(room.probe);
    room.probe->SetParent(nullptr);
    // Along the floor line and a little above or below it, so that it changes place in the stack.
    room.probe->SetPosition({-20.0f + static_cast<float>(i % 400) * 0.1f, -4.0f + 0.02f * static_cast<float>(i % 9 - 4), 0});
    ++i;
    it->InteractedWith();
    room.engine.Frame(1.0f / 60);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RoomWorkload)->Arg(300)->Arg(10000)->Complexity()->Unit(benchmark::kMicrosecond);

// One frame of logic with 300 interactables while a finger drags one of them.
void BM_RoomFrame300(benchmark::State& state) {
  Room room(300);
  Camera* cam = room.cam->GetComponent<Camera>();
  Vec2 at = cam->WorldToScreenPoint({0.4f, -1, 0}).xy();
  room.probe->SetPosition({0.4f, -1, 0});
  InputFeed::PointerDown(at);
  room.engine.Frame(1.0f / 60);
  int i = 0;
  for (auto _ : state) {
    InputFeed::PointerMove({at.x + static_cast<float>(i++ % 200), at.y});
    room.engine.Frame(1.0f / 60);
  }
}
BENCHMARK(BM_RoomFrame300)->Unit(benchmark::kMicrosecond);

// Building a room of n grounded objects and running its first frame, where every object starts.
void BM_LoadRoom(benchmark::State& state) {
  for (auto _ : state) {
    Room room(static_cast<int>(state.range(0)), false);
    room.Open();
    benchmark::DoNotOptimize(room.sorter->highestSortOrder);
    state.PauseTiming();
    room.engine.scene().Clear();
    room.engine.scene().CollectGarbage();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadRoom)->Arg(300)->Arg(3000)->Arg(10000)->Complexity()->Unit(benchmark::kMillisecond)->Iterations(2);

// Leaving a room of n objects: every object is destroyed and its memory given back.
void BM_TeardownRoom(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Room room(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    room.engine.scene().Clear();
    room.engine.scene().CollectGarbage();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TeardownRoom)->Arg(300)->Arg(3000)->Arg(10000)->Complexity()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
