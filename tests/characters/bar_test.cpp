// The pupils bar: sliding open and shut with its button, scrolling, pupils making room for one
// dragged across it, pupils dropped onto it, and the badge on its button.
#include "characters/character_button_notification_script.h"
#include "tests/characters/pupil_fixture.h"

using namespace sp;

class BarTest : public PupilFixture {
 protected:
  // Follows the order of the list given to Fill, not the slot numbers: after Fill(2, {1}),
  // pupils[0] is P1, which sits in slot 1.
  std::vector<GameObject*> pupils;
  // n slots; the listed ones hold a pupil named P<slot>.
  void Fill(int n, std::vector<int> occupied, float width = 19.2f) {
    // The default width of 19.2 equals the width of the view, so such a bar has nothing to scroll;
    // tests about scrolling pass another width.
    MakeBar(n, width);
    for (int i : occupied) pupils.push_back(PupilInSlot(i, "P" + std::to_string(i)));
  }
  GameObject* Occupant(int slot) {
    GameObject* s = Slot(slot);
    return s->childCount() > 0 ? s->GetChild(0) : nullptr;
  }
  // The room gives way to the bar by moving the camera: 0 when the bar is shut, minus the panel's
  // height when it is open.
  float CamY() { return camObj->position().y; }
};

// Follows one full cycle of shut, opening, open, closing and shut. `stop` is true in all of these
// but the open one, so the tests also look at activeSelf and isCharacterPanelOpen to tell them
// apart.
TEST_F(BarTest, OpensAndClosesThroughItsStates) {
  Fill(3, {0, 2});
  Open();
  Seconds(0.9f);
  // Height of the panel. With the bottom of the view at -5.4, the shut bar is centred at -5.4 -
  // 1.3 = -6.7 and the open one at -5.4 + 1.3 = -4.1.
  const float panel = 2.6f;
  GameObject* barObj = bar->gameObject();
  EXPECT_FALSE(barObj->activeSelf()) << "closed at start";
  EXPECT_TRUE(bar->stop);
  EXPECT_NEAR(barObj->localPosition().y, -5.4f - panel / 2, 1e-3) << "top edge just below the view";
  for (auto* p : pupils) {
    EXPECT_NEAR(p->localScale().x, 0.1f, 1e-4);
    EXPECT_FALSE(Pupil(p)->isAllowToDrag);
  }

  bar->characterPanelButton->onClick.Invoke();
  // 0.4 seconds falls in the middle of the slide, and the further 0.6 below takes it past the end.
  // Had the second press counted, the bar would not be found open then.
  Seconds(0.4f);
  EXPECT_TRUE(barObj->activeSelf());
  EXPECT_TRUE(bar->stop) << "opening";
  EXPECT_TRUE(CameraController::stop);
  bar->characterPanelButton->onClick.Invoke();  // no second press while it slides
  EXPECT_TRUE(bar->characterPanelButton->interactable) << "the button's own flag is the interaction lock's";
  Seconds(0.6f);
  EXPECT_FALSE(bar->stop);
  EXPECT_TRUE(bar->isCharacterPanelOpen);
  EXPECT_TRUE(bar->characterPanelButton->interactable);
  EXPECT_FALSE(CameraController::stop);
  EXPECT_NEAR(CamY(), -panel, 1e-3) << "the room slides up with the bar";
  EXPECT_NEAR(barObj->localPosition().y, -5.4f + panel / 2, 1e-3);
  EXPECT_NEAR(button->localPosition().y, bar->ButtonYPositionWithShowingPanel, 1e-2);
  for (auto* p : pupils) {
    EXPECT_NEAR(p->localScale().x, 0.7f, 1e-4);
    EXPECT_TRUE(Pupil(p)->isAllowToDrag);
    EXPECT_FALSE(Hand(p, 0)->activeSelf());
  }

  bar->characterPanelButton->onClick.Invoke();
  // Checked with no frame in between: the press itself takes dragging away, while the bar object
  // stays active until it has slid out of view.
  EXPECT_TRUE(bar->stop);
  for (auto* p : pupils) EXPECT_FALSE(Pupil(p)->isAllowToDrag);
  Seconds(0.4f);
  EXPECT_TRUE(barObj->activeSelf()) << "still sliding down";
  Seconds(0.6f);
  EXPECT_FALSE(barObj->activeSelf());
  EXPECT_FALSE(bar->isCharacterPanelOpen);
  EXPECT_NEAR(CamY(), 0, 1e-3);
  EXPECT_NEAR(button->localPosition().y, bar->ButtonYPositionWithHiddenPanel, 1e-2);
}

// ClosePanel works in the middle of opening, where a press on the button is ignored. The final
// press shows that the interrupted slide left no stale state: it opens the bar instead of being
// taken as another close.
TEST_F(BarTest, ClosingWhileItOpensEndsClosedAndTheNextPressOpens) {
  Fill(3, {1});
  Open();
  Seconds(0.9f);
  bar->characterPanelButton->onClick.Invoke();
  Seconds(0.3f);
  bar->ClosePanel();
  Seconds(1.2f);
  EXPECT_FALSE(bar->gameObject()->activeSelf());
  EXPECT_TRUE(bar->stop);
  EXPECT_NEAR(CamY(), 0, 1e-3);
  bar->characterPanelButton->onClick.Invoke();
  Seconds(1.0f);
  EXPECT_TRUE(bar->isCharacterPanelOpen);
  EXPECT_NEAR(CamY(), -2.6f, 1e-3);
}

TEST_F(BarTest, CharactersDraggedAcrossMakeRoomTowardTheFreeSlot) {
  // A -1 in `moved` marks a slot that held nobody; the loops walk `occupied`, so it is never used
  // as a slot number.
  struct Case { std::vector<int> occupied; int toward; std::vector<int> moved; };  // moved[i]: new slot of P<i>
  const Case cases[] = {
      // toward slot 2 while slot 4 is the first free one: slots 2 and 3 move up to 3 and 4
      {{0, 1, 2, 3, 5}, 2, {0, 1, 3, 4, -1, 5}},
      // toward slot 4 while slot 1 is free: 2, 3 and 4 move down a slot each
      {{0, 2, 3, 4, 5}, 4, {0, -1, 1, 2, 3, 5}},
  };
  Ground(-4);
  Fill(6, {});
  Open();
  OpenBar();
  auto* held = MakePupil("Held", {0, -4, 0});
  Frame();
  for (const Case& c : cases) {
    // Indexed by starting slot and null where that slot was empty, so a pupil can still be found
    // after it has changed parents.
    std::vector<GameObject*> by(6, nullptr);
    for (int i : c.occupied) {
      by[static_cast<size_t>(i)] = MakePupil("P" + std::to_string(i), {0, 0, 0}, Slot(i));
      by[static_cast<size_t>(i)]->SetLocalScale({0.7f, 0.7f, 1});
    }
    Frame();
    // Slightly right of the middle, yet still nearest to the slot aimed at.
    Vec3 target = Slot(c.toward)->position() + Vec3{0.2f, 0, 0};
    // The pupil is gripped 1.0 above its position, and the end point is raised by the same amount,
    // so its own position arrives at the target.
    Hold(held->position() + Vec3{0, 1.0f, 0}, target + Vec3{0, 1.0f, 0});
    // Time for the neighbours to slide: they must be centred in their new slots while the pointer
    // is still down, before any drop.
    Seconds(0.3f);
    for (int i : c.occupied) {
      SCOPED_TRACE("P" + std::to_string(i));
      int want = c.moved[static_cast<size_t>(i)];
      GameObject* p = by[static_cast<size_t>(i)];
      EXPECT_EQ(p->parent(), Slot(want));
      EXPECT_NEAR(p->localPosition().x, 0, 1e-3) << "slid into the middle of its new slot";
    }
    EXPECT_EQ(Slot(c.toward)->childCount(), 0) << "the nearest slot is now free";
    Release();
    Seconds(0.5f);
    EXPECT_EQ(held->parent(), Slot(c.toward)) << "dropped where room was made";
    // Clear the bar for the next case.
    for (auto* p : by)
      if (p) Destroy(p);
    // The drop made it a child of a slot, so it is detached and put back on the floor to start the
    // next case from the same place.
    held->SetParent(nullptr);
    held->SetPosition({0, -4, 0});
    Frame();
  }
}

TEST_F(BarTest, DroppedOnAFullBarItSharesTheFirstSlot) {
  Ground(-4);
  Fill(3, {0, 1, 2});
  auto* mia = MakePupil("Mia", {4, -4, 0});
  Open();
  OpenBar();
  // Held over the bar without crossing it (nobody made room): every slot is taken.
  Hold(mia->position() + Vec3{0, 1.0f, 0}, mia->position() + Vec3{0, 1.2f, 0}, 2);
  // Placed over slot 2 by hand, since a real drag across the bar would ask the others to make
  // room. With no slot free, the drop goes to slot 0 and not to the nearest one, giving that slot
  // two children.
  mia->SetPosition(Slot(2)->position());
  bar->OnTouchEnded();
  Release();
  Seconds(0.5f);
  EXPECT_EQ(mia->parent(), Slot(0));
  EXPECT_EQ(Slot(0)->childCount(), 2);
  EXPECT_NEAR(mia->localScale().x, 0.7f, 1e-4);
  EXPECT_NEAR(mia->localPosition().x, 0, 1e-4);
}

// Slots 0 and 3 are taken and the pupil hangs 0.3 beside slot 1, so that free slot is the one it
// should get.
TEST_F(BarTest, ButtonPressedWhileACharacterIsHeldOverTheBarPutsItInFirst) {
  Ground(-4);
  Fill(4, {0, 3});
  auto* mia = MakePupil("Mia", {4, -4, 0});
  Open();
  OpenBar();
  Hold(mia->position() + Vec3{0, 1.0f, 0}, Slot(1)->position() + Vec3{0.3f, 1.0f, 0});
  // The case depends on the drag really being under way when the button is pressed.
  ASSERT_EQ(ItemMover::selectedItem.get(), mia);
  bar->characterPanelButton->onClick.Invoke();
  // The pupil is seated within the press itself, before another frame runs. Because the selection
  // is cleared too, the later Release finds nothing to drop and the pupil stays in slot 1.
  EXPECT_EQ(mia->parent(), Slot(1));
  EXPECT_EQ(ItemMover::selectedItem.get(), nullptr) << "the drag mover's own drop is called off";
  EXPECT_TRUE(Pupil(mia)->isInCharacterBar);
  EXPECT_FALSE(Pupil(mia)->isAllowToDrag) << "the bar is closing";
  Release();
  Seconds(1.0f);
  EXPECT_EQ(mia->parent(), Slot(1));
  EXPECT_FALSE(bar->isCharacterPanelOpen);
  // It shrinks along with the others, from 0.7 in an open bar to 0.1 in a shut one.
  EXPECT_NEAR(mia->localScale().x, 0.1f, 1e-4);
}

TEST_F(BarTest, AnyTouchEndLetsTheRoomPanAgain) {
  Fill(2, {0});
  Open();
  OpenBar();
  bar->ClosePanel();
  // One frame into closing, the camera is still held by the bar; the touch end below must free it
  // without waiting for the slide to finish.
  Frame();
  ASSERT_TRUE(CameraController::stop);
  MainScript::OnMouseEnded.Invoke();
  EXPECT_FALSE(CameraController::stop);
  EXPECT_FALSE(bar->onTouchMove);

  // Fully shut the bar is inactive, and still the end of a touch gives the camera back: a tap
  // whose release its prop never heard must not keep the room from panning for good.
  Seconds(1.0f);
  ASSERT_FALSE(bar->gameObject()->activeInHierarchy());
  // Set by hand to stand for a hold that nobody released. This time the touch comes through real
  // input, to prove that an inactive bar still hears it end.
  CameraController::stop = true;
  Vec3 floor{3, -3, 0};
  InputFeed::PointerDown(Screen(floor));
  Frame();
  InputFeed::PointerUp();
  Frame();
  EXPECT_FALSE(CameraController::stop);
  EXPECT_EQ(pupils[0]->parent(), Slot(0)) << "a shut bar takes nobody in or out";
}

TEST_F(BarTest, ScrollingStopsAtTheEndsAndTheArrowsSayWhereMoreIs) {
  auto* left = scene().CreateObject("ArrowLeft");
  auto* right = scene().CreateObject("ArrowRight");
  Fill(10, {0, 9}, 30.0f);
  // The arrows are attached after Fill, which makes the bar, and before it is opened.
  bar->leftButton = left;
  bar->rightButton = right;
  Open();
  OpenBar();
  // 15 - 9.6 = 5.4, the distance the bar can move either way before one of its ends would come
  // inside the view.
  const float reach = 15.0f - 9.6f;  // half the bar beyond half the view
  EXPECT_NEAR(bar->minimum_CameraX, -reach, 1e-3);
  EXPECT_NEAR(bar->maximum_CameraX, reach, 1e-3);

  Vec3 on = bar->gameObject()->position() + Vec3{1, 0, 0};
  // A pull of 30 is far more than the 5.4 available, so the bar must stop at its limit. Pulled
  // fully right it shows its left end, which is why the left arrow goes and the right one stays.
  Hold(on, on + Vec3{30, 0, 0});
  EXPECT_NEAR(bar->gameObject()->localPosition().x, reach, 1e-3);
  EXPECT_FALSE(left->activeSelf());
  EXPECT_TRUE(right->activeSelf());
  EXPECT_TRUE(CameraController::stop) << "the room does not pan under a scrolling bar";
  Release();
  EXPECT_FALSE(CameraController::stop);
  Seconds(0.1f);

  on = bar->gameObject()->position();
  // From one limit to the other is 10.8, so a pull of 40 tests the opposite stop in the same way.
  Hold(on, on + Vec3{-40, 0, 0}, 20);
  EXPECT_NEAR(bar->gameObject()->localPosition().x, -reach, 1e-3);
  EXPECT_TRUE(left->activeSelf());
  EXPECT_FALSE(right->activeSelf());
  Release();
  Seconds(0.1f);

  on = bar->gameObject()->position();
  // Moves by exactly 5.4 from the left limit, back to the middle, where more lies on both sides
  // and both arrows return.
  Hold(on, on + Vec3{reach, 0, 0});
  EXPECT_NEAR(bar->gameObject()->localPosition().x, 0, 1e-2);
  EXPECT_TRUE(left->activeSelf());
  EXPECT_TRUE(right->activeSelf());
  Release();
}

TEST_F(BarTest, ABarSetToFitTheViewIsWidenedAndShowsNoArrows) {
  auto* left = scene().CreateObject("ArrowLeft");
  auto* right = scene().CreateObject("ArrowRight");
  Fill(3, {0}, 12.0f);
  // With scrolling off, the 12-wide bar is stretched to the 19.2 of the view. Half of that less
  // half the view is 0, so both limits meet at 0 and there is nowhere for an arrow to point.
  bar->isScrollingOff = true;
  bar->leftButton = left;
  bar->rightButton = right;
  Open();
  OpenBar();
  EXPECT_NEAR(bar->gameObject()->GetComponent<SpriteRenderer>()->bounds().size().x, 19.2f, 1e-3);
  EXPECT_NEAR(bar->minimum_CameraX, 0, 1e-3);
  EXPECT_NEAR(bar->maximum_CameraX, 0, 1e-3);
  EXPECT_FALSE(left->activeSelf());
  EXPECT_FALSE(right->activeSelf());
}

TEST_F(BarTest, SavingTheRoomClosesTheBar) {
  Fill(2, {1});
  Open();
  OpenBar();
  PlayHooks::roomSaving.Invoke();
  // Read straight after the call, with no frame between: the pupils must lose dragging before the
  // room is written, while the slide itself takes its usual time.
  EXPECT_FALSE(Pupil(pupils[0])->isAllowToDrag) << "saved as not draggable";
  Seconds(1.0f);
  EXPECT_FALSE(bar->isCharacterPanelOpen);
}

TEST_F(BarTest, BadgeShowsWhileAnyMoodIsAtHalfOrLess) {
  struct Case { std::vector<float> fills; float alpha; };
  // Exactly 0.5 counts as low and 0.51 does not; one low mood is enough to show the badge. With no
  // moods listed, the alpha of 0.25 set beforehand must survive, as it is neither the shown nor
  // the hidden value.
  const Case cases[] = {{{0.9f, 0.5f}, 1}, {{0.51f, 0.9f}, 0}, {{0.2f, 1.0f}, 1}, {{}, 0.25f}};
  auto* bars = scene().CreateObject("Bars");
  auto* holder = scene().CreateObject("Button");
  auto* badge = scene().CreateObject("Badge", holder);
  badge->AddComponent<Image>();
  auto* note = holder->AddComponent<CharacterButtonNotificationScript>();
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fills.size());
    // Fill objects of earlier cases remain in the scene, but the script goes by this list, so
    // emptying it takes them out of account.
    note->fillBar.clear();
    for (float f : c.fills) {
      auto* o = scene().CreateObject("Fill", bars);
      o->AddComponent<Image>()->fillAmount = f;
      note->fillBar.emplace_back(o);
    }
    badge->GetComponent<Image>()->color.a = 0.25f;
    Frame();
    EXPECT_FLOAT_EQ(badge->GetComponent<Image>()->color.a, c.alpha);
  }
}
