/*
 * Turns reported events into time-stamped rows and moves them through a queue in memory into an
 * SQLite file. CustomEvent appends its rows and Save tries to write the whole queue at once; the
 * queue is emptied only when that succeeds, so rows the disk refused are tried again by the next
 * event or Flush. ReadAll joins both places, the file first and then the queue. One process-wide
 * pointer holds the service in use, and Analytics fills it with a service that ignores events when
 * it is empty.
 */
#include "platform/analytics.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <functional>

#include "platform/log.h"
#include "platform/sqlite_file.h"

namespace sp {
namespace {

// The same five columns are named again in Open and read by position in ReadAll, so a change here
// has to be made there and in the insert as well.
constexpr std::string_view kCreateEvents =
    "CREATE TABLE events(id INTEGER PRIMARY KEY, time TEXT NOT NULL, event TEXT NOT NULL, parameter TEXT, value TEXT)";
constexpr std::string_view kInsert = "INSERT INTO events(time, event, parameter, value) VALUES(?1, ?2, ?3, ?4)";

std::string UtcNowIso() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  if (millis < 0) millis += 1000;
  std::tm tm{};
  // Fills the caller's own struct, so a gmtime call on another thread cannot change the result
  // halfway.
  gmtime_r(&seconds, &tm);
  char buf[80];  // room for any int the compiler cannot rule out
  // tm_year counts from 1900 and tm_mon from 0. The zero padding keeps the width fixed (7 ms
  // prints as .007), so for four-digit years the texts sort in time order.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis));
  return buf;
}

class DroppingService : public AnalyticsService {
 public:
  bool initializeOnStartup() const override { return false; }
  void CustomEvent(const std::string&, const std::map<std::string, std::string>&) override {}
  void Flush() override {}
};

// A static inside a function is built on the first call, so code that runs during static
// initialisation can use it too.
std::unique_ptr<AnalyticsService>& Current() {
  static std::unique_ptr<AnalyticsService> service;
  return service;
}

}  // namespace

AnalyticsService::~AnalyticsService() = default;

// Events the disk refused wait here, oldest first, up to this many rows; beyond that the oldest
// go, so a disk that stays full cannot make the log eat the game's memory.
constexpr size_t kMaxWaitingRows = 10000;

struct LocalAnalyticsLog::Impl {
  std::unique_ptr<detail::SqliteFile> file;
  bool initializeOnStartup = true;
  std::deque<AnalyticsRow> waiting;  // id 0: not in the file yet
  // Set at the first drop and cleared by the next successful save, so one long outage logs one
  // line and not one per event.
  bool warnedDropping = false;

  void Save() {
    if (waiting.empty()) return;
    detail::SqliteFile& f = *file;
    bool saved = f.Write([&] {
      for (const AnalyticsRow& r : waiting) {
        // An event sent without parameters still gets a row: the name alone tells that it happened.
        detail::SqlParam parameter = r.parameter.empty() && r.value.empty() ? detail::SqlParam{}
                                                                            : std::string_view(r.parameter);
        // A named parameter with an empty value still passes text for both columns; the default
        // SqlParam is used only when name and value are both empty.
        detail::SqlParam value = r.parameter.empty() && r.value.empty() ? detail::SqlParam{}
                                                                        : std::string_view(r.value);
        // The views point into the queued row, which must stay in place until Write returns; that
        // is why the queue is cleared only afterwards.
        if (!f.Run(kInsert, {std::string_view(r.time), std::string_view(r.event), parameter, value}, "log an event"))
          return false;
      }
      return true;
    });
    if (saved) {
      waiting.clear();
      warnedDropping = false;
      return;
    }
    // The limit is checked only after a failed write: with 10003 rows waiting, the three oldest
    // go.
    if (waiting.size() > kMaxWaitingRows) {
      if (!warnedDropping) Log(f.label() + ": too many events wait for the disk; dropping the oldest");
      warnedDropping = true;
      while (waiting.size() > kMaxWaitingRows) waiting.pop_front();
    }
  }
};

LocalAnalyticsLog::LocalAnalyticsLog(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
LocalAnalyticsLog::~LocalAnalyticsLog() = default;

std::unique_ptr<LocalAnalyticsLog> LocalAnalyticsLog::Open(const std::string& path, bool initializeOnStartup) {
  auto impl = std::make_unique<Impl>();
  impl->file = detail::SqliteFile::Open("Analytics log", path, kCreateEvents,
                                        {{"events", {"id", "time", "event", "parameter", "value"}}});
  impl->initializeOnStartup = initializeOnStartup;
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<LocalAnalyticsLog>(new LocalAnalyticsLog(std::move(impl)));
}

bool LocalAnalyticsLog::initializeOnStartup() const { return impl_->initializeOnStartup; }

void LocalAnalyticsLog::CustomEvent(const std::string& eventName,
                                    const std::map<std::string, std::string>& parameters) {
  // Read once, so all rows of the event carry the same time and can be matched up again.
  const std::string time = UtcNowIso();
  // All rows of one event go in one transaction with whatever waits before them, so an event is
  // never half logged.
  if (parameters.empty()) impl_->waiting.push_back({0, time, eventName, "", ""});
  // The map iterates in name order, so parameters b and a are queued as a, then b, whatever order
  // the caller added them in.
  for (const auto& [name, value] : parameters) impl_->waiting.push_back({0, time, eventName, name, value});
  impl_->Save();
}

void LocalAnalyticsLog::Flush() { impl_->Save(); }

std::vector<AnalyticsRow> LocalAnalyticsLog::ReadAll() const {
  std::vector<AnalyticsRow> rows;
  // A column that holds no text, such as a null parameter, reads back as an empty string.
  auto text = [](const detail::SqlValue& v) {
    return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string();
  };
  std::function<void(const std::vector<detail::SqlValue>&)> collect = [&](const std::vector<detail::SqlValue>& r) {
    AnalyticsRow row;
    row.id = std::holds_alternative<std::int64_t>(r[0]) ? std::get<std::int64_t>(r[0]) : 0;
    row.time = text(r[1]);
    row.event = text(r[2]);
    row.parameter = text(r[3]);
    row.value = text(r[4]);
    rows.push_back(std::move(row));
  };
  impl_->file->Query("SELECT id, time, event, parameter, value FROM events ORDER BY id", {}, collect,
                     "read the events");
  // These are copies; the rows stay queued for the next save.
  rows.insert(rows.end(), impl_->waiting.begin(), impl_->waiting.end());
  return rows;
}

bool LocalAnalyticsLog::persistent() const { return impl_->file->persistent(); }

AnalyticsService& Analytics() {
  auto& service = Current();
  if (!service) service = std::make_unique<DroppingService>();
  return *service;
}

// The assignment destroys the previous service, so a reference obtained from Analytics earlier
// must not be used after this. Installing null brings back the dropping service at the next
// Analytics call.
void SetAnalytics(std::unique_ptr<AnalyticsService> service) { Current() = std::move(service); }

}  // namespace sp
