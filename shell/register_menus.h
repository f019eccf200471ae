#pragma once
// Makes the menu components known to scene files: the splash, the main menu with its consent,
// privacy and quit pop-ups, the room selection and the settings pop-up.
void RegisterMenuComponents();
