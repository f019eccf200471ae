/*
 * Turns button presses and level events into analytics reports. The constructor binds each method
 * to an operation name, and the methods pass fixed scene and event values to AnalyticsReporter.
 * The shared state is levelNo: LevelClicked sets it and the later level reports send it, so it
 * must be right before they run.
 */
#include "ads_analytics/report_events.h"

#include <string>

#include "ads_analytics/analytics_reporter.h"
#include "platform/fields.h"

namespace {
// Files the event under GamePlay whatever the active scene is, with the level as decimal text:
// level 3 is sent as "3".
void ReportLevel(analyticsGameEvents event, int levelNo) {
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, event, std::to_string(levelNo));
}
}  // namespace

ReportEvents::ReportEvents() {
  RegisterOperation("PlayClicked", [this] { PlayClicked(); });
  RegisterOperation("LevelClicked", [this] { LevelClicked(levelNo); });
  RegisterOperation("PauseClicked", [this] { PauseClicked(); });
  RegisterOperation("ResumeClicked", [this] { ResumeClicked(); });
  RegisterOperation("Levelfailed", [this] { Levelfailed(); });
  RegisterOperation("LevelCleared", [this] { LevelCleared(); });
  RegisterOperation("GameplayStarted", [this] { GameplayStarted(); });
  RegisterOperation("GameQuited", [this] { GameQuited(); });
}

void ReportEvents::Describe(sp::Fields& f) { f.Field("levelNo", levelNo); }

void ReportEvents::PlayClicked() {
  AnalyticsReporter::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::PlayButtonClicked);
}

void ReportEvents::LevelClicked(int levelNoSelected) {
  // Stored before the report, so the pause, fail and clear events that follow carry the same
  // level.
  levelNo = levelNoSelected;
  AnalyticsReporter::EventReport(analyticsScenes::LevelsSelection, analyticsGameEvents::LevelsSelected,
                                 std::to_string(levelNo));
}

void ReportEvents::PauseClicked() { ReportLevel(analyticsGameEvents::PauseClicked, levelNo); }
void ReportEvents::ResumeClicked() { ReportLevel(analyticsGameEvents::ResumedFromPause, levelNo); }
void ReportEvents::Levelfailed() { ReportLevel(analyticsGameEvents::LevelFailed, levelNo); }
void ReportEvents::LevelCleared() { ReportLevel(analyticsGameEvents::LevelCompleted, levelNo); }
void ReportEvents::GameplayStarted() { ReportLevel(analyticsGameEvents::GamePlayStartWithLevel, levelNo); }
void ReportEvents::GameQuited() { ReportLevel(analyticsGameEvents::QuitedGame, levelNo); }
