// Physics at room sizes up to the largest room the game may build: the two queries of one drop,
// the sync every query pays first, and a fixed step of a room with a few moving bodies.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "platform/layers.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace {

struct PhysicsRoom {
  sp::PhysicsWorld world;
  sp::Scene scene;
  sp::GameObject* dragged = nullptr;
  std::vector<sp::Vec2> releases;

  // n colliders over a floor band three screens wide, as crowded as a busy room gets: boxes,
  // circles, concave outlines and trigger areas, a third of them on the interactable layer, plus
  // `bodies` dynamic bodies and the kinematic object under the finger.
  PhysicsRoom(int n, int bodies) {
    sp::SetLogEcho(false);
    sp::PhysicsWorld::SetCurrent(&world);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-29, 29), y(-4.5f, 4.5f), size(0.3f, 1.2f);
    const int interactable = sp::LayerNameToIndex("InteractableObject");
    auto* floor = scene.CreateObject("Floor");
    floor->tag = "Ground";
    floor->SetPosition({0, -5});
    floor->AddComponent<sp::EdgeCollider2D>()->points = {{-30, 0}, {30, 0}};
    for (int i = 0; i < n; ++i) {
      auto* o = scene.CreateObject("item" + std::to_string(i));
      o->SetPosition({x(rng), y(rng)});
      o->layer = i % 3 == 0 ? interactable : 0;
      const float s = size(rng);
      switch (i % 4) {
        case 0: o->AddComponent<sp::BoxCollider2D>()->size = {s, s}; break;
        case 1: o->AddComponent<sp::CircleCollider2D>()->radius = s / 2; break;
        case 2:
          o->AddComponent<sp::PolygonCollider2D>()->points = {{0, 0},         {s, 0},     {s, s / 3},
                                                               {s / 3, s / 3}, {s / 3, s}, {0, s}};
          break;
        default: {
          auto* area = o->AddComponent<sp::BoxCollider2D>();
          area->size = {2 * s, s / 2};
          area->isTrigger = true;
        }
      }
    }
    for (int i = 0; i < bodies; ++i) {
      auto* o = scene.CreateObject("body" + std::to_string(i));
      o->SetPosition({x(rng), 6});
      o->AddComponent<sp::CircleCollider2D>()->radius = 0.3f;
      o->AddComponent<sp::Rigidbody2D>();
    }
    dragged = scene.CreateObject("dragged");
    dragged->layer = interactable;
    dragged->AddComponent<sp::BoxCollider2D>()->size = {0.6f, 0.6f};
    dragged->AddComponent<sp::Rigidbody2D>()->bodyType = sp::RigidbodyType2D::Kinematic;
    for (int i = 0; i < 256; ++i) releases.push_back({x(rng), y(rng)});
    world.Step(0.02f);
  }
  ~PhysicsRoom() { sp::PhysicsWorld::SetCurrent(nullptr); }
};

// One release: the object is put where the finger let go, then the drop resolution asks for the
// colliders around it and for everything straight below it.
void BM_PhysicsDropQueries(benchmark::State& state) {
  PhysicsRoom room(static_cast<int>(state.range(0)), 0);
  size_t i = 0;
  size_t found = 0;
  for (auto _ : state) {
    const sp::Vec2 at = room.releases[i++ % room.releases.size()];
    room.dragged->SetPosition(at);
    auto around = sp::Physics2D::OverlapCircleAll(at, 0.15f);
    auto below = sp::Physics2D::RaycastAll(at, {0, -1});
    found += around.size() + below.size();
    benchmark::DoNotOptimize(around.data());
    benchmark::DoNotOptimize(below.data());
  }
  state.counters["hits/drop"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsDropQueries)->Arg(300)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// What every query pays before it looks, when nothing has moved.
void BM_PhysicsSyncUnchanged(benchmark::State& state) {
  PhysicsRoom room(static_cast<int>(state.range(0)), 0);
  for (auto _ : state) room.world.SyncTransforms();
}
BENCHMARK(BM_PhysicsSyncUnchanged)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A fixed step with the dragged object moving under the finger and a few bodies falling and resting.
void BM_PhysicsStep(benchmark::State& state) {
  PhysicsRoom room(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  size_t i = 0;
  for (auto _ : state) {
    room.dragged->SetPosition(room.releases[i++ % room.releases.size()]);
    room.world.Step(0.02f);
  }
}
BENCHMARK(BM_PhysicsStep)->Args({300, 10})->Args({10000, 20})->Unit(benchmark::kMicrosecond);

}  // namespace
