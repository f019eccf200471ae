#include "props/prop_keys.h"

#include "platform/scene.h"
#include "platform/prefs.h"
#include "platform/render.h"

using namespace sp;

int RoomRestoreFlag(const Component* prop) {
  const Scene* scene = prop->gameObject()->scene();
  return scene ? PlayerPrefs::GetInt(scene->name) : 0;
}

int PropState(const Component* prop) { return PlayerPrefs::GetInt(prop->name()); }

void SetPropState(const Component* prop, int value) { PlayerPrefs::SetInt(prop->name(), value); }

const Sprite* PropSprites::Of(const GameObject* o) {
  auto* sr = o ? o->GetComponent<SpriteRenderer>() : nullptr;
  return sr ? sr->sprite : nullptr;
}

void PropSprites::Set(GameObject* o, const Sprite* s) {
  if (auto* sr = o ? o->GetComponent<SpriteRenderer>() : nullptr) sr->sprite = s;
}
