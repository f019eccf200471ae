#pragma once
// Calls from the play framework into subsystems built on top of it (characters, the character
// bar, cleaning tools, the interaction lock). Those subsystems fill the hooks; an empty hook does
// nothing.
#include <functional>
#include <optional>

#include "platform/event.h"
#include "platform/object.h"

class Interactable;

struct PlayHooks {
  // A character was picked up by the drag mover.
  static inline std::function<void(sp::GameObject*)> characterPickedUp;
  // A character is being dragged; the character bar follows the finger.
  static inline std::function<void(sp::GameObject*)> characterDragged;
  // A cleaning tool ("mop" or "viper") was picked up (true) or released (false).
  static inline std::function<void(sp::GameObject*, bool)> cleaningIndicator;
  // The room is about to be written to its file: the character bar closes, lockers lock.
  static inline sp::Event<> roomSaving;
  // While a pop-up holds the room still, the interaction lock has switched dragging off: the drag
  // flag the object had before, which the lock will give back. Empty when the lock holds nothing
  // of this object, so its own flag stands.
  static inline std::function<std::optional<bool>(const Interactable*)> dragFlagBeforeLock;

  static void Reset() {
    characterPickedUp = nullptr;
    characterDragged = nullptr;
    cleaningIndicator = nullptr;
    roomSaving.Clear();
    dragFlagBeforeLock = nullptr;
  }
};
