#pragma once
// The game's own mix of every playing voice, at each voice's volume and pitch. Voices are summed
// in floating point with headroom and pass a limiter at the end, so that however many sounds
// start together the output never clips. Knows nothing of SDL: the audio device's thread pulls
// Render, and so can a test or a tool that wants to hear a moment of the game offline.
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio.h"
#include "platform/sdl/limiter.h"

namespace sp {

// A decoded clip: interleaved 16-bit frames at the mixer's rate and channel count.
struct SoundData {
  std::vector<int16_t> samples;
  int channels = 2;
};

class VoiceMixer : public AudioBackend {
 public:
  // Decodes the file at path for this mixer, or returns null and says why in *error.
  using Loader = std::function<std::shared_ptr<const SoundData>(const std::string& path, std::string* error)>;

  // Each voice is scaled by this before summing: two effects at their loudest fit together
  // unlimited, and the music and effects keep their balance whatever plays.
  static constexpr float kHeadroom = 0.5f;
  // The limiter's ceiling, 1 dB under full scale.
  static constexpr float kCeiling = 0.891f * 32767.0f;

  // channels and rate of the output; at most maxVoices sound at once (a new one takes the place
  // of the oldest one-shot, else of the oldest loop).
  VoiceMixer(int channels, int rate, int maxVoices, Loader load);

  int Play(const AudioClip& clip, float volume, float pitch, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  void SetPitch(int voice, float pitch) override;
  bool IsPlaying(int voice) override;
  void SetPaused(bool paused);

  // Fills frames of interleaved output and moves every voice on by as much.
  void Render(int16_t* out, size_t frames);

  int channels() const { return channels_; }
  int rate() const { return rate_; }

 private:
  struct Voice {
    int id;
    std::shared_ptr<const SoundData> data;
    double pos = 0;
    float volume = 1, pitch = 1;
    bool loop = false, done = false;
  };
  std::shared_ptr<const SoundData> Sound(const AudioClip& clip);
  Voice* Find(int id);

  const int channels_, rate_, maxVoices_;
  Loader load_;
  std::unordered_map<std::string, std::shared_ptr<const SoundData>> sounds_;  // main thread only
  std::set<std::string> warned_;
  std::mutex m_;  // guards what the audio thread reads: the voices, the pause and the limiter
  std::vector<Voice> voices_;
  bool paused_ = false;
  Limiter limiter_;
  std::vector<float> sum_;
  std::vector<int16_t> part_;
  int next_ = 1;
};

}  // namespace sp
