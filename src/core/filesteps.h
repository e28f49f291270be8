// The steps a file write is made of: the atomic replace (fileio.cpp) and
// the commit of several files (commit.cpp) are built from them. Every
// step passes the test hook first.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"

// Test and benchmark hook: called before every step of a file write with
// the step and the file; a non-zero return fails the step with that errno
// (a full disk: ENOSPC). The hook may also end the process there.
enum class FileStep { Create, Write, Flush, Rename, FlushDirectory, Remove };
using FileStepHook = int (*)(FileStep step, const std::string& file);
void SetFileStepHook(FileStepHook hook);

namespace fileio {

// The errno the hook injects before step, 0 to go on.
int Injected(FileStep step, const std::string& file);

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

std::string DirOf(const std::string& path);
std::string BaseOf(const std::string& path);
bool WriteAll(int fd, const uint8_t* p, size_t n);

// The hook first, then the call itself; false with errno set on failure.
template <class Call>
bool Do(FileStep step, const std::string& file, Call call) {
  if (int err = Injected(step, file)) {
    errno = err;
    return false;
  }
  return call();
}

bool Flush(int fd, const std::string& file);
// The rename reaches the disk with its directory. A directory that cannot
// be flushed (some file systems refuse) is no reason to fail the write.
void FlushDirectory(const std::string& dir);

// What a data file name stands for: the file at the end of its links,
// which need not exist (a dangling link is written through).
struct DataFile {
  std::string path;
  bool exists = false;
  struct stat st {};
};

DataFile Resolve(const std::string& name, bool writing, const std::string& place);
// Opens a file Resolve found regular, refusing one that changed into
// anything else meanwhile; never blocks.
int OpenRegular(const std::string& path, int flags, bool writing, const std::string& place);

// The temporary files of target are this and six letters or digits.
std::string TempPrefix(const std::string& target);
// What follows from in s is the six characters mkostemp puts there.
bool TempSuffixFrom(const std::string& s, size_t from);

// A new file beside a target, holding its next content until it is moved
// into place; removed again unless kept.
class TempFile {
 public:
  TempFile() = default;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (!path_.empty() && !kept_) ::unlink(path_.c_str());
  }

  // False with errno set when no file can be made there.
  bool Create(const std::string& target) {
    std::string tmpl = TempPrefix(target) + "XXXXXX";
    std::vector<char> path(tmpl.begin(), tmpl.end());
    path.push_back('\0');
    int fd = -1;
    if (!Do(FileStep::Create, target, [&] { return (fd = ::mkostemp(path.data(), O_CLOEXEC)) >= 0; }))
      return false;
    fd_ = std::make_unique<Fd>(fd);
    path_ = path.data();
    return true;
  }

  // The content, with the mode (and owner) of the file it replaces, flushed
  // to disk; removes the file and fails with place on any error.
  void Fill(const DataFile& target, const uint8_t* data, size_t size, const std::string& place) {
    const int fd = fd_->fd;
    mode_t mode = 0;
    if (target.exists) {
      // Owner first: a change of owner may clear the mode's set-id bits.
      if ((target.st.st_uid != ::geteuid() || target.st.st_gid != ::getegid()) &&
          ::fchown(fd, target.st.st_uid, target.st.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), target.st.st_gid);
      mode = target.st.st_mode & 07777;
    } else {
      mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) Fail(errno, place);
    if (!Do(FileStep::Write, target.path, [&] { return WriteAll(fd, data, size); })) Fail(errno, place);
    if (!Flush(fd, target.path)) Fail(errno, place);
    if (fd_->Close() != 0) Fail(errno, place);
  }

  const std::string& path() const { return path_; }
  void Keep() { kept_ = true; }

 private:
  [[noreturn]] void Fail(int err, const std::string& place) {
    fd_.reset();
    FailWithErrno(err, true, place);
  }
  std::unique_ptr<Fd> fd_;
  std::string path_;
  bool kept_ = false;
};

// The target of a write, refused when it may not be written.
DataFile WriteTarget(const std::string& name, const std::string& place);
// No file may be created in the directory, though the target may be
// written.
bool DirectoryRefusesFiles(const DataFile& t, int err);
void WriteInPlace(const DataFile& t, const uint8_t* data, size_t size, const std::string& place);
bool Rename(const std::string& from, const std::string& to);

}  // namespace fileio
