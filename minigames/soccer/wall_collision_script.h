#pragma once
// Reporters on the field's fixed pieces, chosen by their own tag while the ball is in flight:
// "wall" sends the ball back at once, "court" bounces it and sends it back 3 s later, "board" and
// "rim" only sound. The ball flies on a path rather than under physics, so a trigger touch counts
// as a hit as much as a collision does.
#include "platform/assets.h"
#include "platform/object.h"

class wallCollisionScript : public sp::Component {
 public:
  SP_COMPONENT(wallCollisionScript)
  wallCollisionScript();

  const sp::AudioClip* ballBounceSound = nullptr;
  const sp::AudioClip* boardSound = nullptr;
  const sp::AudioClip* rimSound = nullptr;

  void OnCollisionEnter2D(sp::Collider2D* other) override { Hit(other); }
  void OnTriggerEnter2D(sp::Collider2D* other) override { Hit(other); }
  void Describe(sp::Fields& f) override;

 private:
  void Hit(sp::Collider2D* other);
  bool runOnce = false;
};

// A net trigger that counts the goal by itself (once a shot), for fields judged by the net alone.
class scoreScipt : public sp::Component {
 public:
  SP_COMPONENT(scoreScipt)
  const sp::AudioClip* netSound = nullptr;

  void OnTriggerEnter2D(sp::Collider2D* other) override;
  void Describe(sp::Fields& f) override;
};
