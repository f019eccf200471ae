/*
 * Calls the registration function of each of eight prop families, so one call covers them all; a
 * new family has to be added to this list to be included.
 */
#include "props/register.h"

#include "props/animation_hooks.h"
#include "props/appliances.h"
#include "props/calendar_clock.h"
#include "props/cleaning.h"
#include "props/doors.h"
#include "props/lockers.h"
#include "props/media.h"
#include "props/running_fixtures.h"

void RegisterPropsComponents() {
  RegisterDoorComponents();
  RegisterLockerComponents();
  RegisterCalendarClockComponents();
  RegisterMediaComponents();
  RegisterRunningFixtureComponents();
  RegisterCleaningComponents();
  RegisterAnimationHookComponents();
  RegisterApplianceComponents();
}
