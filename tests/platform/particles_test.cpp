/*
 * Drives ParticleSystem through whole engine frames and checks how many particles live, where they
 * are and when the effect counts as playing or alive. The fixture owns a fresh Engine per test,
 * and Make supplies an emitter that emits nothing until a test sets burst or rate. Tests set the
 * fields first, then call Play, then run frames of kDt; the expected numbers follow from counting
 * those frames. Random's seed and Time's scale live outside the fixture, so tests that touch them
 * set or restore them themselves.
 */
#include "platform/particles.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/random.h"
#include "platform/time.h"

namespace sp {
namespace {

// An eighth of a second is exact in binary, so frame times add up without rounding and counts can
// be compared exactly: a rate of 16 gives 2 particles a frame.
constexpr float kDt = 0.125f;

class ParticlesTest : public ::testing::Test {
 protected:
  // Clears burst, rate and spread after adding the component, so each test sees only the emission
  // it asks for and particles fly straight.
  ParticleSystem* Make(const std::string& name = "Sparks", GameObject* parent = nullptr) {
    GameObject* o = engine.scene().CreateObject(name, parent);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->burst = 0;
    ps->rate = 0;
    ps->spread = 0;
    return ps;
  }
  Engine engine;
};

TEST_F(ParticlesTest, BurstAndRateEmitWhilePlaying) {
  ParticleSystem* ps = Make();
  ps->burst = 12;
  ps->rate = 16;
  // Longer than the test runs, so no particle dies and the total is 12 + 4 * 2 = 20.
  ps->lifetime = 10;
  ps->duration = 100;
  EXPECT_FALSE(ps->IsAlive());
  ps->Play();
  EXPECT_EQ(ps->particles().size(), 12u) << "the burst is at once";
  engine.RunFrames(4, kDt);  // half a second at 16 a second
  EXPECT_EQ(ps->particles().size(), 20u);
}

TEST_F(ParticlesTest, OneShotStopsEmittingAfterItsDurationAndDiesOut) {
  ParticleSystem* ps = Make();
  ps->looping = false;
  ps->duration = 0.5f;
  ps->rate = 16;
  ps->lifetime = 1;
  ps->Play();
  engine.RunFrames(4, kDt);
  EXPECT_FALSE(ps->isPlaying()) << "emission ends with the duration";
  EXPECT_EQ(ps->particles().size(), 8u);
  // Ten frames in all. With a lifetime of eight frames, the two pairs born in frames 1 and 2 are
  // gone and those of frames 3 and 4 remain, hence 4; two more frames end the last pair.
  engine.RunFrames(6, kDt);  // the particles of the first quarter-second have lived their second
  EXPECT_TRUE(ps->IsAlive());
  EXPECT_EQ(ps->particles().size(), 4u);
  engine.RunFrames(2, kDt);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticlesTest, LoopingRunsPastItsDurationUntilStopped) {
  ParticleSystem* ps = Make();
  ps->looping = true;
  ps->duration = 0.25f;
  ps->rate = 8;
  ps->lifetime = 0.5f;
  ps->Play();
  // Two seconds, or eight times the duration.
  engine.RunFrames(16, kDt);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_FALSE(ps->particles().empty());
  ps->Stop();
  EXPECT_TRUE(ps->IsAlive()) << "living particles fade on their own";
  // The lifetime is four frames, so five outlast even the youngest particle.
  engine.RunFrames(5, kDt);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticlesTest, ParticlesFlyFromWhereTheyWereBornAndFeelGravity) {
  ParticleSystem* ps = Make();
  ps->gameObject()->SetPosition({2, 1, 0});
  ps->direction = 0;  // to the right
  ps->speed = 4;
  ps->gravity = 8;
  ps->lifetime = 5;
  ps->burst = 1;
  ps->Play();
  ps->gameObject()->SetPosition({-3, -3, 0});  // moving the emitter leaves born particles be
  engine.RunFrames(2, kDt);
  ASSERT_EQ(ps->particles().size(), 1u);
  const auto& p = ps->particles()[0];
  // From x = 2, two frames at speed 4 add 4 * 0.25 = 1.
  EXPECT_FLOAT_EQ(p.pos.x, 3.0f);
  // Velocity first, then position, each step: y = 1 - 8 * 0.125^2 * (1 + 2).
  EXPECT_FLOAT_EQ(p.pos.y, 1 - 8 * kDt * kDt * 3);
  Bounds b = ps->bounds();
  EXPECT_TRUE(b.Contains(p.pos));
  // With a single particle the bounds are exactly as wide as that particle.
  EXPECT_NEAR(b.size().x, ps->SizeOf(p), 1e-5f);
}

TEST_F(ParticlesTest, SameSeedSameParticles) {
  // Seeds again before each run, since the generator is shared and earlier runs have drawn from
  // it. Positions are copied out before the emitter is destroyed.
  auto run = [this](uint64_t seed) {
    Random::Seed(seed);
    ParticleSystem* ps = Make();
    ps->spread = 360;
    ps->burst = 20;
    ps->lifetime = 5;
    ps->Play();
    engine.RunFrames(3, kDt);
    std::vector<Vec2> out;
    for (auto& p : ps->particles()) out.push_back(p.pos);
    Destroy(ps->gameObject());
    return out;
  };
  auto a = run(7), b = run(7), c = run(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(ParticlesTest, PlayReachesChildEffectsOnceAndNeedsAnActiveObject) {
  ParticleSystem* parent = Make("Steam");
  ParticleSystem* child = Make("Drops", parent->gameObject());
  parent->burst = 3;
  child->burst = 5;
  child->looping = false;
  parent->Play();
  child->Play();  // a caller playing "every effect under it" must not double the burst
  EXPECT_EQ(parent->particles().size(), 3u);
  EXPECT_EQ(child->particles().size(), 5u);
  parent->Stop();
  EXPECT_FALSE(child->isPlaying());

  parent->gameObject()->SetActive(false);
  parent->Play();
  EXPECT_FALSE(parent->isPlaying()) << "an inactive effect does not play";
  EXPECT_TRUE(parent->particles().empty()) << "switching an effect off clears it";
}

TEST_F(ParticlesTest, PlayOnAwakeStartsOnEveryActivation) {
  GameObject* o = engine.scene().CreateObject("Fan");
  // Deactivated before the component is added, so the fields can be set before the first
  // activation starts the effect.
  o->SetActive(false);
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->playOnAwake = true;
  ps->burst = 2;
  EXPECT_FALSE(ps->isPlaying());
  o->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  o->SetActive(false);
  o->SetActive(true);
  // Two and not four: switching off cleared the first burst. No frame has run, so only bursts
  // count.
  EXPECT_EQ(ps->particles().size(), 2u);
}

TEST_F(ParticlesTest, PausedGameFreezesParticles) {
  ParticleSystem* ps = Make();
  ps->burst = 1;
  ps->direction = 90;
  ps->lifetime = 1;
  ps->Play();
  engine.Frame(kDt);
  Vec2 at = ps->particles()[0].pos;
  Time::SetTimeScale(0);
  // 30 frames would be 3.75 seconds, well past the lifetime of 1, so the particle survives only if
  // its age stands still too.
  engine.RunFrames(30, kDt);
  // Restored before the assertion, because a failing ASSERT leaves the test at once and the scale
  // would stay at 0 for later tests.
  Time::SetTimeScale(1);
  ASSERT_EQ(ps->particles().size(), 1u);
  EXPECT_EQ(ps->particles()[0].pos, at);
}

}  // namespace
}  // namespace sp
