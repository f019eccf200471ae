#pragma once
// Audio sources and the backend behind them. The backend plays voices; the recording backend (the
// default) only remembers what played, which is what headless runs and tests need.
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/object.h"

namespace sp {

class AudioBackend {
 public:
  virtual ~AudioBackend();
  // Returns a voice id (> 0), or 0 when the clip cannot be played.
  virtual int Play(const AudioClip& clip, float volume, float pitch, bool loop) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  virtual void SetPitch(int voice, float pitch) = 0;
  virtual bool IsPlaying(int voice) = 0;
  virtual void Update() {}

  static AudioBackend& Current();
  static void SetCurrent(std::unique_ptr<AudioBackend> b);
};

// Plays nothing; tracks voice lifetimes from clip lengths in real time and logs every play.
class RecordingAudio : public AudioBackend {
 public:
  struct Played {
    std::string clip;
    float volume, pitch;
    bool loop;
    double at;
  };
  int Play(const AudioClip& clip, float volume, float pitch, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  void SetPitch(int voice, float pitch) override;
  bool IsPlaying(int voice) override;
  const std::vector<Played>& played() const { return played_; }
  int CountPlayed(const std::string& clip) const;
  void ClearLog() { played_.clear(); }

 private:
  struct Voice {
    int id;
    double end;  // real time it ends; infinite when looping
    float volume, pitch;
    bool stopped;
  };
  std::vector<Voice> voices_;
  std::vector<Played> played_;
  int next_ = 1;
};

class AudioSource : public Component {
 public:
  SP_COMPONENT(AudioSource)
  const AudioClip* clip = nullptr;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;

  void Play();
  void PlayOneShot(const AudioClip* c, float volumeScale = 1);
  void Stop();
  bool isPlaying() const;
  void SetVolume(float v);
  void SetPitch(float p);
  void Awake() override;
  void Update() override;  // pushes volume and pitch changes to playing voices
  void OnDisable() override;
  void OnDestroy() override;
  void Describe(Fields& f) override;

 private:
  int voice_ = 0;  // the main voice (Play)
  std::vector<int> oneShots_;
  float sentVolume_ = -1, sentPitch_ = -1;
};

}  // namespace sp
