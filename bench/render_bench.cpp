// Headless software drawing of a busy room: 300 sprites over a full-screen background at 1920x1080.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/sdl/sdl_app.h"

namespace {

// A round, outlined shape with soft edges, like the game's art.
std::vector<uint8_t> Blob(int n, uint8_t r, uint8_t g, uint8_t b) {
  // Four bytes per pixel, in the order red, green, blue, alpha, row by row.
  std::vector<uint8_t> px(static_cast<size_t>(n * n * 4));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Pixel centres are mapped to -1..1, so d is 0 in the middle and 1 on the circle that
      // touches the sides. For n = 160 the first column gives 0.5 / 160 * 2 - 1, about -0.997.
      float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1, d = std::sqrt(dx * dx + dy * dy);
      uint8_t* p = &px[static_cast<size_t>((y * n + x) * 4)];
      bool edge = d > 0.85f;
      p[0] = edge ? 40 : r;
      p[1] = edge ? 30 : g;
      p[2] = edge ? 30 : b;
      // Alpha stays full up to d = 0.975 and falls to zero at d = 1: at 0.99 it is 0.4 of 255,
      // about 102. The clamp keeps the corners, where d exceeds 1, at zero.
      p[3] = static_cast<uint8_t>(std::clamp((1 - d) * 40, 0.0f, 1.0f) * 255);
    }
  return px;
}

struct Room {
  sp::Engine engine;
  std::unique_ptr<sp::SdlApp> app;

  explicit Room(bool rotated, bool mirrored = false) {
    sp::SetLogEcho(false);
    sp::AppOptions o;
    o.headless = true;
    app = std::make_unique<sp::SdlApp>(o);
    auto& scene = engine.scene();
    auto* cam = scene.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<sp::Camera>();

    const sp::Sprite* bg = sp::Assets::MakeSprite("bench_bg", 1920, 1080);
    // Every byte is 200, alpha included, so the background is slightly translucent and not opaque.
    std::vector<uint8_t> bgPx(1920 * 1080 * 4, 200);
    app->renderer().RegisterPixels("bench_bg", 1920, 1080, bgPx);
    auto* back = scene.CreateObject("Background")->AddComponent<sp::SpriteRenderer>();
    back->sprite = bg;
    back->sortingLayerName = "Background";

    const sp::Sprite* kinds[4];
    for (int k = 0; k < 4; ++k) {
      std::string name = "bench_blob" + std::to_string(k);
      kinds[k] = sp::Assets::MakeSprite(name, 160, 160);
      // The pixels are registered under the same name as the sprite made above, which ties the two
      // together. Red is 0, 60, 120 or 180, so the four kinds differ.
      app->renderer().RegisterPixels(name, 160, 160, Blob(160, static_cast<uint8_t>(60 * k), 180, 220));
    }
    // The fixed seed gives the same crowd on every run. The mirrored room draws the same numbers
    // as the plain one and so has the same layout; the rotated room draws one more per item, so
    // its layout differs from the second item on.
    sp::Random::Seed(3);
    for (int i = 0; i < 300; ++i) {
      auto* o2 = scene.CreateObject("Item");
      o2->SetPosition({sp::Random::Range(-9.0f, 9.0f), sp::Random::Range(-5.0f, 5.0f), 0});
      if (rotated) o2->SetRotation(sp::Random::Range(0.0f, 360.0f));
      auto* sr = o2->AddComponent<sp::SpriteRenderer>();
      sr->flipX = mirrored;
      sr->sprite = kinds[i % 4];
      sr->sortingOrder = sp::Random::Range(0, 50);
      // Every third item goes to "Default", which makes 100 there and 200 on "Default_Layer".
      sr->sortingLayerName = i % 3 ? "Default_Layer" : "Default";
    }
  }
};

void BM_Draw300Sprites(benchmark::State& state) {
  Room room(false);
  // No engine frame runs in the loop, so the time is that of drawing an unchanging scene.
  for (auto _ : state) room.app->renderer().Draw(room.engine.scene());
  state.counters["draws"] = room.app->renderer().lastDrawCalls();
}
BENCHMARK(BM_Draw300Sprites)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Draw300RotatedSprites(benchmark::State& state) {
  Room room(true);
  for (auto _ : state) room.app->renderer().Draw(room.engine.scene());
}
BENCHMARK(BM_Draw300RotatedSprites)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Draw300MirroredSprites(benchmark::State& state) {
  Room room(false, true);
  for (auto _ : state) room.app->renderer().Draw(room.engine.scene());
}
BENCHMARK(BM_Draw300MirroredSprites)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
