/*
 * Registers its methods under names that an animation clip can call, and turns each call into a
 * change on a nearby object. The collider hooks go through SetCollider and the arm hooks through
 * ScaleArms, while HitComplete hands the call on to another component by operation name. Targets
 * are looked up afresh on each call, and one that cannot be found is reported with Warn.
 */
#include "props/animation_hooks.h"

#include "platform/fields.h"
#include "platform/physics.h"

using namespace sp;

namespace {
// Gives null for a null object as well as for a childless one, so the bell hooks may pass a parent
// that does not exist.
GameObject* FirstChild(const GameObject* o) { return o && o->childCount() > 0 ? o->GetChild(0) : nullptr; }

void SetCollider(const Component* hook, GameObject* o, bool on, const char* what) {
  Collider2D* c = o ? o->GetComponent<Collider2D>() : nullptr;
  if (!c) {
    Warn(hook, std::string("an animation asks for ") + what + "'s collider, but there is none");
    return;
  }
  c->SetEnabled(on);
}

void ScaleArms(const Component* hook, GameObject* o, Vec3 scale) {
  if (o->childCount() < 3) {
    Warn(hook, "an animation turns the arms (second and third children), but there are only " +
                   std::to_string(o->childCount()) + " children");
  }
  // This runs even after the warning: with two children, the one at index 1 is still scaled and
  // index 2 is skipped.
  for (int i = 1; i <= 2 && i < o->childCount(); ++i) o->GetChild(i)->SetLocalScale(scale);
}
}  // namespace

AnimationScript::AnimationScript() {
  RegisterOperation("ColliderOn", [this] { ColliderOn(); });
  RegisterOperation("ColliderOff", [this] { ColliderOff(); });
  RegisterOperation("GlassColliderOn", [this] { GlassColliderOn(); });
  RegisterOperation("GlassColliderOff", [this] { GlassColliderOff(); });
  RegisterOperation("BellTappable", [this] { BellTappable(); });
  RegisterOperation("BellNotTappable", [this] { BellNotTappable(); });
  RegisterOperation("FlipArms", [this] { FlipArms(); });
  RegisterOperation("DonotFlipArms", [this] { DonotFlipArms(); });
  RegisterOperation("HitComplete", [this] { HitComplete(); });
}

void AnimationScript::ColliderOn() { SetCollider(this, FirstChild(gameObject()), true, "the first child"); }
void AnimationScript::ColliderOff() { SetCollider(this, FirstChild(gameObject()), false, "the first child"); }
void AnimationScript::GlassColliderOn() { SetCollider(this, gameObject(), true, "the object"); }
void AnimationScript::GlassColliderOff() { SetCollider(this, gameObject(), false, "the object"); }
void AnimationScript::BellTappable() {
  SetCollider(this, FirstChild(gameObject()->parent()), true, "the parent's first child");
}
void AnimationScript::BellNotTappable() {
  SetCollider(this, FirstChild(gameObject()->parent()), false, "the parent's first child");
}
void AnimationScript::FlipArms() { ScaleArms(this, gameObject(), {-1, 1, 1}); }
void AnimationScript::DonotFlipArms() { ScaleArms(this, gameObject(), {1, 1, 1}); }

void AnimationScript::HitComplete() {
  GameObject* part = FirstChild(gameObject());
  if (part)
    for (Component* c : part->GetComponents<Component>())
      if (c->HasOperation("AfterHit")) {
        // The first component that knows the operation gets the call and the search ends there;
        // returning also skips the warning below.
        c->CallOperation("AfterHit");
        return;
      }
  Warn(this, "the swing is over, but the first child has nothing that answers AfterHit");
}

void RegisterAnimationHookComponents() { RegisterComponent<AnimationScript>("AnimationScript"); }
