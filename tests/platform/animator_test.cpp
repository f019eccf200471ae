/*
 * Checks the animator by building small clips in code, stepping an engine by a fixed 0.125 s per
 * frame and comparing the resulting pose with values worked out by hand. Curves move an object or
 * a child found by path, while clip events call named operations on components. The fixture
 * supplies a new engine with a parent and child object, and a shared list in which receivers
 * record the calls they get. Clips are set before the first frame, because that frame starts the
 * animator and also takes the first step.
 */
#include "platform/animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/time.h"

namespace sp {
namespace {

// Binary fractions keep the playhead exact.
constexpr float kDt = 0.125f;

// Records the operations called on it as tag plus name, for example "aHit". The lambdas read log
// and tag_ when they run, so both can be filled in after construction; until log is set, calls are
// dropped.
struct Receiver : Component {
  SP_COMPONENT(Receiver)
  std::vector<std::string>* log = nullptr;
  std::string tag_;
  Receiver() {
    for (const char* op : {"Hit", "Start", "End"})
      RegisterOperation(op, [this, op] { if (log) log->push_back(tag_ + op); });
  }
};

// Builds a curve from time and value pairs, with no sprite in the keys. An empty path means the
// animator's own object; otherwise it names a child such as "Handle".
AnimationCurve Curve(const std::string& property, std::vector<std::pair<float, float>> keys, const std::string& path = "") {
  AnimationCurve c;
  c.path = path;
  c.property = property;
  for (auto [t, v] : keys) c.keys.push_back({t, v, nullptr});
  return c;
}

AnimationClip Clip(const std::string& name, float length, bool loop) {
  AnimationClip c;
  c.name = name;
  c.length = length;
  c.loop = loop;
  return c;
}

// Gives a test its own scene holding "Door" with the child "Handle". Log echo is a global switch,
// so TearDown turns it back on for the tests that follow.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogEcho(false);
    obj = engine.scene().CreateObject("Door");
    child = engine.scene().CreateObject("Handle", obj);
  }
  void TearDown() override { SetLogEcho(true); }

  // Call this before the first frame: playFirstOnStart is read when the animator starts, and the
  // clips must be there by then.
  Animator* MakeAnimator(std::vector<AnimationClip> clips, bool playFirst = true) {
    anim = obj->AddComponent<Animator>();
    anim->clips = std::move(clips);
    anim->playFirstOnStart = playFirst;
    return anim;
  }
  Receiver* AddReceiver(GameObject* o, const std::string& tag) {
    auto* r = o->AddComponent<Receiver>();
    r->log = &events;
    r->tag_ = tag;
    return r;
  }

  Engine engine;
  GameObject* obj = nullptr;
  GameObject* child = nullptr;
  Animator* anim = nullptr;
  std::vector<std::string> events;
};

TEST(AnimationCurveTest, LinearBetweenKeysStepForSpriteAndActive) {
  struct Case {
    const char* property;
    float t, expected;
  };
  // With keys 0→0, 0.5→2 and 1→4, "x" at 0.25 lies halfway between 0 and 2 and gives 1. "active"
  // and "sprite" hold the last key passed, so 0.99 still gives 2 and 1 gives 4. Times before the
  // first key or after the last take that key's value.
  const Case cases[] = {
      {"x", -1, 0},  {"x", 0, 0},    {"x", 0.25f, 1}, {"x", 0.5f, 2},     {"x", 0.75f, 3},     {"x", 1, 4},     {"x", 9, 4},
      {"active", 0.25f, 0}, {"active", 0.5f, 2}, {"active", 0.99f, 2}, {"active", 1, 4}, {"sprite", 0.75f, 2},
  };
  for (const Case& c : cases) {
    AnimationCurve curve = Curve(c.property, {{0, 0}, {0.5f, 2}, {1, 4}});
    EXPECT_FLOAT_EQ(Animator::Evaluate(curve, c.t), c.expected) << c.property << " at " << c.t;
  }
}

TEST_F(AnimatorTest, FirstClipPlaysOnStartAndFollowsGameTime) {
  AnimationClip slide = Clip("slide", 1, false);
  slide.curves = {Curve("localX", {{0, 0}, {1, 2}}), Curve("rotation", {{0, 0}, {1, 90}}, "Handle")};
  MakeAnimator({slide});
  engine.Frame(kDt);  // Start, then a first step of 0.125 s
  EXPECT_EQ(anim->currentClip(), "slide");
  EXPECT_FLOAT_EQ(obj->localPosition().x, 0.25f);
  EXPECT_FLOAT_EQ(child->localRotation(), 11.25f);
  // Four frames in total make 0.5 s, half of the 1 s clip, so x is half of 2.
  engine.RunFrames(3, kDt);
  EXPECT_FLOAT_EQ(obj->localPosition().x, 1.0f);
  EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.5f);

  // The time scale is global, not part of the engine object, so it has to go back to 1 before the
  // test ends.
  Time::SetTimeScale(0);
  engine.RunFrames(4, kDt);
  EXPECT_FLOAT_EQ(obj->localPosition().x, 1.0f) << "a paused game holds the pose";
  Time::SetTimeScale(1);
  // 20 frames add 2.5 s, well past the end of the clip; without a loop, x stays at the last key's
  // 2.
  engine.RunFrames(20, kDt);
  EXPECT_FLOAT_EQ(obj->localPosition().x, 2.0f) << "a finished clip holds its last pose";
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimatorTest, NoClipPlaysWhenTheFirstIsNotAskedFor) {
  AnimationClip slide = Clip("slide", 1, false);
  // The curve starts at 5, so a clip played by mistake would show at once against the untouched 0.
  slide.curves = {Curve("localX", {{0, 5}, {1, 6}})};
  MakeAnimator({slide}, false);
  engine.RunFrames(4, kDt);
  EXPECT_EQ(anim->currentClip(), "");
  EXPECT_FLOAT_EQ(obj->localPosition().x, 0);
}

TEST_F(AnimatorTest, PlayRestartsAndShowsThePoseAtOnce) {
  AnimationClip rest = Clip("rest", 1, false);
  rest.curves = {Curve("scale", {{0, 1}, {1, 1}})};
  AnimationClip pop = Clip("pop", 1, false);
  pop.curves = {Curve("scale", {{0, 2}, {1, 3}})};
  MakeAnimator({rest, pop});
  engine.Frame(kDt);
  anim->Play("pop");
  EXPECT_FLOAT_EQ(obj->localScale().x, 2) << "before any frame";
  // Four frames bring "pop" to 0.5 s, halfway from 2 to 3. One "scale" curve drives both axes, so
  // y is checked here and x elsewhere.
  engine.RunFrames(4, kDt);
  EXPECT_FLOAT_EQ(obj->localScale().y, 2.5f);
  anim->Play("pop");
  EXPECT_FLOAT_EQ(obj->localScale().x, 2) << "playing the same clip starts it over";
  // The second argument is the starting point. On a 1 s clip 0.5 lands on the middle of the curve,
  // giving 2.5 before any frame has run.
  anim->Play("pop", 0.5f);
  EXPECT_FLOAT_EQ(obj->localScale().x, 2.5f);
}

TEST_F(AnimatorTest, UnknownClipLogsOnceAndChangesNothing) {
  AnimationClip rest = Clip("rest", 1, true);
  rest.curves = {Curve("localY", {{0, 1}, {1, 1}})};
  MakeAnimator({rest});
  engine.Frame(kDt);
  LogCapture logs;
  // Asked for twice, reported once; the clip already playing carries on.
  anim->Play("clickAnimation");
  anim->Play("clickAnimation");
  EXPECT_EQ(logs.Count("clickAnimation"), 1);
  EXPECT_EQ(anim->currentClip(), "rest");
  EXPECT_TRUE(anim->isPlaying());
}

TEST_F(AnimatorTest, EventsFireOncePerPassOnEveryReceiverOfTheObject) {
  struct Case {
    const char* name;
    bool loop;
    int frames;  // of 0.125 s on a 1 s clip
    std::vector<std::string> expected;
  };
  // Three frames reach 0.375 s, short of "Hit" at 0.5. Forty frames run 5 s, yet the one-shot clip
  // fires "End" a single time. Twenty frames make 2.5 s: two full passes, then "Start" and the
  // "Hit" that falls exactly on the third pass's 0.5.
  const Case cases[] = {
      {"before the event", false, 3, {"aStart", "bStart"}},
      {"one-shot, long after", false, 40, {"aStart", "bStart", "aHit", "bHit", "aEnd", "bEnd"}},
      {"looping, three passes", true, 20,
       {"aStart", "bStart", "aHit", "bHit", "aEnd", "bEnd", "aStart", "bStart", "aHit", "bHit", "aEnd", "bEnd",
        "aStart", "bStart", "aHit", "bHit"}},
  };
  for (const Case& c : cases) {
    events.clear();
    GameObject* o = engine.scene().CreateObject(c.name);
    AddReceiver(o, "a");
    AddReceiver(o, "b");
    AddReceiver(engine.scene().CreateObject("Child", o), "child");  // not on the animator's object
    auto* a = o->AddComponent<Animator>();
    AnimationClip clip = Clip("c", 1, c.loop);
    // Listed out of time order on purpose of the check: the expected calls follow the event times,
    // and at one time the receivers are called in the order they were added.
    clip.events = {{0.5f, "Hit"}, {0, "Start"}, {1, "End"}};
    a->clips = {clip};
    engine.RunFrames(c.frames, kDt);
    EXPECT_EQ(events, c.expected) << c.name;
    // This frame runs before the next case clears the list, so anything the old object still fires
    // is not counted there.
    Destroy(o);
    engine.Frame(kDt);
  }
}

TEST_F(AnimatorTest, EventThatRestartsTheAnimatorEndsTheOldPass) {
  // The usual "EndAnimation" pattern: the last frame's event resets the animator to its rest pose.
  AnimationClip rest = Clip("rest", 1, true);
  rest.curves = {Curve("localX", {{0, 0}, {1, 0}})};
  AnimationClip click = Clip("click", 0.5f, false);
  click.curves = {Curve("localX", {{0, 3}, {0.5f, 4}})};
  click.events = {{0.25f, "Reset"}, {0.5f, "Late"}};
  MakeAnimator({rest, click});
  // Restarts the animator from inside an event callback, while the animator is still working
  // through the clip. "Late" only counts, to show whether the old pass went on.
  struct Resetter : Component {
    SP_COMPONENT(Resetter)
    int late = 0;
    Resetter() {
      RegisterOperation("Reset", [this] { gameObject()->GetComponent<Animator>()->PlayFirstClip(); });
      RegisterOperation("Late", [this] { ++late; });
    }
  };
  auto* r = obj->AddComponent<Resetter>();
  engine.Frame(kDt);
  anim->Play("click");
  // The second frame reaches 0.25 s, where "Reset" switches to "rest". The fourth would have
  // reached "Late" at 0.5 s had "click" kept playing, so late must stay 0 and x must be back at 0.
  engine.RunFrames(4, kDt);
  EXPECT_EQ(anim->currentClip(), "rest");
  EXPECT_FLOAT_EQ(obj->localPosition().x, 0);
  EXPECT_EQ(r->late, 0);
}

TEST_F(AnimatorTest, SpriteAlphaAndActiveCurvesReachTheirTargets) {
  const Sprite* open = Assets::MakeSprite("anim_test_open", 8, 8);
  const Sprite* shut = Assets::MakeSprite("anim_test_shut", 8, 8);
  auto* sr = child->AddComponent<SpriteRenderer>();
  GameObject* glow = engine.scene().CreateObject("Glow", obj);
  AnimationClip clip = Clip("c", 1, false);
  // Filled in by hand because Curve() puts null sprites in its keys. Both values are 0, so the
  // sprite pointers alone tell the keys apart.
  AnimationCurve sprites;
  sprites.path = "Handle";
  sprites.property = "sprite";
  sprites.keys = {{0, 0, shut}, {0.5f, 0, open}};
  clip.curves = {sprites, Curve("alpha", {{0, 1}, {1, 0}}, "Handle"), Curve("active", {{0, 1}, {0.5f, 0}}, "Glow")};
  MakeAnimator({clip});
  // At 0.25 s the stepped curves still hold their first keys while alpha has already fallen to
  // 0.75. Two more frames land exactly on the keys at 0.5, which swap the sprite and switch "Glow"
  // off.
  engine.RunFrames(2, kDt);
  EXPECT_EQ(sr->sprite, shut);
  EXPECT_FLOAT_EQ(sr->color.a, 0.75f);
  EXPECT_TRUE(glow->activeSelf());
  engine.RunFrames(2, kDt);
  EXPECT_EQ(sr->sprite, open);
  EXPECT_FALSE(glow->activeSelf());
}

TEST_F(AnimatorTest, MissingChildIsLoggedOnceAndTheRestStillPlays) {
  AnimationClip clip = Clip("c", 1, true);
  clip.curves = {Curve("localX", {{0, 0}, {1, 1}}, "NoSuchChild"), Curve("localY", {{0, 0}, {1, 1}})};
  // Capturing starts before the animator exists, so a message is counted whether it comes at start
  // or while posing. The clip is posed over four frames, and one line is allowed.
  LogCapture logs;
  MakeAnimator({clip});
  engine.RunFrames(4, kDt);
  EXPECT_EQ(logs.Count("NoSuchChild"), 1);
  EXPECT_FLOAT_EQ(obj->localPosition().y, 0.5f);
}

TEST_F(AnimatorTest, SwitchedOffAnimatorFreezesAndRestartsFromTheFirstClip) {
  AnimationClip wiggle = Clip("wiggle", 1, true);
  wiggle.curves = {Curve("rotation", {{0, 0}, {1, 10}})};
  AnimationClip other = Clip("other", 1, true);
  other.curves = {Curve("rotation", {{0, 50}, {1, 60}})};
  MakeAnimator({wiggle, other});
  engine.RunFrames(4, kDt);
  anim->SetEnabled(false);
  obj->SetLocalRotation(0);  // the game resets the pose of a switched-off animator
  engine.RunFrames(4, kDt);
  EXPECT_FLOAT_EQ(obj->localRotation(), 0);
  // Switching on again goes back to the first clip at time 0, not to the 0.5 s where it was
  // frozen.
  anim->SetEnabled(true);
  EXPECT_EQ(anim->currentClip(), "wiggle");
  EXPECT_FLOAT_EQ(anim->normalizedTime(), 0);

  anim->SetEnabled(false);
  // Play on a switched-off animator is remembered but not shown. Switching on applies it without a
  // frame: rotation jumps to 50, the first key of "other".
  anim->Play("other");
  EXPECT_FLOAT_EQ(obj->localRotation(), 0) << "a switched-off animator does not pose";
  anim->SetEnabled(true);
  EXPECT_EQ(anim->currentClip(), "other") << "the clip asked for while off wins over the first";
  EXPECT_FLOAT_EQ(obj->localRotation(), 50);
}

}  // namespace
}  // namespace sp
