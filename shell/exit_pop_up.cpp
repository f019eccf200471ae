/*
 * Opens the quit question on the back key and hides the listed buttons until No closes it; Yes
 * reports the quit and ends the program. Whether the question is open is read from ExitPopBg's own
 * active flag, so there is no second state to keep in step.
 */
#include "shell/exit_pop_up.h"

#include "ads_analytics/analytics_reporter.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/log.h"
#include "shell/parent_gate.h"

using namespace sp;

ExitPopUp::ExitPopUp() {
  RegisterOperation("YesButton", [this] { YesButton(); });
  RegisterOperation("NoButton", [this] { NoButton(); });
}

void ExitPopUp::Describe(Fields& f) {
  f.Field("ExitPopBg", ExitPopBg);
  f.Field("blackTexture", blackTexture);
  f.Field("arrayOfButtonsToHide", arrayOfButtonsToHide);
  f.Field("buttonClickSound", buttonClickSound);
}

void ExitPopUp::SetShown(bool on) {
  if (ExitPopBg) ExitPopBg->SetActive(on);
  if (blackTexture) blackTexture->SetActive(on);
}

void ExitPopUp::Start() {
  if (!ExitPopBg) Warn(this, "ExitPopBg is not set; the back key cannot ask to quit");
  SetShown(false);
}

void ExitPopUp::Update() {
  // The back key closes an open grown-up check; it must not also ask to quit.
  if (!ExitPopBg || ExitPopBg->activeSelf() || ParentGate::AnyOpen() || !Input::GetKeyDown(Key::Back)) return;
  Log("Exit Button Pressed");
  SetShown(true);
  for (auto& o : arrayOfButtonsToHide)
    if (o) o->SetActive(false);
}

void ExitPopUp::Click() {
  auto* source = gameObject()->GetComponent<AudioSource>();
  // Without an AudioSource on this object or a clip the press is silent, but the button still
  // works.
  if (source && buttonClickSound) source->PlayOneShot(buttonClickSound);
}

void ExitPopUp::YesButton() {
  Click();
  AnalyticsReporter::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::QuitedGame, "Game Quit");
  System::Quit();
}

void ExitPopUp::NoButton() {
  Click();
  SetShown(false);
  // Each listed object is switched on whatever its state before the question opened, so the list
  // suits only objects that are normally shown.
  for (auto& o : arrayOfButtonsToHide)
    if (o) o->SetActive(true);
}
