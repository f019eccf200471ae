// Tweens are found by id and by target. Killing, completing, pausing and counting per target must
// see exactly the live tweens of that target, in the order made, tweens made meanwhile by a
// completion step included, and a killed tween must read as gone at once.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/tween.h"

using namespace sp;

namespace {

struct Target {
  std::shared_ptr<int> life = std::make_shared<int>(0);
  float value = 0;
  Tween Go(float to, float d = 1) {
    return Tweens::Float(this, life, value, to, d, [this](float v) { value = v; });
  }
};

class TweenIndexTest : public ::testing::Test {
 protected:
  void SetUp() override { Tweens::KillAll(); Tweens::Update(0, 0); }
  void TearDown() override { Tweens::KillAll(); Tweens::Update(0, 0); }
};

TEST_F(TweenIndexTest, PerTargetOperationsSeeOnlyThatTargetsLiveTweens) {
  Target a, b;
  Tween a1 = a.Go(1), a2 = a.Go(2);
  Tween b1 = b.Go(3);
  EXPECT_EQ(Tweens::CountFor(&a), 2);
  a1.Kill();
  EXPECT_FALSE(a1.IsActive());
  EXPECT_EQ(Tweens::CountFor(&a), 1);
  EXPECT_EQ(Tweens::Pause(&a), 1);
  EXPECT_EQ(Tweens::CountFor(&a, true), 0);
  EXPECT_EQ(Tweens::Play(&a), 1);
  EXPECT_EQ(Tweens::Kill(&a), 1);
  EXPECT_FALSE(a2.IsActive());
  EXPECT_TRUE(b1.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 1u);
  // Many kills between frames: the dead never count, and the survivors still run.
  for (int i = 0; i < 500; ++i) a.Go(1).Kill();
  EXPECT_EQ(Tweens::ActiveCount(), 1u);
  Tweens::Update(0.5f, 0.5f);
  EXPECT_GT(b.value, 0.0f);
  EXPECT_EQ(a.value, 0.0f);
}

TEST_F(TweenIndexTest, CompletingATargetFinishesWhatItsCompletionStepsStartToo) {
  Target a;
  std::vector<int> order;
  a.Go(1).OnComplete([&] {
    order.push_back(1);
    a.Go(5).OnComplete([&] { order.push_back(3); });
  });
  a.Go(2).OnComplete([&] { order.push_back(2); });
  Tween looping = a.Go(9).SetLoops(-1);
  EXPECT_EQ(Tweens::Complete(&a), 3);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(a.value, 5.0f);
  EXPECT_TRUE(looping.IsActive()) << "a tween that loops for ever is not completed";
  EXPECT_EQ(Tweens::Kill(&a, true), 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenIndexTest, ATweenWhoseTargetIsGoneLeavesWithoutRunning) {
  Target a;
  Tween t = a.Go(1);
  a.life.reset();
  EXPECT_EQ(Tweens::Complete(&a), 0);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
  EXPECT_EQ(a.value, 0.0f);
}

}  // namespace
