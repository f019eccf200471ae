#pragma once
// Files in the data folder: a crash or kill at any moment leaves either the old or the new
// content, never a mix; a file that cannot be used is moved aside rather than destroyed.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace sp {

// Writes a temporary file next to `path`, flushes it to disk, renames it over `path` and flushes
// the folder. On failure the temporary file is removed, `path` keeps its old content, and *error
// (if given) says what failed.
bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

// Removes the temporary files that WriteFileAtomic leaves in `folder` when the process dies in the
// middle of a write (`name.tmp-PID-N`), keeping those of writers still running. Returns how many
// were removed; says so in one log line when there were any.
int RemoveUnfinishedWrites(const std::string& folder);

// The whole file, or nothing (and *error) when it is missing, unreadable, not a regular file or
// larger than maxBytes.
std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, size_t maxBytes, std::string* error);

// Renames `path` to `path.rejected-YYYYMMDD-HHMMSS` (local time), adding "-2", "-3", ... when that
// name is taken, so that a refused file can still be inspected. *newPath receives the new name.
bool SetAside(const std::string& path, std::string* newPath, std::string* error = nullptr);
// The same with a given time, for reproducible names.
bool SetAsideAt(const std::string& path, std::time_t when, std::string* newPath, std::string* error = nullptr);

}  // namespace sp
