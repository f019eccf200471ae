#pragma once
// A pupil the child drags about the rooms. Drops like any room object but by its own rules (seats,
// beds, the floor, or back to the bar), sorts itself among other pupils, holds things in its two
// hands, wears one of its dresses and pants, and has a mood that sinks while it is out of the bar
// and rises when it eats. The mood is kept in the preference store under the pupil's name.
//
// The pupil's object is expected to look like this:
//   tag "Character"
//   child 1   the speech bubble; its child 0 shows the face
//   child 2   the mood group (shown while the mood sinks); child 1 of it holds the filled mood bar
//             as its child 0
//   "LeftArm_3", "RightArm_3" somewhere below; child 0 of each is a hand carrying a placement
//             area tagged "handObject" whose child 0 is the point a held object hangs from
//   an Animator whose first clip is the standing pose
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "play/interactable.h"
#include "play/placing_object_data.h"

class CharacterManager : public Interactable {
 public:
  SP_COMPONENT(CharacterManager)

  float mintimeInterval = 20;
  float maxtimeInterval = 40;
  std::vector<const sp::Sprite*> smileyImage;
  sp::Ref<sp::GameObject> fillBar;
  sp::Ref<sp::GameObject> dialogueBox;
  float reductionOffset = 0.1f;
  float addOffset = 0.4f;
  std::vector<sp::Ref<sp::GameObject>> arrayOfDress;
  std::vector<sp::Ref<sp::GameObject>> arrayOfPants;
  int currentDressNumber = 0;
  int currentPantNumber = 0;
  bool AutoGetParts = true;
  std::vector<sp::Ref<sp::GameObject>> arrayOfHands = std::vector<sp::Ref<sp::GameObject>>(2);
  std::vector<sp::Ref<PlacingObjectData>> arrayOfBodyParts;
  bool isInCharacterBar = true;
  bool isMale = false;
  bool isFemale = false;

  void InteractedWith() override;
  bool isCharacter() const override { return true; }

  void StartReducingHealth();
  void StopReducingHealth();
  void ReplenishHealth();
  void ReduceHealth();
  void ScaleDownPop();
  void ResetToCharacterBar();
  void ResetMyCharacter();
  // Pupils near each other stack by their own rule; hides the room objects' version on purpose
  // (the ground fall of Interactable keeps using that one).
  void ChangeMySortingOrderAccordingToWorld();
  void ChangeMyDressTo(int index);
  void ChangeMyPantTo(int index);
  int GetActiveDressNumber() const;
  int GetActivePantNumber() const;
  void ResetMyAnimatorEventValues() { stopAnimationEvent = false; }

  // The mood as the bar shows it (0..1), and the group that carries the bar.
  float mood() const;
  sp::GameObject* moodGroup() const;
  bool healthBeingReduced() const { return isHealthBeingReduced; }
  std::string moodKey() const { return name() + "mood"; }
  std::string firstTimeKey() const { return name() + "firstTime"; }
  // The dress the pupil was last dressed in from the closet (an index of arrayOfDress); absent
  // until the child first dresses the pupil.
  std::string dressKey() const { return name() + "dress"; }

  float GroundLift() const override;
  void SortOnGround() override { ChangeMySortingOrderAccordingToWorld(); }

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void Describe(sp::Fields& f) override;

 private:
  enum class Reach { Around, Below };
  bool TryArea(sp::Collider2D* c, PlacingObjectData* area, Reach reach);
  void PutOnPoint(PlacingObjectData* A, sp::GameObject* p);
  void FindParts();
  void RestoreDress();
  sp::Image* BarImage() const;
  void SetBar(float m);
  void SetFace(int index);
  void ShowBubble();
  void SetMoodGroupVisible(bool on);
  void SetHandsActive(bool on);
  void ScheduleDecay();
  // A meal still filling the bar when the pupil goes back to the bar lands at once and quietly,
  // so its completion cannot restart the decay there.
  void SettleMeal();
  void CancelEverything();

  bool stopRecursion = false;
  bool stopAnimationEvent = false;
  bool isHealthBeingReduced = false;
  sp::Tween mealTween_;
  float mealTarget_ = 0;
  bool warnedNoBar_ = false;
  // The touch box follows the drawn body (child 0), which the sitting poses lower onto the seat.
  sp::Ref<sp::BoxCollider2D> touchBox_;
  sp::Vec2 touchBoxRest_, touchBoxSize_;
  sp::Vec2 bodyAt_;
  float bodyTurn_ = 0;
  // How far the standing body's soles hang below the pupil's point, at scale 1.
  float standLift_ = 0;
};
