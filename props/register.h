#pragma once
// Makes the room props known to scene files. Each family registers itself in its own function,
// called from RegisterRoomPropComponents().
void RegisterRoomPropComponents();

void RegisterAppliances();
