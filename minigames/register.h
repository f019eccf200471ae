#pragma once
// Lets scene files name the minigame components.
void RegisterMinigameComponents();
