// Dresses and pants switch one at a time; a pupil or a bar put together wrongly says what is
// missing and carries on.
#include "platform/log.h"
#include "tests/characters/pupil_fixture.h"

using namespace sp;

// Switches a pupil's clothes by number, then runs a pupil and a bar that lack their parts through
// their public calls. The tests build objects by hand on the shared pupil fixture and call Open
// before judging anything, because the starting clothes and the complaints about missing parts are
// checked from then on. LogCapture is created before the step whose messages matter.
class ClothesTest : public PupilFixture {};

TEST_F(ClothesTest, OneDressAndOnePairOfPantsAtATime) {
  auto* mia = MakePupil("Mia", {0, -4, 0});
  std::vector<GameObject*> dresses, pants;
  for (int i = 0; i < 3; ++i) {
    dresses.push_back(scene().CreateObject("Dress" + std::to_string(i), mia->GetChild(0)));
    pants.push_back(scene().CreateObject("Pants" + std::to_string(i), mia->GetChild(0)));
    Pupil(mia)->arrayOfDress.emplace_back(dresses.back());
    Pupil(mia)->arrayOfPants.emplace_back(pants.back());
  }
  // Dresses 1 and 2 both stay on, so start-up has two to choose from and settles on 2; with all
  // pants off, number 0 is kept.
  dresses[0]->SetActive(false);
  pants[0]->SetActive(false);
  pants[1]->SetActive(false);
  pants[2]->SetActive(false);
  Open();
  EXPECT_EQ(Pupil(mia)->currentDressNumber, 2) << "the last one worn counts";
  EXPECT_EQ(Pupil(mia)->currentPantNumber, 0) << "none worn: the configured number stays";

  Pupil(mia)->ChangeMyDressTo(0);
  Pupil(mia)->ChangeMyPantTo(1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(dresses[static_cast<size_t>(i)]->activeSelf(), i == 0);
    EXPECT_EQ(pants[static_cast<size_t>(i)]->activeSelf(), i == 1);
  }
  EXPECT_EQ(Pupil(mia)->GetActiveDressNumber(), 0);
  EXPECT_EQ(Pupil(mia)->GetActivePantNumber(), 1);
  EXPECT_EQ(Pupil(mia)->currentDressNumber, 2) << "the caller keeps the number";

  LogCapture log;
  // Only numbers 0 to 2 exist, so 5 must leave dress 0 on and be logged.
  Pupil(mia)->ChangeMyDressTo(5);
  EXPECT_TRUE(dresses[0]->activeSelf()) << "a dress that is not there changes nothing";
  EXPECT_TRUE(log.Contains("no dress 5"));
}

TEST_F(ClothesTest, AnIncompletePupilSaysWhatIsMissingAndNothingBreaks) {
  Ground(-4);
  auto* bare = scene().CreateObject("Bare");
  bare->tag = "Character";
  bare->SetPosition({0, -3, 0});
  bare->AddComponent<BoxCollider2D>();
  auto* cm = bare->AddComponent<CharacterManager>();
  LogCapture log;
  Open();
  EXPECT_TRUE(log.Contains("'/Bare': no speech bubble"));
  EXPECT_TRUE(log.Contains("'/Bare': no mood bar"));
  EXPECT_TRUE(log.Contains("'/Bare': no left hand"));
  // None of these calls may depend on the parts reported missing above; the mood still reads 0 at
  // the end.
  cm->StartReducingHealth();
  cm->ReduceHealth();
  cm->ReplenishHealth();
  cm->ScaleDownPop();
  cm->InteractedWith();
  ItemMover::previousPosition = {0, -7, 0};
  cm->ResetMyCharacter();
  EXPECT_TRUE(log.Contains("no bar with a standing point"));
  cm->ResetToCharacterBar();
  Seconds(1);
  EXPECT_FLOAT_EQ(cm->mood(), 0.0f);
}

TEST_F(ClothesTest, ABarWithoutItsPartsSaysSo) {
  auto* o = scene().CreateObject("Bar", camObj);
  auto* b = o->AddComponent<CharacterBarController>();
  LogCapture log;
  Open();
  EXPECT_TRUE(log.Contains("'/Main Camera/Bar': no SpriteRenderer"));
  EXPECT_TRUE(log.Contains("carries no Button"));
  b->PanelButtonFunction();
  Seconds(1);
  // The touch handlers are called directly, so they run although there is no button or sprite to
  // hit.
  b->OnTouchBegin({960, 100, 0});
  b->OnTouchMoved();
  b->OnTouchEnded();
  b->ClosePanel();
  Seconds(1);
}
