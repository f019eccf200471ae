// The real program, headless, played like a new child from a fresh data folder: the main menu,
// the privacy pop-up, Play, the loading screen, the room selection and every room in turn (in
// through its picture, one object moved, out with the back key), then back to the main menu.
// Afterwards the rooms' saved files, the analytics log, the coin balance and a screenshot of every
// scene are checked, and each room is opened once more to see that the moved object stayed put.

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "tests/e2e/game_run.h"
#include "tests/e2e/sqlite_reader.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// ------------------------------------------------------------------ the rooms

// Reference pixels per world unit: the camera shows 10.8 units over 1080 pixels.
constexpr double kPixelsPerUnit = 100;
// The selection camera's travel, and where it stands each time the screen opens.
constexpr double kSelectionMinX = -19.2, kSelectionMaxX = 19.2;
// The pictures' middle height on the selection screen (world y -0.2).
constexpr int kPictureY = 560;
// A bare strip of grass below the pictures, for panning the school.
constexpr int kPanY = 950;

struct Room {
  std::string scene;    // as the game names it
  std::string picture;  // the picture on the selection screen
  double pictureX;      // the picture's world x on the selection screen
  std::string object;   // the object the child moves
  std::string from;     // its starting parent
  int fromX, fromY;     // its place on the screen as the room opens (reference pixels)
  std::string to;       // the empty spot it is put on
  int toX, toY;
};

const std::vector<Room>& Rooms() {
  static const std::vector<Room> rooms = {
      {"2. Admin Office Scene", "/School/SelectionOffice", -22.8, "OfficeBinderRed", "/Room/Cabinet/Shelf1/Slot1", 155,
       332, "/Room/Cabinet/Shelf1/Slot4", 425, 332},
      {"3. Study Room Scene", "/School/SelectionStudy", -15.2, "StudyDuster", "/Room/Blackboard/ChalkTray/Spot3", 560,
       516, "/Room/Blackboard/ChalkTray/Spot2", 320, 516},
      {"4. Bedroom Scene", "/School/SelectionBedroom", -7.6, "AlarmClock", "/Room/Nightstand/Top/Spot1", 565, 587,
       "/Room/Desk/DeskTop/Spot2", 1460, 496},
      {"5. Playing Lounge Scene", "/School/SelectionLounge", 7.6, "LoungeCushionOrange", "/Room/LoungeSofa/Seats/Seat1",
       738, 652, "/Room/LoungeArmchair/Seat/Seat", 1560, 665},
      {"6. Washroom Scene", "/School/SelectionWashroom", 15.2, "WashDuckCaptain", "/Room/WashBath/Water/Float1", 990,
       593, "/Room/WashBath/Water/Float3", 1350, 593},
      {"7. Mess Canteen Scene", "/School/SelectionCanteen", 22.8, "CanteenSoupBowl", "/Room/Table1/TableTop/Spot2",
       650, 573, "/Room/Table1/TableTop/Spot3", 830, 573},
      {"8. Entrance Scene", "/School/SelectionEntrance", 0.0, "EntranceSatchel", "/Room/Bench2/Seat/Spot3", 1400, 722,
       "/Room/Bench2/Seat/Spot1", 1060, 722},
  };
  return rooms;
}

const std::string kMainMenu = "1. Main Menu Scene";
const std::string kLoading = "LoadingScene";
const std::string kSelection = "Selection Scene";

// ------------------------------------------------------------------ the script

// One observation the script makes: a dump (and maybe a screenshot) and the scene expected in it.
struct Checkpoint {
  std::string name;      // file stem: <name>.json, <name>.png
  std::string expected;  // the scene that should be open
  std::string step;      // what the child has just done, for messages
  bool screenshot = false;
};

class ScriptWriter {
 public:
  explicit ScriptWriter(const GameRunner& g) : g_(g) {}
  double t = 0;

  void Line(double at, const std::string& what) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f ", at);
    text_ += buf + what + "\n";
  }
  void Tap(int x, int y, const std::string& comment) { Line(t, "tap " + Xy(x, y) + "   # " + comment); }
  void Drag(int x1, int y1, int x2, int y2, double d, const std::string& comment) {
    Line(t, "drag " + Xy(x1, y1) + " " + Xy(x2, y2) + " " + std::to_string(d) + "   # " + comment);
  }
  void Back(const std::string& comment) { Line(t, "key back   # " + comment); }
  void Look(const std::string& name, const std::string& expected, const std::string& step, bool shot) {
    Line(t, "dump " + g_.Path(name + ".json"));
    if (shot) Line(t, "screenshot " + g_.Path(name + ".png"));
    checkpoints.push_back({name, expected, step, shot});
  }
  void Quit() { Line(t, "quit"); }
  const std::string& text() const { return text_; }
  std::vector<Checkpoint> checkpoints;

 private:
  static std::string Xy(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
  const GameRunner& g_;
  std::string text_;
};

// Where the selection camera should rest for a picture, and the picture's screen x from there.
double CameraFor(const Room& r) { return std::clamp(r.pictureX, kSelectionMinX, kSelectionMaxX); }
int PictureScreenX(const Room& r) {
  return static_cast<int>(std::lround(960 + (r.pictureX - CameraFor(r)) * kPixelsPerUnit));
}

std::string SceneOf(const json& dump) { return dump.is_object() && dump.contains("scene") ? dump["scene"].get<std::string>() : "(no dump)"; }

bool LooksLikePng(const std::string& file) {
  std::ifstream f(file, std::ios::binary);
  char sig[8] = {};
  f.read(sig, 8);
  return f.gcount() == 8 && std::string(sig, 8) == std::string("\x89PNG\r\n\x1a\n", 8);
}

std::string Slurp(const std::string& file) {
  std::ifstream f(file, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The starter coins the game is set up to grant: the CoinCollectionSystem in the shared economy prefab.
std::optional<int> ConfiguredStarterCoins() {
  std::ifstream f(std::string(SP_SOURCE_DIR) + "/assets/scenes/common/economy.json");
  auto j = json::parse(f, nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  std::optional<int> found;
  std::function<void(const json&)> walk = [&](const json& v) {
    if (found) return;
    if (v.is_object()) {
      if (v.value("type", "") == "CoinCollectionSystem" && v.contains("coinGivenToUseAtStart"))
        found = v["coinGivenToUseAtStart"].get<int>();
      for (auto& [k, c] : v.items()) walk(c);
    } else if (v.is_array()) {
      for (auto& c : v) walk(c);
    }
  };
  walk(j);
  return found;
}

}  // namespace

TEST(Playthrough, ANewChildVisitsEveryRoomAndComesBackToTheMainMenu) {
  GameRunner g;
  ScriptWriter s(g);

  // ---- first start: the privacy pop-up, the main menu, Play, the loading screen, the selection.
  s.t = 2.0;
  s.Look("popup", kMainMenu, "the game has just started", false);
  s.t = 3.5;
  s.Tap(960, 729, "accept the privacy pop-up (green tick)");
  s.t = 5.0;
  s.Look("mainmenu", kMainMenu, "accepting the privacy pop-up", true);
  s.t = 5.5;
  s.Tap(960, 580, "Play");
  s.t = 10.0;
  s.Look("loading", kLoading, "pressing Play (the loading screen should show)", true);
  // The selection opens at about 12 s and sweeps the school once (about 3 s) on the first visit.
  s.t = 17.0;
  s.Look("selection", kSelection, "pressing Play and waiting for the first-visit sweep", true);

  // ---- every room in turn.
  s.t = 17.5;
  for (size_t i = 0; i < Rooms().size(); ++i) {
    const Room& r = Rooms()[i];
    const std::string n = std::to_string(i);
    // Pan the school from bare grass so that the picture is in the middle (or at the far edge).
    int pan = static_cast<int>(std::lround((CameraFor(r) - kSelectionMinX) * kPixelsPerUnit));
    while (pan > 0) {
      int d = std::min(pan, 1500);
      s.Drag(1700, kPanY, 1700 - d, kPanY, 0.5, "pan the school towards " + r.scene);
      s.t += 1.0;
      pan -= d;
    }
    s.Look("pick" + n, kSelection, "panning the selection towards " + r.scene, false);
    s.t += 0.2;
    s.Tap(PictureScreenX(r), kPictureY, "the picture of " + r.scene);
    s.t += 7.0;
    s.Look("room" + n + "-before", r.scene, "tapping the picture of " + r.scene, false);
    s.t += 0.3;
    s.Drag(r.fromX, r.fromY, r.toX, r.toY, 0.8, "move " + r.object);
    s.t += 2.0;
    s.Look("room" + n, r.scene, "moving " + r.object + " in " + r.scene, true);
    s.t += 0.5;
    s.Back("leave " + r.scene);
    s.t += 7.0;
    s.Look("left" + n, kSelection, "pressing back in " + r.scene, false);
    s.t += 0.5;
  }

  // ---- back to the main menu.
  // The selection screen's way home is its on-screen Back button (top left).
  s.Tap(122, 119, "the selection's Back button");
  s.t += 10.0;
  s.Look("end", kMainMenu, "tapping the Back button on the selection screen", true);
  s.t += 0.5;
  s.Quit();

  g.WriteFile("play.txt", s.text());
  // Offline: the house adverts arrive from their own thread at wall-clock times, so a full-screen
  // card could fall on any frame of a slower build; without a network the run is the same each time.
  GameRun run = g.Run("--offline --script " + g.Path("play.txt"));
  ASSERT_EQ(run.exitCode, 0) << "the game did not end cleanly; its output:\n" << run.output;

  // ---- the scene at every step, stopping at the first one that is wrong (later ones would only echo it).
  // The last step (home to the main menu) is checked without stopping, as the rest does not depend on it.
  std::map<std::string, json> dumps;
  std::set<std::string> wrong;
  const std::string tail = run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
  for (size_t i = 0; i < s.checkpoints.size(); ++i) {
    auto& c = s.checkpoints[i];
    const bool last = i + 1 == s.checkpoints.size();
    json d = fs::exists(g.Path(c.name + ".json")) ? g.ReadJson(c.name + ".json") : json();
    if (SceneOf(d) != c.expected) {
      wrong.insert(c.name);
      ADD_FAILURE() << "after " << c.step << " the scene open is '" << SceneOf(d) << "', not '" << c.expected
                    << "' (dump " << c.name << ".json); the end of the game's output:\n" << tail;
      if (!last) return;
    }
    dumps[c.name] = d;
  }

  // ---- the first-visit details.
  EXPECT_NEAR(dumps["selection"]["camera"]["position"][0].get<double>(), kSelectionMinX, 0.01)
      << "after the first-visit sweep the selection camera should rest at the school's left end";

  // ---- each room: the right picture was reachable, the object moved where the child put it.
  for (size_t i = 0; i < Rooms().size(); ++i) {
    const Room& r = Rooms()[i];
    const std::string n = std::to_string(i);
    SCOPED_TRACE(r.scene);
    EXPECT_NEAR(dumps["pick" + n]["camera"]["position"][0].get<double>(), CameraFor(r), 0.05)
        << "panning the selection did not bring the camera to the picture of " << r.scene;
    auto before = FindObject(dumps["room" + n + "-before"], r.object);
    ASSERT_FALSE(before.is_null()) << r.object << " is missing from " << r.scene;
    EXPECT_EQ(before["parent"], r.from) << r.object << " should start in its place when " << r.scene << " first opens";
    auto after = FindObject(dumps["room" + n], r.object);
    ASSERT_FALSE(after.is_null()) << r.object << " vanished from " << r.scene << " after being dragged";
    EXPECT_EQ(after["parent"], r.to) << "dragging " << r.object << " onto the empty " << r.to << " did not put it there";
    EXPECT_TRUE(fs::exists(g.Path(r.scene + ".dat")))
        << "leaving " << r.scene << " with back should save the room to '" << r.scene << ".dat'";
    if (fs::exists(g.Path(r.scene + ".dat"))) {
      EXPECT_GT(fs::file_size(g.Path(r.scene + ".dat")), 0u) << r.scene << ".dat is empty";
    }
  }

  // ---- screenshots: one per scene, each a real picture and none a copy of another.
  std::vector<std::pair<std::string, std::string>> shots;
  for (auto& c : s.checkpoints) {
    if (!c.screenshot || wrong.count(c.name)) continue;
    std::string file = g.Path(c.name + ".png");
    if (!fs::exists(file)) {
      ADD_FAILURE() << "no screenshot " << c.name << ".png (taken after " << c.step << ")";
      continue;
    }
    EXPECT_TRUE(LooksLikePng(file)) << c.name << ".png is not a PNG file";
    EXPECT_GT(fs::file_size(file), 50u * 1024) << c.name << ".png (" << c.expected
                                               << ") is suspiciously small: a blank or faded-out picture?";
    std::string bytes = Slurp(file);
    for (auto& [other, otherBytes] : shots)
      EXPECT_NE(bytes, otherBytes) << c.name << ".png and " << other << ".png are the same picture";
    shots.emplace_back(c.name, bytes);
  }

  // ---- the analytics log.
  Sqlite sql;
  ASSERT_TRUE(sql.ok()) << "libsqlite3 is needed to read the game's databases";
  std::string err;
  auto events = sql.Query(g.Path("analytics.db"), "SELECT id, event, parameter, value FROM events ORDER BY id", err);
  ASSERT_TRUE(err.empty()) << err;
  std::string log;
  for (auto& e : events) log += e[0] + " " + e[1] + " | " + e[2] + " | " + e[3] + "\n";
  auto countOf = [&](const std::string& ev, const std::string& param, const std::string& value) {
    return std::count_if(events.begin(), events.end(),
                         [&](auto& e) { return e[1] == ev && e[2] == param && (value.empty() || e[3] == value); });
  };
  auto firstId = [&](const std::string& ev, const std::string& param, const std::string& value) {
    for (auto& e : events)
      if (e[1] == ev && e[2] == param && e[3] == value) return std::stol(e[0]);
    return -1L;
  };
  EXPECT_EQ(countOf("MainMenu", "PlayButtonClicked", ""), 1) << "Play was pressed once; the log:\n" << log;
  EXPECT_GE(countOf("GamePlay", "GameScene", kSelection), 1) << "the selection screen was never reported:\n" << log;
  long last = firstId("MainMenu", "PlayButtonClicked", "Play Button Clicked");
  for (const Room& r : Rooms()) {
    long id = firstId("GamePlay", "GameScene", r.scene);
    EXPECT_GT(id, 0) << r.scene << " was visited but never reported as GamePlay/GameScene; the log:\n" << log;
    EXPECT_GT(id, last) << r.scene << " is reported out of the order in which the rooms were visited:\n" << log;
    if (id > 0) last = id;
  }

  // ---- the coins: a first run gets the starter coins, and moving things costs or earns nothing.
  auto starter = ConfiguredStarterCoins();
  ASSERT_TRUE(starter.has_value()) << "no coinGivenToUseAtStart in assets/scenes/common/economy.json";
  auto prefs = sql.Query(g.Path("prefs.db"), "SELECT key, value FROM prefs", err);
  ASSERT_TRUE(err.empty()) << err;
  std::map<std::string, std::string> pref;
  for (auto& p : prefs) pref[p[0]] = p[1];
  ASSERT_TRUE(pref.count("CurrentCoinAmount")) << "no coin balance was stored after visiting the rooms";
  EXPECT_EQ(pref["CurrentCoinAmount"], std::to_string(*starter))
      << "a new child should hold exactly the starter coins after only moving objects around";
  EXPECT_EQ(pref["StarterCoinGiven"], "1") << "the starter coins should be marked as given";
  EXPECT_EQ(pref["FirstTime"], "1") << "the selection's first visit should be remembered";

  // ---- each room again, straight in: the moved object is where the child left it.
  for (const Room& r : Rooms()) {
    SCOPED_TRACE(r.scene);
    g.WriteFile("look.txt", "1.5 dump " + g.Path("again.json") + "\n2.0 quit\n");
    std::error_code ec;
    fs::remove(g.Path("again.json"), ec);
    GameRun again = g.Run("--scene '" + r.scene + "' --script " + g.Path("look.txt"));
    ASSERT_EQ(again.exitCode, 0) << again.output;
    auto d = g.ReadJson("again.json");
    EXPECT_EQ(SceneOf(d), r.scene);
    EXPECT_EQ(FindObject(d, r.object)["parent"], r.to)
        << r.object << " should still be on " << r.to << " when " << r.scene << " is opened again";
  }
}
