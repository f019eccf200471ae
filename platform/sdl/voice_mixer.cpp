/*
 * Mixes the playing voices into one block of 16-bit output. Play finds or loads the clip's decoded
 * data and adds a voice, whose id the other calls use to reach it. Render resamples each
 * unfinished voice, sums them as floats and hands the sum to the limiter. Both sides share the
 * voice list under one mutex.
 */
#include "platform/sdl/voice_mixer.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/sdl/resample.h"

namespace sp {
namespace {
float ClampPitch(float p) { return std::clamp(p, 0.05f, 4.0f); }
// Long enough that a burst ducks as one swell, short enough that the room is back at full level
// before the child's first touch.
constexpr float kRelease = 0.25f;
}  // namespace

VoiceMixer::VoiceMixer(int channels, int rate, int maxVoices, Loader load)
    : channels_(std::max(channels, 1)), rate_(rate), maxVoices_(std::max(maxVoices, 1)), load_(std::move(load)),
      limiter_(kCeiling, kRelease, rate) {}

std::shared_ptr<const SoundData> VoiceMixer::Sound(const AudioClip& clip) {
  if (clip.path.empty()) {
    if (warned_.insert("nofile:" + clip.name).second) Log("Audio: clip '" + clip.name + "' has no file; not played");
    return nullptr;
  }
  if (auto it = sounds_.find(clip.path); it != sounds_.end()) return it->second;
  std::string error;
  std::shared_ptr<const SoundData> s = load_ ? load_(clip.path, &error) : nullptr;
  if (s && (s->channels != channels_ || s->samples.empty())) {
    error = "it does not decode to " + std::to_string(channels_) + " channels of sound";
    s = nullptr;
  }
  if (!s) Log("Audio: cannot load '" + clip.name + "' (" + clip.path + "): " + error);
  // A failed load is cached as null too, so a broken file is tried and logged once, and later
  // plays return silently.
  sounds_[clip.path] = s;
  return s;
}

// The caller must hold m_, and the pointer is good only until voices_ next changes.
VoiceMixer::Voice* VoiceMixer::Find(int id) {
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

int VoiceMixer::Play(const AudioClip& clip, float volume, float pitch, bool loop) {
  // Runs before the lock is taken, so that reading and decoding a file does not hold up Render.
  // The 0 returned on failure matches no voice, as ids start at 1.
  std::shared_ptr<const SoundData> data = Sound(clip);
  if (!data) return 0;
  std::lock_guard lock(m_);
  // Render only marks finished voices; they are removed here, before the count, so they take no
  // place from a live one.
  std::erase_if(voices_, [](const Voice& v) { return v.done; });
  if (static_cast<int>(voices_.size()) >= maxVoices_) {
    // Voices are kept in the order they started, so the first one-shot is the oldest.
    auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
    voices_.erase(oldest != voices_.end() ? oldest : voices_.begin());
  }
  Voice v;
  v.id = next_++;
  v.data = std::move(data);
  v.volume = std::clamp(volume, 0.0f, 1.0f);
  v.pitch = ClampPitch(pitch);
  v.loop = loop;
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void VoiceMixer::Stop(int voice) {
  std::lock_guard lock(m_);
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void VoiceMixer::SetVolume(int voice, float volume) {
  std::lock_guard lock(m_);
  if (Voice* v = Find(voice)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

void VoiceMixer::SetPitch(int voice, float pitch) {
  std::lock_guard lock(m_);
  if (Voice* v = Find(voice)) v->pitch = ClampPitch(pitch);
}

bool VoiceMixer::IsPlaying(int voice) {
  std::lock_guard lock(m_);
  Voice* v = Find(voice);
  return v && !v->done;
}

void VoiceMixer::SetPaused(bool paused) {
  std::lock_guard lock(m_);
  paused_ = paused;
}

void VoiceMixer::Render(int16_t* out, size_t frames) {
  const size_t ch = static_cast<size_t>(channels_);
  std::lock_guard lock(m_);
  // While paused the sum stays silent but still goes through the limiter to out, and voice
  // positions stand still.
  sum_.assign(frames * ch, 0.0f);
  part_.resize(frames * ch);
  if (!paused_) {
    for (Voice& v : voices_) {
      if (v.done) continue;
      const size_t srcFrames = v.data->samples.size() / ch;
      size_t n = ResampleS16(v.data->samples.data(), srcFrames, channels_, &v.pos, v.pitch, v.loop, part_.data(), frames);
      const float gain = v.volume * kHeadroom;
      // Only the n frames just produced are added, since part_ may hold an earlier voice's samples
      // beyond them. At volume 0.5 the gain is 0.25, so a sample of 20000 adds 5000.
      for (size_t i = 0; i < n * ch; ++i) sum_[i] += static_cast<float>(part_[i]) * gain;
      if (n < frames) v.done = true;
    }
  }
  limiter_.Process(sum_.data(), frames, channels_, out);
}

}  // namespace sp
