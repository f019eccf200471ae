#pragma once
// One dress hanging on a closet rack. The child drags it onto a pupil: a boys' outfit dresses only
// a boy and a girls' outfit only a girl, and either way the dress itself goes back onto its
// hanger and the rack turns to its next dress. A dress let go anywhere else swings back to its
// hanger: a closet's clothes live on its racks, never on the floor or a shelf.
//
// The dress object carries the tag "MaleDress" or "FemaleDress"; the pupil it puts on is the
// pupil's arrayOfDress entry `currentIndexHolding`. What a pupil wears is kept in the preference
// store under the pupil's dress key (see CharacterManager::dressKey), so it follows the pupil from
// room to room and across a restart.
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/tween.h"
#include "play/interactable.h"

class CharacterManager;

namespace ClothTags {
inline constexpr const char* kMaleDress = "MaleDress";
inline constexpr const char* kFemaleDress = "FemaleDress";
}  // namespace ClothTags

class ClothAttacherObjects : public Interactable {
 public:
  SP_COMPONENT(ClothAttacherObjects)

  static constexpr float kSwingBackTime = 0.25f;
  static constexpr float kGroundFallTime = 0.5f;

  std::vector<const sp::Sprite*> arrayOfFoldedTextures;
  std::vector<const sp::Sprite*> arrayOfUnfoldedTextures;
  int currentIndexHolding = 0;
  std::string targetObjectTag = "Character";
  const sp::Sprite* currentDressSprite = nullptr;
  const sp::Sprite* currentPantSprite = nullptr;
  sp::Vec3 previousPosition;
  sp::Ref<sp::GameObject> parentObject;
  int childNum = 0;
  // Played on the pupil when the dress goes on; optional.
  const sp::AudioClip* dressOnSound = nullptr;
  sp::Ref<sp::ParticleSystem> dressOnSparkle;

  void InteractedWith() override;

  // Whether this dress may go on that pupil: boys' clothes on boys, girls' clothes on girls.
  bool Fits(const CharacterManager& pupil) const;
  // Puts the dress on the pupil (and remembers it), sends the dress back to its hanger and turns
  // the rack of its kind; false, with nothing changed, when it does not fit.
  bool DressUp(CharacterManager& pupil);
  // Back onto the hanger at once, as it hung at start.
  void ReturnToRack();

  void GoToGround();
  void resetDressSprite(sp::GameObject* startDress);
  void resetPantSprite();
  void DressSprite();

  void Awake() override;
  void Start() override;
  void Describe(sp::Fields& f) override;

 private:
  sp::SpriteRenderer* OwnSprite() const;
  void SetSprite(const sp::Sprite* s);
  void FitColliderToSprite();
  void SwingBackToRack();
  void TurnRack();

  sp::Tween swing_;
  bool started_ = false;
};
