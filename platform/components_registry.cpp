/*
 * Registers a factory for each platform component, so that one can be created from its type name
 * alone.
 */
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/virtual_input.h"

namespace sp {
namespace {

template <class T>
void Add() {
  // The factory makes a new T on each call; registering the same name again replaces it.
  ComponentRegistry::Register(T::StaticTypeName(), []() -> std::unique_ptr<Component> { return std::make_unique<T>(); });
}

}  // namespace

// Must run before these names are requested, since ComponentRegistry::Create returns null for
// unknown ones.
void RegisterPlatformComponents() {
  Add<SpriteRenderer>();
  Add<SpriteMask>();
  Add<LineRenderer>();
  Add<SpritePaint>();
  Add<Camera>();
  Add<AudioSource>();
  Add<Canvas>();
  Add<RectTransform>();
  Add<Image>();
  Add<Text>();
  Add<Button>();
  Add<Slider>();
  Add<ScrollRect>();
  Add<VirtualControl>();
  Add<Animator>();
  Add<ParticleSystem>();
  RegisterPhysicsComponents();
}

}  // namespace sp
