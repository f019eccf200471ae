#pragma once
// Makes the navigation components (back key, next-scene buttons, loading) known to scene files.
void RegisterNavigationComponents();
