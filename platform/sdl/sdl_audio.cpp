#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/log.h"
#include "platform/sdl/resample.h"

namespace sp {
namespace {

float ClampPitch(float p) { return std::clamp(p, 0.05f, 4.0f); }
int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// What the audio thread reads for one voice. Only pitch and done cross threads.
struct Stream {
  const Mix_Chunk* src = nullptr;
  int channels = 2;
  bool loop = false;
  double pos = 0;  // audio thread only
  std::atomic<float> pitch{1};
  std::atomic<bool> done{false};
};
using StreamRef = std::shared_ptr<Stream>;

// Replaces the silent carrier that keeps the channel busy with the clip at the voice's pitch.
void StreamEffect(int, void* buf, int len, void* udata) {
  Stream& s = **static_cast<StreamRef*>(udata);
  auto* out = static_cast<int16_t*>(buf);
  const size_t frames = static_cast<size_t>(len) / (sizeof(int16_t) * static_cast<size_t>(s.channels));
  size_t n = 0;
  if (!s.done.load()) {
    const size_t srcFrames = s.src->alen / (sizeof(int16_t) * static_cast<size_t>(s.channels));
    n = ResampleS16(reinterpret_cast<const int16_t*>(s.src->abuf), srcFrames, s.channels, &s.pos, s.pitch.load(),
                    s.loop, out, frames);
    if (n < frames) s.done.store(true);
  }
  std::memset(out + n * static_cast<size_t>(s.channels), 0, (frames - n) * sizeof(int16_t) * static_cast<size_t>(s.channels));
}

void StreamDone(int, void* udata) { delete static_cast<StreamRef*>(udata); }

}  // namespace

struct SdlMixerAudio::Impl {
  bool ok = false;
  int channels = 0, outChannels = 2;
  std::vector<Uint8> silence;
  Mix_Chunk* carrier = nullptr;
  std::unordered_map<std::string, Mix_Chunk*> chunks;
  std::set<std::string> warned;
  struct Voice {
    int channel;
    StreamRef stream;
    bool loop;
  };
  std::unordered_map<int, Voice> voices;
  std::vector<int> owner;  // the voice each channel plays, 0 for none
  int next = 1;

  void Warn(const std::string& key, const std::string& line) {
    if (warned.insert(key).second) Log(line);
  }

  Mix_Chunk* Chunk(const AudioClip& clip) {
    if (auto it = chunks.find(clip.path); it != chunks.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(clip.path.c_str());
    if (!c) Warn("load:" + clip.path, "Audio: cannot load '" + clip.name + "' (" + clip.path + "): " + Mix_GetError());
    chunks[clip.path] = c;
    return c;
  }

  const Voice* Find(int id) const {
    auto it = voices.find(id);
    if (it == voices.end() || owner[static_cast<size_t>(it->second.channel)] != id) return nullptr;
    return &it->second;
  }

  void Halt(int ch) {
    Mix_HaltChannel(ch);
    voices.erase(owner[static_cast<size_t>(ch)]);
    owner[static_cast<size_t>(ch)] = 0;
  }

  // A quiet channel, else the one holding the oldest one-shot, else the oldest loop.
  int TakeChannel() {
    for (int ch = 0; ch < channels; ++ch) {
      auto it = voices.find(owner[static_cast<size_t>(ch)]);
      bool finished = it != voices.end() && it->second.stream->done.load();
      if (!Mix_Playing(ch) || finished) {
        Halt(ch);
        return ch;
      }
    }
    int best = -1, bestId = 0;
    for (int pass = 0; pass < 2 && best < 0; ++pass)
      for (auto& [id, v] : voices)
        if ((pass == 1 || !v.loop) && (best < 0 || id < bestId)) { best = v.channel; bestId = id; }
    if (best < 0) best = 0;
    Halt(best);
    return best;
  }
};

SdlMixerAudio::SdlMixerAudio(int channels) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log(std::string("Audio: no audio system: ") + SDL_GetError());
    return;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log(std::string("Audio: no audio device: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  int freq = 0, outCh = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &outCh);
  if (format != AUDIO_S16SYS || outCh <= 0) {
    Log("Audio: the device opened in an unexpected format; sound is off");
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  m.outChannels = outCh;
  m.channels = Mix_AllocateChannels(std::max(channels, 1));
  m.owner.assign(static_cast<size_t>(m.channels), 0);
  m.silence.assign(2048 * sizeof(int16_t) * static_cast<size_t>(outCh), 0);
  m.carrier = Mix_QuickLoad_RAW(m.silence.data(), static_cast<Uint32>(m.silence.size()));
  m.ok = m.carrier != nullptr && m.channels > 0;
  if (!m.ok) {
    Log("Audio: the mixer could not be set up; sound is off");
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

SdlMixerAudio::~SdlMixerAudio() {
  Impl& m = *impl_;
  if (!m.ok) return;
  Mix_HaltChannel(-1);  // frees every stream through its done callback
  for (auto& [path, c] : m.chunks)
    if (c) Mix_FreeChunk(c);
  Mix_FreeChunk(m.carrier);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudio::ok() const { return impl_->ok; }

int SdlMixerAudio::Play(const AudioClip& clip, float volume, float pitch, bool loop) {
  Impl& m = *impl_;
  if (!m.ok) return 0;
  if (clip.path.empty()) {
    m.Warn("nofile:" + clip.name, "Audio: clip '" + clip.name + "' has no file; not played");
    return 0;
  }
  Mix_Chunk* chunk = m.Chunk(clip);
  if (!chunk || chunk->alen == 0) return 0;
  int ch = m.TakeChannel();
  auto s = std::make_shared<Stream>();
  s->src = chunk;
  s->channels = m.outChannels;
  s->loop = loop;
  s->pitch.store(ClampPitch(pitch));
  auto* holder = new StreamRef(s);
  // The effect goes on before the channel starts, so the first buffer already carries the clip.
  if (!Mix_RegisterEffect(ch, StreamEffect, StreamDone, holder)) {
    delete holder;
    m.Warn("effect", std::string("Audio: cannot stream on a channel: ") + Mix_GetError());
    return 0;
  }
  Mix_Volume(ch, MixVolume(volume));
  if (Mix_PlayChannel(ch, m.carrier, -1) < 0) {
    Mix_UnregisterEffect(ch, StreamEffect);
    m.Warn("play", std::string("Audio: cannot play: ") + Mix_GetError());
    return 0;
  }
  int id = m.next++;
  m.owner[static_cast<size_t>(ch)] = id;
  m.voices[id] = {ch, s, loop};
  return id;
}

void SdlMixerAudio::Stop(int voice) {
  Impl& m = *impl_;
  if (!m.ok) return;
  if (const auto* v = m.Find(voice)) m.Halt(v->channel);
  else m.voices.erase(voice);
}

void SdlMixerAudio::SetVolume(int voice, float volume) {
  if (const auto* v = impl_->ok ? impl_->Find(voice) : nullptr) Mix_Volume(v->channel, MixVolume(volume));
}

void SdlMixerAudio::SetPitch(int voice, float pitch) {
  if (const auto* v = impl_->ok ? impl_->Find(voice) : nullptr) v->stream->pitch.store(ClampPitch(pitch));
}

bool SdlMixerAudio::IsPlaying(int voice) {
  const auto* v = impl_->ok ? impl_->Find(voice) : nullptr;
  return v && !v->stream->done.load() && Mix_Playing(v->channel);
}

void SdlMixerAudio::Update() {
  Impl& m = *impl_;
  if (!m.ok) return;
  std::vector<int> finished;
  for (auto& [id, v] : m.voices)
    if (v.stream->done.load() || m.owner[static_cast<size_t>(v.channel)] != id) finished.push_back(id);
  for (int id : finished) {
    auto it = m.voices.find(id);
    if (it == m.voices.end()) continue;
    int ch = it->second.channel;
    if (m.owner[static_cast<size_t>(ch)] == id) m.Halt(ch);
    else m.voices.erase(it);
  }
}

void SdlMixerAudio::Pause(bool paused) {
  if (!impl_->ok) return;
  if (paused) Mix_Pause(-1);
  else Mix_Resume(-1);
}

std::unique_ptr<AudioBackend> SdlMixerAudio::Open(int channels) {
  auto a = std::make_unique<SdlMixerAudio>(channels);
  if (a->ok()) return a;
  Log("Audio: sounds are recorded, not played");
  return std::make_unique<RecordingAudio>();
}

}  // namespace sp
