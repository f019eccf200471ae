#pragma once
// The wiring of the experiment board, apart from anything drawn: eight terminals (two each on the
// battery, the switch, bulb A and bulb B) and the wires the child has laid between them. Which
// bulbs glow follows from the wiring and the switch alone, so any wiring a child can make, however
// odd, gives the answer a real board would.
//
// A bulb glows when current runs through it: there is a closed loop from one battery terminal,
// through the bulb, back to the other, along wires and, when it is on, the switch. A bulb whose two
// terminals are joined by wire alone is bypassed and stays dark; a battery whose terminals are
// joined that way feeds the short and lights nothing. Bulbs are equal, so no wiring of two of them
// balances current out of a bulb that lies on such a loop.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Circuit {
 public:
  // Terminal numbers, in the order of the scene's terminal list.
  enum Terminal { b1, b2, s1, s2, bul1, bul2, bu1, bu2, kTerminals };
  static constexpr std::array<const char*, kTerminals> kNames = {"b1", "b2", "s1", "s2", "bul1", "bul2", "bu1", "bu2"};
  // The terminal of a scene name ("bul2"), or -1.
  static int TerminalOf(std::string_view name);
  static const char* NameOf(int terminal);

  struct Wire {
    int from = 0, to = 0;
  };
  struct Lit {
    bool bulbA = false, bulbB = false;
    bool operator==(const Lit&) const = default;
  };

  // Lays a wire; false (nothing laid) for an unknown terminal or a wire from a terminal to itself.
  // Terminals take any number of wires, so bulbs can share the battery side by side.
  bool Connect(int from, int to);
  // Takes away the wire at that place in wires(); false when there is none.
  bool Remove(size_t wire);
  void Clear() { wires_.clear(); }
  const std::vector<Wire>& wires() const { return wires_; }

  Lit LitBulbs(bool switchOn) const;
  // Whether turning the switch changes what glows.
  bool SwitchMatters() const { return !(LitBulbs(true) == LitBulbs(false)); }

 private:
  std::vector<Wire> wires_;
};
