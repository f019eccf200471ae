/*
 * Draws the room off screen into a sprite and turns that sprite into an object the child can drag.
 * takeScreenShot hides the listed objects, draws, and hands over to PhotoEffect, which builds the
 * photo at the button and slides it to cameraY. Only at the end of the slide does the photo get
 * its collider and Interactable. The camera button's interactable flag doubles as the busy flag:
 * PhotoEffect clears it and the end of the slide sets it again.
 */
#include "shell/screen_recorder.h"

#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/layers.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "play/interactable.h"
#include "play/names.h"
#include "play/placing_object_data.h"
#include "play/sound_manager.h"
#include "shell/enable_disable_items.h"

using namespace sp;

namespace {
// Gives null both for an unset reference and for an object without a Button, so callers need a
// single test.
Button* ButtonOf(const Ref<GameObject>& o) { return o ? o->GetComponent<Button>() : nullptr; }
// Photo sprites are named apart from the art, so a photo never shadows a drawing.
int photoSerial = 0;
}  // namespace

ScreenRecorder::ScreenRecorder() { RegisterOperation("takeScreenShot", [this] { takeScreenShot(); }); }

void ScreenRecorder::Describe(Fields& f) {
  f.Field("captureWidth", captureWidth);
  f.Field("captureHeight", captureHeight);
  f.Field("objectsToHide", objectsToHide);
  f.Field("forClicking", forClicking);
  f.Field("Flash", Flash);
  f.Field("CameraPicClickSound", CameraPicClickSound);
  f.Field("tappingSound", tappingSound);
  f.Field("photoBorder", photoBorder);
  f.Field("cameraY", cameraY);
  f.Field("myPlacingObjectArray", myPlacingObjectArray);
  f.Field("landingSound", landingSound);
  f.Field("springBackSound", springBackSound);
  f.Field("arrayOfObjectPlacedSounds", arrayOfObjectPlacedSounds);
}

void ScreenRecorder::CheckLoaded(std::vector<SceneProblem>& problems) const {
  if (!ButtonOf(forClicking)) problems.push_back({"forClicking", "missing or without a button; nothing takes a photo"});
  if (captureWidth <= 0 || captureHeight <= 0 || captureWidth > 4096 || captureHeight > 4096)
    problems.push_back({"captureWidth", "the picture must be 1 to 4096 pixels each way, not " +
                                            std::to_string(captureWidth) + " x " + std::to_string(captureHeight)});
  // myCamera is not among the described fields; Start takes it from this same object, so the
  // object is what gets checked.
  if (!gameObject()->GetComponent<Camera>()) problems.push_back({"myCamera", "the recorder sits on an object without a camera"});
  for (size_t i = 0; i < myPlacingObjectArray.size(); ++i)
    if (!myPlacingObjectArray[i]) problems.push_back({"myPlacingObjectArray", "area " + std::to_string(i) + " is none"});
}

void ScreenRecorder::Start() {
  myCamera = gameObject()->GetComponent<Camera>();
  if (Button* b = ButtonOf(forClicking)) {
    // The handler holds a Ref and tests it, so a click does not reach a recorder that is gone.
    Ref<ScreenRecorder> self = this;
    b->onClick.Add(this, [self] {
      if (self) self->takeScreenShot();
    });
    // Tells OnDestroy that there is a handler of this recorder to remove.
    subscribed_ = true;
  }
}

void ScreenRecorder::OnDestroy() {
  if (Button* b = ButtonOf(forClicking); b && subscribed_) b->onClick.Remove(this);
}

// Takes the centre of the button's screen rectangle through the room camera and puts it at z = 0.
// Without a camera or a button object the photo starts at the recorder's own position.
Vec3 ScreenRecorder::ButtonInWorld() const {
  Camera* cam = myCamera.get();
  if (!cam || !forClicking) return gameObject()->position();
  const Vec2 screen = RectTransform::ScreenRectOf(forClicking.get()).center();
  Vec3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
  return {w.x, w.y, 0};
}

void ScreenRecorder::takeScreenShot() {
  Button* button = ButtonOf(forClicking);
  // One photo at a time: the button stays off until the last one has landed.
  if (button && !button->interactable) return;
  Engine* engine = Engine::Current();
  RenderBackend* renderer = engine ? engine->pictureRenderer() : nullptr;
  if (!renderer || !myCamera) {
    Warn(this, "nothing draws this room off screen; no photo is taken");
    return;
  }
  if (Flash)
    if (auto* an = Flash->GetComponent<Animator>()) {
      an->SetEnabled(true);
      an->Play("FlashImageAnimation");
    }
  // Only objects that are active now are hidden and remembered, so one that was already off is not
  // switched on afterwards.
  std::vector<GameObject*> hidden;
  for (auto& o : objectsToHide)
    if (o && o->activeSelf()) {
      o->SetActive(false);
      hidden.push_back(o.get());
    }
  // The serial is shared by the recorders of the whole run, unlike taken_, which counts one
  // recorder's photos, so a later room does not reuse a sprite name.
  const std::string name = "photo#" + std::to_string(++photoSerial);
  photoTexture = renderer->RenderToSprite(*gameObject()->scene(), name, captureWidth, captureHeight);
  // Done before the result is checked, so a failed drawing does not leave the objects hidden.
  for (GameObject* o : hidden) o->SetActive(true);
  // The button is still interactable on this way out, since only PhotoEffect switches it off, and
  // the child can try again.
  if (!photoTexture) {
    Warn(this, "the room could not be drawn into a picture; no photo is taken");
    return;
  }
  PhotoEffect();
}

void ScreenRecorder::PhotoEffect() {
  SoundManager::Effect(CameraPicClickSound);
  Scene* scene = gameObject()->scene();
  GameObject* photo = scene->CreateObject("Photo " + std::to_string(++taken_));
  auto* picture = photo->AddComponent<SpriteRenderer>();
  picture->sprite = photoTexture;
  picture->sortingLayerName = GameLayers::kPlatformDefault;
  picture->sortingOrder = kPhotoOrder;
  if (photoBorder) {
    GameObject* edge = scene->CreateObject("Border", photo);
    auto* r = edge->AddComponent<SpriteRenderer>();
    r->sprite = photoBorder;
    r->sortingLayerName = GameLayers::kPlatformDefault;
    // One below the photo, so the border shows only where it reaches past the picture's edge.
    r->sortingOrder = kPhotoOrder - 1;
  }
  photos_.emplace_back(photo);
  Button* button = ButtonOf(forClicking);
  if (button) button->interactable = false;
  const Vec3 from = ButtonInWorld();
  photo->SetPosition(from);
  Ref<ScreenRecorder> self = this;
  // The photo or the recorder may be gone before the slide ends, so the callback holds both as
  // Refs and tests them first.
  Ref<GameObject> p = photo;
  Tweens::Move(photo, {from.x, cameraY, 0}, kSlideSeconds).OnComplete([self, p] {
    if (!self || !p) return;
    GameObject* o = p.get();
    o->layer = LayerNameToIndex("InteractableObject");
    // Half the size in world units, pixels / 100 / 2: 1920 x 1080 gives 9.6 and 5.4, a box of 19.2
    // by 10.8 around the photo's centre.
    const float hw = self->captureWidth / 200.0f, hh = self->captureHeight / 200.0f;
    auto* shape = o->AddComponent<PolygonCollider2D>();
    shape->points = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    auto* it = o->AddComponent<Interactable>();
    // An area that is null or has no collider is left out, so the photo cannot be put there.
    for (auto& area : self->myPlacingObjectArray)
      if (area)
        if (auto* c = area->gameObject()->GetComponent<Collider2D>()) it->arrayOfAreasToCollideWith.emplace_back(c);
    it->tappingSound = self->tappingSound;
    it->landingSound = self->landingSound;
    it->springBackSound = self->springBackSound;
    it->arrayOfObjectPlacedSounds = self->arrayOfObjectPlacedSounds;
    // Held still under pop-ups like the room's own things. Joined only while the lock is off, so
    // the lock's record of what it switched off stays in step with its list.
    if (EnableDisableItems* lock = EnableDisableItems::instance.get(); lock && !lock->locked())
      lock->dragObject.emplace_back(it);
    if (Button* b = ButtonOf(self->forClicking)) b->interactable = true;
  });
}
