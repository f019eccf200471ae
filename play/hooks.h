#pragma once
// Calls from the play framework into subsystems built on top of it (characters, the character
// bar, cleaning tools). Those subsystems fill the hooks; an empty hook does nothing.
#include <functional>

#include "platform/event.h"
#include "platform/object.h"

struct PlayHooks {
  // A character was picked up by the drag mover.
  static inline std::function<void(sp::GameObject*)> characterPickedUp;
  // A character is being dragged; the character bar follows the finger.
  static inline std::function<void(sp::GameObject*)> characterDragged;
  // A cleaning tool ("mop" or "viper") was picked up (true) or released (false).
  static inline std::function<void(sp::GameObject*, bool)> cleaningIndicator;
  // The room is about to be written to its file: the character bar closes, lockers lock.
  static inline sp::Event<> roomSaving;

  static void Reset() {
    characterPickedUp = nullptr;
    characterDragged = nullptr;
    cleaningIndicator = nullptr;
    roomSaving.Clear();
  }
};
