/*
 * Turns a scene value and an event value into their member names and hands them, with the caller's
 * text, to the analytics service as one custom event. Each report looks up both names first and
 * goes on to Send only when both are known. Send is the single point of contact with the service,
 * so its try block covers the whole exchange. No state is kept here between calls.
 */
#include "ads_analytics/analytics_reporter.h"

#include <exception>
#include <map>

#include "platform/analytics.h"
#include "platform/log.h"

namespace {

// The lookups index the tables by value, so each table must hold the values 0, 1, 2, ... in order.
template <typename Enum, size_t N>
constexpr bool InValueOrder(const AnalyticsNameOf<Enum> (&table)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (static_cast<size_t>(table[i].value) != i) return false;
  return true;
}
// A gap or a swapped pair in a vocabulary list stops the build here instead of sending the wrong
// name.
static_assert(InValueOrder(kAnalyticsScenes));
static_assert(InValueOrder(kAnalyticsGameEvents));
static_assert(InValueOrder(kAnalyticsAdsEvents));

template <typename Enum, size_t N>
std::string_view Lookup(const AnalyticsNameOf<Enum> (&table)[N], Enum value) {
  // The signed type lets one range test refuse negative values as well as large ones: among the
  // five scenes, 4 gives "Loading", while 5 and -1 give an empty name.
  auto i = static_cast<long long>(value);
  return i >= 0 && i < static_cast<long long>(N) ? table[static_cast<size_t>(i)].name : std::string_view();
}

template <typename Enum>
bool Known(std::string_view name, const char* enumName, Enum value) {
  if (!name.empty()) return true;
  sp::Log(std::string("AnalyticsReporter: unknown ") + enumName + " value " +
          std::to_string(static_cast<long long>(value)) + "; event not sent");
  return false;
}

// Reporting must never stop the game, whatever a plugged-in SDK does.
void Send(std::string_view scene, std::string_view event, const std::string& text, bool logStartupFlag) {
  try {
    // Fetching the service and reading its flag happen inside the try block too, so a throw from
    // either is logged and goes no further.
    sp::AnalyticsService& service = sp::Analytics();
    if (logStartupFlag) sp::Log(service.initializeOnStartup() ? "Initialize on Startup" : "Not Initialize on Startup");
    service.CustomEvent(std::string(scene), {{std::string(event), text}});
    service.Flush();
  } catch (const std::exception& e) {
    sp::Log("AnalyticsReporter: the analytics service failed on " + std::string(scene) + "/" + std::string(event) +
            " (" + e.what() + ")");
  } catch (...) {
    sp::Log("AnalyticsReporter: the analytics service failed on " + std::string(scene) + "/" + std::string(event));
  }
}

}  // namespace

std::string_view AnalyticsName(analyticsScenes value) { return Lookup(kAnalyticsScenes, value); }
std::string_view AnalyticsName(analyticsGameEvents value) { return Lookup(kAnalyticsGameEvents, value); }
std::string_view AnalyticsName(analyticsAdsEvents value) { return Lookup(kAnalyticsAdsEvents, value); }

void AnalyticsReporter::EventReport(analyticsScenes scene, analyticsGameEvents eventType,
                                    const std::string& parametersRequired) {
  std::string_view s = AnalyticsName(scene), e = AnalyticsName(eventType);
  // The test stops at the first unknown value, so a call with two bad values logs only the scene.
  if (Known(s, "analyticsScenes", scene) && Known(e, "analyticsGameEvents", eventType))
    Send(s, e, parametersRequired, true);
}

void AnalyticsReporter::EventReportAds(analyticsScenes scene, analyticsAdsEvents eventType,
                                       const std::string& parametersRequired) {
  std::string_view s = AnalyticsName(scene), e = AnalyticsName(eventType);
  if (Known(s, "analyticsScenes", scene) && Known(e, "analyticsAdsEvents", eventType))
    Send(s, e, parametersRequired, true);
}

void AnalyticsReporter::EventReport(analyticsScenes scene, analyticsGameEvents eventType) {
  std::string_view s = AnalyticsName(scene), e = AnalyticsName(eventType);
  if (Known(s, "analyticsScenes", scene) && Known(e, "analyticsGameEvents", eventType)) Send(s, e, "None", false);
}
