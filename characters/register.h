#pragma once
// Makes the characters' components known to scene files and connects the drag mover's character
// hooks to them.
void RegisterCharacterComponents();
// Only the hooks; the components call it themselves so a room built in code works without the
// registry.
void InstallCharacterHooks();
