/*
 * Reads or swaps the sprite on an object's own SpriteRenderer; a null object or missing renderer
 * yields null or changes nothing.
 */
#include "props/prop_keys.h"

#include "platform/render.h"

using namespace sp;

const Sprite* PropSprites::Of(const GameObject* o) {
  auto* sr = o ? o->GetComponent<SpriteRenderer>() : nullptr;
  return sr ? sr->sprite : nullptr;
}

void PropSprites::Set(GameObject* o, const Sprite* s) {
  if (auto* sr = o ? o->GetComponent<SpriteRenderer>() : nullptr) sr->sprite = s;
}
