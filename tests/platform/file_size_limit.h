#pragma once
// A full disk, as far as this process can tell: no file may grow beyond `bytes` (a write past it
// fails with EFBIG, SIGXFSZ ignored), while reading and overwriting what is there still works.
// Restores the limit and the signal's disposition when it goes.
#include <sys/resource.h>

#include <csignal>

struct FileSizeLimit {
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit lim = old;
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
    oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  rlimit old{};
  void (*oldHandler)(int) = nullptr;
};
