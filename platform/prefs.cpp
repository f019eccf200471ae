#include "platform/prefs.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>
#include <variant>

#include "platform/log.h"
#include "platform/sqlite_file.h"

namespace sp {

namespace {

using Value = std::variant<int, float, std::string>;

constexpr std::string_view kCreatePrefs =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID";
constexpr std::string_view kUpsert = "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)";

std::string Quoted(const std::string& key) { return "'" + key + "'"; }

std::string_view KindOf(const Value& v) {
  return std::holds_alternative<int>(v) ? "int" : std::holds_alternative<float>(v) ? "float" : "string";
}

// SQLite has no NaN; it stores NULL, which Load reads back as NaN.
bool Upsert(detail::SqliteFile& file, const std::string& key, const Value& v) {
  std::string_view k(key);
  std::string doing = "save key " + Quoted(key);
  if (std::holds_alternative<int>(v))
    return file.Run(kUpsert, {k, KindOf(v), static_cast<std::int64_t>(std::get<int>(v))}, doing);
  if (std::holds_alternative<float>(v)) {
    float f = std::get<float>(v);
    if (std::isnan(f)) return file.Run(kUpsert, {k, KindOf(v), std::monostate{}}, doing);
    return file.Run(kUpsert, {k, KindOf(v), static_cast<double>(f)}, doing);
  }
  return file.Run(kUpsert, {k, KindOf(v), std::string_view(std::get<std::string>(v))}, doing);
}

}  // namespace

struct PrefStore::Impl {
  std::unique_ptr<detail::SqliteFile> file;
  std::unordered_map<std::string, Value> cache;

  // Rows another program wrote badly are skipped, not deleted: the rest of the store stays usable and
  // the row is still in the file for whoever looks.
  void Load() {
    std::function<void(const std::vector<detail::SqlValue>&)> row = [&](const std::vector<detail::SqlValue>& r) {
      if (r.size() != 3 || !std::holds_alternative<std::string>(r[0]) || !std::holds_alternative<std::string>(r[1])) {
        Log(file->label() + ": ignoring a row without a text key and kind in " + file->path());
        return;
      }
      const std::string& key = std::get<std::string>(r[0]);
      const std::string& kind = std::get<std::string>(r[1]);
      const detail::SqlValue& v = r[2];
      auto skip = [&](const std::string& why) {
        Log(file->label() + ": ignoring key " + Quoted(key) + " in " + file->path() + " (" + why + ")");
      };
      if (kind == "int") {
        if (!std::holds_alternative<std::int64_t>(v)) return skip("int key without an integer value");
        std::int64_t i = std::get<std::int64_t>(v);
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
          return skip("int value " + std::to_string(i) + " out of range");
        cache[key] = static_cast<int>(i);
      } else if (kind == "float") {
        // SQLite stores NaN as NULL, so NULL is how a NaN comes back.
        if (std::holds_alternative<std::monostate>(v)) {
          cache[key] = std::numeric_limits<float>::quiet_NaN();
        } else if (std::holds_alternative<double>(v)) {
          cache[key] = static_cast<float>(std::get<double>(v));
        } else if (std::holds_alternative<std::int64_t>(v)) {
          cache[key] = static_cast<float>(std::get<std::int64_t>(v));
        } else {
          return skip("float key without a number value");
        }
      } else if (kind == "string") {
        if (!std::holds_alternative<std::string>(v)) return skip("string key without a text value");
        cache[key] = std::get<std::string>(v);
      } else {
        skip("unknown kind " + Quoted(kind));
      }
    };
    file->Query("SELECT key, kind, value FROM prefs", {}, row, "read the preferences");
  }

  // What the file does not hold yet: a new value, or none for a deleted key; `cleared` when the
  // whole store was emptied first. Written by the next Save the disk takes.
  std::unordered_map<std::string, std::optional<Value>> unsaved;
  bool cleared = false;

  // The cache takes a change even when the disk refuses it, so the game behaves consistently for
  // the rest of the run, and the change is offered to the disk again with every later one.
  void Change(const std::string& key, std::optional<Value> value) {
    if (value) cache[key] = *value;
    else cache.erase(key);
    unsaved[key] = std::move(value);
    Save();
  }

  void Save() {
    if (unsaved.empty() && !cleared) return;
    bool saved = file->Write([&] {
      if (cleared && !file->Run("DELETE FROM prefs", {}, "delete all keys")) return false;
      for (const auto& [key, value] : unsaved) {
        bool ok = value ? Upsert(*file, key, *value)
                        : file->Run("DELETE FROM prefs WHERE key = ?1", {std::string_view(key)}, "delete key " + Quoted(key));
        if (!ok) return false;
      }
      return true;
    });
    if (!saved) return;
    unsaved.clear();
    cleared = false;
  }
};

PrefStore::PrefStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PrefStore::~PrefStore() = default;

std::unique_ptr<PrefStore> PrefStore::Open(const std::string& path) {
  auto impl = std::make_unique<Impl>();
  impl->file = detail::SqliteFile::Open("Preferences", path, kCreatePrefs, {{"prefs", {"key", "kind", "value"}}});
  impl->Load();
  return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
}

std::unique_ptr<PrefStore> PrefStore::InMemory() {
  auto impl = std::make_unique<Impl>();
  impl->file = detail::SqliteFile::OpenInMemory("Preferences", kCreatePrefs);
  return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
}

int PrefStore::GetInt(const std::string& key, int def) const {
  auto it = impl_->cache.find(key);
  return it != impl_->cache.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : def;
}

float PrefStore::GetFloat(const std::string& key, float def) const {
  auto it = impl_->cache.find(key);
  return it != impl_->cache.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second) : def;
}

std::string PrefStore::GetString(const std::string& key, std::string def) const {
  auto it = impl_->cache.find(key);
  return it != impl_->cache.end() && std::holds_alternative<std::string>(it->second) ? std::get<std::string>(it->second)
                                                                                      : def;
}

bool PrefStore::HasKey(const std::string& key) const { return impl_->cache.count(key) > 0; }

void PrefStore::SetInt(const std::string& key, int value) { impl_->Change(key, value); }
void PrefStore::SetFloat(const std::string& key, float value) { impl_->Change(key, value); }
void PrefStore::SetString(const std::string& key, const std::string& value) { impl_->Change(key, value); }
void PrefStore::DeleteKey(const std::string& key) { impl_->Change(key, std::nullopt); }

void PrefStore::DeleteAll() {
  impl_->cache.clear();
  impl_->unsaved.clear();
  impl_->cleared = true;
  impl_->Save();
}

void PrefStore::Flush() {
  impl_->Save();
  // Commits already survive a killed process; folding the write-ahead log into the file also
  // makes them survive the power going, as a phone's system may do soon after a background.
  impl_->file->Run("PRAGMA wal_checkpoint(PASSIVE)", {}, "flush the preferences");
}

bool PrefStore::persistent() const { return impl_->file->persistent(); }
const std::string& PrefStore::path() const { return impl_->file->path(); }

namespace {
std::unique_ptr<PrefStore>& Current() {
  static std::unique_ptr<PrefStore> store;
  return store;
}
}  // namespace

PrefStore& Prefs() {
  auto& store = Current();
  if (!store) store = PrefStore::InMemory();
  return *store;
}

void SetPrefs(std::unique_ptr<PrefStore> store) { Current() = std::move(store); }

}  // namespace sp
