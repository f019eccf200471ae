#pragma once
// Makes the play framework's components known to scene files.
void RegisterPlayComponents();
