#pragma once
// The usage events of level-based screens, for their buttons to report: each operation sends one
// event through AnalyticsReporter, most of them with the level the screen is about.
#include "platform/object.h"

class ReportEvents : public sp::Component {
 public:
  SP_COMPONENT(ReportEvents)
  ReportEvents();

  // The level the screen is about; set in the scene, or by LevelClicked.
  int levelNo = 0;

  void Describe(sp::Fields& f) override;

  void PlayClicked();
  // A button cannot pass a number, so the operation bound by name reports the scene's levelNo.
  void LevelClicked(int levelNoSelected);
  void PauseClicked();
  void ResumeClicked();
  void Levelfailed();
  void LevelCleared();
  void GameplayStarted();
  void GameQuited();
};
