#pragma once
// The wall calendar, which turns on a day each tap and rolls into the next month when the month
// is over; the month board, which steps through the month names; and the wall clock, whose hands
// keep turning and race while the child wants them to.
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "play/prop_tap_gate.h"

// The days of a month as the calendar spells it ("FEBUARY" has 28); 0 for a text that is no
// month of the calendar's, which then never rolls over.
int DaysInMonth(const std::string& monthText);

class CalenderDateScript : public TappedProp {
 public:
  SP_COMPONENT(CalenderDateScript)
  sp::Ref<sp::Text> dateText, monthText;
  std::vector<std::string> monthArray;
  // The day shown; 0 once the shown month has ended, so that the next tap starts the next one.
  int dateCount = 1;
  int monthCount = 0;

  void OnTap() override;
  void OnTapReleased() override;
  void Start() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

 private:
  void ShowDate();
  void ShowMonth();
  void EndMonthIfLastDay();
};

class MonthScript : public TappedProp {
 public:
  SP_COMPONENT(MonthScript)
  sp::Ref<sp::Text> monthText;
  std::vector<std::string> month;
  int monthIndex = 0;

  void OnTap() override;
  void OnTapReleased() override;
  void Start() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

 private:
  void Show();
};

class ClockScript : public TappedProp {
 public:
  SP_COMPONENT(ClockScript)
  sp::Ref<sp::GameObject> hourHand, minuteHand;
  // Degrees a second of the minute hand, at its calm pace and racing.
  float minuteHandSpeed = 6;
  float increaseSpeed = 360;
  bool stop = false;
  // Racing.
  bool touchCount = false;
  float z1 = 0, z2 = 0;

  void OnTap() override;
  void OnTapReleased() override;
  void Start() override;
  void Update() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;
};

void RegisterCalendarClockComponents();
