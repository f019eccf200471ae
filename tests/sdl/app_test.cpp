/*
 * Feeds made-up system events to a headless SdlApp and checks what the game sees of them: pointer,
 * fingers, keys, pausing and the notice that the app is about to leave. Events wait in the app
 * until PollEvents() turns them into Input and System state, and an engine frame then makes that
 * state current. Other tests hand the app and engine to RunLoop() and check how many frames ran
 * and why it ended. Input and System are global, so each test must leave them reset. The last test
 * saves a screenshot while the file size is capped.
 */
#include "platform/sdl/sdl_app.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"
#include "tests/platform/file_size_limit.h"

namespace sp {
namespace {

using Ev = SdlApp::OsEvent;

class AppTest : public ::testing::Test {
 protected:
  // The reset drops what an earlier test left in the global System state, such as a quit request
  // that would end the next RunLoop() at once.
  void SetUp() override {
    AppOptions o;
    o.headless = true;
    app = std::make_unique<SdlApp>(o);
    System::Reset();
  }
  // The app goes first, so that anything it still does while closing is wiped by the resets after
  // it.
  void TearDown() override {
    app.reset();
    System::Reset();
    InputFeed::Reset();
  }
  // Polling comes before the frame so that pushed events count in this very frame. Down and up
  // states last one frame, so tests read them right after the step.
  void Step() {
    app->PollEvents();
    engine.Frame(1.0f / 60);
  }
  // Searches by id because the order of the touches is not promised. With no such finger it
  // returns id -1 and Canceled, so a check fails on its values instead of reading past the list.
  Touch Finger(int id) {
    for (int i = 0; i < Input::touchCount(); ++i)
      if (Input::GetTouch(i).fingerId == id) return Input::GetTouch(i);
    return {-1, {}, {}, TouchPhase::Canceled};
  }

  Engine engine;
  std::unique_ptr<SdlApp> app;
};

TEST_F(AppTest, MouseIsThePointerWithTheOriginAtTheBottom) {
  app->PushEvent(Ev::MouseMove, 100, 80);
  app->PushEvent(Ev::MouseDown, 100, 80);
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // Events measure y from the top, the game from the bottom: on a screen 1080 high, 80 from the
  // top is 1080 - 80 = 1000.
  EXPECT_EQ(Input::mousePosition().xy(), Vec2(100, 1000));
  ASSERT_EQ(Input::touchCount(), 1) << "the left button also drives finger 0";
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  app->PushEvent(Ev::MouseMove, 300, 80);
  Step();
  EXPECT_EQ(Finger(0).position, Vec2(300, 1000));
  EXPECT_EQ(Finger(0).phase, TouchPhase::Moved);
  app->PushEvent(Ev::MouseUp, 300, 80);
  Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Finger(0).phase, TouchPhase::Ended);

  app->PushEvent(Ev::RightMouseDown, 10, 10);
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  // The left button's touch, ended in the step before, must be gone by now as well for the count
  // to be 0.
  EXPECT_EQ(Input::touchCount(), 0) << "other buttons are not touches";
}

TEST_F(AppTest, FingersGetSmallIdsAndTheFirstAlsoMovesTheMouse) {
  const long long a = 987654321, b = 42, c = 7;
  app->PushEvent(Ev::FingerDown, 0.25f, 0.25f, a);
  app->PushEvent(Ev::FingerDown, 0.75f, 0.5f, b);
  Step();
  // Finger positions arrive as fractions of a 1920 by 1080 screen with y from the top: 0.25 * 1920
  // = 480 and (1 - 0.25) * 1080 = 810. The system's large ids become 0 and 1 in order of landing.
  EXPECT_EQ(Finger(0).position, Vec2(480, 810));
  EXPECT_EQ(Finger(1).position, Vec2(1440, 540));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition().xy(), Vec2(480, 810));

  app->PushEvent(Ev::FingerMove, 0.75f, 0.75f, b);
  app->PushEvent(Ev::FingerUp, 0, 0, a);
  Step();
  EXPECT_EQ(Finger(1).position, Vec2(1440, 270));
  EXPECT_EQ(Finger(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // The freed first slot goes to the next finger, which then leads the pointer again.
  app->PushEvent(Ev::FingerDown, 0.5f, 0.5f, c);
  // After two steps the finger is one that has been held for a frame, so the check below reads the
  // held button and not the press.
  Step();
  Step();
  EXPECT_EQ(Finger(0).position, Vec2(960, 540));
  EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(AppTest, BackKeyAndQuit) {
  app->PushEvent(Ev::BackKey);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(Key::Back));
  EXPECT_FALSE(System::quitRequested());
  app->PushEvent(Ev::Quit);
  RunOptions run;
  run.frames = 100;
  // RunLoop() returns the number of frames it ran, so 0 out of the 100 allowed shows that the quit
  // was seen before the first one.
  EXPECT_EQ(RunLoop(*app, engine, run), 0) << "a quit before the first frame runs none";
  EXPECT_TRUE(System::quitRequested());
}

// The game keeps the visit on this event, so it must come for every way out and for nothing else.
TEST_F(AppTest, LeavingIsAnnouncedForEveryWayOutAndOnlyThen) {
  using Leaving = System::Leaving;
  // A case acts through setUp, either by pushing an event or by hooking into the run options. An
  // empty expect means the run must end without any notice.
  struct Case {
    const char* name;
    std::function<void(SdlApp&, RunOptions&)> setUp;
    std::vector<Leaving> expect;
  };
  const Case cases[] = {
      {"the window's close button", [](SdlApp& a, RunOptions&) { a.PushEvent(Ev::Quit); }, {Leaving::Closing}},
      {"the system ends the app", [](SdlApp& a, RunOptions&) { a.PushEvent(Ev::Terminating); }, {Leaving::Closing}},
      {"the game quits itself", [](SdlApp&, RunOptions& r) { r.afterFrame = [](int) { System::Quit(); }; },
       {Leaving::Closing}},
      {"the frame limit", [](SdlApp&, RunOptions&) {}, {}},
      {"a run that has what it came for", [](SdlApp&, RunOptions& r) { r.done = [] { return true; }; }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    System::Reset();
    std::vector<Leaving> seen;
    System::aboutToLeave().Add(this, [&](Leaving why) { seen.push_back(why); });
    RunOptions run;
    // Set before setUp runs, so a case whose way out fails still ends after three frames.
    run.frames = 3;
    run.draw = false;
    c.setUp(*app, run);
    RunLoop(*app, engine, run);
    // The listener refers to the local list, which dies at the end of this pass, so it must be
    // taken off first.
    System::aboutToLeave().Remove(this);
    EXPECT_EQ(seen, c.expect);
  }
}

TEST_F(AppTest, GoingToTheBackgroundIsAnnouncedOnceAndPausesTheGame) {
  std::vector<System::Leaving> seen;
  System::aboutToLeave().Add(this, [&](System::Leaving why) { seen.push_back(why); });
  app->PushEvent(Ev::WillEnterBackground);
  app->PushEvent(Ev::WillEnterBackground);
  // Polling alone, without a frame, has to pause the app and give the notice.
  app->PollEvents();
  EXPECT_TRUE(app->paused());
  EXPECT_EQ(seen, std::vector<System::Leaving>{System::Leaving::Background});
  app->PushEvent(Ev::DidEnterForeground);
  app->PollEvents();
  EXPECT_FALSE(app->paused());
  System::aboutToLeave().Remove(this);
}

TEST_F(AppTest, RunLoopRunsFixedFramesAndSavesTheLastOne) {
  GameObject* cam = engine.scene().CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
  RunOptions run;
  run.frames = 3;
  run.fixedStep = true;
  run.draw = false;
  int before = 0, after = 0;
  run.beforeFrame = [&](int) { ++before; };
  run.afterFrame = [&](int) { ++after; };
  EXPECT_EQ(RunLoop(*app, engine, run), 3);
  EXPECT_EQ(before, 3);
  EXPECT_EQ(after, 3);
  // Three fixed steps of 1/60 add up to 0.05 seconds however long the run really took.
  EXPECT_FLOAT_EQ(static_cast<float>(Time::time()), 3.0f / 60);
  // The run did not draw, so the scene is drawn here first; the comma operator makes sure of that
  // order before the pixel is read. The tolerance of 0.01 is about 2.5 of 255 colour steps.
  Color c = (app->renderer().Draw(engine.scene()), app->renderer().ReadPixel({5, 5}));
  EXPECT_NEAR(c.r, 250 / 255.0f, 0.01f) << "the camera's background";
}

}  // namespace
}  // namespace sp

namespace sp {
namespace {

TEST_F(AppTest, AScreenshotTheDiskRefusesIsReportedAndLeavesTheOlderOneWhole) {
  GameObject* cam = engine.scene().CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
  // The process id keeps test runs that go on side by side from sharing the file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("sp_shot_" + std::to_string(::getpid()) + ".png")).string();
  auto bytes = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  ASSERT_TRUE(SaveScreenshot(*app, engine, path));
  const std::string before = bytes();
  ASSERT_GT(before.size(), 100u);
  LogCapture log;
  {
    // The same scene gives a picture of about the same size, so half of it cannot be enough. The
    // block ends the limit before the file is read again.
    FileSizeLimit full(before.size() / 2);
    EXPECT_FALSE(SaveScreenshot(*app, engine, path));
  }
  // Compared inside EXPECT_TRUE so that a failure does not print the raw picture bytes.
  EXPECT_TRUE(bytes() == before) << "the older picture was cut";
  EXPECT_TRUE(log.Contains("Renderer: the screenshot " + path + " was not written")) << log.lines().size();
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace sp
