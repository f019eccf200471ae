/*
 * Plays keyframed clips on a game object and its children. Play picks a clip and a starting time;
 * Update then advances the time, lets Apply write the curves' values to their targets, and lets
 * FireEvents call the operations whose times were just passed. The pose is written before the
 * events, so handlers see the new state. Each successful Play raises generation_, which is how a
 * running round of events notices that a handler has started a clip. A Play on a disabled animator
 * is only remembered, and OnEnable or a later Update shows it.
 */
#include "platform/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/fields.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace sp {
namespace {

// These values cannot be blended, so a key's value holds until the next key is reached.
bool IsStep(const std::string& property) { return property == "sprite" || property == "active"; }

// Index of the last key at or before t (0 when t precedes every key).
size_t KeyAt(const std::vector<Keyframe>& keys, float t) {
  // Needs keys in ascending time. With keys at 0, 0.5 and 1, t = 0.7 gives index 1; of two keys at
  // the same time the later one wins. An empty list also gives 0, so callers check for that first.
  size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
  return i;
}

// The floor keeps normalizedTime from dividing by zero and makes each pass of the loop in Update
// use up some time.
float ClipLength(const AnimationClip& c) { return c.length > 1e-4f ? c.length : 1e-4f; }

}  // namespace

float Animator::Evaluate(const AnimationCurve& curve, float t) {
  const auto& k = curve.keys;
  if (k.empty()) return 0;
  if (t <= k.front().time) return k.front().value;
  if (t >= k.back().time) return k.back().value;
  size_t i = KeyAt(k, t);
  if (IsStep(curve.property)) return k[i].value;
  const Keyframe& a = k[i];
  // This key exists because t is before the last key here, so KeyAt stopped short of it. Keys (0,
  // 10) and (2, 20) at t = 0.5 give 12.5.
  const Keyframe& b = k[i + 1];
  float span = b.time - a.time;
  return span > 0 ? Lerp(a.value, b.value, (t - a.time) / span) : b.value;
}

const AnimationClip* Animator::FindClip(const std::string& name) const {
  for (auto& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

// The key carries a prefix such as "clip:" or "path:", so a clip and a child of the same name do
// not silence each other's warning.
void Animator::WarnOnce(const std::string& key, const std::string& line) {
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(key);
  Log(line);
}

void Animator::Play(const std::string& clipName, float normalizedTime) {
  const AnimationClip* c = FindClip(clipName);
  // An unknown name leaves the clip that is already playing untouched.
  if (!c) {
    WarnOnce("clip:" + clipName, Where() + ": no clip named '" + clipName + "'");
    return;
  }
  current_ = clipName;
  time_ = Clamp01(normalizedTime) * ClipLength(*c);
  playing_ = true;
  // Marks that events at time 0 are still to fire. A start partway through skips the events at or
  // before that point.
  fresh_ = time_ <= 0;
  ++generation_;
  if (!isActiveAndEnabled()) {
    askedWhileOff_ = true;
    return;
  }
  Apply(*c, time_);
}

void Animator::PlayFirstClip() {
  if (!clips.empty()) Play(clips.front().name);
}

float Animator::normalizedTime() const {
  const AnimationClip* c = FindClip(current_);
  return c ? time_ / ClipLength(*c) : 0;
}

void Animator::Start() {
  // A Play made before Start has already set current_, and the first clip must not replace it.
  if (playFirstOnStart && current_.empty()) PlayFirstClip();
}

void Animator::OnEnable() {
  if (!started()) return;  // Start decides the first clip
  // A clip asked for while disabled takes precedence over restarting the first one. The flag is
  // used up here, so the next enabling follows the usual rule.
  if (askedWhileOff_) {
    askedWhileOff_ = false;
    if (const AnimationClip* c = FindClip(current_)) Apply(*c, time_);
    return;
  }
  if (playFirstOnStart) PlayFirstClip();
}

// Fires the events in (from, to]: steps 0.4 to 0.5 and 0.5 to 0.6 fire an event at 0.5 once, in
// the first. Returns false when the caller must stop, because the animator is gone or disabled, or
// another Play took over.
bool Animator::FireEvents(const AnimationClip& c, float from, float to) {
  if (c.events.empty()) return true;
  std::vector<AnimationEvent> due;
  for (auto& e : c.events)
    if (e.time > from && e.time <= to) due.push_back(e);
  std::stable_sort(due.begin(), due.end(), [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  // A handler may destroy this animator, so self is checked after every call, before any member is
  // touched.
  Ref<Animator> self(this);
  const unsigned gen = generation_;
  for (auto& e : due) {
    auto comps = gameObject()->GetComponents<Component>();
    // Held as Refs because one handler may destroy a component that is still to be called; those
    // are skipped.
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    bool received = false;
    for (auto& r : refs) {
      if (!r || !r->HasOperation(e.operation)) continue;
      received = true;
      r->CallOperation(e.operation);
      if (!self) return false;
    }
    if (!received)
      WarnOnce("event:" + e.operation, Where() + ": no receiver for event '" +
                                            e.operation + "' of clip '" + c.name + "'");
    if (gen != generation_ || !isActiveAndEnabled()) return false;
  }
  return true;
}

void Animator::Update() {
  if (!playing_) return;
  const AnimationClip* c = FindClip(current_);
  if (!c) { playing_ = false; return; }
  const float dt = Time::deltaTime() * speed;
  // A paused clock, or a speed of zero or less, freezes the clip; nothing plays backwards.
  if (dt <= 0) return;
  const float len = ClipLength(*c);
  // Copy: an event handler may edit the clip list.
  const AnimationClip clip = *c;

  if (!clip.loop) {
    // Starting below zero brings an event at time 0 into the half-open range.
    float from = fresh_ ? -1.0f : time_;
    time_ = std::min(time_ + dt, len);
    fresh_ = false;
    // Cleared before the pose and the events, so that a handler calling Play can set it again
    // without being overruled.
    if (time_ >= len) playing_ = false;
    Apply(clip, time_);
    FireEvents(clip, from, time_);
    return;
  }

  float from = fresh_ ? -1.0f : time_;
  float to = time_ + dt;
  // A long stall would loop many times; every pass still fires its events, up to a sane bound.
  int passes = 0;
  struct Pass { float from, to; };
  std::vector<Pass> ps;
  // With length 1, time 0.75 and a step of 1.5, the passes are 0.75 to 1, then the whole clip,
  // then -1 to 0.25, and the time ends at 0.25.
  while (to >= len && passes < 64) {
    ps.push_back({from, len});
    to -= len;
    from = -1.0f;
    ++passes;
  }
  // Whole loops beyond the 64 passes are dropped without events; only the remainder counts.
  if (to >= len) to = std::fmod(to, len);
  ps.push_back({from, to});
  time_ = to;
  fresh_ = false;
  Apply(clip, time_);
  for (auto& p : ps)
    if (!FireEvents(clip, p.from, p.to)) return;
}

void Animator::Apply(const AnimationClip& c, float t) {
  for (const auto& curve : c.curves) {
    if (curve.keys.empty()) continue;
    GameObject* target = curve.path.empty() ? gameObject() : gameObject()->Find(curve.path);
    if (!target) {
      WarnOnce("path:" + curve.path, Where() + ": no child '" + curve.path +
                                         "' for clip '" + c.name + "'");
      continue;
    }
    const std::string& p = curve.property;
    if (p == "sprite") {
      const Sprite* s = curve.keys[t <= curve.keys.front().time ? 0 : KeyAt(curve.keys, t)].sprite;
      if (auto* sr = target->GetComponent<SpriteRenderer>()) sr->sprite = s;
      else if (auto* im = target->GetComponent<Image>()) im->sprite = s;
      continue;
    }
    float v = Evaluate(curve, t);
    if (p == "active") {
      target->SetActive(v > 0.5f);
    } else if (p == "x" || p == "y") {
      // Read, change one axis, write back: a curve for x leaves y and z as they were.
      Vec3 pos = target->position();
      (p == "x" ? pos.x : pos.y) = v;
      target->SetPosition(pos);
    } else if (p == "localX" || p == "localY") {
      Vec3 pos = target->localPosition();
      (p == "localX" ? pos.x : pos.y) = v;
      target->SetLocalPosition(pos);
    } else if (p == "rotation") {
      target->SetLocalRotation(v);
    } else if (p == "scale" || p == "scaleX" || p == "scaleY") {
      Vec3 s = target->localScale();
      // "scale" passes both tests and sets x and y; "scaleX" and "scaleY" pass one each. z is
      // kept.
      if (p != "scaleY") s.x = v;
      if (p != "scaleX") s.y = v;
      target->SetLocalScale(s);
    } else if (p == "r" || p == "g" || p == "b" || p == "alpha") {
      Color* col = nullptr;
      if (auto* sr = target->GetComponent<SpriteRenderer>()) col = &sr->color;
      else if (auto* g = target->GetComponent<Graphic>()) col = &g->color;
      // A target without a colour is skipped silently, unlike an unknown property.
      if (!col) continue;
      (p == "r" ? col->r : p == "g" ? col->g : p == "b" ? col->b : col->a) = v;
    } else {
      WarnOnce("prop:" + p, Where() + ": unknown property '" + p + "'");
    }
    // A write such as SetActive may end this animator, so the next curve must not be reached.
    if (!alive()) return;
  }
}

void Animator::Describe(Fields& f) {
  f.Field("speed", speed);
  f.Field("playFirstOnStart", playFirstOnStart);
}

}  // namespace sp
