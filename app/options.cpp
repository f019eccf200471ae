/*
 * Turns the command line into an Options value, stopping at the first argument it cannot use. The
 * error text then names that argument and the options hold only what was read before it, so
 * callers must look at the error first. Advert flags are checked here but kept as text, for main
 * to apply over the settings file.
 */
#include "app/options.h"

#include "platform/ads.h"

#include <cerrno>
#include <cstdlib>

namespace {
// Accepts a whole decimal number from lo to hi and leaves out untouched otherwise. errno is
// cleared first because strtoll reports overflow through it and never resets it; the test on end
// refuses "12x".
bool ToInt(const std::string& s, long long lo, long long hi, long long* out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}
}  // namespace

std::string UsageText() {
  return std::string("usage: schoolplay [--scene NAME] [--headless] [--script FILE] [--screenshot FILE] [--frames N]\n"
                     "                  [--fixed-step] [--seed N] [--data-dir DIR] [--offline] [--dump FILE]\n"
                     "                  [--version] [--help]\n") +
         sp::AdsUsageText();
}

OptionsResult ParseOptions(int argc, const char* const* argv) {
  OptionsResult r;
  Options& o = r.options;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string* out) {
      // A following word that starts with -- is not taken as a value, so "--scene --headless"
      // reports --scene. "--frames -1" gets past this and is refused by the range.
      if (i + 1 >= argc || std::string(argv[i + 1]).rfind("--", 0) == 0) {
        r.error = a + " needs a value";
        return false;
      }
      *out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--scene") { if (!value(&o.scene)) return r; }
    else if (a == "--headless") o.headless = true;
    else if (a == "--script") { if (!value(&o.script)) return r; }
    else if (a == "--screenshot") { if (!value(&o.screenshot)) return r; }
    else if (a == "--dump") { if (!value(&o.dump)) return r; }
    else if (a == "--data-dir") { if (!value(&o.dataDir)) return r; }
    else if (a == "--fixed-step") o.fixedStep = true;
    else if (a == "--offline") o.offline = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--frames") {
      long long n;
      if (!value(&v)) return r;
      if (!ToInt(v, 0, 100000000, &n)) { r.error = "--frames takes a whole number of frames, not '" + v + "'"; return r; }
      o.frames = static_cast<int>(n);
    } else if (a == "--seed") {
      long long n;
      if (!value(&v)) return r;
      if (!ToInt(v, 0, 0x7fffffffffffffffLL, &n)) { r.error = "--seed takes a whole number, not '" + v + "'"; return r; }
      o.seed = static_cast<uint64_t>(n);
    } else if (a.rfind("--ads-", 0) == 0) {
      // probe is thrown away: the parser runs to check the flag and to move i over its value, so
      // that start to i covers both words.
      const int start = i;
      sp::HouseAdsSettings probe;
      if (sp::ParseAdsFlag(argc, argv, i, probe, r.error) != sp::AdsFlag::Used) {
        if (r.error.empty()) r.error = "unknown argument '" + a + "'";
        return r;
      }
      o.adsArgs.insert(o.adsArgs.end(), argv + start, argv + i + 1);
    } else {
      r.error = "unknown argument '" + a + "'";
      return r;
    }
  }
  return r;
}
