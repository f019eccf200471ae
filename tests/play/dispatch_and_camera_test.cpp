// The touch dispatcher's events and the room camera's panning.
#include "platform/ui.h"
#include "tests/play/room_fixture.h"

using namespace sp;

// Feeds touches into the room one frame at a time and checks which MainScript events they raise
// and how far the camera pans. A test adds its objects, calls Open, then Listen if it counts
// events, and steps Frame after each input so that the dispatcher sees it. The camera tests derive
// from the same fixture for its button helper and leave the counters alone.
class DispatchTest : public RoomFixture {
 protected:
  int began = 0, moved = 0, ended = 0;
  void Listen() {
    MainScript::OnMouseDown.Add(this, [this](Vec3) { ++began; });
    MainScript::OnMouseMoved.Add(this, [this] { ++moved; });
    MainScript::OnMouseEnded.Add(this, [this] { ++ended; });
  }
  // The events are static, so a handler left behind would outlive this object and count through a
  // dangling pointer.
  void TearDown() override {
    MainScript::OnMouseDown.Remove(this);
    MainScript::OnMouseMoved.Remove(this);
    MainScript::OnMouseEnded.Remove(this);
  }
  // The anchors keep their defaults, and the tests rely on that putting the button under (960,
  // 540).
  GameObject* AddButton(Vec2 size) {
    auto* canvasObj = scene().CreateObject("Canvas");
    canvasObj->AddComponent<Canvas>();
    canvasObj->AddComponent<RectTransform>();
    auto* b = scene().CreateObject("Button", canvasObj);
    b->AddComponent<RectTransform>()->sizeDelta = size;
    b->AddComponent<Image>();
    b->AddComponent<Button>();
    return b;
  }
};

TEST_F(DispatchTest, FingerLandingOnAButtonRaisesNoBeganButStillMovesAndEnds) {
  AddButton({200, 200});
  Open();
  Listen();
  InputFeed::PointerDown({960, 540});
  Frame();
  InputFeed::PointerMove({100, 100});
  Frame();
  InputFeed::PointerUp();
  Frame();
  EXPECT_EQ(began, 0);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(ended, 1);
}

TEST_F(DispatchTest, OnlyTheFirstFingerCountsAndRestingRaisesNothing) {
  Open();
  Listen();
  InputFeed::FingerDown(0, {100, 100});
  Frame();
  InputFeed::FingerDown(1, {500, 500});
  Frame();
  // This 100 px move must not be counted, as finger 0 is still the one followed.
  InputFeed::FingerMove(1, {600, 600});
  Frame(3);  // finger 0 rests
  InputFeed::FingerUp(1);
  Frame();
  EXPECT_EQ(began, 1);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(ended, 0);
  InputFeed::FingerUp(0);
  Frame();
  EXPECT_EQ(ended, 1);
}

TEST_F(DispatchTest, MeasuresTheBackground) {
  Open();
  EXPECT_FLOAT_EQ(MainScript::maxHeightFromCenter, 5.4f);
  EXPECT_FLOAT_EQ(MainScript::maxWidthFromCenter, 24.0f);
}

class CameraTest : public DispatchTest {};

TEST_F(CameraTest, PanFollowsTheFingerAndStopsAtTheBackgroundEdge) {
  Open();
  // A 48-unit background centred on 0 and a 19.2-unit view: x stays within [-14.4, 14.4].
  EXPECT_NEAR(camCtl->minimum_CameraX, -14.4f, 1e-3);
  // Half the background less half the view: 24 - 9.6 = 14.4.
  EXPECT_NEAR(camCtl->maximum_CameraX, 14.4f, 1e-3);
  InputFeed::PointerDown({1000, 500});
  Frame();
  InputFeed::PointerMove({800, 500});  // 200 px left: the room follows, the camera goes right
  Frame();
  // 1920 px show 19.2 units, so 200 px are 2 units.
  EXPECT_NEAR(camObj->position().x, 2.0f, 1e-3);
  InputFeed::PointerMove({-40000, 500});
  Frame();
  EXPECT_NEAR(camObj->position().x, camCtl->maximum_CameraX, 1e-3);
  InputFeed::PointerMove({60000, 500});
  Frame();
  EXPECT_NEAR(camObj->position().x, camCtl->minimum_CameraX, 1e-3) << "far right stops at the minimum";
  EXPECT_FLOAT_EQ(camObj->position().z, -10);
  InputFeed::PointerUp();
  Frame();
}

TEST_F(CameraTest, PanThatBeginsOnAButtonDoesNotMoveTheCamera) {
  AddButton({200, 200});
  Open();
  InputFeed::PointerDown({960, 540});
  Frame();
  InputFeed::PointerMove({400, 540});
  Frame();
  // The 560 px move would otherwise have panned 5.6 units.
  EXPECT_EQ(camObj->position().x, 0);
  InputFeed::PointerUp();
  Frame();
}

TEST_F(CameraTest, NarrowBackgroundHoldsTheCameraAtItsCentre) {
  // Set before Open, which measures the limits. With 10 units under a 19.2-unit view the usual
  // sums cross over, 3 - 5 + 9.6 = 7.6 for the minimum and 3 + 5 - 9.6 = -1.6 for the maximum, so
  // both must become the centre, 3.
  bg->GetComponent<SpriteRenderer>()->size = {10, 10.8f};
  bg->SetPosition({3, 0, 0});
  Open();
  EXPECT_FLOAT_EQ(camCtl->minimum_CameraX, 3);
  EXPECT_FLOAT_EQ(camCtl->maximum_CameraX, 3);
}
