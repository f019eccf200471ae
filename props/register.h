#pragma once
// Makes every room prop family known to scene files.
void RegisterPropsComponents();
