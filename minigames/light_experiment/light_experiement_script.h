#pragma once
// The light experiment on its board in a room's pop-up: a battery, a switch and two bulbs, each
// with two terminals. The child drags a wire out of any terminal and lets its plug go on another
// (a wire run past other terminals on the way clips on only where it is let go);
// bulbs on a closed loop through the battery glow (Circuit decides which), the switch lever turns
// on a tap, and a tap on a wire's plug takes that wire away. No score, no timer, no reward.
//
// Terminals take any number of wires, so bulbs can be wired one after the other or side by side.
// Positions and the drag area are in the board's own space: the board rides with the room camera.
#include <string>
#include <vector>

#include "minigames/light_experiment/circuit.h"
#include "platform/audio.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/render.h"

class LightExperiementScript : public sp::Component {
 public:
  SP_COMPONENT(LightExperiementScript)

  // The eight terminals, named after Circuit::kNames ("b1" ... "bu2"), each with a collider.
  std::vector<sp::Ref<sp::GameObject>> allNodes;
  // The area of the board a plug cannot leave.
  float minX = -6, maxX = 6, minY = -3.5f, maxY = 3.5f;
  // A wire to copy: a line renderer, with a first child "Plug" (sprite and collider: the loose end
  // the finger moves) and an optional second child marking where the wire starts.
  sp::Ref<sp::GameObject> ThreadPrefab;
  sp::Color threadColor = sp::Color::Bytes(230, 60, 60);
  // Colours the wires take in turn; threadColor alone when empty.
  std::vector<sp::Color> threadColors;
  float threadWidth = 0.14f;
  sp::Ref<sp::GameObject> bulbAOn, bulbBOn;
  // The lever: its collider takes the tap, and it turns between kLeverOpen (open) and 0 (closed).
  sp::Ref<sp::GameObject> lightSwitch;
  const sp::AudioClip* switchSound = nullptr;
  const sp::AudioClip* connectSound = nullptr;
  const sp::AudioClip* removeSound = nullptr;
  const sp::AudioClip* glowSound = nullptr;

  bool switchOn = false;
  // The bulb glows only while the switch is on: the switch is in its loop.
  bool turnOnBulbA = false, turnOnBulbB = false;
  sp::Ref<sp::GameObject> selectedItem;  // the plug being dragged
  sp::Ref<sp::GameObject> tempThread;    // its wire
  bool stop = false;

  // Lifted well clear of its contact; the lever rests at 0 when closed.
  static constexpr float kLeverOpen = 60;
  static constexpr float kLeverTurnSeconds = 0.1f;
  // A press that travels further than this is a drag, not a tap on a plug.
  static constexpr float kTapSlop = 0.3f;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

  // The pointer, in world space.
  void OnTouchBegin(sp::Vec3 world);
  void OnTouchMoved(sp::Vec3 world);
  void OnTouchEnded();
  void ToggleSwitch();
  // Shows the bulbs the wiring lights now.
  void CheckConnections();

  const Circuit& circuit() const { return circuit_; }
  // The wire objects, in the order of circuit().wires().
  const std::vector<sp::Ref<sp::GameObject>>& wires() const { return wires_; }
  bool bulbALit() const { return bulbAOn && bulbAOn->activeSelf(); }
  bool bulbBLit() const { return bulbBOn && bulbBOn->activeSelf(); }

 private:
  sp::GameObject* Node(int terminal) const;
  int TerminalAt(sp::Vec3 world) const;
  int PlugAt(sp::Vec3 world) const;
  int TerminalUnderPlug() const;
  void CreateLine(int from);
  void Connect(int to);
  void RemoveWire(size_t wire);
  void DropWire();
  void DrawWire(sp::GameObject* wire, sp::Vec3 from, sp::Vec3 to) const;
  sp::Vec3 ClampToBoard(sp::Vec3 world) const;
  void ShowLit(bool a, bool b);

  Circuit circuit_;
  std::vector<sp::Ref<sp::GameObject>> wires_;
  int dragFrom_ = -1;
  int tapWire_ = -1;
  sp::Vec3 pressAt_;
  size_t colourTurn_ = 0;
  bool litA_ = false, litB_ = false;
};
