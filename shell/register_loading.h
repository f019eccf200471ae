#pragma once
// Makes the loading screen, the fader and the next-scene buttons known to scene files, and fills
// the navigation hooks for the subsystems built into this program.
void RegisterLoadingComponents();
