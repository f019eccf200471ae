// The learning corner's per-frame work: a chalk stroke of 10,000 points (adding them, one a
// physics step in play, and drawing them), and the experiment board's closed-loop search over
// every way its eight terminals can be joined.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "minigames/blackboard/black_board_script.h"
#include "minigames/light_experiment/circuit.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/sdl/sdl_app.h"
#include "platform/sdl/sdl_renderer.h"

namespace {

constexpr int kStrokePoints = 10000;

struct Board {
  sp::Engine engine;
  std::unique_ptr<sp::SdlApp> app;
  BlackBoardScript* chalk = nullptr;
  sp::GameObject* room = nullptr;
  sp::SpritePaint* paint = nullptr;

  Board() {
    sp::SetLogEcho(false);
    sp::RegisterPlatformComponents();
    sp::AppOptions o;
    o.headless = true;
    o.sound = false;
    o.stopSignals = false;
    app = std::make_unique<sp::SdlApp>(o);
    auto& scene = engine.scene();
    auto* cam = scene.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<sp::Camera>();
    cam->SetPosition({0, 0, -10});
    // The board's picture at the size of the game's (opaque, as the room art is).
    const int w = 1440, h = 1080;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
      px[i] = 46;
      px[i + 1] = static_cast<uint8_t>(110 + (i / 4) % 7);
      px[i + 2] = 84;
      px[i + 3] = 255;
    }
    app->renderer().RegisterPixels("bench/board", w, h, px);
    room = scene.CreateObject("Room");
    auto* picture = room->AddComponent<sp::SpriteRenderer>();
    picture->sprite = sp::Assets::MakeSprite("bench/board", w, h);
    picture->sortingLayerName = "Background";
    paint = room->AddComponent<sp::SpritePaint>();
    auto* line = scene.CreateObject("Stroke");
    auto* lr = line->AddComponent<sp::LineRenderer>();
    lr->startWidth = 0.17f;
    lr->endWidth = 0.15f;
    lr->startColor = sp::Color::Bytes(255, 253, 245, 224);
    lr->endColor = sp::Color::Bytes(255, 246, 220, 176);
    lr->sortingLayerName = "Background";
    lr->sortingOrder = 1;
    line->SetActive(false);
    auto* o2 = scene.CreateObject("chalk");
    chalk = o2->AddComponent<BlackBoardScript>();
    chalk->lineObject = line;
    chalk->paintOnto = room;
    chalk->minStep = 0;  // every one of the scribble's points is kept
    engine.ApplySceneChange();
    engine.Frame(1.0f / 60);
  }
  // Where the tip is at step i: a child's scribble to and fro across the board.
  static sp::Vec3 Tip(int i) {
    const float t = static_cast<float>(i) * 0.01f;
    return {5.5f * std::sin(t * 0.7f), 2.5f * std::sin(t * 1.9f + 0.3f), 0};
  }
};

void BM_ChalkStrokeAdding10000Points(benchmark::State& state) {
  Board b;
  for (auto _ : state) {
    // A stroke starts with its first point twice.
    b.chalk->StartStroke(Board::Tip(0));
    for (int i = 2; i < kStrokePoints; ++i) b.chalk->AddPoint(Board::Tip(i));
    benchmark::DoNotOptimize(b.paint->strokes().data());
    state.PauseTiming();
    b.chalk->DonotDrawWithChalk();
    b.paint->Clear();
    b.engine.Frame(1.0f / 60);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kStrokePoints);
  state.counters["points"] = static_cast<double>(b.chalk->chalkPosition.size());
}
BENCHMARK(BM_ChalkStrokeAdding10000Points)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A frame of a child drawing, in the headless software renderer (which fills every triangle on
// the CPU; a window draws on the graphics card): the tip moves on by one point and the board is
// drawn, with the stroke already holding the given number of points. A letter is won after about
// a hundred moves over it, so a game's strokes hold hundreds of points; 10,000 is far beyond a
// game. The stroke's share of the frame is this less BM_ChalkBoardDrawingNoStroke.
void BM_ChalkStrokeDrawing(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  Board b;
  b.chalk->StartStroke(Board::Tip(0));
  int i = 2;
  for (; i < points; ++i) b.chalk->AddPoint(Board::Tip(i));
  b.app->renderer().Draw(b.engine.scene());
  for (auto _ : state) {
    b.chalk->AddPoint(Board::Tip(i++));
    b.chalk->LateUpdate();
    b.app->renderer().Draw(b.engine.scene());
  }
  state.counters["points"] = static_cast<double>(b.chalk->pointsDrawn());
  state.counters["live_points"] = static_cast<double>(b.chalk->lineRenderer->points.size());
}
BENCHMARK(BM_ChalkStrokeDrawing)->Arg(300)->Arg(kStrokePoints)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same frame with a clean board, to tell the stroke's own share from the board's picture and
// the full-screen clear.
void BM_ChalkBoardDrawingNoStroke(benchmark::State& state) {
  Board b;
  for (auto _ : state) b.app->renderer().Draw(b.engine.scene());
}
BENCHMARK(BM_ChalkBoardDrawingNoStroke)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The one frame that paints the whole 10,000-point stroke again from its kept lines (after the
// renderer lost its pictures, e.g. the graphics device was reset).
void BM_ChalkBoardRepainting10000Points(benchmark::State& state) {
  Board b;
  b.chalk->StartStroke(Board::Tip(0));
  for (int i = 2; i < kStrokePoints; ++i) b.chalk->AddPoint(Board::Tip(i));
  for (auto _ : state) {
    b.app->renderer().ClearCaches();
    b.app->renderer().Draw(b.engine.scene());
  }
  state.counters["pieces"] = static_cast<double>(b.paint->strokes().size());
}
BENCHMARK(BM_ChalkBoardRepainting10000Points)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Every way to join the eight terminals into groups (the 4,140 partitions of eight things), each
// laid as a chain of wires inside every group: every connection a child's wiring can make.
std::vector<Circuit> EveryWiring() {
  std::vector<Circuit> out;
  std::vector<int> group(Circuit::kTerminals, 0);
  // Restricted growth strings enumerate the partitions.
  auto lay = [&] {
    Circuit c;
    for (int g = 0; g < Circuit::kTerminals; ++g) {
      int last = -1;
      for (int t = 0; t < Circuit::kTerminals; ++t)
        if (group[static_cast<size_t>(t)] == g) {
          if (last >= 0) c.Connect(last, t);
          last = t;
        }
    }
    out.push_back(c);
  };
  std::function<void(int, int)> grow = [&](int t, int groups) {
    if (t == Circuit::kTerminals) {
      lay();
      return;
    }
    for (int g = 0; g <= groups; ++g) {
      group[static_cast<size_t>(t)] = g;
      grow(t + 1, std::max(groups, g + 1));
    }
  };
  grow(0, 0);
  return out;
}

void BM_CircuitSearchEveryWiring(benchmark::State& state) {
  const std::vector<Circuit> wirings = EveryWiring();
  int lit = 0;
  for (auto _ : state) {
    for (const Circuit& c : wirings)
      for (bool on : {false, true}) {
        const Circuit::Lit l = c.LitBulbs(on);
        lit += l.bulbA + l.bulbB;
      }
    benchmark::DoNotOptimize(lit);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(wirings.size()) * 2);
  state.counters["wirings"] = static_cast<double>(wirings.size());
}
BENCHMARK(BM_CircuitSearchEveryWiring)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
