#pragma once
// Makes the economy's components known to scene files.
void RegisterEconomyComponents();
