/*
 * Replaces, reads and sets aside whole files using POSIX calls. A write goes to a temporary file
 * whose name carries the process id and a counter, and only a rename puts it in place, so a reader
 * of the target sees the old bytes or the new ones. That same name lets a later cleanup tell
 * abandoned temporaries from those of a live writer, so the naming and its parser must change
 * together. Failures are reported through an optional error string.
 */
#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/log.h"

namespace sp {
namespace {

void SetError(std::string* error, const std::string& what) {
  if (error) *error = what;
}

std::string Errno(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// "data/save.bin" gives "data", "save.bin" gives "." and "/save.bin" gives "/".
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// write may accept only part of the buffer, so the loop advances by what was taken. EINTR means a
// signal arrived before anything was written, and the same bytes are tried again.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The writer's process id when `name` is one of WriteFileAtomic's temporary files, else 0.
pid_t TemporaryWriter(const std::string& name) {
  // "save.dat.tmp-1234-7" gives 1234. The last ".tmp-" counts, and something must stand before it.
  size_t at = name.rfind(".tmp-");
  if (at == std::string::npos || at == 0) return 0;
  std::string rest = name.substr(at + 5);
  size_t dash = rest.find('-');
  auto digits = [](const std::string& t) {
    // The length limit of eleven digits keeps stol below in range where long has 64 bits.
    return !t.empty() && t.size() < 12 && t.find_first_not_of("0123456789") == std::string::npos;
  };
  if (dash == std::string::npos || !digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) return 0;
  return static_cast<pid_t>(std::stol(rest.substr(0, dash)));
}

// Signal 0 delivers nothing and only tests whether the process exists; EPERM means it does but
// belongs to someone else. An id since reused by another process also counts as running, so its
// file is kept.
bool StillRunning(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

int RemoveUnfinishedWrites(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    pid_t writer = TemporaryWriter(name);
    if (writer <= 0 || StillRunning(writer)) continue;
    std::string path = folder + "/" + name;
    struct stat st {};
    // lstat does not follow links, so a symbolic link with a matching name is left alone.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  if (removed > 0)
    Log("Data folder " + folder + ": removed " + std::to_string(removed) +
        " unfinished temporary file(s) left by an interrupted save");
  return removed;
}

bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  // Unique per writer, so that two saves never share (and truncate) one temporary file.
  static std::atomic<unsigned> counter{0};
  // Process 1234 writing "save.dat" for the first time uses "save.dat.tmp-1234-0". The temporary
  // sits in the target's folder because rename cannot move a file across file systems.
  const std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);

  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    SetError(error, Errno("cannot create", tmp));
    return false;
  }
  // Callers pass text already built from errno, because the close and unlink here may overwrite
  // it.
  auto fail = [&](const std::string& what) {
    SetError(error, what);
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  };
  if (!WriteAll(fd, bytes.data(), bytes.size())) return fail(Errno("cannot write", tmp));
  // The data must be on disk before the rename makes it the file; otherwise a crash could leave
  // the new name pointing at empty blocks.
  if (::fsync(fd) != 0) return fail(Errno("cannot flush", tmp));
  int rc = ::close(fd);
  // Marks the descriptor as gone, even after a failed close, so that fail does not close a number
  // that may by then belong to another file.
  fd = -1;
  if (rc != 0) return fail(Errno("cannot close", tmp));
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail(Errno("cannot replace", path));

  // Makes the rename itself durable. The new content is already in place, so a folder that cannot
  // be flushed (some file systems refuse) is not a failure of the write.
  int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, size_t maxBytes, std::string* error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, Errno("cannot open", path));
    return std::nullopt;
  }
  // Closes the descriptor on every return path below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // Inspects the open descriptor rather than the path, so the checks apply to the very file that
  // is read.
  if (::fstat(fd, &st) != 0) {
    SetError(error, Errno("cannot inspect", path));
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    SetError(error, path + " is not a regular file");
    return std::nullopt;
  }
  auto tooLarge = [&](uint64_t size) {
    SetError(error, path + " is " + std::to_string(size) + " bytes, more than the limit of " + std::to_string(maxBytes));
    return std::nullopt;
  };
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return tooLarge(static_cast<uint64_t>(st.st_size));

  std::vector<uint8_t> out(static_cast<size_t>(st.st_size));
  size_t got = 0;
  // Reads one byte past the expected end: the file may have grown since fstat.
  for (;;) {
    // With a limit of 10 and a 10-byte file, the buffer grows to 11, read returns 0 and the result
    // is trimmed to 10. Had the file grown, the eleventh byte would arrive and the next round
    // would refuse it.
    if (got == out.size()) {
      if (out.size() > maxBytes) return tooLarge(out.size());
      out.resize(out.size() + 1);
    }
    ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetError(error, Errno("cannot read", path));
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  return out;
}

bool SetAsideAt(const std::string& path, std::time_t when, std::string* newPath, std::string* error) {
  std::tm tm{};
  if (!::localtime_r(&when, &tm)) {
    SetError(error, "cannot format the time for " + path);
    return false;
  }
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  const std::string base = path + ".rejected-" + stamp;
  for (int n = 1; n < 1000; ++n) {
    // The first try has no suffix; later ones run from "-2" to "-999".
    std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    struct stat st {};
    if (::lstat(candidate.c_str(), &st) == 0) continue;
    // Only ENOENT shows that the name is free. After any other error it might be taken, and rename
    // would replace what is there.
    if (errno != ENOENT) {
      SetError(error, Errno("cannot inspect", candidate));
      return false;
    }
    if (::rename(path.c_str(), candidate.c_str()) != 0) {
      SetError(error, Errno("cannot set aside", path));
      return false;
    }
    if (newPath) *newPath = candidate;
    return true;
  }
  SetError(error, "cannot set aside " + path + ": too many files named " + base + "-N");
  return false;
}

bool SetAside(const std::string& path, std::string* newPath, std::string* error) {
  return SetAsideAt(path, std::time(nullptr), newPath, error);
}

}  // namespace sp
