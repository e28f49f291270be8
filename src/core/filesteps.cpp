#include "core/filesteps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/errors.h"

namespace {

FileStepHook g_hook = nullptr;

}  // namespace

void SetFileStepHook(FileStepHook hook) { g_hook = hook; }

namespace fileio {

// The errno the hook injects before step, 0 to go on.
int Injected(FileStep step, const std::string& file) { return g_hook ? g_hook(step, file) : 0; }

std::string DirOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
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


bool Flush(int fd, const std::string& file) {
  return Do(FileStep::Flush, file, [&] {
    // The termination handlers do not restart calls.
    while (::fsync(fd) != 0)
      if (errno != EINTR) return false;
    return true;
  });
}

// The rename reaches the disk with its directory. A directory that cannot
// be flushed (some file systems refuse) is no reason to fail the write.
void FlushDirectory(const std::string& dir) {
  if (Injected(FileStep::FlushDirectory, dir)) return;
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

DataFile Resolve(const std::string& name, bool writing, const std::string& place) {
  DataFile f;
  f.path = name;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(f.path.c_str(), &st) != 0) {
      const int err = errno;
      // A link of /proc (/dev/stdin, /dev/fd/N) names a pipe or socket
      // by no path; the kernel still follows it, so it is there but no
      // file, not missing.
      if (err == ENOENT && hops > 0 && ::stat(name.c_str(), &st) == 0)
        throw ProgramEnd(errcode::AccessDenied, place);
      if (err == ENOENT) return f;
      FailWithErrno(err, writing, place);
    }
    if (S_ISLNK(st.st_mode)) {
      char to[PATH_MAX];
      ssize_t n = ::readlink(f.path.c_str(), to, sizeof to - 1);
      if (n < 0) FailWithErrno(errno, writing, place);
      std::string next(to, static_cast<size_t>(n));
      if (next.empty()) throw ProgramEnd(errcode::PathNotFound, place);
      if (next[0] != '/' && f.path.find('/') != std::string::npos) next = DirOf(f.path) + "/" + next;
      f.path = next;
      continue;
    }
    // Devices, FIFOs, sockets and directories are no data files: opening
    // one may block or have effects of its own, replacing one breaks it.
    if (!S_ISREG(st.st_mode)) throw ProgramEnd(errcode::AccessDenied, place);
    f.exists = true;
    f.st = st;
    return f;
  }
  throw ProgramEnd(errcode::PathNotFound, place);
}

// Opens a file Resolve found regular, refusing one that changed into
// anything else meanwhile; never blocks.
int OpenRegular(const std::string& path, int flags, bool writing, const std::string& place) {
  int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) FailWithErrno(errno, writing, place);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw ProgramEnd(errcode::AccessDenied, place);
  }
  return fd;
}

// The temporary files of target are this and six letters or digits.
std::string TempPrefix(const std::string& target) {
  return (target.find('/') == std::string::npos ? std::string() : DirOf(target) + "/") + "." + BaseOf(target) +
         ".tmp";
}

// What follows from in s is the six characters mkostemp puts there.
bool TempSuffixFrom(const std::string& s, size_t from) {
  if (s.size() != from + 6) return false;
  for (size_t i = from; i < s.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// The target of a write, refused when it may not be written.
DataFile WriteTarget(const std::string& name, const std::string& place) {
  DataFile t = Resolve(name, true, place);
  if (t.exists && ::access(t.path.c_str(), W_OK) != 0) FailWithErrno(errno, true, place);
  return t;
}

// No file may be created in the directory, though the target may be
// written.
bool DirectoryRefusesFiles(const DataFile& t, int err) { return t.exists && (err == EACCES || err == EPERM); }

void WriteInPlace(const DataFile& t, const uint8_t* data, size_t size, const std::string& place) {
  Fd f(OpenRegular(t.path, O_WRONLY, true, place));
  if (!Do(FileStep::Write, t.path, [&] { return ::ftruncate(f.fd, 0) == 0 && WriteAll(f.fd, data, size); }))
    FailWithErrno(errno, true, place);
  if (!Flush(f.fd, t.path)) FailWithErrno(errno, true, place);
  if (f.Close() != 0) FailWithErrno(errno, true, place);
}

bool Rename(const std::string& from, const std::string& to) {
  return Do(FileStep::Rename, to, [&] { return ::rename(from.c_str(), to.c_str()) == 0; });
}

}  // namespace fileio
