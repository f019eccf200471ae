#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace sp {

float Evaluate(Ease e, float t) {
  t = Clamp01(t);
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::OutCubic: { float u = t - 1; return u * u * u + 1; }
    case Ease::InOutSine: return -(std::cos(3.14159265f * t) - 1) / 2;
    case Ease::OutBack: { const float c1 = 1.70158f, c3 = c1 + 1; float u = t - 1; return 1 + c3 * u * u * u + c1 * u * u; }
    case Ease::InBack: { const float c1 = 1.70158f, c3 = c1 + 1; return c3 * t * t * t - c1 * t * t; }
    case Ease::OutBounce: {
      const float n = 7.5625f, d = 2.75f;
      if (t < 1 / d) return n * t * t;
      if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
      if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
      t -= 2.625f / d;
      return n * t * t + 0.984375f;
    }
    case Ease::OutElastic: {
      if (t == 0 || t == 1) return t;
      const float c4 = 2 * 3.14159265f / 3;
      return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
    }
  }
  return t;
}

namespace {

struct TweenData {
  int id = 0;
  const void* target = nullptr;
  std::weak_ptr<int> life;
  float duration = 0, delay = 0, elapsed = 0;
  Ease ease = Ease::OutQuad;
  int loops = 1, loopsDone = 0;
  bool yoyo = false;
  bool paused = false, unscaled = false, started = false, dead = false;
  std::function<void()> begin;        // captures the start value
  std::function<void(float)> apply;   // eased progress 0..1
  std::function<void()> onComplete;
};

// Every tween lives in `list`, in the order made, which is the order a frame applies them. The live
// ones are also found by id and by target, so that no operation walks the dead or the unrelated:
// a killed tween leaves both indexes at once and the list at the next frame, or sooner when the
// dead outnumber the living.
struct Store {
  std::vector<std::unique_ptr<TweenData>> list;
  std::unordered_map<int, TweenData*> byId;
  // In the order made; may hold dead entries until the list sheds them.
  std::unordered_map<const void*, std::vector<TweenData*>> byTarget;
  size_t live = 0, dead = 0;
  int busy = 0;  // an Update or a per-target walk is running: the list must not move
  int next = 1;
};

Store& S() {
  static Store s;
  return s;
}

TweenData* Find(int id) {
  auto it = S().byId.find(id);
  return it == S().byId.end() ? nullptr : it->second;
}

void Shed() {
  Store& s = S();
  if (s.busy > 0 || s.dead == 0) return;
  for (auto& t : s.list) {
    if (!t->dead) continue;
    auto it = s.byTarget.find(t->target);
    if (it == s.byTarget.end()) continue;
    std::erase(it->second, t.get());
    if (it->second.empty()) s.byTarget.erase(it);
  }
  std::erase_if(s.list, [](const std::unique_ptr<TweenData>& t) { return t->dead; });
  s.dead = 0;
}

void MarkDead(TweenData* t) {
  if (t->dead) return;
  t->dead = true;
  Store& s = S();
  s.byId.erase(t->id);
  --s.live;
  ++s.dead;
}

// Sheds the dead once they outnumber the living, so that a room that kills many tweens between
// frames keeps its list short.
void ShedIfCrowded() {
  Store& s = S();
  if (s.dead > 32 && s.dead > s.live) Shed();
}

Tween Add(const void* target, std::weak_ptr<int> life, float duration, std::function<void()> begin,
          std::function<void(float)> apply) {
  auto t = std::make_unique<TweenData>();
  t->id = S().next++;
  t->target = target;
  t->life = std::move(life);
  t->duration = std::max(0.0f, duration);
  t->begin = std::move(begin);
  t->apply = std::move(apply);
  int id = t->id;
  Store& s = S();
  s.byId.emplace(id, t.get());
  s.byTarget[target].push_back(t.get());
  ++s.live;
  s.list.push_back(std::move(t));
  return Tween(id);
}

void Finish(TweenData* t) {
  if (!t->started) { t->started = true; if (t->begin) t->begin(); }
  if (t->apply) t->apply(t->yoyo && (t->loops % 2 == 0) ? 0.0f : 1.0f);
  MarkDead(t);
  if (t->onComplete) { auto fn = std::move(t->onComplete); fn(); }
}

// Builds a tween between a captured start value and a fixed end value of type V.
template <class V, class Get, class Set>
Tween Make(const void* target, std::weak_ptr<int> life, V to, float duration, Get get, Set set) {
  auto from = std::make_shared<V>();
  return Add(
      target, life, duration, [from, get] { *from = get(); },
      [from, to, set](float k) { set(Lerp(*from, to, k)); });
}

std::weak_ptr<int> LifeOf(const Lives* l) { return l->lifeToken(); }

}  // namespace

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (auto* t = Find(id_)) t->onComplete = std::move(fn);
  return *this;
}
Tween& Tween::SetEase(Ease e) {
  if (auto* t = Find(id_)) t->ease = e;
  return *this;
}
Tween& Tween::SetDelay(float s) {
  if (auto* t = Find(id_)) t->delay = std::max(0.0f, s);
  return *this;
}
Tween& Tween::SetUnscaled(bool on) {
  if (auto* t = Find(id_)) t->unscaled = on;
  return *this;
}
Tween& Tween::SetLoops(int loops, bool yoyo) {
  if (auto* t = Find(id_)) { t->loops = loops == 0 ? 1 : loops; t->yoyo = yoyo; }
  return *this;
}
void Tween::Kill(bool complete) {
  if (auto* t = Find(id_)) {
    if (complete) Finish(t); else MarkDead(t);
    ShedIfCrowded();
  }
}
void Tween::Pause() { if (auto* t = Find(id_)) t->paused = true; }
void Tween::Play() { if (auto* t = Find(id_)) t->paused = false; }
bool Tween::IsActive() const { return Find(id_) != nullptr; }
bool Tween::IsPlaying() const { auto* t = Find(id_); return t && !t->paused; }

namespace Tweens {

Tween Move(GameObject* o, Vec3 to, float d) {
  return Make<Vec3>(o, LifeOf(o), to, d, [o] { return o->position(); }, [o](Vec3 v) { o->SetPosition(v); });
}
Tween LocalMove(GameObject* o, Vec3 to, float d) {
  return Make<Vec3>(o, LifeOf(o), to, d, [o] { return o->localPosition(); }, [o](Vec3 v) { o->SetLocalPosition(v); });
}
Tween MoveX(GameObject* o, float to, float d) {
  return Make<float>(o, LifeOf(o), to, d, [o] { return o->position().x; }, [o](float v) {
    Vec3 p = o->position(); p.x = v; o->SetPosition(p);
  });
}
Tween MoveY(GameObject* o, float to, float d) {
  return Make<float>(o, LifeOf(o), to, d, [o] { return o->position().y; }, [o](float v) {
    Vec3 p = o->position(); p.y = v; o->SetPosition(p);
  });
}
Tween LocalMoveY(GameObject* o, float to, float d) {
  return Make<float>(o, LifeOf(o), to, d, [o] { return o->localPosition().y; }, [o](float v) {
    Vec3 p = o->localPosition(); p.y = v; o->SetLocalPosition(p);
  });
}
Tween Rotate(GameObject* o, float deg, float d) {
  return Make<float>(o, LifeOf(o), deg, d, [o] { return o->rotation(); }, [o](float v) { o->SetRotation(v); });
}
Tween LocalRotate(GameObject* o, float deg, float d) {
  return Make<float>(o, LifeOf(o), deg, d, [o] { return o->localRotation(); }, [o](float v) { o->SetLocalRotation(v); });
}
Tween Scale(GameObject* o, Vec3 to, float d) {
  return Make<Vec3>(o, LifeOf(o), to, d, [o] { return o->localScale(); }, [o](Vec3 v) { o->SetLocalScale(v); });
}
Tween Scale(GameObject* o, float to, float d) { return Scale(o, Vec3{to, to, to}, d); }
Tween Fade(SpriteRenderer* r, float a, float d) {
  return Make<float>(r, LifeOf(r), a, d, [r] { return r->color.a; }, [r](float v) { r->color.a = v; });
}
Tween ColorTo(SpriteRenderer* r, Color to, float d) {
  return Make<Color>(r, LifeOf(r), to, d, [r] { return r->color; }, [r](Color v) { r->color = v; });
}
Tween Fade(Image* i, float a, float d) {
  return Make<float>(i, LifeOf(i), a, d, [i] { return i->color.a; }, [i](float v) { i->color.a = v; });
}
Tween Fade(Text* t, float a, float d) {
  return Make<float>(t, LifeOf(t), a, d, [t] { return t->color.a; }, [t](float v) { t->color.a = v; });
}
Tween Fill(Image* i, float amount, float d) {
  return Make<float>(i, LifeOf(i), amount, d, [i] { return i->fillAmount; }, [i](float v) { i->fillAmount = v; });
}
Tween Pitch(AudioSource* s, float p, float d) {
  return Make<float>(s, LifeOf(s), p, d, [s] { return s->pitch; }, [s](float v) { s->SetPitch(v); });
}
Tween Volume(AudioSource* s, float vol, float d) {
  return Make<float>(s, LifeOf(s), vol, d, [s] { return s->volume; }, [s](float v) { s->SetVolume(v); });
}
Tween Float(const void* target, std::weak_ptr<int> life, float from, float to, float d, std::function<void(float)> set) {
  return Add(target, std::move(life), d, nullptr, [from, to, set](float k) { set(Lerp(from, to, k)); });
}

// Calls fn on each live tween of target in the order made, tweens made meanwhile for the same
// target included (a completion step may start another), as a walk over the whole list would.
template <class F>
void ForTarget(const void* target, F&& fn) {
  Store& s = S();
  ++s.busy;
  for (size_t i = 0;; ++i) {
    auto it = s.byTarget.find(target);
    if (it == s.byTarget.end() || i >= it->second.size()) break;
    TweenData* t = it->second[i];
    if (!t->dead) fn(t);
  }
  --s.busy;
}

int Kill(const void* target, bool complete) {
  int n = 0;
  ForTarget(target, [&](TweenData* t) {
    ++n;
    if (complete) Finish(t); else MarkDead(t);
  });
  ShedIfCrowded();
  return n;
}
int Pause(const void* target) {
  int n = 0;
  ForTarget(target, [&](TweenData* t) {
    if (!t->paused) { t->paused = true; ++n; }
  });
  return n;
}
int Play(const void* target) {
  int n = 0;
  ForTarget(target, [&](TweenData* t) {
    if (t->paused) { t->paused = false; ++n; }
  });
  return n;
}
int CountFor(const void* target, bool playingOnly) {
  int n = 0;
  ForTarget(target, [&](TweenData* t) {
    if (!playingOnly || !t->paused) ++n;
  });
  return n;
}
int Complete(const void* target) {
  // A completion step that starts the same move again would never end; a few rounds is plenty.
  constexpr int kMaxSteps = 64;
  int n = 0;
  ForTarget(target, [&](TweenData* t) {
    if (n >= kMaxSteps || t->paused || t->loops < 0) return;
    if (t->life.expired()) {
      MarkDead(t);
      return;
    }
    ++n;
    Finish(t);
  });
  ShedIfCrowded();
  return n;
}
void KillAll() {
  // Marked, and shed only when nothing is walking the list: a completion step may call this in
  // the middle of Update.
  for (auto& t : S().list) MarkDead(t.get());
  Shed();
}
size_t ActiveCount() { return S().live; }

void Update(float gameDelta, float realDelta) {
  Store& s = S();
  auto& list = s.list;
  ++s.busy;
  // Tweens made during the pass start on the next frame.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    TweenData* t = list[i].get();
    if (t->dead || t->paused) continue;
    if (t->life.expired()) { MarkDead(t); continue; }
    float dt = t->unscaled ? realDelta : gameDelta;
    if (t->delay > 0) {
      t->delay -= dt;
      if (t->delay > 0) continue;
      dt = -t->delay;
      t->delay = 0;
    }
    if (!t->started) { t->started = true; if (t->begin) t->begin(); }
    t->elapsed += dt;
    if (t->duration <= 0 || t->elapsed >= t->duration) {
      ++t->loopsDone;
      if (t->loops < 0 || t->loopsDone < t->loops) {
        t->elapsed = t->duration > 0 ? std::fmod(t->elapsed, t->duration) : 0;
        bool backwards = t->yoyo && (t->loopsDone % 2 == 1);
        float k = t->duration > 0 ? t->elapsed / t->duration : 0;
        t->apply(Evaluate(t->ease, backwards ? 1 - k : k));
        continue;
      }
      t->apply(t->yoyo && (t->loopsDone % 2 == 0) ? 0.0f : 1.0f);
      MarkDead(t);
      if (t->onComplete) { auto fn = std::move(t->onComplete); fn(); }
      continue;
    }
    t->apply(Evaluate(t->ease, t->elapsed / t->duration));
  }
  --s.busy;
  Shed();
}

}  // namespace Tweens
}  // namespace sp
