// The audio thread's work: one device buffer (1024 frames, 23 ms of sound) mixed from the
// busiest moment the game has, every voice sounding at once at its own pitch.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/sdl/sound_file.h"
#include "platform/sdl/voice_mixer.h"

namespace {

sp::AudioClip Shipped(const std::string& name) {
  return {name, 1, std::string(SP_BINARY_DIR) + "/assets/sounds/" + name + ".wav"};
}

void BM_MixOneDeviceBufferOfEveryVoice(benchmark::State& state) {
  sp::VoiceMixer mixer(2, 44100, 32, [](const std::string& path, std::string* error) {
    return sp::LoadSound(path, 44100, 2, error);
  });
  // Loops only, so the crowd never thins out while it is measured.
  const char* loops[] = {"bg_music", "lamp_hum", "music_box"};
  for (int i = 0; i < 32; ++i)
    if (!mixer.Play(Shipped(loops[i % 3]), 0.8f, 0.9f + 0.01f * static_cast<float>(i), true)) {
      state.SkipWithError("the built sounds are missing");
      return;
    }
  std::vector<int16_t> out(1024 * 2);
  for (auto _ : state) {
    mixer.Render(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixOneDeviceBufferOfEveryVoice);

}  // namespace
