/*
 * Sends a line to stderr and then to the registered listeners, which sit in a key-ordered map and
 * so run in the order they were added.
 */
#include "platform/log.h"

#include <cstdio>
#include <map>

namespace sp {
namespace {
// The function-local static is built on first use, so a listener can be added during static
// initialisation.
std::map<int, std::function<void(const std::string&)>>& Listeners() {
  static std::map<int, std::function<void(const std::string&)>> l;
  return l;
}
int g_nextKey = 1;
bool g_echo = true;
}  // namespace

void Log(const std::string& line) {
  if (g_echo) std::fprintf(stderr, "%s\n", line.c_str());
  // Copy first: a listener may remove itself.
  auto copy = Listeners();
  for (auto& [k, fn] : copy) fn(line);
}
int AddLogListener(std::function<void(const std::string&)> fn) {
  int k = g_nextKey++;
  Listeners()[k] = std::move(fn);
  return k;
}
void RemoveLogListener(int key) { Listeners().erase(key); }
void SetLogEcho(bool on) { g_echo = on; }

LogCapture::LogCapture() { key_ = AddLogListener([this](const std::string& l) { lines_.push_back(l); }); }
// The listener captured this, so it must be gone before lines_ is destroyed.
LogCapture::~LogCapture() { RemoveLogListener(key_); }
bool LogCapture::Contains(const std::string& needle) const { return Count(needle) > 0; }
int LogCapture::Count(const std::string& needle) const {
  int n = 0;
  // A line counts once, however often needle occurs in it.
  for (auto& l : lines_) n += l.find(needle) != std::string::npos ? 1 : 0;
  return n;
}

}  // namespace sp
