// The calendar counts the days of each month and rolls into the next, the month board goes
// round the year, and the clock's hands turn clockwise, racing on a tap.
#include "platform/prefs.h"
#include "props/calendar_clock.h"
#include "tests/props/props_fixture.h"

using namespace sp;

namespace {
// FEBUARY is the spelling the calendar knows: the test that puts FEBRUARY into monthArray expects
// a scene problem. Positions count from 0, so 1 is FEBUARY and 11 DECEMBER.
const std::vector<std::string> kYear = {"JANUARY", "FEBUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                        "JULY",    "AUGUST",  "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
}

// The pointers belong to the calendar built last. Restart destroys that one and Build points them
// at its successor, so a Text pointer copied before a Restart must not be used after it.
class CalendarTest : public PropsFixture {
 protected:
  CalenderDateScript* cal = nullptr;
  Text* day = nullptr;
  Text* month = nullptr;

  // A calendar at (2, 1) whose scene shows day 1 of the given month.
  void Build(int monthIndex) {
    auto* o = Prop("WallCalendar", {2, 1, 0}, {1, 1.4f});
    day = scene().CreateObject("Day", o)->AddComponent<Text>();
    month = scene().CreateObject("Month", o)->AddComponent<Text>();
    day->text = "1";
    month->text = kYear[static_cast<size_t>(monthIndex)];
    cal = o->AddComponent<CalenderDateScript>();
    cal->dateText = day;
    cal->monthText = month;
    cal->monthArray = kYear;
    sound->buttonClick = Clip("click");
  }
  void Taps(int n) {
    for (int i = 0; i < n; ++i) Tap({2, 1, 0});
  }
  // The calendar as a restarted room builds it.
  void Restart(bool saved) {
    // The frame lets the old calendar go before its namesake is built, and the saved flag is set
    // before the new one first runs. Build(0) writes 1 JANUARY again, so any other date shown
    // afterwards has come from storage.
    Destroy(cal->gameObject());
    Frame();
    RoomWasSaved(saved);
    Build(0);
    Frame(2);
  }
};

struct MonthCase {
  int index;
  int days;
  const char* next;
};

class MonthLengths : public CalendarTest, public ::testing::WithParamInterface<MonthCase> {};

TEST_P(MonthLengths, TheLastDayIsShownAndTheNextTapIsTheFirstOfTheNextMonth) {
  const MonthCase c = GetParam();
  Build(0);
  Open();
  // Into the month under test from day 1 of January, as a child would tap there.
  int before = 0;
  // For index 3 this gives 31 + 28 + 31 = 90 taps, which lead from 1 January to 1 April. The sum
  // uses the calendar's own DaysInMonth, so the two assertions below check the starting point
  // before the month itself is tested.
  for (int m = 0; m < c.index; ++m) before += DaysInMonth(kYear[static_cast<size_t>(m)]);
  Taps(before);
  ASSERT_EQ(month->text, kYear[static_cast<size_t>(c.index)]);
  ASSERT_EQ(day->text, "1");

  // From day 1, days - 2 taps show the last day but one. With 28 days, 26 taps show 27, the next
  // tap 28 and the one after it 1.
  Taps(c.days - 2);
  EXPECT_EQ(day->text, std::to_string(c.days - 1));
  Tap({2, 1, 0});
  EXPECT_EQ(day->text, std::to_string(c.days));
  EXPECT_EQ(month->text, kYear[static_cast<size_t>(c.index)]) << "the last day is still this month";
  Tap({2, 1, 0});
  EXPECT_EQ(day->text, "1");
  EXPECT_EQ(month->text, c.next);
}

// The cases cover each month length the calendar shows here, 28, 30 and 31, and December adds the
// step back to the start of the year.
INSTANTIATE_TEST_SUITE_P(Year, MonthLengths,
                         ::testing::Values(MonthCase{1, 28, "MARCH"}, MonthCase{3, 30, "MAY"},
                                           MonthCase{6, 31, "AUGUST"}, MonthCase{11, 31, "JANUARY"}),
                         [](const auto& info) { return kYear[static_cast<size_t>(info.param.index)]; });

TEST_F(CalendarTest, ASavedRoomShowsTheDateItWasLeftAtEvenOnAMonthsLastDay) {
  Build(0);
  Open();
  Taps(30);  // the 31st of January
  ASSERT_EQ(day->text, "31");
  Restart(true);
  EXPECT_EQ(day->text, "31");
  EXPECT_EQ(month->text, "JANUARY");
  Tap({2, 1, 0});
  EXPECT_EQ(day->text, "1") << "the month ended before the room was left";
  EXPECT_EQ(month->text, "FEBUARY");

  // The tap above left the date at 1 FEBUARY, so JANUARY here proves that the stored date is
  // ignored, not merely absent.
  Restart(false);
  EXPECT_EQ(day->text, "1");
  EXPECT_EQ(month->text, "JANUARY") << "a room never saved shows the scene's month";
}

TEST_F(CalendarTest, AMonthNameTheCalendarDoesNotKnowIsRefusedWhenTheSceneLoads) {
  Build(0);
  cal->monthArray = {"JANUARY", "FEBRUARY"};
  std::vector<Component::SceneProblem> problems;
  cal->CheckLoaded(problems);
  // An assertion, because the next line reads the first entry. One problem also means that JANUARY
  // was accepted.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].message.find("'FEBRUARY'"), std::string::npos) << problems[0].message;
}

TEST_F(CalendarTest, TheMonthBoardGoesRoundTheYearAndComesBackAsLeft) {
  auto* o = Prop("MonthBoard", {-2, 1, 0});
  auto* text = scene().CreateObject("Name", o)->AddComponent<Text>();
  auto* board = o->AddComponent<MonthScript>();
  board->monthText = text;
  board->month = kYear;
  Open();
  EXPECT_EQ(text->text, "JANUARY");
  for (int i = 1; i <= 11; ++i) Tap({-2, 1, 0});
  EXPECT_EQ(text->text, "DECEMBER");
  Tap({-2, 1, 0});
  EXPECT_EQ(text->text, "JANUARY") << "the tap after the last month";
  Tap({-2, 1, 0});
  // The index is kept under the object's name plus " currentIndex". Twelve taps go round to 0 and
  // the thirteenth gives 1, so the rebuilt board must carry the same name to find it.
  EXPECT_EQ(PlayerPrefs::GetInt("MonthBoard currentIndex"), 1);

  Destroy(o);
  Frame();
  RoomWasSaved(true);
  o = Prop("MonthBoard", {-2, 1, 0});
  text = scene().CreateObject("Name", o)->AddComponent<Text>();
  board = o->AddComponent<MonthScript>();
  board->monthText = text;
  board->month = kYear;
  Frame(2);
  EXPECT_EQ(text->text, "FEBUARY");
}

TEST_F(CalendarTest, TheClockTurnsClockwiseRacesOnATapAndCalmsOnTheNext) {
  auto* o = Prop("WallClock", {0, 2, 0});
  auto* hour = scene().CreateObject("Hour", o);
  auto* minute = scene().CreateObject("Minute", o);
  auto* clock = o->AddComponent<ClockScript>();
  clock->hourHand = hour;
  clock->minuteHand = minute;
  // Degrees a second: 6 takes the minute hand round once a minute, and 120 is its speed while
  // racing.
  clock->minuteHandSpeed = 6;
  clock->increaseSpeed = 120;
  Open();
  auto turned = [&](GameObject* hand, float seconds) {
    const float before = hand == minute ? clock->z1 : clock->z2;
    Seconds(seconds);
    const float after = hand == minute ? clock->z1 : clock->z2;
    float d = before - after;  // clockwise is a falling angle
    // A hand passing zero makes the difference negative: from 2 to 356 it is -354, and adding 360
    // gives the 6 degrees turned. This holds for spans of less than a full turn.
    if (d < 0) d += 360;
    return d;
  };
  EXPECT_NEAR(turned(minute, 1), 6, 0.3f);
  EXPECT_NEAR(turned(hour, 12), 6, 0.3f) << "the hour hand is twelve times slower";
  // The drawn hand may be one frame behind the angle, and at 6 degrees a second a sixtieth of a
  // second is 0.1 degrees.
  EXPECT_NEAR(minute->localRotation(), clock->z1, 6.0f / 60 + 1e-3f) << "the hand shows the clock's angle";

  Tap({0, 2, 0});
  EXPECT_TRUE(clock->touchCount);
  EXPECT_NEAR(turned(minute, 1), 120, 3);
  Tap({0, 2, 0});
  EXPECT_FALSE(clock->touchCount);
  EXPECT_NEAR(turned(minute, 1), 6, 0.3f);
}
