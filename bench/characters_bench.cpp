// The shipped pupils in a crowded room: one landing on the floor (its own sorting plus the
// room-wide pass) at growing room sizes, and a frame of room logic with all six out and moody.
#include <benchmark/benchmark.h>

#include <string>

#include "characters/character_manager.h"
#include "characters/register.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/scene_file.h"
#include "play/game_manager.h"
#include "play/interactable.h"
#include "play/register.h"
#include "play/sort_order_manager.h"

using namespace sp;

namespace {

// Builds a room from inline scene text, adds n plain items and the six pupils by code, and times
// two loads on it: one pupil put down again and again, and whole frames with everyone out. Items
// and pupils join the sorter's one list, so a landing's cost can be measured against n. The order
// of names here fixes the index of each pupil.
const char* kPupils[] = {"Mia", "Leo", "Aiko", "Sam", "Zara", "Omar"};

struct PupilRoom {
  Engine engine;
  // All stay null if the scene fails to load, because the constructor returns early; both
  // benchmarks test the first entry before timing.
  CharacterManager* pupils[6] = {};

  explicit PupilRoom(int n) {
    SetLogEcho(false);
    GameManager::ResetDefaults();
    SetPrefs(PrefStore::InMemory());
    RegisterPlatformComponents();
    RegisterPlayComponents();
    RegisterCharacterComponents();
    Assets::SetRoot(std::string(SP_BINARY_DIR) + "/assets");
    // A bare comma-separated list: the enclosing brackets come where it is spliced into the scene
    // text below.
    std::string objects = R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
        "components": [{"type": "Camera"}], "children": [{"template": "CharacterBar"}]},
      {"template": "CharacterBarUI"},
      {"name": "BG", "components": [{"type": "SpriteRenderer", "drawMode": "Sliced", "size": [48, 10.8]}]},
      {"name": "Systems", "components": [{"type": "MainScript", "bgTransform": "/BG"}, {"type": "SortOrderManager"},
        {"type": "ItemMover"}]},
      {"name": "Floor", "tag": "Ground", "position": [0, -4], "components": [{"type": "EdgeCollider2D", "points": [[-60, 0], [60, 0]]}]})";
    std::string scene = R"({"scene": "bench", "include": ["common/characters.json"], "objects": [)" + objects + "]}";
    auto r = LoadSceneJson(engine.scene(), scene, "bench.json", std::string(SP_SOURCE_DIR) + "/assets/scenes");
    if (!r.ok) {
      Log(r.errors.empty() ? "bench scene did not load" : r.errors[0]);
      return;
    }
    Scene& s = engine.scene();
    auto* sorter = s.FindFirst<SortOrderManager>();
    for (int i = 0; i < n; ++i) {
      auto* o = s.CreateObject("item" + std::to_string(i));
      // Columns run from x = -50 to just under 50 and seven rows from y = -4.5 to about -4.07.
      // Item 997 is back at x = -50 but in row 3, so no place repeats before item 6979.
      o->SetPosition({-50 + 100.0f * static_cast<float>(i % 997) / 997.0f, -4.5f + 0.5f * static_cast<float>(i % 7) / 7, 0});
      auto* sr = o->AddComponent<SpriteRenderer>();
      sr->drawMode = DrawMode::Sliced;
      sr->size = {0.6f, 0.6f};
      o->AddComponent<BoxCollider2D>()->size = {0.6f, 0.6f};
      o->AddComponent<Interactable>();
      sorter->arrayOfAllObjects.emplace_back(o);
    }
    engine.RunFrames(2);
    // Grounded only now: grounded objects re-stack the whole room as each one starts.
    for (auto& o : sorter->arrayOfAllObjects)
      if (auto* it = o->GetComponent<Interactable>()) it->isOnGround = true;
    for (int i = 0; i < 6; ++i) {
      GameObject* o = s.FindByName(kPupils[i], true);
      pupils[i] = o->GetComponent<CharacterManager>();
      sorter->arrayOfAllObjects.emplace_back(o);
      // Detached before scaling and placing, so that a scale of 1 is not multiplied by a parent's.
      // The pupils then stand 4 units apart from x = -10 to 10, level with the floor line.
      o->SetParent(nullptr);
      o->SetLocalScale({1, 1, 1});
      o->SetPosition({-10.0f + 4 * static_cast<float>(i), -4, 0});
      // Comes after the pupil is placed and listed, so the landing acts on its final position.
      pupils[i]->InteractedWith();
      pupils[i]->StartReducingHealth();
    }
    engine.RunFrames(2);
  }
};

void BM_PupilLandsOnACrowdedFloor(benchmark::State& state) {
  PupilRoom room(static_cast<int>(state.range(0)));
  CharacterManager* mia = room.pupils[0];
  if (!mia) {
    state.SkipWithError("the pupils did not load");
    return;
  }
  // No frame runs between landings and nothing here moves the pupil, so each pass repeats the same
  // drop.
  for (auto _ : state) {
    mia->InteractedWith();
    benchmark::DoNotOptimize(mia->GetLowesetSortingOrder());
  }
  // N counts the items only, not the six pupils.
  state.SetComplexityN(state.range(0));
}
// Runs at 100, 1000 and 10000 items.
BENCHMARK(BM_PupilLandsOnACrowdedFloor)->RangeMultiplier(10)->Range(100, 10000)->Complexity();

void BM_RoomFrameWithSixPupilsOut(benchmark::State& state) {
  PupilRoom room(300);
  if (!room.pupils[0]) {
    state.SkipWithError("the pupils did not load");
    return;
  }
  for (auto _ : state) room.engine.Frame(1.0f / 60);
}
BENCHMARK(BM_RoomFrameWithSixPupilsOut);

}  // namespace
