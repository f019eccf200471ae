#pragma once
// The platform log: diagnostic lines go to stderr and to any listener (tests read them back).
#include <functional>
#include <string>
#include <vector>

namespace sp {

void Log(const std::string& line);
// Tests and tools capture lines; returns a key for RemoveLogListener.
int AddLogListener(std::function<void(const std::string&)> fn);
void RemoveLogListener(int key);
// Silences stderr echo (headless batch runs may want a quiet console).
void SetLogEcho(bool on);

// Collects every line logged while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  const std::vector<std::string>& lines() const { return lines_; }
  bool Contains(const std::string& needle) const;
  int Count(const std::string& needle) const;

 private:
  int key_;
  std::vector<std::string> lines_;
};

}  // namespace sp
