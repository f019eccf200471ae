#pragma once
// Makes the item and room locks known to scene files.
void RegisterUnlockComponents();
