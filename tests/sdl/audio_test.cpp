/*
 * Checks the pitch resampler on small number lists, then the SDL mixer backend on real WAV files
 * written to a temporary folder. The mixer tests play into SDL's dummy driver, which the fixture
 * selects through the environment before a test creates its backend. Play() returns a voice id, or
 * 0 when nothing can be played, and the other calls take that id. Time really passes here, so ends
 * are awaited with a limit, and tests that need the dummy device are skipped where it cannot be
 * opened.
 */
#include "platform/sdl/sdl_audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/sdl/resample.h"

namespace sp {
namespace {

namespace fs = std::filesystem;

TEST(ResampleTest, PitchChangesSpeedAndInterpolates) {
  // Mono ramp 0, 100, 200, ... 700.
  std::vector<int16_t> src;
  for (int i = 0; i < 8; ++i) src.push_back(static_cast<int16_t>(i * 100));
  // step is how many source frames each output frame moves on, start the source position to begin
  // at, and want the number of frames asked for. A one-shot may give fewer.
  struct Case {
    const char* name;
    double step, start;
    bool loop;
    size_t want;
    std::vector<int16_t> expected;
  };
  // The loop case reads positions 5, 6.5, 8 and 9.5. The last two wrap by the length of 8 to 0 and
  // 1.5, which gives 500, 650, 0 and 150.
  const Case cases[] = {
      {"pitch 1 copies", 1, 0, false, 4, {0, 100, 200, 300}},
      {"pitch 2 skips", 2, 0, false, 4, {0, 200, 400, 600}},
      {"pitch 0.5 interpolates", 0.5, 0, false, 4, {0, 50, 100, 150}},
      {"a one-shot ends early", 1, 6, false, 4, {600, 700}},
      {"a loop wraps", 1.5, 5, true, 4, {500, 650, 0, 150}},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> out(c.want, -1);
    double pos = c.start;
    size_t n = ResampleS16(src.data(), src.size(), 1, &pos, c.step, c.loop, out.data(), c.want);
    // Cut to the returned count, so the -1 filling of frames that were not written stays out of
    // the comparison.
    out.resize(n);
    EXPECT_EQ(out, c.expected) << c.name;
  }
  // Channels stay apart.
  std::vector<int16_t> stereo = {10, -10, 20, -20};
  std::vector<int16_t> out(4);
  // Lengths count frames, not samples. Position 0.5 lies between 10 and 20, giving 15; position
  // 1.5 lies between the last frame and, through the loop, the first, giving 15 again. The right
  // channel mirrors this with -15.
  double pos = 0.5;
  ASSERT_EQ(ResampleS16(stereo.data(), 2, 2, &pos, 1, true, out.data(), 2), 2u);
  EXPECT_EQ(out, (std::vector<int16_t>{15, -15, 15, -15}));
}

// A short tone as a 44.1 kHz stereo WAV file.
void WriteWav(const fs::path& p, float seconds) {
  // A frame is two 16-bit samples, so 4 bytes: one second makes 44100 frames and 176400 bytes.
  const uint32_t rate = 44100, frames = static_cast<uint32_t>(seconds * rate), bytes = frames * 4;
  std::ofstream f(p, std::ios::binary);
  // Numbers go out in the machine's own byte order, which must be little-endian to match WAV.
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  // The 36 counts the header bytes after this size field: 4 for WAVE, 24 for the format chunk and
  // 8 for the data chunk's head.
  f.write("RIFF", 4); u32(36 + bytes); f.write("WAVE", 4);
  f.write("fmt ", 4); u32(16); u16(1); u16(2); u32(rate); u32(rate * 4); u16(4); u16(16);
  f.write("data", 4); u32(bytes);
  for (uint32_t i = 0; i < frames; ++i) {
    // 0.06 radians a frame at 44100 frames a second is a tone of about 421 Hz, at roughly a
    // quarter of full volume.
    auto s = static_cast<int16_t>(8000 * std::sin(i * 0.06));
    u16(static_cast<uint16_t>(s));
    u16(static_cast<uint16_t>(s));
  }
}

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogEcho(false);
    dir = fs::temp_directory_path() / ("sp-audio-" + std::to_string(getpid()));
    fs::create_directories(dir);
    WriteWav(dir / "short.wav", 0.05f);
    WriteWav(dir / "long.wav", 1.0f);
    shortClip = {"short", 0.05f, (dir / "short.wav").string()};
    longClip = {"long", 1.0f, (dir / "long.wav").string()};
    // A device that plays into nothing at the real pace, so that voices start and end.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    fs::remove_all(dir);
    SetLogEcho(true);
  }
  // Waits (bounded) for a voice to end, as the frame loop would poll it.
  static bool EndsWithin(SdlMixerAudio& a, int voice, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      // Update() runs on each pass because the frame loop would do the same while waiting for a
      // voice to end.
      a.Update();
      if (!a.IsPlaying(voice)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  fs::path dir;
  AudioClip shortClip, longClip;
};

TEST_F(MixerTest, VoiceIdsNeverReportALaterSoundOnTheirChannel) {
  SdlMixerAudio audio(1);
  if (!audio.ok()) GTEST_SKIP() << "no dummy audio device here";
  // Looped, so it cannot end by itself and only the takeover can explain why it stops playing.
  int first = audio.Play(longClip, 1, 1, true);
  ASSERT_GT(first, 0);
  EXPECT_TRUE(audio.IsPlaying(first));
  int second = audio.Play(longClip, 0.5f, 1.5f, false);  // the only channel is taken over
  ASSERT_GT(second, 0);
  EXPECT_NE(first, second);
  EXPECT_FALSE(audio.IsPlaying(first));
  EXPECT_TRUE(audio.IsPlaying(second));
  audio.Stop(first);
  audio.SetVolume(first, 0);
  EXPECT_TRUE(audio.IsPlaying(second)) << "stopping a replaced voice leaves its successor alone";
  audio.Stop(second);
  EXPECT_FALSE(audio.IsPlaying(second));
}

TEST_F(MixerTest, OneShotsEndAndLoopsGoOnAtAnyPitch) {
  SdlMixerAudio audio(4);
  if (!audio.ok()) GTEST_SKIP() << "no dummy audio device here";
  // At half pitch one round of the 0.05 second clip takes 0.1 seconds, and at pitch 3 about 17
  // milliseconds. The 0.3 second wait below thus spans many loop ends.
  int loop = audio.Play(shortClip, 1, 0.5f, true);
  int shot = audio.Play(shortClip, 1, 2, false);
  ASSERT_GT(loop, 0);
  ASSERT_GT(shot, 0);
  EXPECT_TRUE(EndsWithin(audio, shot, 3.0));
  audio.SetPitch(loop, 3);
  EXPECT_FALSE(EndsWithin(audio, loop, 0.3)) << "a loop keeps playing through a pitch change";
  audio.Stop(loop);
  EXPECT_FALSE(audio.IsPlaying(loop));
}

TEST_F(MixerTest, UnplayableClipsGiveNoVoice) {
  SdlMixerAudio audio(2);
  if (!audio.ok()) GTEST_SKIP() << "no dummy audio device here";
  LogCapture logs;
  AudioClip made{"made_in_code", 1, ""};
  AudioClip gone{"gone", 1, (dir / "gone.wav").string()};
  EXPECT_EQ(audio.Play(made, 1, 1, false), 0);
  EXPECT_EQ(audio.Play(gone, 1, 1, false), 0);
  EXPECT_EQ(audio.Play(gone, 1, 1, false), 0);
  // The missing file is tried twice but may be logged only once, so a sound asked for repeatedly
  // does not flood the log.
  EXPECT_EQ(logs.Count("gone"), 1);
}

TEST_F(MixerTest, NoDeviceFallsBackToRecording) {
  // Replaces the fixture's dummy driver with a name SDL does not know, so opening the device
  // fails; TearDown() unsets the variable again.
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  LogCapture logs;
  std::unique_ptr<AudioBackend> a = SdlMixerAudio::Open();
  ASSERT_NE(dynamic_cast<RecordingAudio*>(a.get()), nullptr);
  EXPECT_TRUE(logs.Contains("recorded"));
  // The fallback still hands out a real voice id, so callers need not know that there is no
  // device.
  EXPECT_GT(a->Play(longClip, 1, 1, false), 0);
}

}  // namespace
}  // namespace sp
