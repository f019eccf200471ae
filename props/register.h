#pragma once
// Makes the room props known to scene files.
void RegisterPropsComponents();
