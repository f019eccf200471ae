#pragma once
// A glass. Its child 0 is the liquid, a sliced sprite whose height is the level; a drink dispenser
// raises it step by step, a pupil drinks it down to nothing. The level is remembered across visits
// of the room: the int under the glass's name says whether it is full, the float under the
// liquid's name how high it stands. Both are kept only once the room has been saved (the int 1
// under the scene's name); before that every glass starts as the scene draws it, empty.
//
// Water runs at once; juice takes 0.8 s to reach the spout.
#include <string>

#include "platform/handle.h"
#include "platform/object.h"

class FillGlassScript : public sp::Component {
 public:
  SP_COMPONENT(FillGlassScript)

  static constexpr const char* kWater = "water";
  static constexpr float kFillStepSeconds = 0.1f;
  static constexpr float kJuiceDelay = 0.8f;

  float maxHeightForLiquid = 1;
  float liquidOffset = 0.1f;
  bool isGlassFull = false;
  bool hasLiquid = false;
  sp::Ref<sp::GameObject> liquid;
  float yFill = 0;

  void FillGlassWithLiquid();
  void DonotFillGlassWithLiquid();
  // After a drink: nothing left, and remembered so.
  void Emptied();
  float level() const;
  bool isFilling() const { return filling_; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;

 private:
  void FillStep();
  void SetLevel(float h);
  void StartFlow();
  std::string LiquidName() const;
  bool filling_ = false;
  // The liquid rises from the glass's bottom: the sprite is drawn about its centre, so the centre
  // moves up by half of what the level gains.
  float bottom_ = 0;
};
