/*
 * Checks which of two bulbs glow for a given set of wires, with the switch off and with it on. A
 * table of wirings feeds one parameterised test: it joins terminals by name, asks for the lit
 * bulbs in both switch positions and compares SwitchMatters with whether the two answers differ.
 * Separate tests cover the wires that must be refused and the removal of a wire by its index.
 */
#include "minigames/light_experiment/circuit.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct WiringCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> wires;
  Circuit::Lit switchOff, switchOn;
};

// The first value is the bulb between bul1 and bul2, the second the bulb between bu1 and bu2.
constexpr Circuit::Lit kDark{false, false};
constexpr Circuit::Lit kA{true, false};
constexpr Circuit::Lit kB{false, true};
constexpr Circuit::Lit kBoth{true, true};

const WiringCase kWirings[] = {
    {"Nothing", {}, kDark, kDark},
    {"BulbAAlone", {{"b1", "bul1"}, {"bul2", "b2"}}, kA, kA},
    {"BulbATurnedRound", {{"b1", "bul2"}, {"bul1", "b2"}}, kA, kA},
    {"BulbBAlone", {{"bu1", "b1"}, {"b2", "bu2"}}, kB, kB},
    {"BulbAThroughTheSwitch", {{"b1", "s2"}, {"s1", "bul1"}, {"bul2", "b2"}}, kDark, kA},
    {"SwitchTurnedRound", {{"b1", "s1"}, {"s2", "bu2"}, {"bu1", "b2"}}, kDark, kB},
    {"BothInSeries", {{"b1", "bul1"}, {"bul2", "bu1"}, {"bu2", "b2"}}, kBoth, kBoth},
    {"BothInSeriesWithTheSwitch", {{"b1", "s2"}, {"s1", "bul1"}, {"bul2", "bu1"}, {"bu2", "b2"}}, kDark, kBoth},
    {"BothSideBySide", {{"b1", "bul1"}, {"b1", "bu1"}, {"bul2", "b2"}, {"bu2", "b2"}}, kBoth, kBoth},
    // The switch on bulb B's branch only: A glows either way.
    {"SideBySideOneBranchSwitched",
     {{"b1", "bul1"}, {"bul2", "b2"}, {"b1", "s1"}, {"s2", "bu1"}, {"bu2", "b2"}},
     kA,
     kBoth},
    {"OpenLoop", {{"b1", "bul1"}, {"bul2", "bu1"}}, kDark, kDark},
    {"NoBattery", {{"bul1", "bu1"}, {"bul2", "bu2"}}, kDark, kDark},
    {"BulbShortedByAWire", {{"b1", "bul1"}, {"bul2", "b2"}, {"bul1", "bul2"}}, kDark, kDark},
    // In series the shorted bulb is bypassed and the other takes the whole current.
    {"OneOfTwoInSeriesShorted", {{"b1", "bul1"}, {"bul2", "bu1"}, {"bu2", "b2"}, {"bu1", "bu2"}}, kA, kA},
    {"BatteryShorted", {{"b1", "bul1"}, {"bul2", "b2"}, {"b1", "b2"}}, kDark, kDark},
    // Closing the switch shorts the battery: the bulb goes out.
    {"SwitchAcrossTheBattery", {{"b1", "bul1"}, {"bul2", "b2"}, {"b1", "s1"}, {"s2", "b2"}}, kA, kDark},
    // Closing the switch bypasses bulb B.
    {"SwitchAcrossOneBulb",
     {{"b1", "bul1"}, {"bul2", "bu1"}, {"bu2", "b2"}, {"s1", "bu1"}, {"s2", "bu2"}},
     kBoth,
     kA},
    {"BothBatteryEndsOnOneBulbEnd", {{"b1", "bul1"}, {"b2", "bul1"}}, kDark, kDark},
    {"WireDoubled", {{"b1", "bul1"}, {"b1", "bul1"}, {"bul2", "b2"}}, kA, kA},
};

class Wirings : public ::testing::TestWithParam<WiringCase> {};

// Each Connect is asserted, so a misspelt terminal name stops the case instead of leaving a gap
// that could pass for a dark circuit. A wire laid twice must be accepted too, as WireDoubled
// needs.
TEST_P(Wirings, LightTheBulbsOnAClosedLoopThroughTheBattery) {
  const WiringCase& c = GetParam();
  Circuit circuit;
  for (auto [from, to] : c.wires) ASSERT_TRUE(circuit.Connect(Circuit::TerminalOf(from), Circuit::TerminalOf(to)));
  EXPECT_EQ(circuit.LitBulbs(false), c.switchOff) << "switch off";
  EXPECT_EQ(circuit.LitBulbs(true), c.switchOn) << "switch on";
  // BulbAThroughTheSwitch goes from dark to A, so the switch matters; BothInSeries glows the same
  // in both positions, so it does not.
  EXPECT_EQ(circuit.SwitchMatters(), !(c.switchOff == c.switchOn));
}

INSTANTIATE_TEST_SUITE_P(Board, Wirings, ::testing::ValuesIn(kWirings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Circuit, RefusesAWireFromATerminalToItselfOrToNowhere) {
  Circuit c;
  EXPECT_FALSE(c.Connect(Circuit::bul1, Circuit::bul1));
  // An unknown name still yields a value from TerminalOf, and it is Connect that has to refuse it.
  EXPECT_FALSE(c.Connect(Circuit::b1, Circuit::TerminalOf("lamp")));
  EXPECT_FALSE(c.Connect(-1, Circuit::b2));
  EXPECT_TRUE(c.wires().empty());
  EXPECT_EQ(Circuit::TerminalOf("bu2"), Circuit::bu2);
  EXPECT_STREQ(Circuit::NameOf(Circuit::s1), "s1");
  EXPECT_STREQ(Circuit::NameOf(99), "");
}

TEST(Circuit, RemovingAWireOpensItsLoopAndLeavesTheOthers) {
  Circuit c;
  c.Connect(Circuit::b1, Circuit::bul1);
  c.Connect(Circuit::bul2, Circuit::b2);
  c.Connect(Circuit::b1, Circuit::bu1);
  c.Connect(Circuit::bu2, Circuit::b2);
  ASSERT_EQ(c.LitBulbs(false), kBoth);
  // Wires are numbered from 0 in the order they were connected, so 1 is the second. Afterwards
  // three wires remain, numbered 0 to 2, and the formerly valid index 3 must be refused.
  ASSERT_TRUE(c.Remove(1));  // bul2-b2
  EXPECT_EQ(c.LitBulbs(false), kB);
  EXPECT_FALSE(c.Remove(3));
  EXPECT_EQ(c.wires().size(), 3u);
}

}  // namespace
