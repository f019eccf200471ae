/*
 * Plays clips through one replaceable process-wide backend and gives components a source to drive
 * it. A source keeps the voice ids it receives: one main voice, restarted by Play, and a list of
 * overlapping one-shots. Its Update compares the public fields with the values last sent and
 * forwards the differences. The recording backend makes no sound and works out from clip length
 * and unscaled time whether a voice would still be heard.
 */
#include "platform/audio.h"

#include <algorithm>
#include <limits>

#include "platform/fields.h"
#include "platform/time.h"

namespace sp {
namespace {
std::unique_ptr<AudioBackend>& Slot() {
  static std::unique_ptr<AudioBackend> b = std::make_unique<RecordingAudio>();
  return b;
}
}  // namespace

AudioBackend::~AudioBackend() = default;
AudioBackend& AudioBackend::Current() { return *Slot(); }
void AudioBackend::SetCurrent(std::unique_ptr<AudioBackend> b) {
  // The slot is never left empty: null brings back a fresh recording backend, so Current can
  // always dereference it.
  Slot() = b ? std::move(b) : std::make_unique<RecordingAudio>();
}

int RecordingAudio::Play(const AudioClip& clip, float volume, float pitch, bool loop) {
  double now = Time::unscaledTime();
  float p = pitch > 0.01f ? pitch : 0.01f;
  // Pitch shortens or stretches the clip: 3 seconds at pitch 1.5 end after 2. The floor of 0.01
  // avoids dividing by zero or a negative pitch.
  double end = loop ? std::numeric_limits<double>::infinity() : now + clip.length / p;
  // Drops finished voices on each new play, so the list does not grow with everything ever played.
  // A voice ending exactly now is kept, matching IsPlaying.
  std::erase_if(voices_, [now](const Voice& v) { return v.stopped || v.end < now; });
  voices_.push_back({next_, end, volume, pitch, false});
  played_.push_back({clip.name, volume, pitch, loop, now});
  // Ids start at 1, leaving 0 to mean no voice.
  return next_++;
}

void RecordingAudio::Stop(int voice) {
  for (auto& v : voices_) if (v.id == voice) v.stopped = true;
}
void RecordingAudio::SetVolume(int voice, float volume) {
  for (auto& v : voices_) if (v.id == voice) v.volume = volume;
}
void RecordingAudio::SetPitch(int voice, float pitch) {
  for (auto& v : voices_) if (v.id == voice) v.pitch = pitch;
}
bool RecordingAudio::IsPlaying(int voice) {
  double now = Time::unscaledTime();
  for (auto& v : voices_) if (v.id == voice) return !v.stopped && now <= v.end;
  return false;
}
int RecordingAudio::CountPlayed(const std::string& clip) const {
  return static_cast<int>(std::count_if(played_.begin(), played_.end(), [&](const Played& p) { return p.clip == clip; }));
}

void AudioSource::Play() {
  auto& b = AudioBackend::Current();
  // The old voice is stopped even when clip is null, so Play without a clip silences the main
  // voice. One-shots go on.
  if (voice_) b.Stop(voice_);
  voice_ = 0;
  if (!clip) return;
  voice_ = b.Play(*clip, mute ? 0 : volume, pitch, loop);
  sentVolume_ = volume;
  sentPitch_ = pitch;
}

void AudioSource::PlayOneShot(const AudioClip* c, float volumeScale) {
  if (!c) return;
  auto& b = AudioBackend::Current();
  // Forgets one-shots that have ended before adding another.
  std::erase_if(oneShots_, [&](int v) { return !b.IsPlaying(v); });
  int v = b.Play(*c, mute ? 0 : volume * volumeScale, pitch, false);
  if (v) oneShots_.push_back(v);
}

void AudioSource::Stop() {
  auto& b = AudioBackend::Current();
  if (voice_) b.Stop(voice_);
  voice_ = 0;
}

bool AudioSource::isPlaying() const {
  auto& b = AudioBackend::Current();
  if (voice_ && b.IsPlaying(voice_)) return true;
  for (int v : oneShots_) if (b.IsPlaying(v)) return true;
  return false;
}

void AudioSource::SetVolume(float v) {
  volume = std::clamp(v, 0.0f, 1.0f);
  // Pushes the change at once instead of waiting for the next frame.
  Update();
}

void AudioSource::SetPitch(float p) {
  pitch = p;
  Update();
}

void AudioSource::Awake() {
  if (playOnAwake && clip) Play();
}

void AudioSource::Update() {
  auto& b = AudioBackend::Current();
  float vol = mute ? 0 : volume;
  if (vol != sentVolume_) {
    if (voice_) b.SetVolume(voice_, vol);
    for (int v : oneShots_) b.SetVolume(v, vol);
    sentVolume_ = vol;
  }
  if (pitch != sentPitch_) {
    if (voice_) b.SetPitch(voice_, pitch);
    sentPitch_ = pitch;
  }
}

void AudioSource::OnDisable() {
  auto& b = AudioBackend::Current();
  // Stop ends the main voice only, so the one-shots are stopped separately.
  Stop();
  for (int v : oneShots_) b.Stop(v);
  oneShots_.clear();
}

// After an earlier disable this finds no voices left and does nothing.
void AudioSource::OnDestroy() { OnDisable(); }

void AudioSource::Describe(Fields& f) {
  f.Field("clip", clip);
  f.Field("volume", volume);
  f.Field("pitch", pitch);
  f.Field("loop", loop);
  f.Field("mute", mute);
  f.Field("playOnAwake", playOnAwake);
}

}  // namespace sp
