#include "props/register.h"

#include "platform/fields.h"
#include "props/calendar_clock.h"
#include "props/doors.h"
#include "props/lockers.h"

void RegisterPropsComponents() {
  RegisterDoorComponents();
  RegisterLockerComponents();
  RegisterCalendarClockComponents();
}
