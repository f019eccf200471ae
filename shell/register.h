#pragma once
// Makes the app shell's components known to scene files and fills the hooks through which the
// layers below reach the shell (the wallet's use of the interaction lock).
void RegisterShellComponents();
