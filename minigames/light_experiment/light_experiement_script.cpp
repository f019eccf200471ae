/*
 * Turns pointer presses into wires, wire removals and switch flips, then shows which bulbs glow. A
 * press on a terminal makes a wire whose plug follows the finger until release either records it
 * in circuit_ or destroys it. Connect, RemoveWire and ToggleSwitch lead to CheckConnections, which
 * asks circuit_ for the answer and passes it to ShowLit. Entry i of wires_ and entry i of
 * circuit_.wires() are the same wire, so the two lists must grow and shrink together. LateUpdate
 * redraws the lines after Update has moved the plug.
 */
#include "minigames/light_experiment/light_experiement_script.h"

#include <algorithm>
#include <cmath>

#include "minigames/frame/minigame_frame.h"
#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/instantiate.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "play/camera_controller.h"
#include "play/game_manager.h"
#include "play/item_mover.h"
#include "play/sound_manager.h"

using namespace sp;

namespace {
// Points along a wire, and how far it sags below the straight line for each unit of its length.
constexpr int kWirePoints = 14;
// A wire 4 units long sags 0.48; from about 5.8 units on, kMostSag holds it at 0.7.
constexpr float kSagPerUnit = 0.12f;
constexpr float kMostSag = 0.7f;

const Collider2D* ColliderOf(const GameObject* o) { return o ? o->GetComponent<Collider2D>() : nullptr; }

// Tests the collider's bounding box, not its exact shape; a missing, disabled or inactive collider
// contains nothing.
bool Contains(const GameObject* o, Vec3 world) {
  const Collider2D* c = ColliderOf(o);
  return c && c->isActiveAndEnabled() && c->bounds().Contains(world.xy());
}

// Two boxes meet when their ranges overlap on both x and y; edges that just touch count.
bool Meet(const Collider2D* p, const Collider2D* q) {
  if (!p || !q || !p->isActiveAndEnabled() || !q->isActiveAndEnabled()) return false;
  const Bounds a = p->bounds(), b = q->bounds();
  return a.min().x <= b.max().x && b.min().x <= a.max().x && a.min().y <= b.max().y && b.min().y <= a.max().y;
}

// A wire's first child is its plug and its second the mark at its start. Both lookups pass null
// through, so they can be chained with ColliderOf.
GameObject* PlugOf(const GameObject* wire) { return wire && wire->childCount() > 0 ? wire->GetChild(0) : nullptr; }
GameObject* StartMarkOf(const GameObject* wire) { return wire && wire->childCount() > 1 ? wire->GetChild(1) : nullptr; }

void Effect(const AudioClip* clip) { SoundManager::Effect(clip); }
void Click() {
  if (SoundManager* sm = SoundManager::instance.get()) sm->PlayEffect(sm->buttonClick);
}
}  // namespace

void LightExperiementScript::Describe(Fields& f) {
  f.Field("allNodes", allNodes);
  f.Field("minX", minX);
  f.Field("maxX", maxX);
  f.Field("minY", minY);
  f.Field("maxY", maxY);
  f.Field("ThreadPrefab", ThreadPrefab);
  f.Field("threadColor", threadColor);
  f.Field("threadColors", threadColors);
  f.Field("threadWidth", threadWidth);
  f.Field("bulbAOn", bulbAOn);
  f.Field("bulbBOn", bulbBOn);
  f.Field("lightSwitch", lightSwitch);
  f.Field("switchSound", switchSound);
  f.Field("connectSound", connectSound);
  f.Field("removeSound", removeSound);
  f.Field("glowSound", glowSound);
}

void LightExperiementScript::DumpState(Fields& f) {
  f.Field("switchOn", switchOn);
  f.Field("turnOnBulbA", turnOnBulbA);
  f.Field("turnOnBulbB", turnOnBulbB);
}

void LightExperiementScript::CheckLoaded(std::vector<SceneProblem>& problems) const {
  if (allNodes.size() != Circuit::kTerminals)
    problems.push_back({"allNodes", "lists " + std::to_string(allNodes.size()) + " terminals; the board has 8"});
  for (size_t i = 0; i < allNodes.size(); ++i) {
    const GameObject* n = allNodes[i].get();
    const std::string at = "allNodes[" + std::to_string(i) + "]";
    if (!n) {
      problems.push_back({at, "is none"});
      continue;
    }
    // Terminals are matched by object name, so a misnamed node could never be wired.
    if (Circuit::TerminalOf(n->name) < 0)
      problems.push_back({at, "'" + n->Path() + "' is not named after a terminal (b1, b2, s1, s2, bul1, bul2, bu1, bu2)"});
    if (!ColliderOf(n)) problems.push_back({at, "'" + n->Path() + "' has no collider to take a wire"});
  }
  // The drag code uses the renderer and plug of each copy without checking them, so the prefab has
  // to prove both here.
  if (!ThreadPrefab || !ThreadPrefab->GetComponent<LineRenderer>() || !ColliderOf(PlugOf(ThreadPrefab.get())))
    problems.push_back({"ThreadPrefab", "missing, or without a line renderer and a plug (first child, with a collider)"});
  if (!bulbAOn) problems.push_back({"bulbAOn", "missing"});
  if (!bulbBOn) problems.push_back({"bulbBOn", "missing"});
  // The switch is optional; only one that is present needs a collider.
  if (lightSwitch && !ColliderOf(lightSwitch.get())) problems.push_back({"lightSwitch", "has no collider to tap"});
  // ClampToBoard hands these limits to std::clamp, which is undefined when the lower one exceeds
  // the upper.
  if (minX >= maxX || minY >= maxY) problems.push_back({"minX", "the drag area is empty"});
}

void LightExperiementScript::Start() {
  switchOn = false;
  turnOnBulbA = turnOnBulbB = false;
  if (lightSwitch) lightSwitch->SetLocalRotation(kLeverOpen);
  // With both bulbs dark, ShowLit hides the glow objects and plays no sound.
  ShowLit(false, false);
}

void LightExperiementScript::OnEnable() {
  // The board opens with the finger's last press behind it, not on a terminal.
  stop = false;
  tapWire_ = -1;
}

void LightExperiementScript::OnDisable() {
  // Closed with a wire still in the finger: the wire goes back, the camera is free again.
  if (selectedItem || tempThread) DropWire();
  tapWire_ = -1;
}

void LightExperiementScript::Update() {
  if (GameManager::gamePaused) return;
  Vec3 world;
  const MinigameFrame::Pointer p = MinigameFrame::ReadPointer(&world);
  if (p == MinigameFrame::Pointer::Down) OnTouchBegin(world);
  else if (p == MinigameFrame::Pointer::Held) OnTouchMoved(world);
  else if (p == MinigameFrame::Pointer::Up) OnTouchEnded();
}

void LightExperiementScript::LateUpdate() {
  // Wires follow their ends, which ride with the board.
  for (size_t i = 0; i < wires_.size(); ++i) {
    // The handle is empty if the wire object is gone; its entry still holds its place, which keeps
    // the indices in step with circuit_.
    GameObject* w = wires_[i].get();
    const GameObject* from = Node(circuit_.wires()[i].from);
    if (w && from) DrawWire(w, from->position(), PlugOf(w)->position());
  }
  if (GameObject* t = tempThread.get(); t && Node(dragFrom_)) DrawWire(t, Node(dragFrom_)->position(), PlugOf(t)->position());
}

// Looks the node up by name rather than by position in allNodes, so the scene list may be in any
// order.
GameObject* LightExperiementScript::Node(int terminal) const {
  for (const auto& n : allNodes)
    if (n && Circuit::TerminalOf(n->name) == terminal) return n.get();
  return nullptr;
}

int LightExperiementScript::TerminalAt(Vec3 world) const {
  for (size_t i = 0; i < allNodes.size(); ++i)
    if (Contains(allNodes[i].get(), world)) return Circuit::TerminalOf(allNodes[i]->name);
  return -1;
}

int LightExperiementScript::PlugAt(Vec3 world) const {
  // The wire laid last lies on top.
  for (size_t i = wires_.size(); i-- > 0;)
    if (Contains(PlugOf(wires_[i].get()), world)) return static_cast<int>(i);
  return -1;
}

void LightExperiementScript::OnTouchBegin(Vec3 world) {
  // A press is ignored while a room item is selected or a wire is already being dragged.
  if (ItemMover::selectedItem || stop) return;
  const Vec2 screen = Camera::main() ? Camera::main()->WorldToScreenPoint(world).xy() : world.xy();
  if (EventSystem::IsPointOverControl(screen)) return;
  pressAt_ = world;
  // Plugs are tested before terminals because a connected plug sits exactly on its terminal. What
  // the press means is still open: release removes the wire, moving away starts a new one.
  tapWire_ = PlugAt(world);
  if (tapWire_ >= 0) {
    CameraController::stop = true;
    return;
  }
  if (const int t = TerminalAt(world); t >= 0) {
    Click();
    CameraController::stop = true;
    stop = true;
    CreateLine(t);
    return;
  }
  if (lightSwitch && Contains(lightSwitch.get(), world)) {
    CameraController::stop = true;
    ToggleSwitch();
  }
}

void LightExperiementScript::CreateLine(int from) {
  GameObject* start = Node(from);
  if (!ThreadPrefab || !start) return;
  GameObject* wire = Instantiate(ThreadPrefab.get(), ThreadPrefab->parent());
  wire->SetActive(true);
  auto* line = wire->GetComponent<LineRenderer>();
  // The colours are dealt in turn and wrap round: with three, the fourth wire gets the first
  // colour again. A wire that is dropped uses up its turn too.
  const Color c = threadColors.empty() ? threadColor : threadColors[colourTurn_++ % threadColors.size()];
  line->startColor = Color{c.r, c.g, c.b, 1};
  line->endColor = Color{c.r, c.g, c.b, 1};
  line->startWidth = line->endWidth = threadWidth;
  if (auto* r = PlugOf(wire)->GetComponent<SpriteRenderer>()) r->color = Color{c.r, c.g, c.b, 1};
  if (GameObject* mark = StartMarkOf(wire)) {
    mark->SetPosition(start->position());
    if (auto* r = mark->GetComponent<SpriteRenderer>()) r->color = Color{c.r, c.g, c.b, 1};
  }
  // The plug starts on its own terminal, which TerminalUnderPlug skips, so a press released
  // without moving lays no wire unless the plug also touches another terminal.
  PlugOf(wire)->SetPosition(start->position());
  tempThread = wire;
  selectedItem = PlugOf(wire);
  dragFrom_ = from;
  DrawWire(wire, start->position(), start->position());
}

// The limits are in the board's local space, so they move and scale with it. With maxX 3, a finger
// at local x 5 leaves the plug at 3. The caller's world z is kept.
Vec3 LightExperiementScript::ClampToBoard(Vec3 world) const {
  const GameObject* board = gameObject();
  Vec3 local = board->InverseTransformPoint(world);
  local.x = std::clamp(local.x, minX, maxX);
  local.y = std::clamp(local.y, minY, maxY);
  Vec3 back = board->TransformPoint({local.x, local.y, 0});
  return {back.x, back.y, world.z};
}

void LightExperiementScript::OnTouchMoved(Vec3 world) {
  // A press on a plug that moves off starts another wire from that plug's terminal, so a terminal
  // already holding a plug still gives out wires.
  if (tapWire_ >= 0 && Distance(world.xy(), pressAt_.xy()) > kTapSlop) {
    // The plug lies at the wire's far end, hence its `to` terminal. Clearing tapWire_ next keeps
    // the coming release from removing the old wire.
    const int from = circuit_.wires()[static_cast<size_t>(tapWire_)].to;
    tapWire_ = -1;
    Click();
    stop = true;
    CreateLine(from);
  }
  if (GameObject* plug = selectedItem.get()) plug->SetPosition(ClampToBoard(world));
}

int LightExperiementScript::TerminalUnderPlug() const {
  const Collider2D* head = ColliderOf(selectedItem.get());
  // The terminal nearest the plug, of those it touches: the plug can touch two near each other.
  int best = -1;
  float nearest = 0;
  for (const auto& node : allNodes) {
    if (!node) continue;
    const int t = Circuit::TerminalOf(node->name);
    if (t == dragFrom_ || !Meet(ColliderOf(node.get()), head)) continue;
    const float d = Distance(node->position().xy(), selectedItem->position().xy());
    // Of two touched terminals at distances 0.5 and 0.3, the one at 0.3 wins whatever their order
    // in the list.
    if (best < 0 || d < nearest) {
      best = t;
      nearest = d;
    }
  }
  return best;
}

void LightExperiementScript::Connect(int to) {
  GameObject* wire = tempThread.get();
  // The null test comes first, so circuit_ never gains a wire that has no object. On success
  // circuit_ has appended its entry, and wires_ must append the matching one below.
  if (!wire || !circuit_.Connect(dragFrom_, to)) {
    DropWire();
    return;
  }
  PlugOf(wire)->SetPosition(Node(to)->position());
  wires_.emplace_back(wire);
  Effect(connectSound);
  // Only the drag's handles are cleared; the object lives on through its entry in wires_.
  tempThread = nullptr;
  selectedItem = nullptr;
  dragFrom_ = -1;
  stop = false;
  CameraController::stop = false;
  CheckConnections();
}

// Ends a drag without touching circuit_, since a wire in the finger is not recorded there until
// Connect succeeds.
void LightExperiementScript::DropWire() {
  if (GameObject* w = tempThread.get()) Destroy(w);
  tempThread = nullptr;
  selectedItem = nullptr;
  dragFrom_ = -1;
  stop = false;
  CameraController::stop = false;
}

void LightExperiementScript::OnTouchEnded() {
  if (selectedItem) {
    // Let go on another terminal, the wire clips on there; anywhere else (its own terminal too)
    // it goes back into its terminal.
    if (const int to = TerminalUnderPlug(); to >= 0) Connect(to);
    else DropWire();
    // Connect and DropWire have both already cleared stop and freed the camera.
    return;
  }
  // tapWire_ is still set only if the finger stayed within kTapSlop, so this was a tap and the
  // wire comes out.
  if (tapWire_ >= 0) RemoveWire(static_cast<size_t>(tapWire_));
  tapWire_ = -1;
  CameraController::stop = false;
}

void LightExperiementScript::RemoveWire(size_t i) {
  if (i >= wires_.size()) return;
  Click();
  Effect(removeSound);
  if (GameObject* w = wires_[i].get()) Destroy(w);
  // Both lists erase the same index, so later wires shift down alike: after removing 0, old wire 1
  // is 0 in each.
  wires_.erase(wires_.begin() + static_cast<std::ptrdiff_t>(i));
  circuit_.Remove(i);
  CheckConnections();
}

void LightExperiementScript::ToggleSwitch() {
  Effect(switchSound);
  switchOn = !switchOn;
  // The turn can outlast this component, so the callback holds a handle and checks it before use.
  Ref<LightExperiementScript> self = this;
  auto done = [self] {
    if (self) self->CheckConnections();
  };
  if (!lightSwitch) {
    done();
    return;
  }
  // A tap during a turn replaces the running tween, so two turns never pull at the lever together.
  // The bulbs are worked out when the turn completes, though switchOn has already flipped.
  Tweens::Kill(lightSwitch.get());
  Tweens::LocalRotate(lightSwitch.get(), switchOn ? 0 : kLeverOpen, kLeverTurnSeconds).OnComplete(done);
}

void LightExperiementScript::CheckConnections() {
  // The wiring is solved for both switch positions. A bulb lit only with the switch on sets its
  // turnOn flag; one wired straight to the battery glows in both and leaves it false.
  const Circuit::Lit now = circuit_.LitBulbs(switchOn);
  const Circuit::Lit other = circuit_.LitBulbs(!switchOn);
  // A bulb the switch turns on and off is in the switch's loop.
  turnOnBulbA = now.bulbA != other.bulbA;
  turnOnBulbB = now.bulbB != other.bulbB;
  ShowLit(now.bulbA, now.bulbB);
}

void LightExperiementScript::ShowLit(bool a, bool b) {
  // The sound marks a change from dark to lit: it plays once even if both bulbs light together,
  // and not for a bulb that stays lit.
  if ((a && !litA_) || (b && !litB_)) Effect(glowSound);
  litA_ = a;
  litB_ = b;
  if (bulbAOn) bulbAOn->SetActive(a);
  if (bulbBOn) bulbBOn->SetActive(b);
}

void LightExperiementScript::DrawWire(GameObject* wire, Vec3 from, Vec3 to) const {
  auto* line = wire->GetComponent<LineRenderer>();
  if (!line) return;
  line->useWorldSpace = true;
  line->SetPositionCount(kWirePoints);
  const float sag = std::min(kMostSag, Distance(from.xy(), to.xy()) * kSagPerUnit);
  for (int i = 0; i < kWirePoints; ++i) {
    const float t = static_cast<float>(i) / (kWirePoints - 1);
    Vec3 p = Lerp(from, to, t);
    // 4t(1 - t) is 0 at both ends and peaks at 1 halfway, so the line stays fixed to its
    // terminals. For a 4-unit wire, point 6 of 0 to 13 hangs about 0.477 below the straight line.
    p.y -= sag * 4 * t * (1 - t);
    p.z = 0;
    line->SetPosition(i, p);
  }
}
