// School Play: sets up the services, opens the first scene in a window (or headless) and runs.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/script.h"
#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/assets.h"
#include "platform/atomic_file.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene_dump.h"
#include "platform/scene_file.h"
#include "platform/sdl/sdl_app.h"
#include "platform/time.h"
#include "app/register_all.h"

namespace fs = std::filesystem;

namespace {

// The name is also the scene's lookup key, so it must match a scene in the installed folder
// exactly.
const char* kFirstScene = "1. Main Menu Scene";

// A variable that is set but empty counts as unset. With XDG_DATA_HOME unset and HOME=/home/kid
// the result is /home/kid/.local/share/schoolplay; with neither, the folder is relative to the
// working directory.
std::string DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/schoolplay";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/schoolplay";
  return "schoolplay-data";
}

// SCHOOLPLAY_ASSETS is returned without a check, so a wrong path there is not replaced by another.
// Otherwise the first candidate holding a scenes folder wins, and SP_ASSET_DIR is the answer even
// when none does.
std::string FindAssets(const char* argv0) {
  std::error_code ec;
  if (const char* env = std::getenv("SCHOOLPLAY_ASSETS"); env && *env) return env;
  // Where the program stands decides first, so an installed copy never reads a build tree's assets.
  fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
  const fs::path dir = exe.parent_path();
  for (const fs::path& c : {dir.parent_path() / SP_INSTALLED_ASSETS, dir / "assets", dir.parent_path() / "assets", fs::path(SP_ASSET_DIR)})
    if (fs::exists(c / "scenes", ec)) return c.string();
  return SP_ASSET_DIR;
}

}  // namespace

// Exit codes: 2 for a bad command line or script, 1 when the display, the first scene or the final
// screenshot fails, 0 otherwise.
int main(int argc, char** argv) {
  OptionsResult parsed = ParseOptions(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "schoolplay: %s\n%s", parsed.error.c_str(), UsageText().c_str());
    return 2;
  }
  const Options& opt = parsed.options;
  if (opt.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (opt.version) {
    std::printf("School Play %s\n", SP_VERSION);
    return 0;
  }

  std::string dataDir = opt.dataDir.empty() ? DefaultDataDir() : opt.dataDir;
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) sp::Log("Data folder " + dataDir + " cannot be created (" + ec.message() + "); nothing will be kept");
  sp::RemoveUnfinishedWrites(dataDir);

  ScriptParseResult script;
  // The script is parsed before the stores and the window are opened, so a typing mistake in it
  // ends the run early.
  if (!opt.script.empty()) {
    script = LoadScript(opt.script);
    if (!script.ok()) {
      std::fprintf(stderr, "schoolplay: %s\n", script.error.c_str());
      return 2;
    }
  }

  sp::System::SetPersistentDataPath(dataDir);
  // The seed is optional rather than zero by default, so --seed 0 still seeds the generator.
  if (opt.seed) sp::Random::Seed(*opt.seed);
  sp::System::SetNetworkReachable(!opt.offline);
  sp::Assets::SetRoot(FindAssets(argv[0]));
  sp::Log("Assets from " + sp::Assets::Root());
  sp::SetPrefs(sp::PrefStore::Open(dataDir + "/prefs.db"));
  sp::SetAnalytics(sp::LocalAnalyticsLog::Open(dataDir + "/analytics.db"));
  // House adverts: the settings file first, then the command line's flags over it.
  sp::HouseAdsSettings adsSettings;
  sp::LoadHouseAdsSettings(dataDir + "/ads.json", adsSettings);
  if (opt.offline) adsSettings.offline = true;
  {
    // ParseAdsFlag expects the shape of main's own arguments, so argv[0] fills slot 0 and the loop
    // starts at 1. The pointers stay valid because opt.adsArgs is not changed afterwards.
    std::vector<const char*> av{argv[0]};
    for (auto& a : opt.adsArgs) av.push_back(a.c_str());
    std::string err;
    for (int i = 1; i < static_cast<int>(av.size()); ++i) sp::ParseAdsFlag(static_cast<int>(av.size()), av.data(), i, adsSettings, err);
  }
  sp::SetAds(std::make_unique<sp::HouseAds>(adsSettings));
  // Components must be known before a scene file that names them is loaded, and the scene folder
  // is found under the asset root set above.
  RegisterGameComponents();
  sp::InstallSceneFolder(sp::Assets::Root() + "/scenes");

  sp::AppOptions appOpt;
  appOpt.headless = opt.headless;
  sp::SdlApp app(appOpt);
  if (!app.ok()) {
    std::fprintf(stderr, "schoolplay: nothing to draw to (no window and no off-screen picture)\n");
    return 1;
  }
  // The engine is given a pointer to the app's renderer, so it is declared after app and destroyed
  // before it.
  sp::Engine engine;
  engine.SetRenderer(&app.renderer());

  std::string first = opt.scene.empty() ? kFirstScene : opt.scene;
  // LoadScene refuses an unknown name; ApplySceneChange does the actual switch. A scene that is
  // known but does not open shows up as a different active name, hence the second check.
  if (!sp::SceneManager::LoadScene(first)) {
    std::fprintf(stderr, "schoolplay: there is no scene named '%s'\n", first.c_str());
    return 1;
  }
  engine.ApplySceneChange();
  if (sp::SceneManager::activeSceneName() != first) {
    std::fprintf(stderr, "schoolplay: the scene '%s' could not be opened (see the lines above)\n", first.c_str());
    return 1;
  }

  // Shared by the script's dump event and --dump. A failed write is logged and leaves the exit
  // code alone, unlike a failed --screenshot.
  auto dump = [&](const std::string& file) {
    if (!sp::DumpSceneToFile(engine.scene(), file)) sp::Log("Dump: cannot write " + file);
  };
  ScriptPlayer player(script.events, {
                                         [&](const std::string& f) { sp::SaveScreenshot(app, engine, f); },
                                         dump,
                                         [] { sp::System::Quit(); },
                                         [&](ScriptEvent::Kind k) {
                                           using Ev = sp::SdlApp::OsEvent;
                                           app.PushEvent(k == ScriptEvent::Close       ? Ev::Quit
                                                         : k == ScriptEvent::Terminate ? Ev::Terminating
                                                                                       : Ev::WillEnterBackground);
                                         },
                                     });

  sp::RunOptions run;
  run.fixedStep = opt.fixedStep;
  // Headless frames are drawn only when a picture is asked for: software drawing is the slow part.
  run.draw = !app.headless();
  run.frames = opt.frames;
  // A headless run with nothing to stop it gets a short, settled look at the scene.
  if (run.frames < 0 && opt.headless && opt.script.empty()) run.frames = 90;
  // If the last thing to end is a drag at 4 s lasting 2 s, the end time is 6 and the script stops
  // the run at 7 s.
  double scriptEnd = player.endTime() + 1.0;  // let the last drop and its moves settle
  run.beforeFrame = [&](int) { player.Advance(sp::Time::unscaledTime()); };
  // An explicit --frames overrides this: only a negative count, the default, lets the end of the
  // script stop the run.
  run.done = [&] {
    return !opt.script.empty() && opt.frames < 0 && player.finished() && sp::Time::unscaledTime() >= scriptEnd;
  };
  sp::RunLoop(app, engine, run);
  int code = 0;
  if (!opt.screenshot.empty() && !sp::SaveScreenshot(app, engine, opt.screenshot)) {
    std::fprintf(stderr, "schoolplay: the screenshot %s could not be written (see the line above)\n",
                 opt.screenshot.c_str());
    code = 1;
  }
  if (!opt.dump.empty()) dump(opt.dump);
  return code;
}
