#pragma once
// Tweens: move, rotate, scale, fade, fill and pitch over time, with completion steps and pause,
// play and kill per target. They follow game time unless told otherwise; the default ease is
// out-quadratic.
#include <functional>
#include <memory>

#include "platform/math.h"

namespace sp {

class GameObject;
class SpriteRenderer;
class Image;
class Text;
class AudioSource;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, InOutSine, OutBack, InBack, OutBounce, OutElastic };
float Evaluate(Ease e, float t);

class Tween {
 public:
  Tween() = default;
  explicit Tween(int id) : id_(id) {}
  Tween& OnComplete(std::function<void()> fn);
  Tween& SetEase(Ease e);
  Tween& SetDelay(float seconds);
  Tween& SetUnscaled(bool realTime = true);  // follow real time rather than game time
  Tween& SetLoops(int loops, bool yoyo = false);  // -1: for ever
  void Kill(bool complete = false);
  void Pause();
  void Play();
  bool IsActive() const;
  bool IsPlaying() const;
  int id() const { return id_; }

 private:
  int id_ = 0;
};

namespace Tweens {
Tween Move(GameObject* o, Vec3 to, float duration);        // world position
Tween LocalMove(GameObject* o, Vec3 to, float duration);
Tween MoveX(GameObject* o, float to, float duration);
Tween MoveY(GameObject* o, float to, float duration);
Tween LocalMoveY(GameObject* o, float to, float duration);
Tween Rotate(GameObject* o, float degrees, float duration);  // world angle about the view axis
Tween LocalRotate(GameObject* o, float degrees, float duration);
Tween Scale(GameObject* o, Vec3 to, float duration);
Tween Scale(GameObject* o, float to, float duration);
Tween Fade(SpriteRenderer* r, float alpha, float duration);
Tween ColorTo(SpriteRenderer* r, Color to, float duration);
Tween Fade(Image* i, float alpha, float duration);
Tween Fade(Text* t, float alpha, float duration);
Tween Fill(Image* i, float amount, float duration);
Tween Pitch(AudioSource* s, float pitch, float duration);
Tween Volume(AudioSource* s, float volume, float duration);
// A value of one's own: from/to with a setter, tied to target (and its life) for kill and pause.
Tween Float(const void* target, std::weak_ptr<int> life, float from, float to, float duration,
            std::function<void(float)> set);

// Per-target control; the target is the object or component a tween was made on.
int Kill(const void* target, bool complete = false);
int Pause(const void* target);
int Play(const void* target);
int CountFor(const void* target, bool playingOnly = false);
// Brings every playing tween of target to its end at once, completion steps included, and so too
// the tweens those steps start on it. Paused tweens and endless loops are left as they are.
int Complete(const void* target);
void KillAll();
void Update(float gameDelta, float realDelta);  // the engine calls this once a frame
size_t ActiveCount();
}  // namespace Tweens

}  // namespace sp
