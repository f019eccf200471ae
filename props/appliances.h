#pragma once
// The machines of the washroom and the canteen, each worked step by step by the child:
//   - the washing machine runs only with clothes in the drum, detergent poured into its drawer and
//     both door and drawer shut; its start switch is untappable until all four hold;
//   - the microwave heats the one dish inside while its door is shut, and the dish steams;
//   - drink dispensers fill a glass standing under the spout (FillGlassScript);
//   - jars and boxes give their contents only while their lid is off.
//
// Each part is one object with one component. Taps go through the prop tap gate; a door, a drawer
// or a jar remembers whether it is open (the int 1) or shut (0) under its own object name, and
// restores that only when the room has been saved before (the int 1 under the scene's name),
// otherwise it starts shut.
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/scheduler.h"
#include "platform/tween.h"

class PlacingObjectData;

// Makes the machines known to scene files.
void RegisterApplianceComponents();


// ---------------------------------------------------------------- washing machine

class WashingMachineScript : public sp::Component {
 public:
  SP_COMPONENT(WashingMachineScript)

  static inline sp::Ref<WashingMachineScript> instance;

  sp::Ref<sp::GameObject> switchObject;
  sp::Ref<sp::GameObject> drawerObject;
  sp::Ref<sp::GameObject> doorObject;
  sp::Ref<sp::GameObject> detergentObject;
  sp::Ref<PlacingObjectData> placingObjectInMachine;  // the drum
  bool drawerClosed = false;
  bool machineDoorClosed = false;
  bool clothesInMachine = false;
  bool detergentPut = false;

  // Enables the start switch exactly when all four conditions hold.
  void CheckMachine();
  // After a wash: door, drawer and detergent as before anything was done.
  void ResetVariable();
  bool canStart() const { return drawerClosed && machineDoorClosed && clothesInMachine && detergentPut; }

  void Awake() override;
  void Start() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;
};

// The machine's round door; its drum area takes clothes only while it is open.
class WashingMachineDoorScript : public sp::Component {
 public:
  SP_COMPONENT(WashingMachineDoorScript)

  static constexpr sp::Vec2 kClosedOffset{0, 0}, kClosedSize{1.14f, 1.14f};
  static constexpr sp::Vec2 kOpenOffset{-1, 0}, kOpenSize{1.01f, 1.14f};

  sp::Ref<PlacingObjectData> placingObjectInMachine;
  const sp::Sprite* openDoor = nullptr;
  const sp::Sprite* closeDoor = nullptr;
  const sp::AudioClip* doorOpenSound = nullptr;
  const sp::AudioClip* doorCloseSound = nullptr;
  bool isDoorOpen = false;

  void Tap();
  void MakeItemsInteractable();

  void Awake() override;
  void Start() override;
  void OnColliderPressed() override { Tap(); }
  void OnColliderReleased() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;

 private:
  void ShowClosed();
  void ShowOpen();
};

// A machine's flap that a tap opens and shuts with its sound, showing its open or closed picture
// and box; it stays open across visits only when the room comes back from its saved visit. What
// the open flap gives access to is the kind's own.
class ApplianceFlap : public sp::Component {
 public:
  const sp::Sprite* openDoor = nullptr;
  const sp::Sprite* closeDoor = nullptr;
  const sp::AudioClip* doorOpenSound = nullptr;
  const sp::AudioClip* doorCloseSound = nullptr;
  bool isDoorOpen = false;

  void Tap();

  void Start() override;
  void OnColliderPressed() override { Tap(); }
  void OnColliderReleased() override;
  void DumpState(sp::Fields& f) override;

 protected:
  // The flap's pictures and sounds, after the kind's own fields.
  void DescribeFlap(sp::Fields& f);
  // Shows the flap open or shut with the kind's box, then what the kind opens behind it.
  void ShowFlap(bool open, sp::Vec2 openOffset, sp::Vec2 openSize, sp::Vec2 closedOffset, sp::Vec2 closedSize);
  virtual void Show(bool open) = 0;
  // After a tap has opened or shut the flap.
  virtual void Tapped() {}
};

// The detergent drawer; the pour target inside it is reachable only while it is pulled out.
class DetergentDrawerScript : public ApplianceFlap {
 public:
  SP_COMPONENT(DetergentDrawerScript)

  static constexpr sp::Vec2 kClosedOffset{0, 0}, kClosedSize{0.85f, 0.4f};
  static constexpr sp::Vec2 kOpenOffset{0, -0.48f}, kOpenSize{0.85f, 0.4f};

  sp::Ref<sp::Collider2D> detergentCollider;

  void Describe(sp::Fields& f) override;

 protected:
  void Show(bool open) override;
  void Tapped() override;
};

// The draggable detergent bottle: brought to the open drawer it tips over and pours by itself,
// then goes back to its place.
class DetergentScript : public sp::Component {
 public:
  SP_COMPONENT(DetergentScript)

  static constexpr sp::Vec3 kPourOffset{0.8f, 0.8f, 0};
  static constexpr float kTipAngle = 110;

  sp::Ref<sp::GameObject> collisionObject;  // the pour target; met by name
  const sp::AudioClip* detergentSound = nullptr;
  sp::Ref<sp::ParticleSystem> detergentPS;

  bool isPouring() const { return pouring_; }
  void Pour(sp::GameObject* hit);

  void Update() override;
  void OnTriggerEnter2D(sp::Collider2D* other) override;
  void Describe(sp::Fields& f) override;

 private:
  sp::Routine Pouring(sp::Ref<sp::GameObject> hit);
  bool pouring_ = false;
};

// The start switch: a tap runs a five-second wash with the lamp green, then dings and the lamp
// turns red again.
class MachineSwitchScript : public sp::Component {
 public:
  SP_COMPONENT(MachineSwitchScript)

  static constexpr float kWashSeconds = 5;

  sp::Ref<sp::GameObject> drawer;
  sp::Ref<sp::GameObject> door;
  sp::Ref<sp::GameObject> lightObject;  // the lamp picture; its child 0 the glow
  std::vector<const sp::Sprite*> redLightObject;    // lamp, glow
  std::vector<const sp::Sprite*> greenLightObject;  // lamp, glow
  const sp::AudioClip* tapSound = nullptr;
  const sp::AudioClip* machineSound = nullptr;
  const sp::AudioClip* dingSound = nullptr;
  sp::Ref<sp::ParticleSystem> bubblePS;
  // Optional: turns round while the machine washes.
  sp::Ref<sp::GameObject> drum;

  void Tap();
  bool isWashing() const { return washing_; }

  void OnColliderPressed() override { Tap(); }
  void OnColliderReleased() override;
  void Update() override;
  void OnDisable() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;

 private:
  void ShowLamp(const std::vector<const sp::Sprite*>& pictures);
  void WashDone();
  bool washing_ = false;
  sp::Tween turn_;
};

// ---------------------------------------------------------------- microwave

class MicrowaveDoorScript : public ApplianceFlap {
 public:
  SP_COMPONENT(MicrowaveDoorScript)

  static constexpr sp::Vec2 kClosedOffset{0, 0}, kClosedSize{1.86f, 1.52f};
  static constexpr sp::Vec2 kOpenOffset{1.202578f, 0}, kOpenSize{0.725157f, 1.52f};

  sp::Ref<PlacingObjectData> placingObjectInMachine;

  void Describe(sp::Fields& f) override;

 protected:
  void Show(bool open) override;
};

class MicroWaveSwitchScript : public sp::Component {
 public:
  SP_COMPONENT(MicroWaveSwitchScript)

  static constexpr float kHeatSeconds = 3;

  sp::Ref<sp::GameObject> microwaveDoor;
  sp::Ref<PlacingObjectData> placingObjectInOven;
  const sp::AudioClip* switchSound = nullptr;
  const sp::AudioClip* microwaveSound = nullptr;
  const sp::AudioClip* dingSound = nullptr;
  // Optional: the light inside, on while the oven runs.
  sp::Ref<sp::GameObject> ovenLight;

  void Tap();
  void HeatFood();
  bool isHeating() const { return heating_; }

  void Awake() override;
  void OnColliderPressed() override { Tap(); }
  void OnColliderReleased() override;
  void OnDisable() override;
  void Describe(sp::Fields& f) override;

 private:
  sp::GameObject* Dish() const;
  bool heating_ = false;
};

// ---------------------------------------------------------------- drink dispensers

class WaterPouringScript;

// A water dispenser's lever: a tap lets water run for a second into the glass under the spout.
class DispenserLeverScript : public sp::Component {
 public:
  SP_COMPONENT(DispenserLeverScript)

  static constexpr float kRunSeconds = 1;

  sp::Ref<sp::GameObject> glassChild;  // the spout's placement area, with its WaterPouringScript
  bool isOpen = false;

  void Tap();
  void TurnOffWater();

  void Awake() override;
  void OnColliderPressed() override { Tap(); }
  void OnColliderReleased() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;

 private:
  void FillWhatStandsThere();
};

// The place under a water spout: a glass put there fills while the water runs.
class WaterPouringScript : public sp::Component {
 public:
  SP_COMPONENT(WaterPouringScript)

  sp::Ref<sp::GameObject> waterType;  // the lever
  // Optional: the picture an empty glass's liquid takes when water runs into it, so a glass that
  // held cherry juice before does not fill with red water.
  const sp::Sprite* waterSprite = nullptr;

  void FillGlass(sp::GameObject* parentX);

  void OnEnable() override;
  void OnDisable() override;
  void Describe(sp::Fields& f) override;

 private:
  sp::Ref<PlacingObjectData> area_;
};

// The place under a juice tap: a glass put there fills with blue or red juice by itself.
class JuiceDispenserScript : public sp::Component {
 public:
  SP_COMPONENT(JuiceDispenserScript)

  static constexpr float kPourSeconds = 2;

  const sp::Sprite* blueJuiceSprite = nullptr;
  const sp::Sprite* redJuiceSprite = nullptr;
  bool forBlueJuice = false;
  bool forRedJuice = false;
  sp::Ref<sp::ParticleSystem> juicePS;
  sp::Ref<sp::GameObject> glass;

  void OnGlassPlaced(sp::GameObject* parentX);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Describe(sp::Fields& f) override;

 private:
  sp::Ref<PlacingObjectData> area_;
};

// ---------------------------------------------------------------- lids

// A jar whose first child is the point holding its lid: what is inside can be taken only while the
// lid is off.
class JarLidHandler : public sp::Component {
 public:
  SP_COMPONENT(JarLidHandler)

  sp::Ref<PlacingObjectData> itemPlacingObject;
  bool stop = false;

  bool isOpen() const;

  void Start() override;
  void Update() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;

 private:
  void Apply(bool open);
  int shown_ = -1;  // what was last applied: -1 nothing yet, 0 shut, 1 open
};

// The place on a box that takes its lid: while the lid sits there the box's contents stay in.
class LidHandler : public sp::Component {
 public:
  SP_COMPONENT(LidHandler)

  sp::Ref<PlacingObjectData> placingObjectInBox;

  void OnLidPlaced(sp::GameObject* parentX);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Describe(sp::Fields& f) override;

 private:
  bool LidOn() const;
  sp::Ref<PlacingObjectData> area_;
};
