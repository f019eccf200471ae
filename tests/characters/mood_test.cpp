// A pupil's mood: what the first and later starts show, how a decay step and a meal move the bar,
// the face and the bubble, and what is kept in the preference store.
#include "tests/characters/pupil_fixture.h"

using namespace sp;

// Builds a pupil, opens the scene, then calls the decay step and the meal by hand or lets game
// seconds pass. The outcome is read from the bar's fill, the face sprite, the bubble's y scale and
// the stored value. A step starts from the bar's fill, so tests write it directly to set a mood;
// the stored value follows decay steps and lags behind a meal. Make must run before cm or
// FaceIndex is used.
class MoodTest : public PupilFixture {
 protected:
  GameObject* mia = nullptr;
  CharacterManager* cm = nullptr;
  void Make(float every = 10) {
    mia = MakePupil("Mia", {-3, -4, 0}, nullptr, every);
    cm = Pupil(mia);
  }
  // Compares sprite pointers; -1 means the face shows no sprite or one that is not in faces.
  int FaceIndex() {
    for (size_t i = 0; i < faces.size(); ++i)
      if (FaceOf(mia) == faces[i]) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(MoodTest, FirstStartStoresFullMoodAndLeavesTheBubbleAlone) {
  Make();
  barImageOf(mia)->fillAmount = 0.8f;  // as configured in the scene
  Open();
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Miamood"), 1.0f);
  EXPECT_EQ(PlayerPrefs::GetInt("MiafirstTime"), 1);
  EXPECT_FLOAT_EQ(barImageOf(mia)->fillAmount, 0.8f);
  EXPECT_FLOAT_EQ(BubbleScaleY(mia), 0.0f);
  EXPECT_EQ(FaceIndex(), -1) << "no face chosen on the very first start";
  EXPECT_EQ(barImageOf(mia)->type, Image::Type::Filled);
}

TEST_F(MoodTest, LaterStartsShowTheStoredMoodWithItsFace) {
  struct Case { float stored; int face; float bar; };
  // A stored mood can be negative because a decay step saves its unclamped result; -0.05 must show
  // an empty bar with face 3.
  const Case cases[] = {
      {0.95f, 0, 0.95f}, {0.9f, 1, 0.9f}, {0.6f, 2, 0.6f}, {0.36f, 2, 0.36f},
      {0.33f, 2, 0.33f},  // between 0.3 and 0.35 the worried face, as the decay and the meal show it
      {0.3f, 3, 0.3f},   {-0.05f, 3, 0.0f},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    sp::SetPrefs(PrefStore::InMemory());
    PlayerPrefs::SetInt("MiafirstTime", 1);
    PlayerPrefs::SetFloat("Miamood", c.stored);
    // MakePupil adds the CharacterManager before the hands, bubble and mood group exist, so the
    // whole build is held in one batch.
    scene().BeginBatch();
    Make();
    scene().EndBatch();
    Frame();
    EXPECT_EQ(FaceIndex(), c.face);
    EXPECT_FLOAT_EQ(barImageOf(mia)->fillAmount, c.bar);
    EXPECT_FLOAT_EQ(BubbleScaleY(mia), 1.0f);
    Destroy(mia);
    Frame();
  }
}

TEST_F(MoodTest, DecayStepsFollowTheirBandsAndStoreTheUnclampedMood) {
  Make();
  Open();
  // The band edges are exact floats; with no loss per step the step shows the band of the value.
  struct Case { float bar; float offset; int face; float stored; };
  const Case cases[] = {
      {0.9f, 0, 1, 0.9f}, {0.6f, 0, 1, 0.6f}, {0.59f, 0, 2, 0.59f}, {0.3f, 0, 2, 0.3f},
      {0.29f, 0, 3, 0.29f}, {0.0f, 0.1f, 3, 0.0f}, {0.05f, 0.1f, -1, 0.05f - 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    // Cleared so that FaceIndex reports only what this step chose; the last case expects -1, as a
    // step that falls below zero picks no face.
    mia->GetChild(1)->GetChild(0)->GetComponent<SpriteRenderer>()->sprite = nullptr;
    barImageOf(mia)->fillAmount = c.bar;
    cm->reductionOffset = c.offset;
    cm->ReduceHealth();
    EXPECT_EQ(FaceIndex(), c.face);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Miamood"), c.stored);
    EXPECT_FLOAT_EQ(barImageOf(mia)->fillAmount, std::max(0.0f, c.stored));
  }
}

// The first step gives 0.05 - 0.1 = -0.05, which is stored while the bar stops at 0. The second
// starts from the empty bar, stores 0 and shows face 3 with the bubble open at once.
TEST_F(MoodTest, DecayBelowZeroStopsAtZeroWithTheSaddestFace) {
  Make();
  Open();
  barImageOf(mia)->fillAmount = 0.05f;
  cm->ReduceHealth();
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Miamood"), -0.05f);
  EXPECT_FLOAT_EQ(barImageOf(mia)->fillAmount, 0.0f);
  cm->ReduceHealth();
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Miamood"), 0.0f);
  EXPECT_EQ(FaceIndex(), 3);
  EXPECT_FLOAT_EQ(BubbleScaleY(mia), 1.0f);
}

TEST_F(MoodTest, DecayRunsOnItsScheduleAndPickingUpAgainDoesNotRestartIt) {
  Make(10);
  Open();
  cm->StartReducingHealth();
  EXPECT_TRUE(MoodShown(mia));
  Seconds(6);
  cm->StartReducingHealth();  // picked up again while decaying
  // Ends 10.6 s after the first pick-up, past the step at 10 s and the bubble's half second. A
  // restarted timer would not step before 16 s.
  Seconds(4.6f);
  EXPECT_NEAR(cm->mood(), 0.9f, 1e-5) << "the first step came 10 s after the first pick-up";
  EXPECT_NEAR(BubbleScaleY(mia), 1.0f, 1e-3) << "face 1 opens the bubble over half a second";
  Seconds(10);
  EXPECT_NEAR(cm->mood(), 0.8f, 1e-5);
  cm->StopReducingHealth();
  Seconds(25);
  EXPECT_NEAR(cm->mood(), 0.8f, 1e-5);
}

TEST_F(MoodTest, MealAtFullMoodDoesNothing) {
  Make(10);
  Open();
  cm->StartReducingHealth();
  Seconds(6);
  cm->ReplenishHealth();
  Seconds(4.2f);
  EXPECT_NEAR(cm->mood(), 0.9f, 1e-5) << "the decay kept its schedule";
}

TEST_F(MoodTest, MealFillsTheBarThenTheHappyBubbleHides) {
  Make(10);
  Open();
  cm->StartReducingHealth();
  barImageOf(mia)->fillAmount = 0.95f;
  PlayerPrefs::SetFloat("Miamood", 0.95f);
  cm->ReplenishHealth();
  Seconds(0.3f);
  EXPECT_LT(cm->mood(), 1.0f) << "the bar fills over half a second";
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(cm->mood(), 1.0f);
  EXPECT_EQ(FaceIndex(), 0);
  EXPECT_FLOAT_EQ(BubbleScaleY(mia), 1.0f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Miamood"), 0.95f) << "a meal is stored by the next decay step";
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(BubbleScaleY(mia), 1.0f);
  Seconds(0.7f);
  EXPECT_NEAR(BubbleScaleY(mia), 0.0f, 1e-4);
  // The decay starts again with fresh timing after the meal, not where the old one was.
  Seconds(8);
  // The waits since the meal add up to 9.6 s here and 11.1 s at the next check, so the first new
  // step must fall between them.
  EXPECT_FLOAT_EQ(cm->mood(), 1.0f);
  Seconds(1.5f);
  EXPECT_NEAR(cm->mood(), 0.9f, 1e-5);
}

TEST_F(MoodTest, MealBandsChooseTheFaceWhenTheBarHasFilled) {
  Make();
  Open();
  struct Case { float bar; float add; int face; };
  // On the edges a meal gives face 2 at 0.6 and face 3 at 0.3, where a decay step gives 1 and 2.
  // The last two cases add first: 0.5 + 0.05 = 0.55 and 0.1 + 0.1 = 0.2.
  const Case cases[] = {{0.9f, 0, 1}, {0.6f, 0, 2}, {0.3f, 0, 3}, {0.5f, 0.05f, 2}, {0.1f, 0.1f, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    barImageOf(mia)->fillAmount = c.bar;
    cm->addOffset = c.add;
    cm->ReplenishHealth();
    Seconds(0.6f);
    EXPECT_EQ(FaceIndex(), c.face);
    EXPECT_FLOAT_EQ(BubbleScaleY(mia), 1.0f);
  }
}

TEST_F(MoodTest, SentBackToTheBarDuringAMealTheMoodStopsSinking) {
  MakeBar(3);
  auto* leo = PupilInSlot(0, "Leo");
  Open();
  auto* c = Pupil(leo);
  c->StartReducingHealth();
  barImageOf(leo)->fillAmount = 0.5f;
  c->ReplenishHealth();
  Seconds(0.2f);
  // Only 0.2 s into the half-second fill, so the reset has to settle the bar at the meal's end
  // value, 0.5 + 0.4 = 0.9.
  c->ResetToCharacterBar();
  EXPECT_FLOAT_EQ(c->mood(), 0.9f) << "the meal is not lost";
  Seconds(60);
  EXPECT_FLOAT_EQ(c->mood(), 0.9f) << "no decay in the bar";
  EXPECT_FALSE(MoodShown(leo));
}
