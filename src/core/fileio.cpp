#include "core/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "core/errors.h"

namespace {

struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  // Closes and reports the close's own error.
  int Close() {
    int r = ::close(fd);
    fd = -1;
    return r;
  }
};

std::string DirOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (w == 0) {
      errno = ENOSPC;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

void ReadRecordFile(const std::string& name, uint8_t* dest, size_t size) {
  Fd f(::open(name.c_str(), O_RDWR | O_CLOEXEC));
  if (f.fd < 0) FailWithErrno(errno, false, "open " + name);
  size_t got = 0;
  while (got < size) {
    ssize_t r = ::read(f.fd, dest + got, size - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      FailWithErrno(errno, false, "read " + name);
    }
    if (r == 0) throw ProgramEnd(errcode::ReadFault, "read " + name);
    got += static_cast<size_t>(r);
  }
  if (f.Close() != 0) FailWithErrno(errno, false, "close " + name);
}

bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& out) {
  out.clear();
  Fd f(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
  if (f.fd < 0) {
    if (errno == ENOENT) return false;
    FailWithErrno(errno, false, "open " + name);
  }
  uint8_t buf[65536];
  for (;;) {
    ssize_t r = ::read(f.fd, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      FailWithErrno(errno, false, "read " + name);
    }
    if (r == 0) break;
    out.insert(out.end(), buf, buf + r);
  }
  return true;
}

namespace {
// Writes a temporary file beside name and moves it into place: over the
// old file when replace is set, else only where nothing stands yet.
bool WriteViaTemp(const std::string& linkName, const void* data, size_t size, bool replace) {
  const std::string place = "write " + linkName;
  // Through a symbolic link the file it points to is replaced, and the
  // link stays.
  std::string name = linkName;
  struct stat lst {};
  if (replace && ::lstat(linkName.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(linkName.c_str(), resolved)) name = resolved;
  }
  // The old file keeps its mode; one that may not be written is refused
  // here, as opening it for writing would be.
  struct stat st {};
  bool exists = ::stat(name.c_str(), &st) == 0;
  if (exists) {
    if (S_ISDIR(st.st_mode)) throw ProgramEnd(errcode::AccessDenied, place);
    if (::access(name.c_str(), W_OK) != 0) FailWithErrno(errno, true, place);
  } else if (errno != ENOENT) {
    FailWithErrno(errno, true, place);
  }
  if (exists && !replace) return false;

  std::string dir = DirOf(name);
  std::string base = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
  std::string tmpl = (dir == "." && name.find('/') == std::string::npos ? std::string() : dir + "/") +
                     "." + base + ".tmpXXXXXX";
  std::vector<char> path(tmpl.begin(), tmpl.end());
  path.push_back('\0');
  Fd f(::mkostemp(path.data(), O_CLOEXEC));
  if (f.fd < 0) FailWithErrno(errno, true, place);
  auto fail = [&](int err) {
    ::unlink(path.data());
    FailWithErrno(err, true, place);
  };
  mode_t mode = exists ? (st.st_mode & 07777) : 0644;
  if (!exists) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(f.fd, mode) != 0) fail(errno);
  if (!WriteAll(f.fd, static_cast<const uint8_t*>(data), size)) fail(errno);
  if (::fsync(f.fd) != 0) fail(errno);
  if (f.Close() != 0) fail(errno);
  if (replace) {
    if (::rename(path.data(), name.c_str()) != 0) fail(errno);
  } else {
    // link() refuses to replace, so a file that appeared meanwhile stays.
    if (::link(path.data(), name.c_str()) != 0) {
      int err = errno;
      ::unlink(path.data());
      if (err == EEXIST) return false;
      FailWithErrno(err, true, place);
    }
    ::unlink(path.data());
  }
  // The rename itself reaches the disk with the directory.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}
}  // namespace

void WriteFileAtomic(const std::string& name, const void* data, size_t size) {
  WriteViaTemp(name, data, size, true);
}

bool CreateFileAtomic(const std::string& name, const void* data, size_t size) {
  return WriteViaTemp(name, data, size, false);
}
