/*
 * Plays an emitter and moves the particles it has made. Playing resets the clock and fires the
 * burst; Update then ages and moves the living particles, drops the expired ones and emits new
 * ones, keeping fractions of a particle for the next frame. The playing_ flag governs emission
 * only, so particles born earlier go on until their life ends, while disabling the component
 * removes them at once.
 */
#include "platform/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/fields.h"
#include "platform/random.h"
#include "platform/time.h"

namespace sp {

void ParticleSystem::Play(bool withChildren) {
  PlaySelf();
  if (!withChildren) return;
  for (auto* ps : gameObject()->GetComponentsInChildren<ParticleSystem>())
    if (ps != this) ps->PlaySelf();
}

void ParticleSystem::PlaySelf() {
  if (!isActiveAndEnabled()) return;
  if (looping && playing_) return;
  // A parent and a caller may both play the same child in one frame; that is one play.
  if (playing_ && playedFrame_ == Time::frameCount()) return;
  playing_ = true;
  elapsed_ = 0;
  carry_ = 0;
  playedFrame_ = Time::frameCount();
  Emit(burst);
}

void ParticleSystem::Stop(bool withChildren) {
  playing_ = false;
  if (!withChildren) return;
  for (auto* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) ps->playing_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int n) {
  if (n <= 0) return;
  Vec3 origin = gameObject()->position();
  float base = direction + gameObject()->rotation();
  // A zero or negative lifetime becomes a tiny positive one, so the particle still has a valid age
  // ratio and expires almost at once.
  float life = lifetime > 0 ? lifetime : 0.0001f;
  // At the cap the rest of the request is lost, not postponed: with 1990 alive and n = 50, ten are
  // born.
  for (int i = 0; i < n && particles_.size() < kMaxParticles; ++i) {
    float a = (base + Random::Range(-0.5f, 0.5f) * spread) * kDeg2Rad;
    particles_.push_back({origin.xy(), {std::cos(a) * speed, std::sin(a) * speed}, 0, life});
  }
}

float ParticleSystem::SizeOf(const Particle& p) const {
  return Lerp(startSize, endSize, Clamp01(p.life > 0 ? p.age / p.life : 1));
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  return Lerp(startColor, endColor, Clamp01(p.life > 0 ? p.age / p.life : 1));
}

void ParticleSystem::Awake() {
  particles_.clear();
  playing_ = false;
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
  playing_ = false;
  particles_.clear();
}

void ParticleSystem::Update() {
  const float dt = Time::deltaTime();
  if (dt <= 0) return;
  for (auto& p : particles_) {
    p.age += dt;
    p.vel.y -= gravity * dt;
    p.pos = p.pos + p.vel * dt;
  }
  // Expired particles go before new ones are emitted, which frees room under the cap and leaves
  // newborns at age 0 for this frame.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  if (!playing_) return;

  float before = elapsed_;
  elapsed_ += dt;
  float emitting = dt;
  // A one-shot emits only for the part of the frame inside its duration: with duration 1, before
  // 0.95 and dt 0.1, that is 0.05 seconds.
  if (!looping) emitting = std::clamp(duration - before, 0.0f, dt);
  carry_ += std::max(rate, 0.0f) * emitting;
  // Whole particles are emitted and the remainder kept, so low rates still add up. Rate 20 at dt
  // 0.016 gives 0.32 a frame: the fourth frame reaches 1.28, emits one and keeps 0.28.
  int n = static_cast<int>(std::floor(carry_));
  carry_ -= static_cast<float>(n);
  Emit(n);
  if (!looping && elapsed_ >= duration) playing_ = false;
}

Bounds ParticleSystem::bounds() const {
  Vec3 at = gameObject()->position();
  if (particles_.empty()) return {at, {}};
  float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
  for (auto& p : particles_) {
    float h = SizeOf(p) * 0.5f;
    lo[0] = std::min(lo[0], p.pos.x - h); hi[0] = std::max(hi[0], p.pos.x + h);
    lo[1] = std::min(lo[1], p.pos.y - h); hi[1] = std::max(hi[1], p.pos.y + h);
  }
  return {{(lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f, at.z}, {(hi[0] - lo[0]) * 0.5f, (hi[1] - lo[1]) * 0.5f, 0}};
}

void ParticleSystem::Describe(Fields& f) {
  Renderer::Describe(f);
  f.Field("sprite", sprite);
  f.Field("duration", duration);
  f.Field("looping", looping);
  f.Field("playOnAwake", playOnAwake);
  f.Field("rate", rate);
  f.Field("lifetime", lifetime);
  f.Field("speed", speed);
  f.Field("spread", spread);
  f.Field("direction", direction);
  f.Field("startSize", startSize);
  f.Field("endSize", endSize);
  f.Field("startColor", startColor);
  f.Field("endColor", endColor);
  f.Field("gravity", gravity);
  f.Field("burst", burst);
}

}  // namespace sp
