// The hooks an animation calls at its chosen frames, reached the way a clip reaches them: by the
// names of its events.
#include <gtest/gtest.h>

#include <string>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "props/animation_hooks.h"

using namespace sp;

namespace {

// What a hammer's striking part would be: it answers AfterHit.
class Striker : public Component {
 public:
  SP_COMPONENT(Striker)
  int hits = 0;
  // The hook finds its receiver by the operation's name, so this string must match exactly what
  // the hook calls.
  Striker() { RegisterOperation("AfterHit", [this] { ++hits; }); }
};

// Holds a stand with a bell and a figure, the figure having a part and two arms. The hooks find
// these pieces by their place among the children, not by their names.
class AnimationHooks : public ::testing::Test {
 protected:
  Engine engine;
  GameObject* parent = nullptr;
  GameObject* bell = nullptr;  // the parent's first child
  GameObject* animated = nullptr;
  GameObject* part = nullptr;  // the animated object's first child
  GameObject* leftArm = nullptr;
  GameObject* rightArm = nullptr;
  AnimationScript* hooks = nullptr;

  // The order of creation is the order of the children: the bell must come before the figure, and
  // the part before the left and right arms, which are then children 1 and 2.
  void SetUp() override {
    parent = engine.scene().CreateObject("Stand");
    bell = engine.scene().CreateObject("Bell", parent);
    bell->AddComponent<CircleCollider2D>();
    animated = engine.scene().CreateObject("Figure", parent);
    animated->AddComponent<BoxCollider2D>();
    hooks = animated->AddComponent<AnimationScript>();
    part = engine.scene().CreateObject("Part", animated);
    part->AddComponent<BoxCollider2D>();
    leftArm = engine.scene().CreateObject("Left Arm", animated);
    rightArm = engine.scene().CreateObject("Right Arm", animated);
    engine.Frame(1.0f / 60);
  }

  // Plays a one-event clip on the animated object, as the scene's animations do.
  void Event(const std::string& operation) {
    auto* a = animated->GetComponent<Animator>();
    if (!a) a = animated->AddComponent<Animator>();
    // Otherwise the new Animator could play the clip at its start too, and a hook expected once
    // would be called twice.
    a->playFirstOnStart = false;
    a->clips = {AnimationClip{"Hook", 0.1f, false, {}, {AnimationEvent{0.05f, operation}}}};
    a->Play("Hook");
    // Twice the clip's 0.1 s, so the event at 0.05 s has certainly been passed.
    engine.RunSeconds(0.2f, 1.0f / 60);
  }
  // The object must have a collider; the result is used without a check.
  static bool On(const GameObject* o) { return o->GetComponent<Collider2D>()->enabled(); }
};

TEST_F(AnimationHooks, EachColliderPairSwitchesItsOwnCollider) {
  struct Case {
    const char* off;
    const char* on;
    GameObject* target;
  };
  for (const Case& c : {Case{"ColliderOff", "ColliderOn", part}, Case{"GlassColliderOff", "GlassColliderOn", animated},
                        Case{"BellNotTappable", "BellTappable", bell}}) {
    SCOPED_TRACE(c.off);
    GameObject* target = c.target;
    Event(c.off);
    EXPECT_FALSE(On(target));
    for (GameObject* other : {part, animated, bell})
      if (other != target) {
        EXPECT_TRUE(On(other)) << other->name << " is not this hook's";
      }
    // Switching back on also leaves all three colliders enabled for the next case.
    Event(c.on);
    EXPECT_TRUE(On(target));
  }
}

// The hooks set the scale outright instead of negating x: a left arm at (2, 2, 1) becomes (-1, 1,
// 1), not (-2, 2, 1), and its old scale is not given back.
TEST_F(AnimationHooks, FlippedArmsComeBackToPlainScaleWhateverTheyHadBefore) {
  leftArm->SetLocalScale({2, 2, 1});
  rightArm->SetLocalScale({1, 0.5f, 1});
  Event("FlipArms");
  EXPECT_EQ(leftArm->localScale(), Vec3(-1, 1, 1));
  EXPECT_EQ(rightArm->localScale(), Vec3(-1, 1, 1));
  EXPECT_EQ(part->localScale(), Vec3(1, 1, 1)) << "the first child is no arm";
  Event("DonotFlipArms");
  EXPECT_EQ(leftArm->localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(rightArm->localScale(), Vec3(1, 1, 1));
}

TEST_F(AnimationHooks, TheEndOfASwingReachesTheStrikingPartOnce) {
  auto* striker = part->AddComponent<Striker>();
  Event("HitComplete");
  EXPECT_EQ(striker->hits, 1);
}

TEST_F(AnimationHooks, MissingPiecesAreNamedAndNothingBreaks) {
  Destroy(part);
  Destroy(bell);
  // Lets the destroyed objects leave the tree, so that the arms move up to places 0 and 1.
  engine.Frame(1.0f / 60);
  // Left Arm is now the first child, with no collider and nothing that answers AfterHit.
  LogCapture log;
  Event("ColliderOff");
  Event("HitComplete");
  Event("FlipArms");
  EXPECT_TRUE(log.Contains("AnimationScript on '/Stand/Figure'"));
  EXPECT_TRUE(log.Contains("collider, but there is none"));
  EXPECT_TRUE(log.Contains("nothing that answers AfterHit"));
  EXPECT_TRUE(log.Contains("only 2 children"));
  // With only two children, the right arm now stands at place 1, so it is still found and turned,
  // while place 2 is reported as lacking.
  EXPECT_EQ(rightArm->localScale(), Vec3(-1, 1, 1)) << "the arm there is still turned";
}

}  // namespace
