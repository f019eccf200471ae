#pragma once
// Animator with named clips: keyframes on position, rotation, scale, colour, sprite and active,
// addressed to a child by path, and animation events that call operations by name.
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/object.h"

namespace sp {

struct Keyframe {
  float time = 0;
  float value = 0;             // numeric properties
  const Sprite* sprite = nullptr;  // the "sprite" property
};

struct AnimationCurve {
  std::string path;      // child path from the animator's object; "" for itself
  std::string property;  // "x" "y" "localX" "localY" "rotation" "scale" "scaleX" "scaleY" "r" "g" "b" "alpha" "sprite" "active"
  std::vector<Keyframe> keys;
};

struct AnimationEvent {
  float time = 0;
  std::string operation;  // called on every component of the animator's object that has it
};

struct AnimationClip {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;
};

// Follows game time. Numeric curves interpolate linearly between keys and hold their end values
// outside them; "sprite" and "active" step to the last key reached. Events fire once per pass of
// the playhead (again on every loop). Switching the animator off freezes the pose; switching it on
// again starts the first clip afresh (or the clip asked for while it was off).
class Animator : public Component {
 public:
  SP_COMPONENT(Animator)
  std::vector<AnimationClip> clips;
  float speed = 1;
  bool playFirstOnStart = true;

  // Restarts the clip (even the one playing) and shows its pose at once.
  void Play(const std::string& clipName, float normalizedTime = 0);
  // The resting pose: the first clip from its start.
  void PlayFirstClip();
  const std::string& currentClip() const { return current_; }
  const AnimationClip* FindClip(const std::string& name) const;
  float normalizedTime() const;
  bool isPlaying() const { return playing_; }
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void Describe(Fields& f) override;

  // The value of a curve at time t (seconds into the clip).
  static float Evaluate(const AnimationCurve& curve, float t);

 private:
  void Apply(const AnimationClip& c, float t);
  // Events with time in (from, to]; false when an event restarted or removed the animator.
  bool FireEvents(const AnimationClip& c, float from, float to);
  void WarnOnce(const std::string& key, const std::string& line);
  std::string current_;
  float time_ = 0;
  bool playing_ = false;
  bool fresh_ = false;         // the pass has just begun: an event at its very start is still due
  bool askedWhileOff_ = false;
  unsigned generation_ = 0;    // bumped by Play so that an event handler's restart wins
  std::vector<std::string> warned_;
};

}  // namespace sp
