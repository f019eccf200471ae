#pragma once
// Makes the ads components known to scene files.
void RegisterAdsComponents();
