/*
 * Runs three wall props that answer taps: a day calendar, a month board and a clock. The calendar
 * and the board keep counters, write them to Text objects on a tap, and save them under per-object
 * preference keys together with a changed mark. Their Start asks PropState whether the room is
 * being restored, and reads the counters back only when that mark is found. The clock saves
 * nothing: it takes its angles from the scene and turns its hands in Update, a tap switching
 * between two speeds.
 */
#include "props/calendar_clock.h"

#include <algorithm>
#include <cmath>

#include "platform/fields.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "play/camera_controller.h"
#include "play/prop_tap_gate.h"
#include "play/sound_manager.h"
#include "props/prop_state.h"

using namespace sp;

namespace {

void Click() {
  if (SoundManager* sm = SoundManager::instance.get()) sm->PlayEffect(sm->buttonClick);
}

void SetText(const Ref<Text>& t, const std::string& s) {
  if (t) t->text = s;
}

// An index read back from the store that no longer fits the list (the list was shortened) starts
// the list again rather than reading past it.
int Wrapped(int i, size_t n) { return (n == 0 || i < 0 || i >= static_cast<int>(n)) ? 0 : i; }

// A calendar or board marks itself as changed by the child, so that a saved room gives it back.
constexpr int kChanged = 1;

}  // namespace

// The match is exact, so the table's own spelling counts: "FEBUARY" gives 28 while "FEBRUARY"
// gives 0. No year is involved, so there is no leap day.
int DaysInMonth(const std::string& m) {
  static const struct {
    const char* name;
    int days;
  } kMonths[] = {{"JANUARY", 31}, {"FEBUARY", 28}, {"MARCH", 31},     {"APRIL", 30},   {"MAY", 31},      {"JUNE", 30},
                 {"JULY", 31},    {"AUGUST", 31},  {"SEPTEMBER", 30}, {"OCTOBER", 31}, {"NOVEMBER", 30}, {"DECEMBER", 31}};
  for (const auto& e : kMonths)
    if (m == e.name) return e.days;
  return 0;
}

// --- calendar ----------------------------------------------------------------------------------

void CalenderDateScript::Start() {
  const int flag = PropState::RoomRestoreFlag(this);
  if (flag == 0) {
    PropState::Store(this, 0);
  } else if (const int own = PropState::Stored(this, 0); own == kChanged) {
    dateCount = PlayerPrefs::GetInt(PropState::Key(this, " currentDate"), 1);
    monthCount = Wrapped(PlayerPrefs::GetInt(PropState::Key(this, " currentMonth"), 0), monthArray.size());
    ShowMonth();
    ShowDate();
    // Left on a month's last day: the next tap begins the next month.
    EndMonthIfLastDay();
    return;
  } else if (own != 0) {
    return;  // a state this calendar never stores: the scene's texts stand
  }
  // Reached when the restore flag is 0, or when the stored state is still 0 because no tap changed
  // it. The month text stays as the scene has it; only the day is written.
  dateCount = 1;
  monthCount = 0;
  ShowDate();
}

void CalenderDateScript::OnTap() {
  if (!PassPropTapGate()) return;
  Click();
  if (dateCount <= 0) {
    // With twelve names, index 11 goes back to 0. With an empty list the index stays 0 and
    // ShowMonth leaves the text alone, so the same month starts over.
    monthCount = monthArray.empty() ? 0 : (monthCount + 1) % static_cast<int>(monthArray.size());
    ShowMonth();
  }
  ++dateCount;
  ShowDate();
  // Saved before EndMonthIfLastDay can zero the count, so the store holds the day on show. With
  // JANUARY at 30, a tap shows and saves 31, then the count becomes 0; the next tap turns the
  // month and shows 1.
  PlayerPrefs::SetInt(PropState::Key(this, " currentDate"), dateCount);
  PlayerPrefs::SetInt(PropState::Key(this, " currentMonth"), monthCount);
  PropState::Store(this, kChanged);
  EndMonthIfLastDay();
}

// Takes the length from the month text on show, not from monthArray, so on a restore ShowMonth has
// to run first. A missing text or an unknown month gives 0 days, and the count then keeps
// climbing.
void CalenderDateScript::EndMonthIfLastDay() {
  const int days = monthText ? DaysInMonth(monthText->text) : 0;
  if (days > 0 && dateCount >= days) dateCount = 0;
}

void CalenderDateScript::ShowDate() { SetText(dateText, std::to_string(std::max(dateCount, 1))); }

void CalenderDateScript::ShowMonth() {
  if (!monthArray.empty()) SetText(monthText, monthArray[static_cast<size_t>(Wrapped(monthCount, monthArray.size()))]);
}

void CalenderDateScript::OnTapReleased() { ReleasePropTap(); }

void CalenderDateScript::Describe(Fields& f) {
  f.Field("dateText", dateText);
  f.Field("monthText", monthText);
  f.Field("monthArray", monthArray);
}

void CalenderDateScript::DumpState(Fields& f) {
  f.Field("dateCount", dateCount);
  f.Field("monthCount", monthCount);
}

void CalenderDateScript::CheckLoaded(std::vector<SceneProblem>& problems) const {
  if (!dateText) problems.push_back({"dateText", "names no text to show the day in"});
  if (!monthText) problems.push_back({"monthText", "names no text to show the month in"});
  if (monthArray.empty()) problems.push_back({"monthArray", "lists no month to turn to"});
  for (const std::string& m : monthArray)
    if (DaysInMonth(m) == 0) problems.push_back({"monthArray", "'" + m + "' is no month the calendar knows, so it would never end"});
}

// --- month board -------------------------------------------------------------------------------

void MonthScript::Start() {
  const int flag = PropState::RoomRestoreFlag(this);
  if (flag == 0) PropState::Store(this, 0);
  if (flag != 0) {
    const int own = PropState::Stored(this, 0);
    if (own == kChanged) {
      monthIndex = Wrapped(PlayerPrefs::GetInt(PropState::Key(this, " currentIndex"), 0), month.size());
      Show();
      return;
    }
    if (own != 0) return;
  }
  // The text here is fixed rather than read from the list, while the index stands at 0, so with
  // two or more names the first tap shows month[1].
  monthIndex = 0;
  SetText(monthText, "JANUARY");
}

void MonthScript::OnTap() {
  if (!PassPropTapGate()) return;
  Click();
  monthIndex = month.empty() ? 0 : (monthIndex + 1) % static_cast<int>(month.size());
  Show();
  PlayerPrefs::SetInt(PropState::Key(this, " currentIndex"), monthIndex);
  PropState::Store(this, kChanged);
}

void MonthScript::Show() {
  if (!month.empty()) SetText(monthText, month[static_cast<size_t>(Wrapped(monthIndex, month.size()))]);
}

void MonthScript::OnTapReleased() { ReleasePropTap(); }

void MonthScript::Describe(Fields& f) {
  f.Field("monthText", monthText);
  f.Field("month", month);
}

void MonthScript::DumpState(Fields& f) { f.Field("monthIndex", monthIndex); }

void MonthScript::CheckLoaded(std::vector<SceneProblem>& problems) const {
  if (!monthText) problems.push_back({"monthText", "names no text to show the month in"});
  if (month.empty()) problems.push_back({"month", "lists no month to step through"});
}

// --- clock -------------------------------------------------------------------------------------

void ClockScript::Start() {
  stop = false;
  touchCount = false;
  z1 = minuteHand ? minuteHand->localRotation() : 0;
  z2 = hourHand ? hourHand->localRotation() : 0;
}

// Writes the angles before advancing them, so the first frame shows the hands just as Start read
// them from the scene.
void ClockScript::Update() {
  if (stop) return;
  if (minuteHand) minuteHand->SetLocalRotation(z1);
  if (hourHand) hourHand->SetLocalRotation(z2);
  const float s = touchCount ? increaseSpeed : minuteHandSpeed;
  const float dt = Time::deltaTime();
  // Kept within a turn, so a clock left running for days keeps its precision.
  z1 = std::fmod(z1 - s * dt, 360.0f);
  // One twelfth of the minute hand's speed. At the default 6 degrees a second the minute hand
  // takes 60 seconds for a turn and the hour hand, at 0.5, takes 720; racing at 360, the hour hand
  // does 30 degrees a second.
  z2 = std::fmod(z2 - s / 12 * dt, 360.0f);
}

void ClockScript::OnTap() {
  Click();
  // Racing lasts until the next tap, not just while the finger is down: OnTapReleased leaves this
  // flag alone.
  touchCount = !touchCount;
  CameraController::stop = true;
}

void ClockScript::OnTapReleased() { ReleasePropTap(); }

void ClockScript::Describe(Fields& f) {
  f.Field("hourHand", hourHand);
  f.Field("minuteHand", minuteHand);
  f.Field("minuteHandSpeed", minuteHandSpeed);
  f.Field("increaseSpeed", increaseSpeed);
}

void ClockScript::DumpState(Fields& f) { f.Field("touchCount", touchCount); }

void RegisterCalendarClockComponents() {
  RegisterComponent<CalenderDateScript>("CalenderDateScript");
  RegisterComponent<MonthScript>("MonthScript");
  RegisterComponent<ClockScript>("ClockScript");
}
