// The fixtures that keep running: they switch with a tap, keep going on their own, stop cleanly
// when switched off or when the room is left, and come back as left in a restored room.
#include "platform/render.h"
#include "props/running_fixtures.h"
#include "tests/props/prop_fixture.h"

using namespace sp;

// These pointers are filled by Build(), and ComeBack() calls it again through the lambda the test
// passes, so they then refer to the rebuilt room. After a bare scene().Clear() they point at
// objects that are gone and must not be followed.
class RunningFixturesTest : public PropFixture {
 protected:
  ACScript* ac = nullptr;
  ExhaustScript* exhaust = nullptr;
  ShowerScript* shower = nullptr;
  SinkScript* sink = nullptr;
  GameObject* fan = nullptr;
  // Index 0 is the picture shown while the air conditioner runs and index 1 the one for when it is
  // off; the tests compare the shown sprite with these pointers.
  std::vector<const Sprite*> lamps, lights;

  // Far enough apart that each tap lands in one box. The widest prop, the air conditioner, covers
  // x from -7 to -5, while the fan's box starts at -3.5.
  static constexpr Vec3 kAc{-6, 3, 0}, kFan{-3, 3, 0}, kShower{0, 2, 0}, kSink{3, 0, 0};

  // Runs before Open(), in the tests and in ComeBack() alike, so the props have their clips,
  // sprites and effects assigned when the room opens.
  void Build() {
    lamps = {Assets::MakeSprite("lamp_on", 20, 20), Assets::MakeSprite("lamp_off", 20, 20)};
    lights = {Assets::MakeSprite("light_on", 20, 20), Assets::MakeSprite("light_off", 20, 20)};
    auto* a = Prop("AirConditioner", kAc, {2, 0.8f});
    ac = a->AddComponent<ACScript>();
    ac->grill = scene().CreateObject("Grill", a);
    ac->grill->AddComponent<SpriteRenderer>();
    ac->indicator = scene().CreateObject("Indicator", a);
    ac->indicator->AddComponent<SpriteRenderer>();
    ac->indicatorLight = scene().CreateObject("IndicatorLight", a);
    ac->indicatorLight->AddComponent<SpriteRenderer>();
    ac->indicatorSprite = lamps;
    ac->indicatorLightSprite = lights;
    ac->switchSound = Clip("ac_beep");
    ac->acPS = Effect("ColdAir", a);
    a->AddComponent<AudioSource>()->clip = Clip("ac_hum", 4);

    auto* e = Prop("ExhaustFan", kFan);
    exhaust = e->AddComponent<ExhaustScript>();
    fan = scene().CreateObject("Blades", e);
    auto* rb = fan->AddComponent<Rigidbody2D>();
    // Kinematic, so gravity and contacts do not turn the blades and the rotation the tests read
    // comes from the script.
    rb->bodyType = RigidbodyType2D::Kinematic;
    fan->AddComponent<CircleCollider2D>()->isTrigger = true;
    exhaust->fan = fan;
    exhaust->fanRotationSpeed = 360;
    exhaust->tappingSound = Clip("fan_switch");
    e->AddComponent<AudioSource>()->clip = Clip("fan_whirr", 3);

    auto* s = Prop("ShowerHandle", kShower, {0.6f, 0.6f});
    shower = s->AddComponent<ShowerScript>();
    shower->tapSound = Clip("shower_squeak");
    // The head has no parent, so the turning handle does not carry the sound source and the drops
    // round with it.
    auto* head = scene().CreateObject("ShowerHead");
    auto* rain = head->AddComponent<AudioSource>();
    rain->clip = Clip("shower_rain", 4);
    shower->showerSound = rain;
    shower->showerPS = Effect("Drops", head);

    auto* k = Prop("SinkTap", kSink, {0.6f, 0.4f});
    sink = k->AddComponent<SinkScript>();
    sink->tapSound = Clip("tap_squeak");
    // The tap gets no AudioSource of its own: its water sounds through the SoundManager's
    // loopSource, which is where the tests look for it.
    sink->waterSound = Clip("tap_water", 3);
    sink->waterPS = Effect("Stream", k);
  }
  // Meant for the air conditioner and the exhaust fan, whose sources Build() puts on the prop
  // itself.
  AudioSource* Own(Component* c) { return c->gameObject()->GetComponent<AudioSource>(); }
  // Taps toggle, so this expects every fixture to be off. The 1.1 seconds outlast the turn of the
  // shower handle, so that a later tap on it counts again.
  void AllOn() {
    Tap(kAc);
    Tap(kFan);
    Tap(kShower);
    Seconds(1.1f);
    Tap(kSink);
  }
};

TEST_F(RunningFixturesTest, EachRunsWhileOnAndStopsWhenSwitchedOff) {
  Build();
  Open();
  AllOn();
  EXPECT_TRUE(Own(ac)->isPlaying());
  EXPECT_TRUE(ac->acPS->isPlaying());
  EXPECT_TRUE(ac->grill->GetComponent<SpriteRenderer>()->enabled());
  EXPECT_EQ(ac->indicator->GetComponent<SpriteRenderer>()->sprite, lamps[0]);
  EXPECT_EQ(ac->indicatorLight->GetComponent<SpriteRenderer>()->sprite, lights[0]);
  EXPECT_EQ(PlayerPrefs::GetInt("isAcOn"), 1);
  EXPECT_EQ(audio->CountPlayed("ac_beep"), 0) << "the tap itself makes no switch sound";

  // At a speed of 360, read as degrees a second, a quarter second gives about 90 degrees, twice
  // the bound. The absolute value leaves the direction of turning open.
  const float a0 = fan->rotation();
  Seconds(0.25f);
  EXPECT_GT(std::abs(fan->rotation() - a0), 45.0f) << "the blades turn";
  EXPECT_TRUE(Own(exhaust)->isPlaying());

  EXPECT_TRUE(shower->showerSound->isPlaying());
  EXPECT_TRUE(shower->showerPS->isPlaying());
  EXPECT_EQ(PlayerPrefs::GetInt("ShowerHandle"), 1);
  EXPECT_TRUE(sound->loopSource->isPlaying());
  // The loop source is shared through the SoundManager, so the clip's name is what ties the sound
  // to the sink.
  EXPECT_EQ(sound->loopSource->clip->name, "tap_water");
  EXPECT_TRUE(sink->gameObject()->GetComponent<SpriteRenderer>()->flipX);

  Tap(kAc);
  Tap(kFan);
  Tap(kShower);
  Tap(kSink);
  EXPECT_TRUE(shower->showerSound->isPlaying()) << "the water runs until the handle has turned back";
  Seconds(1.1f);
  EXPECT_FALSE(Own(ac)->isPlaying());
  EXPECT_FALSE(ac->acPS->isPlaying());
  EXPECT_FALSE(ac->grill->GetComponent<SpriteRenderer>()->enabled());
  EXPECT_EQ(ac->indicator->GetComponent<SpriteRenderer>()->sprite, lamps[1]);
  EXPECT_FALSE(Own(exhaust)->isPlaying());
  const float a1 = fan->rotation();
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(fan->rotation(), a1) << "the blades stand still";
  EXPECT_FALSE(shower->showerSound->isPlaying());
  EXPECT_FALSE(shower->showerPS->isPlaying());
  EXPECT_FALSE(sound->loopSource->isPlaying());
  EXPECT_FALSE(sink->gameObject()->GetComponent<SpriteRenderer>()->flipX);
  // The air conditioner has a fixed key; the other three keys equal the object names given in
  // Build(), so a prop renamed there needs its key changed here too.
  for (const char* key : {"isAcOn", "ExhaustFan", "ShowerHandle", "SinkTap"}) EXPECT_EQ(PlayerPrefs::GetInt(key), 0) << key;
}

// The second tap comes about 0.5 seconds into the turn and the checks about 1.2 seconds after the
// first tap, when the turn is over. One squeak and a rotation of 360, not back at 0, show that the
// second tap was dropped whole.
TEST_F(RunningFixturesTest, TheShowerIgnoresTapsWhileItsHandleTurns) {
  Build();
  Open();
  Tap(kShower);
  Seconds(0.5f);
  Tap(kShower);
  Seconds(0.7f);
  EXPECT_TRUE(shower->showerSound->isPlaying()) << "the second tap did not turn it back";
  EXPECT_EQ(audio->CountPlayed("shower_squeak"), 1);
  EXPECT_NEAR(shower->gameObject()->localRotation(), 360, 1e-2);
}

TEST_F(RunningFixturesTest, NothingKeepsSoundingOnceTheRoomIsLeft) {
  Build();
  Open();
  AllOn();
  // Held as Ref because a Ref turns false when its object is destroyed, so it can still be tested
  // after Clear(), unlike a raw pointer.
  std::vector<Ref<AudioSource>> sources{Own(ac), Own(exhaust), shower->showerSound.get(), sound->loopSource.get()};
  const size_t before = audio->played().size();
  ASSERT_GT(before, 0u);
  scene().Clear();
  Frame();
  for (auto& s : sources) EXPECT_FALSE(s) << "gone with the room";
  // Every voice a looping source started has ended with its source.
  sp::AudioClip probe{"probe", 0.1f, ""};
  // The loop relies on voice ids counting up from 1: the probe gets the newest id, so all ids
  // below it belong to the room. After four voices the probe is 5 and ids 1 to 4 are checked.
  int v = AudioBackend::Current().Play(probe, 1, 1, false);
  for (int id = 1; id < v; ++id) EXPECT_FALSE(AudioBackend::Current().IsPlaying(id)) << "voice " << id;
}

TEST_F(RunningFixturesTest, ARestoredRoomRunsWhatWasLeftOnAndAFreshOneStartsOff) {
  Build();
  Open();
  AllOn();
  ComeBack([this] { Build(); });
  EXPECT_TRUE(Own(ac)->isPlaying());
  // The count covers the whole test. Switching on by tap makes no beep, so this one comes from the
  // restore, while the single tap_squeak below is still the one from AllOn().
  EXPECT_EQ(audio->CountPlayed("ac_beep"), 1) << "a restored air conditioner beeps once";
  EXPECT_TRUE(exhaust->rotateFan);
  EXPECT_TRUE(shower->showerSound->isPlaying());
  EXPECT_EQ(sound->loopSource->clip->name, "tap_water");
  EXPECT_EQ(audio->CountPlayed("tap_squeak"), 1) << "no tap sound when restored";

  // The saved switches still say on here, so only the restore flag of 0 makes the fixtures start
  // off, and they must also write their keys back to 0.
  ComeBack([this] { Build(); }, 0);
  EXPECT_FALSE(Own(ac)->isPlaying());
  EXPECT_FALSE(exhaust->rotateFan);
  EXPECT_FALSE(shower->showerSound->isPlaying());
  EXPECT_FALSE(sound->loopSource->isPlaying());
  for (const char* key : {"isAcOn", "ExhaustFan", "ShowerHandle", "SinkTap"}) EXPECT_EQ(PlayerPrefs::GetInt(key), 0) << key;
}
