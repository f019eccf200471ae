#pragma once
// Particle effects: an emitter of tinted sprite particles with a duration, looping or one-shot.
// Particles live in world space (they stay where they were born when the emitter moves), follow
// game time and draw as the sprite (a soft dot without one), sized and tinted from start to end
// of their life. Randomness comes from sp::Random, so a seeded run repeats exactly.
#include <vector>

#include "platform/render.h"

namespace sp {

class ParticleSystem : public Renderer {
 public:
  SP_COMPONENT(ParticleSystem)
  const Sprite* sprite = nullptr;
  float duration = 1;
  bool looping = true;
  bool playOnAwake = false;
  float rate = 20;  // particles per second
  float lifetime = 1;
  float speed = 1;
  float spread = 360;  // degrees around the direction
  float direction = 90;
  float startSize = 0.2f, endSize = 0.05f;
  Color startColor = Color::white(), endColor{1, 1, 1, 0};
  float gravity = 0;
  int burst = 0;  // particles emitted at once on Play

  struct Particle {
    Vec2 pos, vel;
    float age, life;
  };
  // Play and Stop act on the effects of child objects too, as effects are usually built in layers.
  // Playing a looping effect that already plays changes nothing; a one-shot starts over.
  void Play(bool withChildren = true);
  // Ends emission; living particles fade out on their own.
  void Stop(bool withChildren = true);
  // Removes every living particle at once.
  void Clear();
  bool isPlaying() const { return playing_; }
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Size and colour of a particle at its age.
  float SizeOf(const Particle& p) const;
  Color ColorOf(const Particle& p) const;
  Bounds bounds() const override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Describe(Fields& f) override;

  static constexpr size_t kMaxParticles = 2000;

 private:
  void PlaySelf();
  void Emit(int n);
  bool playing_ = false;
  float elapsed_ = 0, carry_ = 0;
  long playedFrame_ = -1;
  std::vector<Particle> particles_;
};

}  // namespace sp
