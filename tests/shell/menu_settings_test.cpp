// The settings pop-up: pause, the sound, music and vibration switches in their three looks, the way
// home, and the template rooms put into their scene files.
#include "platform/animator.h"
#include "platform/assets.h"
#include "platform/scene_file.h"
#include "play/sound_manager.h"
#include "shell/enable_disable_items.h"
#include "shell/register.h"
#include "shell/register_menus.h"
#include "shell/setting_script.h"
#include "tests/shell/loading_fixture.h"

using namespace sp;
using loading_test::Report;

namespace {

// Default scene name for Open. The analytics texts are checked against it, so pausing here has to
// report "4. Bedroom Scene Paused".
const char* kRoom = "4. Bedroom Scene";

// Plain pointers to what BuildRoom made in the scene; nothing here deletes them. Open overwrites
// the whole set, so a pointer copied out of r earlier belongs to the previous room.
struct Room {
  AudioSource* music = nullptr;
  AudioSource *effect = nullptr, *loop = nullptr;  // the sound manager's
  AudioSource *fan = nullptr, *hidden = nullptr;   // props; one on an object switched off
  EnableDisableItems* lock = nullptr;
  Button* roomButton = nullptr;  // something the lock switches off
  GameObject* quit = nullptr;
  SettingScript* settings = nullptr;
  // The switches, not audio sources: music_ is the control named "Music", while music above is the
  // source it silences. They are GameObjects because the Sliders look gives them no Button.
  GameObject *sound = nullptr, *music_ = nullptr;
  Button *vibrate = nullptr, *home = nullptr, *cross = nullptr;
  GameObject* play = nullptr;
  const Sprite *on = nullptr, *off = nullptr;
};

// Each value sets one of SettingScript's three style flags in BuildRoom and leaves the other two
// false.
enum class Look { Sprites, Bar, Sliders };

GameObject* Control(Scene& s, const std::string& name, GameObject* parent, Look look) {
  auto* o = s.CreateObject(name, parent);
  o->AddComponent<RectTransform>();
  o->AddComponent<Image>();
  // The name decides as well as the look: with Sliders, "Sound" and "Music" get a Slider, and
  // anything else still gets a Button. That is why BuildRoom can ask Vibrate, Home and Cross for a
  // Button in all three looks.
  if (look == Look::Sliders && (name == "Sound" || name == "Music")) o->AddComponent<Slider>();
  else o->AddComponent<Button>();
  return o;
}

// Creates and wires the room between BeginBatch and EndBatch, so that no reference is still unset
// when the batch closes. Wire new fields before EndBatch too.
Room BuildRoom(Scene& s, Look look, bool withQuitPopUp) {
  Room r;
  r.on = Assets::MakeSprite("test_on", 144, 148);
  r.off = Assets::MakeSprite("test_off", 120, 120);
  s.BeginBatch();
  r.music = s.CreateObject("BGMusic")->AddComponent<AudioSource>();
  auto* smObj = s.CreateObject("SoundManager");
  r.effect = smObj->AddComponent<AudioSource>();
  r.loop = smObj->AddComponent<AudioSource>();
  auto* sm = smObj->AddComponent<SoundManager>();
  sm->effectSource = r.effect;
  sm->loopSource = r.loop;
  r.fan = s.CreateObject("Fan")->AddComponent<AudioSource>();
  auto* shelf = s.CreateObject("Shelf");
  r.hidden = s.CreateObject("MusicBox", shelf)->AddComponent<AudioSource>();
  // Switches off the parent, so MusicBox is inactive through Shelf and not by its own flag. Its
  // volume is still expected to follow the switches.
  shelf->SetActive(false);

  auto* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<RectTransform>();
  r.roomButton = Control(s, "Dish", canvas, Look::Sprites)->GetComponent<Button>();
  r.lock = s.CreateObject("Lock")->AddComponent<EnableDisableItems>();
  r.lock->buttons.emplace_back(r.roomButton);
  if (withQuitPopUp) r.quit = s.CreateObject("ExitPopUp", canvas);
  r.play = s.CreateObject("PlayButton", canvas);

  auto* pop = s.CreateObject("SettingsPopUp", canvas);
  pop->AddComponent<RectTransform>();
  r.settings = pop->AddComponent<SettingScript>();
  r.sound = Control(s, "Sound", pop, look);
  r.music_ = Control(s, "Music", pop, look);
  r.vibrate = Control(s, "Vibrate", pop, look)->GetComponent<Button>();
  r.home = Control(s, "Home", pop, look)->GetComponent<Button>();
  r.cross = Control(s, "Cross", pop, look)->GetComponent<Button>();
  SettingScript& st = *r.settings;
  st.isSpriteBased = look == Look::Sprites;
  st.isBarBased = look == Look::Bar;
  st.isSliderBased = look == Look::Sliders;
  st.soundButton = r.sound;
  st.musicButton = r.music_;
  st.vibrateButton = r.vibrate;
  st.homeButton = r.home;
  st.crossButton = r.cross;
  st.playButton = r.play;
  // Null when the room is built without a quit pop-up, and pausing has to cope with that.
  st.exitPopUp = r.quit;
  st.soundOnPlay = Assets::MakeClip("test_sound_on", 0.3f);
  // Index 0 is the on picture and index 1 the off picture. Vibration uses the pair the other way
  // round, because its state is a "disable" flag: vibration working shows index 1.
  st.soundSprite = st.musicSprite = st.vibrateSprite = {r.on, r.off};
  s.EndBatch();
  return r;
}

}  // namespace

// GameManager's state is static, so tests set it before Open to have the room start with it.
// Several tests call SetUp again midway to begin a new case with a new room.
class SettingsTest : public loading_test::LoadingFixture {
 protected:
  Room r;
  // SetUp does not zero this, so it counts over a whole test, including any case restarted within
  // it.
  int vibrations = 0;

  void SetUp() override {
    LoadingFixture::SetUp();
    System::SetVibrateHandler([this] { ++vibrations; });
  }
  void TearDown() override {
    // The handler captures this, so it has to go before the fixture is destroyed.
    System::SetVibrateHandler(nullptr);
    LoadingFixture::TearDown();
  }
  // Builds the room and runs one frame, after which the pop-up has closed itself and the starting
  // volumes and pictures are in place.
  void Open(Look look = Look::Sprites, bool withQuitPopUp = true, const char* name = kRoom) {
    Named(name);
    r = BuildRoom(scene(), look, withQuitPopUp);
    Frame();
  }
  // Null if the current backend is not a RecordingAudio; callers use the result unchecked.
  RecordingAudio* audio() { return dynamic_cast<RecordingAudio*>(&AudioBackend::Current()); }
  // The room's props without the sound manager's two sources, because pausing mutes these and
  // leaves r.effect at 1.
  std::vector<AudioSource*> Effects() const { return {r.fan, r.hidden}; }
  const Sprite* Shown(GameObject* o) const { return o->GetComponent<Image>()->sprite; }
  // Counts reports that match in category, event and text, so expecting 1 also catches a report
  // sent twice.
  int Reported(const std::string& event, const std::string& text) const {
    return analytics->Count(Report{"GamePlay", event, text});
  }
};

TEST_F(SettingsTest, WithSoundOffEverySourceButTheMusicStaysSilentThroughPauseAndResume) {
  GameManager::soundState = false;
  Open();
  for (AudioSource* a : {r.fan, r.hidden, r.effect, r.loop}) EXPECT_EQ(a->volume, 0) << a->name();
  EXPECT_EQ(r.music->volume, 1);
  EXPECT_EQ(Shown(r.sound), r.off);
  EXPECT_FALSE(r.settings->gameObject()->activeSelf()) << "closed when the scene starts";

  // The second round checks that closing the pop-up left nothing behind that would bring the
  // volumes back on the next pause.
  for (int round = 0; round < 2; ++round) {
    r.settings->SettingButtonPressed();
    EXPECT_TRUE(r.settings->gameObject()->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0);
    r.settings->SettingButtonPressed();
    EXPECT_EQ(Time::timeScale(), 1);
    for (AudioSource* a : {r.fan, r.hidden, r.effect, r.loop}) EXPECT_EQ(a->volume, 0) << a->name();
  }
  // Switched off here, with the sound on before.
  SetUp();
  Open();
  r.settings->SettingButtonPressed();
  // Pressed while paused, when the props are already at 0. The real check is that resuming does
  // not lift them back to 1.
  r.settings->SoundButtonPressed();
  r.settings->SettingButtonPressed();
  for (AudioSource* a : {r.fan, r.hidden, r.effect, r.loop}) EXPECT_EQ(a->volume, 0) << a->name();
  EXPECT_EQ(r.music->volume, 1);
  EXPECT_FALSE(GameManager::soundState);
}

TEST_F(SettingsTest, PauseStopsTimeLocksTheRoomAndHidesTheQuitPopUpWhenThereIsOne) {
  for (bool withQuit : {true, false}) {
    SCOPED_TRACE(withQuit ? "with a quit pop-up" : "without one");
    SetUp();
    Open(Look::Sprites, withQuit);
    r.settings->SettingButtonPressed();
    EXPECT_EQ(Reported("PauseClicked", std::string(kRoom) + " Paused"), 1);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(r.lock->locked());
    EXPECT_FALSE(r.roomButton->interactable);
    for (AudioSource* a : Effects()) EXPECT_EQ(a->volume, 0);
    EXPECT_EQ(r.effect->volume, 1) << "the sound manager still clicks";
    if (withQuit) {
      EXPECT_FALSE(r.quit->activeSelf());
    }
    EXPECT_TRUE(r.play->activeSelf()) << "only the main menu hides its Play button";
    // Time scale is 0 here, so the scale can reach 1 only if the animation runs on unscaled time.
    Seconds(0.5f);
    EXPECT_NEAR(r.settings->gameObject()->localScale().x, 1, 1e-3f) << "the pop-up's pop runs while time stands still";

    r.settings->SettingButtonPressed();
    EXPECT_EQ(Reported("ResumedFromPause", std::string(kRoom) + " Resumed"), 1);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(r.lock->locked());
    EXPECT_TRUE(r.roomButton->interactable);
    for (AudioSource* a : Effects()) EXPECT_EQ(a->volume, 1);
    if (withQuit) {
      EXPECT_TRUE(r.quit->activeSelf());
    }
    EXPECT_FALSE(r.settings->gameObject()->activeSelf());
  }
  SetUp();
  // The same room under another name, so the scene's name alone must decide whether Play is
  // hidden.
  Open(Look::Sprites, true, "1. Main Menu Scene");
  r.settings->SettingButtonPressed();
  EXPECT_FALSE(r.play->activeSelf());
  r.settings->SettingButtonPressed();
  EXPECT_TRUE(r.play->activeSelf());
}

TEST_F(SettingsTest, SwitchesChangeTheStateTheVolumesAndThePictures) {
  // Not 1, so that switching the music back on has to restore the set volume: 0.7, then 0, then
  // 0.7 again.
  GameManager::bgMusicVolume = 0.7f;
  Open();
  EXPECT_EQ(r.music->volume, 0.7f);
  EXPECT_EQ(Shown(r.vibrate->gameObject()), r.off) << "vibration on shows picture 1";
  r.settings->SettingButtonPressed();
  audio()->ClearLog();

  r.settings->MusicButtonPressed();
  EXPECT_FALSE(GameManager::musicState);
  EXPECT_EQ(r.music->volume, 0);
  EXPECT_EQ(Shown(r.music_), r.off);
  // The off picture is 120 wide and the on picture 144, so 120 shows that the size changed along
  // with the sprite.
  EXPECT_EQ(r.music_->GetComponent<RectTransform>()->sizeDelta.x, 120) << "at the picture's own size";
  r.settings->MusicButtonPressed();
  EXPECT_EQ(r.music->volume, 0.7f);
  EXPECT_EQ(Shown(r.music_), r.on);

  r.settings->SoundButtonPressed();
  EXPECT_EQ(audio()->CountPlayed("test_sound_on"), 0);
  r.settings->SoundButtonPressed();
  EXPECT_TRUE(GameManager::soundState);
  EXPECT_EQ(audio()->CountPlayed("test_sound_on"), 1) << "heard although the game is paused";
  // Switching the sound on raises the fan to 1 even during the pause, although pausing alone holds
  // it at 0.
  for (AudioSource* a : {r.fan, r.effect, r.loop}) EXPECT_EQ(a->volume, 1);

  r.settings->VibrationButtonPressed();
  EXPECT_TRUE(GameManager::disableVibration);
  EXPECT_EQ(Shown(r.vibrate->gameObject()), r.on);
  EXPECT_EQ(vibrations, 0);
  r.settings->VibrationButtonPressed();
  EXPECT_FALSE(GameManager::disableVibration);
  EXPECT_EQ(vibrations, 1) << "a buzz says it is back on";
}

TEST_F(SettingsTest, BarKnobsSlideBetweenTheirTwoPlaces) {
  Open(Look::Bar);
  EXPECT_EQ(r.sound->localPosition().x, SettingScript::kKnobOn.x);
  LogCapture log;
  r.settings->SoundButtonPressed();
  r.settings->MusicButtonPressed();
  EXPECT_EQ(r.sound->localPosition().x, SettingScript::kKnobOff.x);
  EXPECT_EQ(r.music_->localPosition().x, SettingScript::kKnobOff.x);
  EXPECT_EQ(r.sound->localPosition().y, -4);
  EXPECT_TRUE(log.Contains("here"));
}

TEST_F(SettingsTest, SlidersSetTheEffectsOnCloseAndTheMusicAtOnce) {
  // Two different values, so that a slider wired to the wrong setting shows up.
  GameManager::soundValue = 0.4f;
  GameManager::musicValue = 0.6f;
  Open(Look::Sliders);
  Slider* sound = r.sound->GetComponent<Slider>();
  Slider* music = r.music_->GetComponent<Slider>();
  EXPECT_FLOAT_EQ(sound->value, 0.4f);
  EXPECT_FLOAT_EQ(r.fan->volume, 0.4f);
  EXPECT_FLOAT_EQ(r.effect->volume, 0.4f);
  EXPECT_FLOAT_EQ(r.music->volume, 0.6f);

  r.settings->SettingButtonPressed();
  sound->SetValue(0.9f);
  music->SetValue(0.2f);
  EXPECT_FLOAT_EQ(GameManager::soundValue, 0.9f);
  // The setting is already 0.9, but the pause still holds the fan at 0; closing the pop-up applies
  // the new value.
  EXPECT_FLOAT_EQ(r.fan->volume, 0) << "effects wait for the pop-up to close";
  EXPECT_FLOAT_EQ(r.music->volume, 0.2f) << "the music follows the slider at once";
  r.settings->SettingButtonPressed();
  EXPECT_FLOAT_EQ(r.fan->volume, 0.9f);
  EXPECT_FLOAT_EQ(r.effect->volume, 0.9f);
}

TEST_F(SettingsTest, HomeAsksForAnAdvertOnlyOnlineAndWhenTheSceneWantsOne) {
  struct Case {
    // due is online and sceneWants together; the case with both false is not listed.
    bool online, sceneWants, due;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.online ? "online" : "offline") + (c.sceneWants ? ", wanted" : ""));
    SetUp();
    files = {"LoadingScene", "1. Main Menu Scene"};
    Open();
    // Set after Open, so Home must look at the connection when pressed and not when the scene
    // starts.
    System::SetNetworkReachable(c.online);
    r.settings->showAds = c.sceneWants;
    // Forced to true so that finding it false later proves that it was cleared.
    GameManager::gamePaused = true;
    r.settings->SettingButtonPressed();
    r.settings->HomeButtonPressed();
    // The second press must do nothing: one report and one built scene are expected below.
    r.settings->HomeButtonPressed();
    EXPECT_EQ(GameManager::showAdsOnHome, c.due);
    EXPECT_FALSE(GameManager::gamePaused);
    EXPECT_EQ(Time::timeScale(), 1);
    for (Button* b : {r.home, r.cross, r.vibrate}) EXPECT_FALSE(b->interactable);
    EXPECT_FALSE(r.sound->GetComponent<Button>()->interactable);
    EXPECT_EQ(Reported("ReturnToMenuFromPause", std::string(kRoom) + " ReturnedToMainMenu"), 1);
    Seconds(1.7f);
    ASSERT_EQ(built, std::vector<std::string>{"LoadingScene"});
    EXPECT_EQ(LoadingScene::SceneNumber, 0);
  }
}

TEST_F(SettingsTest, LeavingTheSceneWithThePopUpOpenDoesNotStopTheNextOne) {
  files = {"6. Washroom Scene"};
  Open();
  r.settings->SettingButtonPressed();
  ASSERT_EQ(Time::timeScale(), 0);
  // Loads directly without closing the pop-up, so nothing has resumed the game. Leaving the scene
  // has to put the time scale back to 1 itself.
  ASSERT_TRUE(SceneManager::LoadScene("6. Washroom Scene"));  // the room's back key
  Frame();
  EXPECT_EQ(built.back(), "6. Washroom Scene");
  EXPECT_EQ(Time::timeScale(), 1);
}

// The templates rooms instance from assets/scenes/common/settings.json.
TEST_F(SettingsTest, TheSceneTemplatesOpenAndCloseThroughTheirButtons) {
  // The templates name their components in JSON, so the types must be registered before
  // LoadSceneJson runs.
  RegisterPlatformComponents();
  RegisterShellComponents();
  RegisterMenuComponents();
  Assets::SetRoot(std::string(SP_BINARY_DIR) + "/assets");
  for (const char* tmpl : {"SettingsCanvas", "SettingsCanvasSliders"}) {
    SCOPED_TRACE(tmpl);
    SetUp();
    files = {"LoadingScene", "1. Main Menu Scene"};
    // The template name is spliced between two raw strings. The include path is looked up from the
    // scenes directory passed to LoadSceneJson.
    std::string json = R"({"scene": "4. Bedroom Scene", "include": ["common/settings.json"],
      "objects": [{"template": ")" + std::string(tmpl) + R"(", "name": "Settings"}]})";
    auto res = LoadSceneJson(scene(), json, "room.json", std::string(SP_SOURCE_DIR) + "/assets/scenes");
    ASSERT_TRUE(res.ok) << (res.errors.empty() ? "" : res.errors[0]);
    Frame();
    GameObject* popUp = scene().FindPath("/Settings/SettingsPopUp");
    GameObject* button = scene().FindPath("/Settings/SettingsButton");
    ASSERT_TRUE(popUp && button);
    EXPECT_FALSE(popUp->activeSelf());
    Vec2 at = RectTransform::ScreenRectOf(button).center();
    // Press and release each get their own frame, so that the input code sees them as two separate
    // changes.
    InputFeed::PointerDown(at);
    Frame();
    InputFeed::PointerUp();
    Frame();
    EXPECT_TRUE(popUp->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0);
    GameObject* cross = scene().FindPath("/Settings/SettingsPopUp/Panel/Close");
    ASSERT_TRUE(cross);
    // The pop-up has just opened and may still be growing, so the cross is measured right before
    // it is pressed.
    Frame();
    Vec2 c = RectTransform::ScreenRectOf(cross).center();
    InputFeed::PointerDown(c);
    Frame();
    InputFeed::PointerUp();
    Frame();
    EXPECT_FALSE(popUp->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1);
  }
}
