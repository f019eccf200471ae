#include "minigames/light_experiment/circuit.h"

namespace {

// Terminals joined by wire (and the closed switch) are one node: nothing between them drops the
// voltage. Eight terminals never need more than a flat array.
struct Nodes {
  std::array<int, Circuit::kTerminals> up{};
  Nodes() {
    for (int i = 0; i < Circuit::kTerminals; ++i) up[static_cast<size_t>(i)] = i;
  }
  int Find(int t) {
    while (up[static_cast<size_t>(t)] != t) t = up[static_cast<size_t>(t)] = up[static_cast<size_t>(up[static_cast<size_t>(t)])];
    return t;
  }
  void Join(int a, int b) { up[static_cast<size_t>(Find(a))] = Find(b); }
};

struct Bulb {
  int a, b;  // the nodes its terminals sit on
};

// Walks every simple path from `at` to `goal` over the bulbs not yet used; a bulb on any of them
// is on a closed loop through the battery.
bool Walk(const std::array<Bulb, 2>& bulbs, int at, int goal, std::array<bool, Circuit::kTerminals>& visited,
          std::array<bool, 2>& used, std::array<bool, 2>& lit) {
  if (at == goal) {
    for (size_t i = 0; i < bulbs.size(); ++i)
      if (used[i]) lit[i] = true;
    return true;
  }
  bool any = false;
  visited[static_cast<size_t>(at)] = true;
  for (size_t i = 0; i < bulbs.size(); ++i) {
    if (used[i] || bulbs[i].a == bulbs[i].b) continue;
    int next = bulbs[i].a == at ? bulbs[i].b : bulbs[i].b == at ? bulbs[i].a : -1;
    if (next < 0 || visited[static_cast<size_t>(next)]) continue;
    used[i] = true;
    any |= Walk(bulbs, next, goal, visited, used, lit);
    used[i] = false;
  }
  visited[static_cast<size_t>(at)] = false;
  return any;
}

}  // namespace

int Circuit::TerminalOf(std::string_view name) {
  for (int i = 0; i < kTerminals; ++i)
    if (name == kNames[static_cast<size_t>(i)]) return i;
  return -1;
}

const char* Circuit::NameOf(int terminal) {
  return terminal >= 0 && terminal < kTerminals ? kNames[static_cast<size_t>(terminal)] : "";
}

bool Circuit::Connect(int from, int to) {
  if (from < 0 || from >= kTerminals || to < 0 || to >= kTerminals || from == to) return false;
  wires_.push_back({from, to});
  return true;
}

bool Circuit::Remove(size_t wire) {
  if (wire >= wires_.size()) return false;
  wires_.erase(wires_.begin() + static_cast<std::ptrdiff_t>(wire));
  return true;
}

Circuit::Lit Circuit::LitBulbs(bool switchOn) const {
  Nodes n;
  for (const Wire& w : wires_) n.Join(w.from, w.to);
  if (switchOn) n.Join(s1, s2);
  const int plus = n.Find(b1), minus = n.Find(b2);
  if (plus == minus) return {};  // the battery is shorted
  const std::array<Bulb, 2> bulbs = {Bulb{n.Find(bul1), n.Find(bul2)}, Bulb{n.Find(bu1), n.Find(bu2)}};
  std::array<bool, kTerminals> visited{};
  std::array<bool, 2> used{}, lit{};
  Walk(bulbs, plus, minus, visited, used, lit);
  return {lit[0], lit[1]};
}
