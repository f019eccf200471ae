// The music and picture props: the CD player's tray and discs, record players, the loudspeaker,
// the projector with the computer it mirrors, and the instruments with their five hidden numbers.
#include "platform/animator.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "props/media.h"
#include "tests/props/prop_fixture.h"

using namespace sp;

// Build only assembles objects and wires their references; the tests call it before Open so that
// everything is in place when the room opens. Helpers such as Music and DiscIn read the fields at
// the moment they are called, so they follow along when ComeBack runs Build again and the fields
// point at a new set of objects.
class CDPlayerTest : public PropFixture {
 protected:
  CDPlayerHandler* player = nullptr;
  GameObject* tray = nullptr;
  PlacingObjectData* trayArea = nullptr;
  GameObject* discA = nullptr;
  GameObject* discB = nullptr;

  // The player at (0, 1); its tray slides out to the right, to (1.5, 1), where discs go in.
  void Build() {
    auto* body = Prop("CDPlayer", {0, 1, 0}, {1.4f, 0.6f});
    tray = scene().CreateObject("Tray", body);
    // The position is local to the body, so a body at (0, 1) puts the tray at (1.5, 1). It equals
    // outPosition below, which means the tray begins out and a disc can go in without a tap first.
    tray->SetLocalPosition({1.5f, 0, 0});
    trayArea = tray->AddComponent<PlacingObjectData>();
    auto* tc = tray->AddComponent<BoxCollider2D>();
    tc->size = {0.8f, 0.5f};
    tc->isTrigger = true;
    // The point is a child of the tray, so a disc parented to it travels in and out with the tray.
    trayArea->arrayOfPoints.emplace_back(scene().CreateObject("TrayPoint", tray));
    player = body->AddComponent<CDPlayerHandler>();
    player->cdTray = tray;
    player->placingCDArea = trayArea;
    // Both ends of the travel are in the body's local space, like the localPosition the first test
    // reads back: x = 0 is in, x = 1.5 is out.
    player->intialPosition = {0, 0, 0};
    player->outPosition = {1.5f, 0, 0};
    player->cdTrayInSound = Clip("tray_in");
    player->cdTrayOutSound = Clip("tray_out");
    player->speakerPS1 = Effect("NotesLeft");
    player->speakerPS2 = Effect("NotesRight");
    sound->buttonClick = Clip("click");
    // Disc reads player and trayArea, so the discs are made after both have been set; any earlier,
    // player would still be null when Disc asks it for its object.
    discA = Disc("DiscA", {-3, -1, 0}, "tune_a");
    discB = Disc("DiscB", {-5, -1, 0}, "tune_b");
    Ground(-2);
  }
  GameObject* Disc(const std::string& name, Vec3 at, const std::string& tune) {
    auto* d = Item(name, at, {0.5f, 0.5f});
    d->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
    d->AddComponent<TapeScript>()->music = Clip(tune, 8);
    auto* c = d->AddComponent<CDCollisionScript>();
    c->cdPlayer = player->gameObject();
    c->cdPlayerDiskPlacementArea = trayArea;
    return d;
  }
  // Build adds no AudioSource to the body, so the source is looked up on the player's object at
  // each call instead of being kept in a field.
  AudioSource* Music() { return player->gameObject()->GetComponent<AudioSource>(); }
  Vec3 TrayAt() { return tray->position(); }
  // The drop point is worked out from the body, (0, 1) + (1.5, 0) = (1.5, 1), and not from the
  // tray. It therefore stays the same when the tray is in, which lets a test drop a disc where a
  // closed tray would have been.
  void DiscIn(GameObject* d) {
    Drag(d->position(), player->gameObject()->position() + Vec3{1.5f, 0, 0});
    // Time for the tray to finish moving after the drop; the first test expects it fully in and
    // the tune playing when this returns.
    Seconds(1.5f);
  }
};

// Follows one disc through the whole cycle: dropping it closes the tray and starts the tune, and a
// tap on the body undoes both. The two halves check the same things with opposite results, so a
// piece of state that is set but not reset shows up.
TEST_F(CDPlayerTest, ADiscOnTheOpenTrayGoesInAndPlaysUntilTheTrayOpensAgain) {
  Build();
  Open();
  DiscIn(discA);
  EXPECT_EQ(discA->parent(), trayArea->arrayOfPoints[0].get());
  EXPECT_FALSE(player->isTrayOut);
  EXPECT_NEAR(tray->localPosition().x, 0, 1e-3) << "the tray is in";
  // An assertion that stops the test, because the next line dereferences the clip.
  ASSERT_TRUE(Music()->clip);
  EXPECT_EQ(Music()->clip->name, "tune_a");
  EXPECT_TRUE(Music()->isPlaying());
  EXPECT_TRUE(player->speakerPS1->isPlaying());
  EXPECT_FALSE(It(discA)->isAllowToDrag) << "a disc inside the player cannot be taken";
  // Outside-mask drawing hides the part of the disc that a sprite mask covers, so it can vanish
  // into the player; None, expected after the tray opens, draws it whole again.
  EXPECT_EQ(discA->GetComponent<SpriteRenderer>()->maskInteraction, MaskInteraction::VisibleOutsideMask);
  // The disc must have left the finger; a selected item left behind here would still count as
  // being dragged.
  EXPECT_FALSE(ItemMover::selectedItem);
  EXPECT_FALSE(sound->loopSource->isPlaying()) << "the tray's motor stopped with the tray";

  Tap(player->gameObject()->position());
  Seconds(1);
  EXPECT_TRUE(player->isTrayOut);
  EXPECT_FALSE(Music()->isPlaying()) << "opening the tray stops the music";
  EXPECT_FALSE(player->speakerPS1->isPlaying());
  EXPECT_TRUE(It(discA)->isAllowToDrag);
  EXPECT_EQ(discA->GetComponent<SpriteRenderer>()->maskInteraction, MaskInteraction::None);
  // The tray began out, so one closing (by the disc) and one opening (by the tap) are the whole
  // count. A second sound of either kind would mean an extra movement.
  EXPECT_EQ(audio->CountPlayed("tray_in"), 1);
  EXPECT_EQ(audio->CountPlayed("tray_out"), 1);
}

// Refusal is tested in two states, since the tray differs between them: closed with the tune
// running, then open with its single point occupied. In both, the first disc must be left as it
// was.
TEST_F(CDPlayerTest, ASecondDiscIsNotTakenWhileTheFirstSitsOnTheTrayOrPlays) {
  Build();
  Open();
  DiscIn(discA);
  // If the first disc were not playing, the refusal checks that follow would prove nothing about a
  // busy player.
  ASSERT_TRUE(Music()->isPlaying());
  // Closed and playing: the player takes nothing and the tune goes on.
  DiscIn(discB);
  EXPECT_NE(discB->parent(), trayArea->arrayOfPoints[0].get());
  EXPECT_EQ(Music()->clip->name, "tune_a");
  EXPECT_TRUE(Music()->isPlaying());

  // Open with the first disc still on the tray: the second one is refused as well.
  Tap(player->gameObject()->position());
  Seconds(1);
  ASSERT_TRUE(player->isTrayOut);
  DiscIn(discB);
  EXPECT_TRUE(player->isTrayOut) << "nothing closed the tray";
  EXPECT_EQ(discA->parent(), trayArea->arrayOfPoints[0].get());
  // Counting the children catches a second disc parented to the same point even though the first
  // one is still there.
  EXPECT_EQ(trayArea->arrayOfPoints[0]->childCount(), 1);
  EXPECT_FALSE(Music()->isPlaying());
}

// Because the tray begins out, the first tap closes it. No disc is on the point, so the closing
// must not start the music or the notes.
TEST_F(CDPlayerTest, AnEmptyTrayClosesAndOpensWithoutMusic) {
  Build();
  Open();
  Tap(player->gameObject()->position());
  Seconds(1);
  EXPECT_FALSE(player->isTrayOut);
  EXPECT_FALSE(Music()->isPlaying());
  EXPECT_FALSE(player->speakerPS1->isPlaying());
  EXPECT_FALSE(trayArea->gameObject()->GetComponent<BoxCollider2D>()->enabled()) << "a closed tray takes no disc";
  // A tap while the tray moves is not a second tap.
  Tap(player->gameObject()->position());
  // Sent right after the first tap, with the tray still on its way. If it counted, the tray would
  // turn back and isTrayOut would end up false.
  Tap(player->gameObject()->position());
  Seconds(1);
  EXPECT_TRUE(player->isTrayOut);
  EXPECT_TRUE(trayArea->gameObject()->GetComponent<BoxCollider2D>()->enabled());
  EXPECT_EQ(audio->CountPlayed("tray_out"), 1);
}

// ---------------------------------------------------------------------------------------------

class RecordPlayerTest : public PropFixture {
 protected:
  // The deck component sits on the turntable area, while the AudioSource the tests listen to is on
  // the parent table.
  MusicDiskPlacementScript* deck = nullptr;
  PlacingObjectData* area = nullptr;
  GameObject* red = nullptr;
  GameObject* blue = nullptr;
  AudioSource* speaker = nullptr;

  // Makes two records with matching tags. A record is linked to its pictures by tag, and the three
  // lists on the deck are filled in step, so entry 0 is red in all of them and entry 1 is blue.
  void Build() {
    auto* table = scene().CreateObject("RecordTable");
    table->SetPosition({2, 0, 0});
    speaker = table->AddComponent<AudioSource>();
    area = Area("Turntable", {2, 0, 0}, {1.2f, 1.2f}, 1);
    area->gameObject()->SetParent(table);
    deck = area->gameObject()->AddComponent<MusicDiskPlacementScript>();
    for (const char* tag : {"redRecord", "blueRecord"}) {
      auto* spin = scene().CreateObject(std::string(tag) + "Spinning");
      spin->tag = tag;
      // The _spin and _rest endings let a test tell from the sprite's name which picture the deck
      // has put on the record.
      spin->AddComponent<SpriteRenderer>()->sprite = Assets::MakeSprite(std::string(tag) + "_spin", 100, 100);
      auto* rest = scene().CreateObject(std::string(tag) + "Resting");
      rest->tag = tag;
      rest->AddComponent<SpriteRenderer>()->sprite = Assets::MakeSprite(std::string(tag) + "_rest", 100, 100);
      deck->diskSprite.emplace_back(spin);
      deck->defaultDiskSprite.emplace_back(rest);
      // A clip carries no tag, so its place in the list is what ties it to a record; pushing it
      // out of step with the sprites would give a record the wrong tune.
      deck->musicClip.push_back(Clip(std::string(tag) + "_tune", 8));
    }
    deck->musicPS = Effect("Notes");
    red = Item("RedRecord", {-2, 0, 0});
    red->tag = "redRecord";
    blue = Item("BlueRecord", {-3, 0, 0});
    blue->tag = "blueRecord";
    // Both records are accepted by the turntable, so when the blue one is refused the reason is
    // the occupied point and not its kind.
    for (auto* r : {red, blue}) Accepts(r, area);
    Ground(-3);
  }
};

// Covers playing, refusing a second record, lifting and replacing. The order matters: blue is
// first refused while red is on, and is accepted later with nothing changed except that red has
// gone.
TEST_F(RecordPlayerTest, ARecordPlaysItsOwnTuneAndStopsTheMomentItIsTakenOff) {
  Build();
  Open();
  DragAndSettle(red->position(), {2, 0, 0});
  ASSERT_EQ(red->parent(), area->arrayOfPoints[0].get());
  EXPECT_TRUE(deck->isObjectPlaced);
  EXPECT_EQ(speaker->clip->name, "redRecord_tune");
  EXPECT_TRUE(speaker->isPlaying());
  EXPECT_EQ(red->GetComponent<SpriteRenderer>()->sprite->name, "redRecord_spin");
  EXPECT_TRUE(deck->musicPS->isPlaying());

  // The blue record finds the turntable taken and the red one keeps playing.
  DragAndSettle(blue->position(), {2, 0, 0});
  EXPECT_NE(blue->parent(), area->arrayOfPoints[0].get());
  EXPECT_EQ(speaker->clip->name, "redRecord_tune");

  // The finger goes down and stays down, without moving, for two frames. The checks below thus see
  // the record while it is held, before any drop could have stopped the music.
  InputFeed::PointerDown(Screen(red->position()));
  Frame();
  Frame();
  EXPECT_FALSE(speaker->isPlaying()) << "lifting the record stops the music before it is put down";
  EXPECT_EQ(red->GetComponent<SpriteRenderer>()->sprite->name, "redRecord_rest");
  EXPECT_FALSE(deck->musicPS->isPlaying());
  // Three units from the turntable at (2, 0), so letting go here does not put the record back on
  // it.
  InputFeed::PointerMove(Screen({-1, 0, 0}));
  Frame();
  InputFeed::PointerUp();
  Seconds(1);
  // The turntable has to be free by now, or the blue record would be refused again and the last
  // part would fail for the wrong reason.
  ASSERT_NE(red->parent(), area->arrayOfPoints[0].get());

  DragAndSettle(blue->position(), {2, 0, 0});
  EXPECT_EQ(speaker->clip->name, "blueRecord_tune");
  EXPECT_TRUE(speaker->isPlaying());
}

TEST_F(RecordPlayerTest, ARestoredRoomPlaysTheRecordLeftOnTheTurntable) {
  Build();
  // The first visit has to begin with an empty turntable, so that the music heard later can come
  // from the second room alone.
  red->SetParent(nullptr);
  Open();
  // The callback builds the second room. Build points the fields at new objects, and the red
  // record is then hung on the point directly, without a drag, as a restored room would have it.
  ComeBack([this] {
    Build();
    red->SetParent(area->arrayOfPoints[0].get());
    red->SetLocalPosition({0, 0, 0});
  });
  EXPECT_FALSE(speaker->isPlaying()) << "the room puts everything back first";
  // The music is silent on return and playing after this wait, so the delayed start falls within
  // these 1.3 seconds.
  Seconds(1.3f);
  EXPECT_TRUE(speaker->isPlaying());
  EXPECT_EQ(speaker->clip->name, "redRecord_tune");
}

// ---------------------------------------------------------------------------------------------

class SpeakerTest : public PropFixture {
 protected:
  SpeakerScript* speaker = nullptr;
  AudioSource* music = nullptr;
  void Build() {
    auto* o = Prop("Loudspeaker", {-2, 1, 0});
    speaker = o->AddComponent<SpeakerScript>();
    music = o->AddComponent<AudioSource>();
    music->clip = Clip("lounge_tune", 12);
    speaker->musicToBePlayed = music;
    speaker->tappingSound = Clip("speaker_tap");
    speaker->musicPS.emplace_back(Effect("Notes"));
  }
};

// Three visits in a row: music switched on, a restored return that resumes it, and a return with
// the flag at 0. The saved IsMusicPlayed value carries the choice between rooms.
TEST_F(SpeakerTest, TogglesItsMusicAndComesBackPlayingInARestoredRoom) {
  Build();
  Open();
  Tap({-2, 1, 0});
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(PlayerPrefs::GetInt("IsMusicPlayed"), 1);
  EXPECT_TRUE(speaker->musicPS[0]->isPlaying());

  ComeBack([this] { Build(); });
  EXPECT_FALSE(music->isPlaying());
  Seconds(1.3f);
  EXPECT_TRUE(music->isPlaying()) << "the music the child left on";

  // The resumed music must count as being on, so this tap turns it off; a toggle that had
  // forgotten its state would start it again.
  Tap({-2, 1, 0});
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(PlayerPrefs::GetInt("IsMusicPlayed"), 0);
  // The count runs on across the return: one tap before it and one after. The music that resumed
  // by itself must not add a tap sound.
  EXPECT_EQ(audio->CountPlayed("speaker_tap"), 2);

  ComeBack([this] { Build(); }, 0);
  Tap({-2, 1, 0});
  EXPECT_TRUE(music->isPlaying()) << "a fresh room starts silent, so the first tap plays";
}

// ---------------------------------------------------------------------------------------------

class ProjectorTest : public PropFixture {
 protected:
  ProjectorScript* projector = nullptr;
  ComputerScript* monitor = nullptr;
  SystemScript* power = nullptr;
  GameObject* sheet = nullptr;
  GameObject* shown = nullptr;
  Text* hint = nullptr;
  // Two sets of pictures with a shared index: pics[i] is the large slide on the wall and small[i]
  // the same step on the monitor.
  std::vector<const Sprite*> pics, small;

  void Build() {
    // ComeBack runs Build a second time. Without clearing, the new slides would land at 3 to 5 and
    // pics[1] would still be the first room's sprite, so comparing pointers would fail.
    pics.clear();
    small.clear();
    for (int i = 0; i < 3; ++i) {
      pics.push_back(Assets::MakeSprite("slide" + std::to_string(i), 400, 300));
      small.push_back(Assets::MakeSprite("monitor" + std::to_string(i), 100, 80));
    }
    auto* p = Prop("Projector", {0, 3, 0}, {1, 0.5f});
    projector = p->AddComponent<ProjectorScript>();
    auto* wall = scene().CreateObject("ScreenRoll");
    wall->SetPosition({4, 3, 0});
    sheet = scene().CreateObject("Sheet", wall);
    sheet->SetLocalPosition({0, ProjectorScript::kSheetUpY, 0});
    auto* cloth = scene().CreateObject("Cloth", sheet);
    cloth->SetActive(false);
    // A child of the wall and not of the sheet, so the picture does not move when the sheet rolls.
    shown = scene().CreateObject("Shown", wall);
    shown->AddComponent<SpriteRenderer>();
    shown->SetActive(false);
    auto* canvasObj = scene().CreateObject("Canvas");
    canvasObj->AddComponent<Canvas>();
    hint = scene().CreateObject("Hint", canvasObj)->AddComponent<Text>();
    // Transparent to begin with, in a colour unlike plain white or black, so code that writes the
    // whole colour instead of its alpha is noticed.
    hint->color = Color{0.9f, 0.3f, 0.1f, 0};
    projector->sheet = sheet;
    projector->text = hint;
    projector->indicator = scene().CreateObject("Lamp");
    projector->lightBeam = scene().CreateObject("Beam");
    projector->indicator->SetActive(false);
    projector->lightBeam->SetActive(false);
    projector->screenForDisplay = shown;
    projector->defaultScreen = Assets::MakeSprite("desktop", 400, 300);
    projector->screenSprite = pics;
    projector->switchSound = Clip("projector_switch");
    auto* m = Prop("Monitor", {-3, 0, 0});
    monitor = m->AddComponent<ComputerScript>();
    monitor->screensForMonitor = small;
    monitor->screenChangeSound = Clip("mouse_click");
    // The button is an object of its own and not a child of the monitor. The monitor is
    // deactivated when the computer is off, and a button beneath it would go with it and could not
    // be tapped.
    power = Prop("PowerButton", {-4.5f, -1, 0}, {0.4f, 0.4f})->AddComponent<SystemScript>();
    power->computerScreen = monitor;
    power->switchSound = Clip("power");
  }
  const Sprite* OnScreen() { return shown->GetComponent<SpriteRenderer>()->sprite; }
};

// Walks through both switches: computer on, projector on, pictures changed, projector off,
// computer off. The wall is compared with the monitor after the changes, because one index must
// drive both.
TEST_F(ProjectorTest, TheScreenRollsDownShowingWhatTheMonitorShowsAndTheHintKeepsItsColour) {
  Build();
  Open();
  EXPECT_FALSE(monitor->gameObject()->activeSelf()) << "the computer starts off";
  Tap({-4.5f, -1, 0});
  ASSERT_TRUE(monitor->gameObject()->activeSelf());
  Tap({0, 3, 0});
  // Half a second in, the roll still has a tween running; at 1.1 seconds it must be at its lower
  // end.
  Seconds(0.5f);
  EXPECT_TRUE(Tweens::CountFor(sheet) > 0) << "still rolling down";
  Seconds(0.6f);
  EXPECT_NEAR(sheet->localPosition().y, ProjectorScript::kSheetDownY, 1e-3);
  EXPECT_TRUE(shown->activeSelf());
  EXPECT_TRUE(projector->lightBeam->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("Projector"), 1);
  // The hint is checked later than the sheet, about 1.6 seconds after the tap, which leaves room
  // for its fade.
  Seconds(0.5f);
  EXPECT_NEAR(hint->color.a, 1, 1e-3) << "the hint shows";

  Tap({-3, 0, 0});
  Tap({-3, 0, 0});
  // Two taps take the index from 0 to 1 to 2. With three pictures the next tap has to wrap to 0,
  // since 3 would be past the end of both lists.
  EXPECT_EQ(monitor->index, 2);
  EXPECT_EQ(OnScreen(), pics[2]);
  EXPECT_EQ(monitor->gameObject()->GetComponent<SpriteRenderer>()->sprite, small[2]);
  EXPECT_EQ(PlayerPrefs::GetInt("Monitor index"), 2);
  Tap({-3, 0, 0});
  EXPECT_EQ(monitor->index, 0) << "round again after the last picture";

  Tap({0, 3, 0});
  // Checked straight after the tap with no wait: the hint and the picture go at once, while the
  // sheet is given 1.1 seconds to roll up.
  EXPECT_FLOAT_EQ(hint->color.a, 0);
  EXPECT_FLOAT_EQ(hint->color.r, 0.9f) << "only the transparency changes";
  EXPECT_FLOAT_EQ(hint->color.g, 0.3f);
  EXPECT_FALSE(shown->activeSelf());
  Seconds(1.1f);
  EXPECT_NEAR(sheet->localPosition().y, ProjectorScript::kSheetUpY, 1e-3);
  EXPECT_EQ(PlayerPrefs::GetInt("Projector"), 0);

  Tap({-4.5f, -1, 0});
  EXPECT_FALSE(monitor->gameObject()->activeSelf());
  // The projector is already off and the shown object inactive, yet its sprite must still change,
  // so that a later switch-on does not bring up an old slide.
  EXPECT_EQ(OnScreen(), projector->defaultScreen) << "a computer switched off leaves the desktop picture";
}

TEST_F(ProjectorTest, ARestoredRoomShowsTheProjectorAndTheComputerAsLeft) {
  Build();
  Open();
  Tap({-4.5f, -1, 0});
  Tap({0, 3, 0});
  Seconds(1.2f);
  Tap({-3, 0, 0});
  ComeBack([this] { Build(); });
  // No time is allowed to pass after the return. The computer, picture and sheet must already be
  // as they were left, unlike the music props, which start after a delay.
  EXPECT_TRUE(monitor->gameObject()->activeSelf());
  EXPECT_EQ(monitor->index, 1);
  EXPECT_EQ(OnScreen(), pics[1]);
  EXPECT_TRUE(shown->activeSelf());
  EXPECT_NEAR(sheet->localPosition().y, ProjectorScript::kSheetDownY, 1e-3);
}

// ---------------------------------------------------------------------------------------------

class InstrumentTest : public PropFixture {
 protected:
  std::vector<PlayDrumSoundScript*> drums;
  GameObject* cassette = nullptr;
  GameObject* cassetteButton = nullptr;
  GameObject* number = nullptr;
  std::vector<const Sprite*> numbers;

  // Six drums in a row at y = 0, x = -5, -3, ... 5; the first five hide a number.
  void Build() {
    drums.clear();
    numbers.clear();
    // The names run from 1 but the list from 0, so find number k shows numbers[k - 1].
    for (int i = 1; i <= 5; ++i) numbers.push_back(Assets::MakeSprite("number" + std::to_string(i), 60, 80));
    cassette = Prop("CassettePlayer", {12, 2, 0}, {1, 0.6f});
    cassetteButton = Prop("CassettePlay", {0, 0.4f, 0}, {0.3f, 0.3f}, 11, cassette);
    number = scene().CreateObject("Number");
    number->AddComponent<SpriteRenderer>();
    number->SetActive(false);
    for (int i = 0; i < 6; ++i) {
      auto* o = Prop("Drum" + std::to_string(i), {-5.0f + 2 * i, 0, 0});
      auto* d = o->AddComponent<PlayDrumSoundScript>();
      d->instrumentSound = Clip("drum" + std::to_string(i), 0.4f);
      d->isForHiddenGame = i < 5;
      // All six drums share one number object, so a second find made while it is still showing
      // would use the same sprite. Play waits between taps for this reason.
      d->number = number;
      d->numberSprite = numbers;
      d->numberSound = Clip("number_pop");
      d->cassettePlayer = cassette;
      d->cassetteUnlock = Effect("Sparkles");
      d->cassetteUnlockSound = Clip("cassette_unlock");
      drums.push_back(d);
    }
  }
  // A tap, and long enough for its number to rise, ring and fade.
  void Play(int i) {
    Tap(drums[static_cast<size_t>(i)]->gameObject()->position());
    Seconds(3);
  }
  Color CassetteColor() { return cassette->GetComponent<SpriteRenderer>()->color; }
};

// Finds 1 to 4 must leave the cassette player locked, and neither a repeated drum nor the one
// without a number may bring the count to 5. Only then is the last drum played, so the unlocking
// can be put down to it.
TEST_F(InstrumentTest, TheFifthNumberFoundUnlocksTheCassettePlayerOnce) {
  Build();
  Open();
  EXPECT_FLOAT_EQ(CassetteColor().a, 128 / 255.0f) << "locked: grey and see-through";
  EXPECT_FALSE(cassetteButton->GetComponent<BoxCollider2D>()->enabled());
  for (int i = 0; i < 4; ++i) Play(i);
  EXPECT_EQ(PlayerPrefs::GetInt("InstrumentPlayed"), 4);
  EXPECT_EQ(PlayerPrefs::GetInt("CassettePlayer"), 0);
  EXPECT_EQ(number->GetComponent<SpriteRenderer>()->sprite, numbers[3]) << "the fourth find shows 4";
  EXPECT_FALSE(number->activeSelf()) << "a number goes away again";

  Play(0);
  EXPECT_EQ(PlayerPrefs::GetInt("InstrumentPlayed"), 4) << "a drum found before hides nothing more";
  Play(5);
  EXPECT_EQ(PlayerPrefs::GetInt("InstrumentPlayed"), 4) << "a drum without a number";

  const Vec3 camBefore = camObj->position();
  // Tapped by hand instead of through Play, since the camera has to be looked at in between: 3.1
  // seconds after the tap it is at x = 12, where the cassette player stands, and 2 seconds later
  // it is back.
  Tap(drums[4]->gameObject()->position());
  Seconds(3.1f);
  EXPECT_EQ(PlayerPrefs::GetInt("CassettePlayer"), 1);
  EXPECT_NEAR(camObj->position().x, 12, 0.05f) << "the camera goes to show the prize";
  Seconds(2);
  EXPECT_EQ(CassetteColor(), Color::white());
  EXPECT_TRUE(cassetteButton->GetComponent<BoxCollider2D>()->enabled());
  EXPECT_NEAR(camObj->position().x, camBefore.x, 0.05f) << "and comes back";
  EXPECT_EQ(audio->CountPlayed("cassette_unlock"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("InstrumentPlayed"), 5);

  // Once more over all the drums, now that the prize is open; a total that kept growing or a
  // second unlocking would show in the two checks below.
  for (int i = 0; i < 6; ++i) Play(i);
  Seconds(3);
  EXPECT_EQ(audio->CountPlayed("cassette_unlock"), 1) << "unlocked once";
  EXPECT_EQ(PlayerPrefs::GetInt("InstrumentPlayed"), 5);
}

// The number of finds and the drums already found must both outlive the room. If the count alone
// were kept, replaying the first drums would reach 5 without the others.
TEST_F(InstrumentTest, FindsCountAcrossARestartAndAFoundDrumStaysFound) {
  Build();
  Open();
  for (int i = 0; i < 3; ++i) Play(i);
  // Both ways back into the room: restored, and afresh (the flag left at 0).
  for (int flag : {1, 0}) {
    ComeBack([this] { Build(); }, flag);
    // Build sets this flag to true for the first five drums each time it runs, so a false here has
    // to come from what was saved.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(drums[static_cast<size_t>(i)]->isForHiddenGame) << "drum " << i;
    EXPECT_TRUE(drums[3]->isForHiddenGame);
    EXPECT_EQ(CassetteColor().a, 128 / 255.0f);
  }
  // Replaying the three found drums must leave the count at 3; the two drums after them then bring
  // it to 4 and 5.
  for (int i = 0; i < 3; ++i) Play(i);
  EXPECT_EQ(PlayerPrefs::GetInt("InstrumentPlayed"), 3);
  Play(3);
  Play(4);
  Seconds(3);
  EXPECT_EQ(PlayerPrefs::GetInt("CassettePlayer"), 1);
  ComeBack([this] { Build(); });
  EXPECT_EQ(CassetteColor(), Color::white()) << "open on every later visit";
  EXPECT_TRUE(cassetteButton->GetComponent<BoxCollider2D>()->enabled());
}

// Uses the sixth drum, which hides no number, so that nothing but the animation can hold back the
// second sound.
TEST_F(InstrumentTest, AnAnimatedInstrumentWaitsForItsAnimationBeforeItPlaysAgain) {
  Build();
  auto* anim = drums[5]->gameObject()->AddComponent<Animator>();
  // Keeps the clip from starting by itself with the room, which would make the drum busy before
  // the first tap.
  anim->playFirstOnStart = false;
  AnimationClip bounce;
  bounce.name = "Bounce";
  bounce.length = 0.8f;
  // The event sits at the very end of the 0.8 second clip and is what frees the drum. The 1 second
  // wait below passes it, while the second tap comes well before it.
  bounce.events.push_back({0.8f, "PlayAgain"});
  anim->clips.push_back(bounce);
  drums[5]->hasAnimaton = true;
  drums[5]->instrumentAnimation = "Bounce";
  Open();
  // Taken before the first tap, so the later taps go to the same spot whatever the animation does
  // to the drum.
  const Vec3 at = drums[5]->gameObject()->position();
  Tap(at);
  Tap(at);
  EXPECT_EQ(audio->CountPlayed("drum5"), 1) << "still bouncing";
  Seconds(1);
  Tap(at);
  EXPECT_EQ(audio->CountPlayed("drum5"), 2);
}

TEST_F(CDPlayerTest, ADiscLeftInThePlayerPlaysAgainInARestoredRoom) {
  Build();
  Open();
  // Build leaves the tray out, so the restored room has to notice the disc on the point and close
  // the tray itself before the tune can start.
  ComeBack([this] {
    Build();
    discA->SetParent(trayArea->arrayOfPoints[0].get());
    discA->SetLocalPosition({0, 0, -0.1f});
  });
  EXPECT_FALSE(Music()->isPlaying()) << "the room puts everything back first";
  Seconds(2);
  EXPECT_FALSE(player->isTrayOut);
  ASSERT_TRUE(Music()->clip);
  EXPECT_EQ(Music()->clip->name, "tune_a");
  EXPECT_TRUE(Music()->isPlaying());
  // The tray must close without going through the button's path, which would sound the click as if
  // the child had pressed it.
  EXPECT_EQ(audio->CountPlayed("click"), 0) << "no button was pressed";
}

TEST_F(RecordPlayerTest, AStandGivesEachDiscThePictureOfItsTagAndLeavesOthersAlone) {
  Build();
  auto* stand = Area("Stand", {-2, 2, 0}, {3, 1}, 2);
  auto* pictures = stand->gameObject()->AddComponent<DiskPlacementScript>();
  auto* upright = scene().CreateObject("RedUpright");
  upright->tag = "redRecord";
  upright->AddComponent<SpriteRenderer>()->sprite = Assets::MakeSprite("red_upright", 30, 80);
  // The list gets one entry, for the red record's tag. The plate is accepted by the same stand but
  // has no entry, so its own sprite must survive being placed.
  pictures->diskSprite.emplace_back(upright);
  auto* other = Item("Plate", {3, -1, 0});
  other->tag = "plate";
  other->GetComponent<SpriteRenderer>()->sprite = Assets::MakeSprite("plate", 60, 60);
  for (auto* o : {red, other}) Accepts(o, stand);
  Open();
  DragAndSettle(red->position(), stand->arrayOfPoints[0]->position());
  ASSERT_EQ(red->parent(), stand->arrayOfPoints[0].get());
  EXPECT_EQ(red->GetComponent<SpriteRenderer>()->sprite->name, "red_upright");
  // The record now holds point 0, so the plate goes to the second one.
  DragAndSettle(other->position(), stand->arrayOfPoints[1]->position());
  ASSERT_EQ(other->parent(), stand->arrayOfPoints[1].get());
  EXPECT_EQ(other->GetComponent<SpriteRenderer>()->sprite->name, "plate") << "no entry for its tag";
}
