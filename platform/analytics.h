#pragma once
// The analytics service the game reports usage events to. A phone build plugs a real SDK in behind
// AnalyticsService; this machine has none, so LocalAnalyticsLog keeps every event in an SQLite file
// (one row per parameter) that tests and tools read back.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sp {

class AnalyticsService {
 public:
  virtual ~AnalyticsService();
  // Whether the service starts with the application; callers only read it.
  virtual bool initializeOnStartup() const = 0;
  virtual void CustomEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters) = 0;
  // Sends whatever the service has queued.
  virtual void Flush() = 0;
};

struct AnalyticsRow {
  std::int64_t id = 0;
  std::string time;  // ISO-8601 UTC with milliseconds, e.g. "2024-05-01T09:30:00.125Z"
  std::string event;
  std::string parameter;  // "" for an event sent without parameters
  std::string value;
  bool operator==(const AnalyticsRow&) const = default;
};

// Table events(id INTEGER PRIMARY KEY, time TEXT, event TEXT, parameter TEXT, value TEXT). Each event is
// committed as it arrives. A damaged file is moved aside as the preference store does (see prefs.h);
// events the disk refuses (full, read-only) wait in memory and go with the next event or Flush;
// without a usable file the log is kept in memory for the run.
class LocalAnalyticsLog : public AnalyticsService {
 public:
  // Never returns null.
  static std::unique_ptr<LocalAnalyticsLog> Open(const std::string& path, bool initializeOnStartup = true);
  ~LocalAnalyticsLog() override;

  bool initializeOnStartup() const override;
  void CustomEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters) override;
  void Flush() override;

  // Every row in the order written; rows still waiting for the disk come last, with id 0.
  std::vector<AnalyticsRow> ReadAll() const;
  bool persistent() const;

 private:
  struct Impl;
  explicit LocalAnalyticsLog(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The process-wide service. Until SetAnalytics installs one, a service that drops every event answers.
AnalyticsService& Analytics();
void SetAnalytics(std::unique_ptr<AnalyticsService> service);

}  // namespace sp
