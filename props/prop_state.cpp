/*
 * Builds PlayerPrefs keys from a prop's object or scene name and reads and writes ints there.
 */
#include "props/prop_state.h"

#include "platform/prefs.h"
#include "platform/scene.h"

using namespace sp;

namespace PropState {

// A prop in no scene reads as 0, just like a room that was never saved.
int RoomRestoreFlag(const Component* prop) {
  const Scene* s = prop->gameObject()->scene();
  return s ? PlayerPrefs::GetInt(s->name, 0) : 0;
}

int Stored(const Component* prop, int fallback) { return PlayerPrefs::GetInt(prop->name(), fallback); }

void Store(const Component* prop, int value) { PlayerPrefs::SetInt(prop->name(), value); }

std::string Key(const Component* prop, const char* suffix) { return prop->name() + suffix; }

}  // namespace PropState
