#pragma once
// Every component a scene file of the game may name.
void RegisterGameComponents();
