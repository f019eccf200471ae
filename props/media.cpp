/*
 * Runs the props of a room that play music, show pictures or ring when tapped: a disc player with
 * a sliding tray, disc areas, a loudspeaker, a projector, a computer with its power switch, and
 * instruments that may hide a number. A tap enters through an OnTap, which must get past the
 * shared prop tap gate, and OnTapReleased gives the gate back. Slower changes run as tweens or
 * routines whose end callbacks finish the state change, so flags and colliders guard the time
 * between. The computer passes its screen index on to the projector, and the power switch drives
 * the computer. State that outlasts a visit lies in PropState or PlayerPrefs, and Start methods
 * read the room's restore flag to decide whether to bring it back.
 */
#include "props/media.h"

#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "play/game_manager.h"
#include "play/interactable.h"
#include "play/item_mover.h"
#include "play/names.h"
#include "play/placing_object_data.h"
#include "play/prop_tap_gate.h"
#include "play/sound_manager.h"
#include "play/state_saver_and_loader.h"
#include "props/prop_keys.h"
#include "shell/enable_disable_items.h"

using namespace sp;

namespace {
// Props read a restored room a little after it opens, once the room saver has put every object
// back on its point.
constexpr float kRestoreDelay = 1.2f;

// Accepts null, so callers can pass an optional object or a child without testing it first.
void SetCollidersOf(GameObject* o, bool on) {
  if (!o) return;
  for (auto* c : o->GetComponents<Collider2D>()) c->SetEnabled(on);
}

void PlayEffect(ParticleSystem* ps) {
  if (ps) ps->Play();
}
void StopEffect(ParticleSystem* ps) {
  if (ps) ps->Stop();
}

void ShowObject(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

// Only the first point of an area counts for the props here, so a disc on a second point would go
// unnoticed. Gives null for a missing area, an area without points, or a point that is gone.
GameObject* FirstPoint(PlacingObjectData* area) {
  if (!area || area->arrayOfPoints.empty()) return nullptr;
  return area->arrayOfPoints.front().get();
}

// The object resting on a point: its first child.
GameObject* OnPoint(GameObject* point) { return point && point->childCount() > 0 ? point->GetChild(0) : nullptr; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Discs

void TapeScript::Describe(Fields& f) { f.Field("music", music); }

// Adds a looping audio source only when the object has none, so Music() finds one afterwards and a
// source set up beforehand keeps its own settings.
void CDPlayerHandler::Start() {
  if (!gameObject()->GetComponent<AudioSource>()) {
    auto* src = gameObject()->AddComponent<AudioSource>();
    src->loop = true;
  }
  if (PropState::RoomRestoreFlag(this) != 1) return;
  // A disc left in the player comes back on the open tray; the player takes it in again and plays
  // it, as the child left it.
  Ref<CDPlayerHandler> self(this);
  // The tray and disc are tested when the delay ends, not when it starts: the disc may not be on
  // its point yet, and a tap in the meantime may already have sent the tray in. The Ref covers a
  // player destroyed during the wait.
  Scheduler::After(kRestoreDelay, [self] {
    if (self && self->isActiveAndEnabled() && self->isTrayOut && self->DiscOnTray()) self->PutTrayIn();
  });
}

AudioSource* CDPlayerHandler::Music() { return gameObject()->GetComponent<AudioSource>(); }

GameObject* CDPlayerHandler::DiscOnTray() const { return OnPoint(FirstPoint(placingCDArea.get())); }

// The two sets are switched apart because their needs differ: during a slide both are off, with
// the tray in only the player can be touched, and with the tray out both can.
void CDPlayerHandler::SetColliders(bool player, bool tray) {
  SetCollidersOf(gameObject(), player);
  if (placingCDArea) SetCollidersOf(placingCDArea->gameObject(), tray);
}

// The slide is tested before the gate, so a tap during a slide is dropped without asking the gate
// at all. isTrayOut changes only when a slide ends, so it is reliable here.
void CDPlayerHandler::OnTap() {
  if (moving_ || !PassPropTapGate()) return;
  if (SoundManager::instance) SoundManager::instance->PlayEffect(SoundManager::instance->buttonClick);
  if (isTrayOut) PutTrayIn();
  else TakeTrayOut();
}

void CDPlayerHandler::OnTapReleased() { ReleasePropTap(); }

// Reached from a tap, from the delayed restore and from CDCollisionScript once a dropped disc has
// settled. It takes the disc out of the child's reach, slides the tray to its inner position, and
// starts the tune only on arrival. An empty tray goes in the same way, without music.
void CDPlayerHandler::PutTrayIn() {
  if (!cdTray || moving_) return;
  GameObject* disc = DiscOnTray();
  if (disc) {
    // The disc slides into the player: it is drawn only where the player's mask does not cover it.
    for (auto* sr : disc->GetComponentsInChildren<SpriteRenderer>(true)) sr->maskInteraction = MaskInteraction::VisibleOutsideMask;
    // These changes to the disc are undone in TakeTrayOut when the tray is fully out; a new one
    // made here needs its counterpart there.
    if (auto* it = disc->GetComponent<Interactable>()) it->isAllowToDrag = false;
    // Inside, a tap on the player is for the player, not for the disc it hides.
    SetCollidersOf(disc, false);
  }
  // The sound loops for as long as the slide lasts, so the callback has to stop it.
  if (SoundManager::instance) SoundManager::instance->PlayLoop(cdTrayInSound);
  SetColliders(false, false);
  moving_ = true;
  // An earlier tween still acting on the tray would pull it against this one.
  Tweens::Pause(cdTray.get());
  Ref<CDPlayerHandler> self(this);
  // gameSpeed serves as a duration here, as in the other tweens and waits: a larger value makes
  // the slide slower.
  Tweens::LocalMove(cdTray.get(), intialPosition, GameManager::gameSpeed).OnComplete([self] {
    if (!self) return;
    CDPlayerHandler* p = self.get();
    p->moving_ = false;
    if (SoundManager::instance) SoundManager::instance->StopLoop();
    // Only the player gets its colliders back. The placement area stays off until the tray is out
    // again, so nothing can be put on a tray that is inside.
    SetCollidersOf(p->gameObject(), true);
    p->isTrayOut = false;
    // The disc is looked up afresh, since the one seen before the slide may be gone by now. A disc
    // without a TapeScript, or with no music in it, leaves the player shut and silent.
    GameObject* d = p->DiscOnTray();
    auto* tape = d ? d->GetComponent<TapeScript>() : nullptr;
    if (tape && tape->music) {
      AudioSource* src = p->Music();
      src->clip = tape->music;
      src->loop = true;
      src->Play();
      PlayEffect(p->speakerPS1.get());
      PlayEffect(p->speakerPS2.get());
    }
  });
}

// Stops the tune and the speaker effects at once, before the tray moves, then gives the disc back
// when the slide ends. It does not test moving_ itself; OnTap has done so before calling it.
void CDPlayerHandler::TakeTrayOut() {
  if (!cdTray) return;
  if (AudioSource* src = Music()) {
    // Dropping the clip leaves no tune behind in the source; PutTrayIn sets it again from
    // whichever disc is then on the tray.
    src->Stop();
    src->clip = nullptr;
  }
  StopEffect(speakerPS1.get());
  StopEffect(speakerPS2.get());
  if (SoundManager::instance) SoundManager::instance->PlayLoop(cdTrayOutSound);
  SetCollidersOf(gameObject(), false);
  moving_ = true;
  Tweens::Pause(cdTray.get());
  Ref<CDPlayerHandler> self(this);
  Tweens::LocalMove(cdTray.get(), outPosition, GameManager::gameSpeed).OnComplete([self] {
    if (!self) return;
    CDPlayerHandler* p = self.get();
    p->moving_ = false;
    if (SoundManager::instance) SoundManager::instance->StopLoop();
    p->SetColliders(true, true);
    // The disc becomes draggable and touchable only now, and its mask is lifted last of all, so
    // that during the slide it is still cut off where the player covers it.
    if (GameObject* d = p->DiscOnTray()) {
      if (auto* it = d->GetComponent<Interactable>()) it->isAllowToDrag = true;
      SetCollidersOf(d, true);
      for (auto* sr : d->GetComponentsInChildren<SpriteRenderer>(true)) sr->maskInteraction = MaskInteraction::None;
    }
    p->isTrayOut = true;
  });
}

void CDPlayerHandler::Describe(Fields& f) {
  f.Field("cdTray", cdTray);
  f.Field("placingCDArea", placingCDArea);
  f.Field("intialPosition", intialPosition);
  f.Field("outPosition", outPosition);
  f.Field("cdTrayOutSound", cdTrayOutSound);
  f.Field("cdTrayInSound", cdTrayInSound);
  f.Field("speakerPS1", speakerPS1);
  f.Field("speakerPS2", speakerPS2);
  f.Field("isTrayOut", isTrayOut);
}

void CDPlayerHandler::DumpState(Fields& f) { f.Field("isTrayOut", isTrayOut); }

// Takes a dragged disc that touches the player's placement area, settles it on the area's first
// point and then sends the tray in. Every test comes before the first change, so a refused disc
// stays in the child's hand untouched.
void CDCollisionScript::OnTriggerEnter2D(Collider2D* other) {
  PlacingObjectData* area = cdPlayerDiskPlacementArea.get();
  if (!other || !area || other->gameObject() != area->gameObject()) return;
  // Only a disc in the child's hand goes in; one lying about is not pulled in by a passing tray.
  if (ItemMover::selectedItem != gameObject()) return;
  // The point must be empty, as one disc fits at a time, and the tray must be out and at rest;
  // otherwise the disc would be attached to a tray that is shut or on its way.
  GameObject* point = FirstPoint(area);
  auto* player = cdPlayer ? cdPlayer->GetComponent<CDPlayerHandler>() : nullptr;
  if (!point || OnPoint(point) || !player || !player->isTrayOut || player->trayMoving()) return;

  // The disc leaves the child's hand before it gets a new parent, so that it is no longer the
  // selected item while it glides to its point.
  ItemMover::selectedItem = nullptr;
  // With the player's colliders off, a tap cannot send the tray in before the disc has landed.
  // PutTrayIn turns them on again when its slide ends.
  SetCollidersOf(cdPlayer.get(), false);
  GameObject* disc = gameObject();
  if (auto* it = disc->GetComponent<Interactable>()) it->isAllowToDrag = false;
  disc->SetParent(point);
  // Scale and rotation are set after the new parent, because they are local values and count
  // relative to the point.
  disc->SetLocalScale({1, 1, 1});
  disc->SetLocalRotation(0);
  Ref<CDCollisionScript> self(this);
  Ref<CDPlayerHandler> cd(player);
  Tweens::LocalMove(disc, {0, 0, -0.1f}, GameManager::gameSpeed).OnComplete([self, cd] {
    if (!self) return;
    GameObject* d = self->gameObject();
    // The drawing order changes only once the disc has landed, so it keeps its dragging order
    // during the glide.
    for (auto* sr : d->GetComponentsInChildren<SpriteRenderer>(false)) {
      sr->sortingLayerName = GameLayers::kDefault;
      sr->sortingOrder = 5;
    }
    if (cd) cd->PutTrayIn();
  });
}

void CDCollisionScript::Describe(Fields& f) {
  f.Field("cdPlayer", cdPlayer);
  f.Field("cdPlayerDiskPlacementArea", cdPlayerDiskPlacementArea);
}

// ---------------------------------------------------------------------------------------------
// Disc areas

namespace {
// The lists hold objects rather than pictures: the first one whose tag equals the disc's lends its
// own sprite. Null means no match, and callers then leave the disc's picture as it is.
const Sprite* PictureFor(const std::vector<Ref<GameObject>>& list, const std::string& tag) {
  for (auto& o : list)
    if (o && o->tag == tag) return PropSprites::Of(o.get());
  return nullptr;
}
}  // namespace

// The handler is registered under this component and captures it as a bare pointer, so OnDisable
// has to remove it under the same key before the component goes.
void DiskPlacementScript::OnEnable() {
  if (auto* area = gameObject()->GetComponent<PlacingObjectData>())
    area->OnObjectPlaced.Add(this, [this](GameObject* p) { Placed(p); });
}

void DiskPlacementScript::OnDisable() {
  if (auto* area = gameObject()->GetComponent<PlacingObjectData>()) area->OnObjectPlaced.Remove(this);
}

// Swaps the picture of the disc just placed for the one listed under its tag. This area plays no
// music and does not change the picture back.
void DiskPlacementScript::Placed(GameObject* point) {
  GameObject* disc = OnPoint(point);
  if (!disc) return;
  if (const Sprite* s = PictureFor(diskSprite, disc->tag)) PropSprites::Set(disc, s);
}

void DiskPlacementScript::Describe(Fields& f) { f.Field("diskSprite", diskSprite); }

void MusicDiskPlacementScript::OnEnable() {
  if (auto* area = gameObject()->GetComponent<PlacingObjectData>())
    area->OnObjectPlaced.Add(this, [this](GameObject* p) { Placed(p); });
}

void MusicDiskPlacementScript::OnDisable() {
  if (auto* area = gameObject()->GetComponent<PlacingObjectData>()) area->OnObjectPlaced.Remove(this);
}

GameObject* MusicDiskPlacementScript::PointChild() const {
  auto* area = gameObject()->GetComponent<PlacingObjectData>();
  return OnPoint(FirstPoint(area));
}

// The audio source sits on the parent of the area, not on the area itself. Without a parent or a
// source there, discs still change their picture but no tune plays.
AudioSource* MusicDiskPlacementScript::Source() const {
  GameObject* p = gameObject()->parent();
  return p ? p->GetComponent<AudioSource>() : nullptr;
}

// Returns the position in the list rather than the picture, because the same position also chooses
// the tune in musicClip. Gives -1 when no entry carries the tag.
int MusicDiskPlacementScript::EntryFor(const std::vector<Ref<GameObject>>& list, const std::string& tag) const {
  for (size_t k = 0; k < list.size(); ++k)
    if (list[k] && list[k]->tag == tag) return static_cast<int>(k);
  return -1;
}

// Dresses the disc, starts its tune and marks the area as occupied, which is what makes Update
// watch for the disc's removal. A disc whose tag matches diskSprite entry 2 gets musicClip entry
// 2; if musicClip has only two entries the clip becomes null instead of being read past the end.
void MusicDiskPlacementScript::Placed(GameObject* point) {
  GameObject* disc = OnPoint(point);
  if (!disc) return;
  const int k = EntryFor(diskSprite, disc->tag);
  if (k < 0) return;  // not a disc this player knows
  PropSprites::Set(disc, PropSprites::Of(diskSprite[static_cast<size_t>(k)].get()));
  AudioSource* src = Source();
  if (src) {
    // A second disc put on while one plays takes over: one tune at a time from one player.
    src->Stop();
    src->clip = static_cast<size_t>(k) < musicClip.size() ? musicClip[static_cast<size_t>(k)] : nullptr;
    src->loop = true;
    src->Play();
  }
  // Remembered because, once lifted off, the disc is no longer found under the point, and Update
  // still has to give it back its default picture.
  disk = disc;
  PlayEffect(musicPS.get());
  isObjectPlaced = true;
}

// Treats a disc already lying on the point as if it had just been placed, so a restored room goes
// through the same steps as a fresh placement.
void MusicDiskPlacementScript::StartMusic() {
  auto* area = gameObject()->GetComponent<PlacingObjectData>();
  if (GameObject* p = FirstPoint(area); OnPoint(p)) Placed(p);
}

void MusicDiskPlacementScript::Start() {
  if (PropState::RoomRestoreFlag(this) != 1) return;
  Ref<MusicDiskPlacementScript> self(this);
  Scheduler::After(kRestoreDelay, [self] {
    if (self && self->isActiveAndEnabled()) self->StartMusic();
  });
}

// Looks each frame for an occupied area whose point has become empty, which is how a removed disc
// is noticed. It then stops the tune and effect and clears isObjectPlaced, so this runs once for
// each removal.
void MusicDiskPlacementScript::Update() {
  if (!isObjectPlaced || PointChild()) return;
  if (AudioSource* src = Source()) src->Stop();
  // The disc may have been destroyed rather than carried away, so the Ref is tested before its
  // picture is changed.
  if (GameObject* d = disk.get())
    if (const Sprite* s = PictureFor(defaultDiskSprite, d->tag)) PropSprites::Set(d, s);
  StopEffect(musicPS.get());
  disk = nullptr;
  isObjectPlaced = false;
}

void MusicDiskPlacementScript::Describe(Fields& f) {
  f.Field("diskSprite", diskSprite);
  f.Field("defaultDiskSprite", defaultDiskSprite);
  f.Field("musicClip", musicClip);
  f.Field("musicPS", musicPS);
}

void MusicDiskPlacementScript::DumpState(Fields& f) { f.Field("isObjectPlaced", isObjectPlaced); }

// ---------------------------------------------------------------------------------------------
// Loudspeaker

namespace {
constexpr const char* kMusicKey = "IsMusicPlayed";
}

// Sets sound, effects and the stored state together, so the three agree after each call. The key
// is a fixed one without the object's name, so every loudspeaker reads and writes the same value.
void SpeakerScript::Play(bool on) {
  if (AudioSource* src = musicToBePlayed.get()) {
    if (on) {
      src->loop = true;
      src->Play();
    } else {
      src->Stop();
    }
  }
  for (auto& ps : musicPS) on ? PlayEffect(ps.get()) : StopEffect(ps.get());
  PlayerPrefs::SetInt(kMusicKey, on ? 1 : 0);
}

void SpeakerScript::OnTap() {
  if (!PassPropTapGate()) return;
  SoundManager::Effect(tappingSound);
  // The stored value is the on/off state; no field holds it. With 1 stored the comparison is
  // false, so Play(false) stops the music and stores 0, and the next tap starts it again.
  Play(PlayerPrefs::GetInt(kMusicKey) == 0);
}

void SpeakerScript::OnTapReleased() { ReleasePropTap(); }

// A flag of 1 brings the music back after the delay, 0 silences it and clears the stored state,
// and any other value leaves both alone.
void SpeakerScript::Start() {
  if (PropState::RoomRestoreFlag(this) == 1) {
    Scheduler::StartRoutine(this, RestoreAfter(kRestoreDelay));
    return;
  }
  if (PropState::RoomRestoreFlag(this) == 0) Play(false);
}

Routine SpeakerScript::RestoreAfter(float seconds) {
  co_await WaitForSeconds{seconds};
  // Read after the wait, so a tap made during the delay decides, not the value from when the room
  // opened.
  Play(PlayerPrefs::GetInt(kMusicKey) != 0);
}

void SpeakerScript::Describe(Fields& f) {
  f.Field("tappingSound", tappingSound);
  f.Field("musicToBePlayed", musicToBePlayed);
  f.Field("musicPS", musicPS);
}

// ---------------------------------------------------------------------------------------------
// Projector and computer

void ProjectorScript::ShowParts(bool on) {
  // The picture on the screen is the sheet's first child; a sheet without children is simply left
  // out.
  if (sheet && sheet->childCount() > 0) sheet->GetChild(0)->SetActive(on);
  ShowObject(indicator.get(), on);
  ShowObject(lightBeam.get(), on);
  ShowObject(screenForDisplay.get(), on);
}

void ProjectorScript::SetCollider(bool on) { SetCollidersOf(gameObject(), on); }

// Switches by the stored state. Turning off hides the parts at once and then rolls the sheet up;
// turning on rolls the sheet down first and shows the parts when it arrives. The collider is off
// during either roll, so a second tap cannot start an opposite one.
void ProjectorScript::OnTap() {
  if (!PassPropTapGate()) return;
  SoundManager::Effect(switchSound);
  Ref<ProjectorScript> self(this);
  const float roll = GameManager::gameSpeed + 0.5f;
  if (PropState::Stored(this) == 1) {
    if (Text* t = text.get()) {
      // A fade still running would bring the text back after its alpha is set to 0. Stopping the
      // routines below likewise ends a ShowTextBriefly that is still waiting.
      Tweens::Kill(t);
      t->color.a = 0;
    }
    StopAllCoroutines();
    ShowParts(false);
    PropState::Store(this, 0);
    SetCollider(false);
    // Without a sheet there is no roll whose end could turn the collider on again, so it is done
    // here.
    if (!sheet) return SetCollider(true);
    Vec3 p = sheet->localPosition();
    Tweens::LocalMove(sheet.get(), {p.x, kSheetUpY, 0}, roll).OnComplete([self] {
      if (self) self->SetCollider(true);
    });
    return;
  }
  SetCollider(false);
  // Shared by the path with a sheet, at the end of the roll, and the one without, at once. The on
  // state is stored only here, so until the sheet is down the projector still counts as off.
  auto shown = [self] {
    if (!self) return;
    // The routine is started on this component so that StopAllCoroutines can end it when the
    // projector is switched off.
    Scheduler::StartRoutine(self.get(), self->ShowTextBriefly());
    self->ShowParts(true);
    self->SetCollider(true);
    PropState::Store(self.get(), 1);
  };
  if (!sheet) return shown();
  Vec3 p = sheet->localPosition();
  Tweens::LocalMove(sheet.get(), {p.x, kSheetDownY, 0}, roll).OnComplete(shown);
}

// The wait starts together with the fade in, so the text stands at full strength for two seconds:
// with gameSpeed at 0.5 it waits 2.5 seconds, the first 0.5 of them fading in. The text is tested
// again afterwards because it may be gone by then.
Routine ProjectorScript::ShowTextBriefly() {
  if (!text) co_return;
  Tweens::Fade(text.get(), 1, GameManager::gameSpeed);
  co_await WaitForSeconds{GameManager::gameSpeed + 2};
  if (text) Tweens::Fade(text.get(), 0, GameManager::gameSpeed);
}

void ProjectorScript::OnTapReleased() { ReleasePropTap(); }

// For a fresh room, flag 0, only the stored state is reset. For a restored one, flag 1, the parts
// and sheet are set straight to their end positions, with no roll, sound or text.
void ProjectorScript::Start() {
  const int flag = PropState::RoomRestoreFlag(this);
  if (flag == 0) {
    PropState::Store(this, 0);
    return;
  }
  if (flag != 1) return;
  const bool on = PropState::Stored(this) == 1;
  ShowObject(indicator.get(), on);
  ShowObject(lightBeam.get(), on);
  ShowObject(screenForDisplay.get(), on);
  // The screen hangs where a projector that is on left it, its picture on it.
  if (sheet) {
    Vec3 p = sheet->localPosition();
    sheet->SetLocalPosition({p.x, on ? kSheetDownY : kSheetUpY, 0});
    if (sheet->childCount() > 0) sheet->GetChild(0)->SetActive(on);
  }
}

// The index comes from the computer and is checked against this projector's own list. If that list
// is shorter than the computer's, the picture already showing stays.
void ProjectorScript::ChangeScreenToDisplay(int index) {
  if (index < 0 || index >= static_cast<int>(screenSprite.size())) return;
  PropSprites::Set(screenForDisplay.get(), screenSprite[static_cast<size_t>(index)]);
}

void ProjectorScript::DisplayDefaultScreen() { PropSprites::Set(screenForDisplay.get(), defaultScreen); }

void ProjectorScript::Describe(Fields& f) {
  f.Field("sheet", sheet);
  f.Field("text", text);
  f.Field("indicator", indicator);
  f.Field("lightBeam", lightBeam);
  f.Field("screenForDisplay", screenForDisplay);
  f.Field("defaultScreen", defaultScreen);
  f.Field("screenSprite", screenSprite);
  f.Field("switchSound", switchSound);
}

// Brings an index outside the list back to 0, in the field as well, then shows that screen on the
// monitor and hands the same index to the projector. With no screens it does nothing, and the
// projector is not told either.
void ComputerScript::ShowIndex() {
  if (screensForMonitor.empty()) return;
  if (index < 0 || index >= static_cast<int>(screensForMonitor.size())) index = 0;
  PropSprites::Set(gameObject(), screensForMonitor[static_cast<size_t>(index)]);
  if (ProjectorScript::instance) ProjectorScript::instance->ChangeScreenToDisplay(index);
}

void ComputerScript::OnTap() {
  if (!PassPropTapGate()) return;
  SoundManager::Effect(screenChangeSound);
  ++index;
  // Wraps to the first screen: with three screens, index 2 becomes 3 and then 0. An empty list
  // also ends at 0.
  if (index >= static_cast<int>(screensForMonitor.size())) index = 0;
  ShowIndex();
  PlayerPrefs::SetInt(IndexKey(), index);
}

void ComputerScript::OnTapReleased() { ReleasePropTap(); }

// Sets only the monitor's own picture. The projector hears of the index through ShowIndex, on a
// tap or when SystemScript switches the computer on.
void ComputerScript::Start() {
  index = PropState::RoomRestoreFlag(this) == 1 ? PlayerPrefs::GetInt(IndexKey()) : 0;
  if (index < 0 || index >= static_cast<int>(screensForMonitor.size())) index = 0;
  if (!screensForMonitor.empty()) PropSprites::Set(gameObject(), screensForMonitor[static_cast<size_t>(index)]);
}

void ComputerScript::Describe(Fields& f) {
  f.Field("screensForMonitor", screensForMonitor);
  f.Field("screenChangeSound", screenChangeSound);
}

void ComputerScript::DumpState(Fields& f) { f.Field("index", index); }

// Shows or hides the monitor object and stores the power state. Switching off sends the projector
// to its default screen but leaves the computer's stored index alone, so switching on returns to
// the screen last chosen.
void SystemScript::PowerOn(bool on) {
  ComputerScript* monitor = computerScreen.get();
  if (monitor) monitor->gameObject()->SetActive(on);
  if (!on) {
    index = 0;
    if (ProjectorScript::instance) ProjectorScript::instance->DisplayDefaultScreen();
  } else if (monitor) {
    index = PlayerPrefs::GetInt(monitor->IndexKey());
    monitor->index = index;
    monitor->ShowIndex();
    // Taken back from the monitor because ShowIndex may have corrected it: a stored 7 with three
    // screens becomes 0.
    index = monitor->index;
  }
  PropState::Store(this, on ? 1 : 0);
}

void SystemScript::OnTap() {
  if (!PassPropTapGate()) return;
  SoundManager::Effect(switchSound);
  PowerOn(PropState::Stored(this) != 1);
}

void SystemScript::OnTapReleased() { ReleasePropTap(); }

// Flag 0 starts with the power off and flag 1 repeats the stored state, both through PowerOn so
// that monitor and projector follow. Any other flag changes nothing.
void SystemScript::Start() {
  const int flag = PropState::RoomRestoreFlag(this);
  if (flag == 0) PowerOn(false);
  else if (flag == 1) PowerOn(PropState::Stored(this) == 1);
}

void SystemScript::Describe(Fields& f) {
  f.Field("computerScreen", computerScreen);
  f.Field("switchSound", switchSound);
}

// ---------------------------------------------------------------------------------------------
// Instruments

void PlayDrumSoundScript::Awake() {
  // These names are what Invoke looks up in the methods below, so a name changed here must change
  // there too.
  RegisterOperation("PlayAgain", [this] { PlayAgain(); });
  RegisterOperation("CassetteUnlock", [this] { CassetteUnlock(); });
  RegisterOperation("RetractCamera", [this] { RetractCamera(); });
  RegisterOperation("DisableNumber", [this] { DisableNumber(); });
}

void PlayDrumSoundScript::SetCollider(bool on) { SetCollidersOf(gameObject(), on); }

// Unless the instrument is continuous, it cannot be tapped again until PlayAgain turns its
// collider back on. With no animation that call is timed by the sound, at most 0.6 seconds: a
// 2-second note waits 0.6, a 0.2-second one waits 0.2, and no sound at all waits 0.3.
void PlayDrumSoundScript::OnTap() {
  if (!PassPropTapGate()) return;
  SoundManager::Effect(instrumentSound);
  if (!isContinous) SetCollider(false);
  if (hasAnimaton) {
    if (auto* anim = gameObject()->GetComponent<Animator>()) anim->Play(instrumentAnimation);
  }
  if (hasParticleSystem) PlayEffect(instrumentPS.get());
  // Without an animation to call it back, the instrument is ready again once its note has rung.
  if (!hasAnimaton && !isContinous) Invoke("PlayAgain", instrumentSound ? std::min(instrumentSound->length, 0.6f) : 0.3f);
}

void PlayDrumSoundScript::OnTapReleased() { ReleasePropTap(); }

// Makes the instrument ready again and, the first time on one that hides a number, reveals it. The
// flag is cleared before anything else, so a later call stops at the test above it.
void PlayDrumSoundScript::PlayAgain() {
  SetCollider(true);
  if (hasParticleSystem) StopEffect(instrumentPS.get());
  if (!isForHiddenGame) return;
  isForHiddenGame = false;
  // The count before this find serves as the picture's index: with two already found, numberSprite
  // entry 2, the third picture, is shown and 3 is stored. The number therefore shows the order of
  // finding, not which instrument hid it.
  const int found = PlayerPrefs::GetInt(kFoundKey);
  if (GameObject* n = number.get()) {
    if (found >= 0 && found < static_cast<int>(numberSprite.size())) PropSprites::Set(n, numberSprite[static_cast<size_t>(found)]);
  }
  PlayerPrefs::SetInt(kFoundKey, found + 1);
  // Marks this instrument as found; Start reads the same key on later visits.
  PlayerPrefs::SetInt(HiddenKey(), 1);
  GameObject* n = number.get();
  // Without a number to show, the count has still gone up, so the check for the last find must run
  // all the same.
  if (!n) return NumberArrived();
  if (auto* sr = n->GetComponent<SpriteRenderer>()) sr->color.a = 1;
  n->SetActive(true);
  Ref<PlayDrumSoundScript> self(this);
  Vec3 p = n->position();
  Tweens::Move(n, {p.x, p.y + 1, p.z}, GameManager::gameSpeed + 0.5f).OnComplete([self] {
    if (self) self->NumberArrived();
  });
}

// Runs after the count was raised, so it sees the total including this number. Too few found, and
// the number just fades away; on the last one the cassette player is opened.
void PlayDrumSoundScript::NumberArrived() {
  SoundManager::Effect(numberSound);
  if (PlayerPrefs::GetInt(kFoundKey) < kNumbersToFind) {
    Scheduler::StartRoutine(this, HideNumberAfter(1));
    return;
  }
  // The cassette player's object name is its key in the preferences, shared with Start. Renaming
  // the object would lose the stored unlocking.
  if (!cassettePlayer || PlayerPrefs::GetInt(cassettePlayer->name) != 0) {
    // Every number is found and the player was opened before: the number goes as the others did.
    Scheduler::StartRoutine(this, HideNumberAfter(1));
    return;
  }
  // Stored before the room is saved and the camera leaves, so the unlocking counts even if the
  // trip is cut short.
  PlayerPrefs::SetInt(cassettePlayer->name, 1);
  // The room is saved with the lock lifted, so that what the lock holds is saved as the child left
  // it; the lock then holds the room still while the camera shows the prize.
  EnableDisableItems* lock = EnableDisableItems::instance.get();
  if (lock) lock->EnableInteractiveItems();
  if (StateSaverAndLoader::instance) StateSaverAndLoader::instance->SaveTheState();
  if (lock) lock->DisableInteractiveItems();
  Invoke("CassetteUnlock", 1);
}

// Fades the number and switches it off only after the fade has had its time. Without a sprite
// renderer it goes at once when the wait ends.
Routine PlayDrumSoundScript::HideNumberAfter(float seconds) {
  co_await WaitForSeconds{seconds};
  if (!number) co_return;
  if (auto* sr = number->GetComponent<SpriteRenderer>()) {
    Tweens::Fade(sr, 0, GameManager::gameSpeed);
    co_await WaitForSeconds{GameManager::gameSpeed};
  }
  DisableNumber();
}

void PlayDrumSoundScript::DisableNumber() { ShowObject(number.get(), false); }

// Fades the number, moves the camera to the cassette player, plays the unlocking there and, a
// second after arrival, sends the camera back through RetractCamera.
void PlayDrumSoundScript::CassetteUnlock() {
  if (number) {
    if (auto* sr = number->GetComponent<SpriteRenderer>()) Tweens::Fade(sr, 0, GameManager::gameSpeed);
    Invoke("DisableNumber", GameManager::gameSpeed);
  }
  Camera* cam = Camera::main();
  GameObject* player = cassettePlayer.get();
  // RetractCamera has to run even without a trip, because it is what lifts the lock NumberArrived
  // put on the room.
  if (!cam || !player) {
    RetractCamera();
    return;
  }
  // Kept for RetractCamera, so it must be read before the camera starts to move.
  previousPosition = cam->gameObject()->position();
  Vec3 at = player->position();
  Ref<PlayDrumSoundScript> self(this);
  Tweens::Move(cam->gameObject(), {at.x, at.y, -10}, GameManager::gameSpeed).OnComplete([self] {
    if (!self) return;
    GameObject* pl = self->cassettePlayer.get();
    if (pl && self->cassetteUnlock) {
      Vec3 q = pl->position();
      // The effect takes the player's x and y but keeps its own z, and so its depth in the scene.
      self->cassetteUnlock->gameObject()->SetPosition({q.x, q.y, self->cassetteUnlock->gameObject()->position().z});
      self->cassetteUnlock->Play();
    }
    SoundManager::Effect(self->cassetteUnlockSound);
    if (pl)
      if (auto* sr = pl->GetComponent<SpriteRenderer>()) sr->color = Color::white();
    self->Invoke("RetractCamera", 1);
  });
}

// Ends the sequence: when the camera is back, or at once if there is none, the room's items work
// again and the cassette player's first child can be touched. Start had left that child's
// colliders off.
void PlayDrumSoundScript::RetractCamera() {
  Camera* cam = Camera::main();
  Ref<PlayDrumSoundScript> self(this);
  auto done = [self] {
    if (!self) return;
    if (EnableDisableItems::instance) EnableDisableItems::instance->EnableInteractiveItems();
    if (GameObject* pl = self->cassettePlayer.get(); pl && pl->childCount() > 0) SetCollidersOf(pl->GetChild(0), true);
  };
  if (!cam) return done();
  Tweens::Move(cam->gameObject(), previousPosition, GameManager::gameSpeed).OnComplete(done);
}

void PlayDrumSoundScript::Start() {
  // A number once found stays found, whether or not the room comes back as it was: finding the
  // same drum twice must never count towards the five.
  if (isForHiddenGame) isForHiddenGame = PlayerPrefs::GetInt(HiddenKey()) == 0;
  // The cassette player stays grey and silent until the five are found, on every visit after too.
  if (GameObject* pl = cassettePlayer.get()) {
    // Any instrument that refers to the player sets this look, and all read the same key, so they
    // agree whatever order they start in.
    const bool open = PlayerPrefs::GetInt(pl->name) == 1;
    if (auto* sr = pl->GetComponent<SpriteRenderer>()) sr->color = open ? Color::white() : Color::Bytes(200, 200, 200, 128);
    if (pl->childCount() > 0) SetCollidersOf(pl->GetChild(0), open);
  }
}

// Reports settings that do not fit together, without correcting them. A hiding instrument needs a
// number to show and one picture per find, since the running count is the index into numberSprite.
void PlayDrumSoundScript::CheckLoaded(std::vector<SceneProblem>& problems) const {
  if (hasAnimaton && instrumentAnimation.empty())
    problems.push_back({"instrumentAnimation", "an animated instrument names the clip it plays"});
  if (isForHiddenGame && !number) problems.push_back({"number", "an instrument that hides a number needs the number to show"});
  if (isForHiddenGame && numberSprite.size() < static_cast<size_t>(kNumbersToFind))
    problems.push_back({"numberSprite", "one picture for each of the five numbers"});
}

void PlayDrumSoundScript::Describe(Fields& f) {
  f.Field("instrumentAnimation", instrumentAnimation);
  f.Field("instrumentSound", instrumentSound);
  f.Field("instrumentPS", instrumentPS);
  f.Field("hasAnimaton", hasAnimaton);
  f.Field("hasParticleSystem", hasParticleSystem);
  f.Field("isContinous", isContinous);
  f.Field("isForHiddenGame", isForHiddenGame);
  f.Field("number", number);
  f.Field("numberSprite", numberSprite);
  f.Field("numberSound", numberSound);
  f.Field("cassettePlayer", cassettePlayer);
  f.Field("cassetteUnlock", cassetteUnlock);
  f.Field("cassetteUnlockSound", cassetteUnlockSound);
}

void PlayDrumSoundScript::DumpState(Fields& f) { f.Field("isForHiddenGame", isForHiddenGame); }

void RegisterMediaComponents() {
  RegisterComponent<TapeScript>("TapeScript");
  RegisterComponent<CDPlayerHandler>("CDPlayerHandler");
  RegisterComponent<CDCollisionScript>("CDCollisionScript");
  RegisterComponent<DiskPlacementScript>("DiskPlacementScript");
  RegisterComponent<MusicDiskPlacementScript>("MusicDiskPlacementScript");
  RegisterComponent<SpeakerScript>("SpeakerScript");
  RegisterComponent<ProjectorScript>("ProjectorScript");
  RegisterComponent<ComputerScript>("ComputerScript");
  RegisterComponent<SystemScript>("SystemScript");
  RegisterComponent<PlayDrumSoundScript>("PlayDrumSoundScript");
}
