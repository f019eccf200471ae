// What the child hears, rendered offline from the shipped sounds: a crowd of effects never clips,
// effects stand out over the music, and the sound manager's loop keeps sounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_file.h"
#include "platform/sdl/limiter.h"
#include "platform/sdl/sound_file.h"
#include "platform/sdl/voice_mixer.h"
#include "play/register.h"
#include "play/sound_manager.h"

namespace sp {
namespace {

constexpr int kRate = 44100;

AudioClip Shipped(const std::string& name) {
  return {name, 1, std::string(SP_BINARY_DIR) + "/assets/sounds/" + name + ".wav"};
}

std::unique_ptr<VoiceMixer> StereoMixer() {
  return std::make_unique<VoiceMixer>(2, kRate, 32, [](const std::string& path, std::string* error) {
    return LoadSound(path, kRate, 2, error);
  });
}

std::vector<int16_t> Render(VoiceMixer& m, double seconds) {
  std::vector<int16_t> out(static_cast<size_t>(seconds * kRate) * 2);
  // In device-sized pieces, as the audio thread asks for it.
  for (size_t at = 0; at < out.size(); at += 2048) m.Render(out.data() + at, std::min<size_t>(1024, (out.size() - at) / 2));
  return out;
}

int Peak(const std::vector<int16_t>& v) {
  int p = 0;
  for (int16_t s : v) p = std::max(p, std::abs(static_cast<int>(s)));
  return p;
}

double RmsDb(const std::vector<int16_t>& v) {
  double sum = 0;
  for (int16_t s : v) sum += static_cast<double>(s) * s;
  return 20 * std::log10(std::max(std::sqrt(sum / static_cast<double>(v.size())), 1e-3) / 32768.0);
}

TEST(MixTest, ARoomFillingUpOverTheMusicNeverReachesFullScale) {
  auto mixer = StereoMixer();
  ASSERT_GT(mixer->Play(Shipped("bg_music"), 1, 1, true), 0) << "the built sounds are missing";
  Render(*mixer, 2.0);
  // Entering the office: every placed thing sounds in the same frame. Then the worst case, the
  // same clip many times over, whose copies add up exactly in phase.
  const char* office[] = {"binder_snap", "binder_snap", "binder_snap", "binder_snap", "binder_snap", "stapler_clack",
                          "calculator_beep", "place_shelf", "crayon_rattle", "paper", "stamp_thump",
                          "reception_ding", "place_shelf", "place_soft", "trophy_chime", "phone_ring"};
  for (const char* s : office) ASSERT_GT(mixer->Play(Shipped(s), 1, 1, false), 0) << s;
  std::vector<int16_t> entry = Render(*mixer, 1.5);
  for (int i = 0; i < 24; ++i) mixer->Play(Shipped("place_shelf"), 1, 1, false);
  std::vector<int16_t> pile = Render(*mixer, 0.5);
  // 1 dB under full scale, so a sample at 32767 or -32768 would be one that clipped.
  EXPECT_LE(Peak(entry), 29205);
  EXPECT_LE(Peak(pile), 29205);
  EXPECT_GT(Peak(pile), 16000) << "the pile is turned down, not silenced";
}

TEST(MixTest, EverydayEffectsStandWellOverTheMusic) {
  auto music = StereoMixer();
  music->Play(Shipped("bg_music"), 1, 1, true);
  const double musicDb = RmsDb(Render(*music, 16.0));  // one whole turn of the tune
  for (const char* name : {"pop", "place_soft", "place_shelf", "thud_soft", "click", "coin_single"}) {
    auto m = StereoMixer();
    std::string error;
    auto data = LoadSound(Shipped(name).path, kRate, 2, &error);
    ASSERT_TRUE(data) << name << ": " << error;
    m->Play(Shipped(name), 1, 1, false);
    const double effectDb = RmsDb(Render(*m, static_cast<double>(data->samples.size() / 2) / kRate));
    EXPECT_GE(effectDb - musicDb, 8.0) << name << " at " << effectDb << " dBFS against the music at " << musicDb;
  }
}

TEST(MixTest, TheLimiterHoldsItsCeilingThenLetsTheMixBackUp) {
  Limiter lim(10000, 0.25f, kRate);
  std::vector<float> loud(2 * 4410), quiet(2 * kRate);
  for (size_t i = 0; i < loud.size(); ++i) loud[i] = 40000 * std::sin(static_cast<float>(i / 2) * 0.05f);
  for (size_t i = 0; i < quiet.size(); ++i) quiet[i] = 2000 * std::sin(static_cast<float>(i / 2) * 0.05f);
  std::vector<int16_t> out(loud.size());
  lim.Process(loud.data(), loud.size() / 2, 2, out.data());
  EXPECT_LE(Peak(out), 10000);
  EXPECT_LT(lim.gain(), 0.3f);
  out.resize(quiet.size());
  lim.Process(quiet.data(), quiet.size() / 2, 2, out.data());
  EXPECT_GT(lim.gain(), 0.95f) << "a quiet mix comes back to its own level within a second";
  EXPECT_GT(Peak(std::vector<int16_t>(out.end() - 4410, out.end())), 1900);
}

// The scene's sound manager playing through the mixer, which the test pulls in place of a device.
class SoundManagerMixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPlatformComponents();
    RegisterPlayComponents();
    SetLogEcho(false);
    auto owned = StereoMixer();
    mixer = owned.get();
    AudioBackend::SetCurrent(std::move(owned));
  }
  void TearDown() override {
    AudioBackend::SetCurrent(nullptr);
    SetLogEcho(true);
  }
  VoiceMixer* mixer = nullptr;
};

TEST_F(SoundManagerMixTest, TheLoopKeepsSoundingPastItsClipUntilStopped) {
  Engine engine;
  auto r = LoadSceneJson(engine.scene(), R"({"scene": "Sound", "objects": [{"name": "SoundManager", "components": [
      {"type": "AudioSource"}, {"type": "AudioSource", "name": "Loop", "loop": true},
      {"type": "SoundManager", "effectSource": ".", "loopSource": ".#Loop"}]}]})",
                         "sound.json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  SoundManager* sound = SoundManager::instance.get();
  ASSERT_TRUE(sound);
  const AudioClip click = Shipped("click");  // 0.05 s
  sound->PlayLoop(&click);
  std::vector<int16_t> heard = Render(*mixer, 1.0);
  EXPECT_GT(Peak(std::vector<int16_t>(heard.end() - 4410, heard.end())), 1000) << "still sounding after a second";
  sound->PlayEffect(&click);
  EXPECT_TRUE(sound->loopSource->isPlaying()) << "an effect does not cut the loop";
  sound->StopLoop();
  Render(*mixer, 0.2);
  EXPECT_EQ(Peak(Render(*mixer, 0.1)), 0);
}

}  // namespace
}  // namespace sp
