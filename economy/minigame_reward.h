#pragma once
// The reward of a won minigame, paid by the room the child comes back to. Every room piece that
// pays one (the room's coins, the drop-down menu, a minigame object) pays it the same way: the
// flag that says "won" is cleared at once so the reward can never be paid twice, the coins are
// stored at once (leaving the room during the pause keeps them), and the flight into the counter
// follows kDelay seconds later.
#include "platform/object.h"

struct MinigameReward {
  static constexpr float kDelay = 1.2f;

  // When `won` is set and the scene has a wallet: clears `won`, doubles coinsToAward when the
  // doubled reward was chosen (clearing that choice), stores it and returns the amount to show;
  // otherwise -1. Without a wallet the flag is left set for the next room that has one.
  static int Claim(const sp::Component* who, bool& won, int coinsToAward);
  // The delayed half: the room is locked and the stored coins fly into the counter; the flight's
  // closing fade unlocks the room.
  static void Show(int amount);
};
