#include "core/fileio.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "core/errors.h"

namespace {

FileStepHook g_hook = nullptr;

// The errno the hook injects before step, 0 to go on.
int Injected(FileStep step, const std::string& file) { return g_hook ? g_hook(step, file) : 0; }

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

// The hook first, then the call itself; false with errno set on failure.
template <class Call>
bool Do(FileStep step, const std::string& file, Call call) {
  if (int err = Injected(step, file)) {
    errno = err;
    return false;
  }
  return call();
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

// What a data file name stands for: the file at the end of its links,
// which need not exist (a dangling link is written through).
struct DataFile {
  std::string path;
  bool exists = false;
  struct stat st {};
};

DataFile Resolve(const std::string& name, bool writing, const std::string& place) {
  DataFile f;
  f.path = name;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(f.path.c_str(), &st) != 0) {
      if (errno == ENOENT) return f;
      FailWithErrno(errno, writing, place);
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

}  // namespace

void SetFileStepHook(FileStepHook hook) { g_hook = hook; }

void ReadRecordFile(const std::string& name, uint8_t* dest, size_t size) {
  const std::string place = "open " + name;
  DataFile file = Resolve(name, false, place);
  if (!file.exists) throw ProgramEnd(errcode::FileNotFound, place);
  Fd f(OpenRegular(file.path, O_RDWR, false, place));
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

bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& out, size_t limit) {
  out.clear();
  const std::string place = "open " + name;
  DataFile file = Resolve(name, false, place);
  if (!file.exists) return false;
  Fd f(OpenRegular(file.path, O_RDONLY, false, place));
  const size_t most = limit + 1;
  out.reserve(std::min(static_cast<size_t>(file.st.st_size), most));
  uint8_t buf[65536];
  while (out.size() < most) {
    ssize_t r = ::read(f.fd, buf, std::min(sizeof buf, most - out.size()));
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

// Writes a temporary file beside name and moves it into place: over the
// old file when replace is set, else only where nothing stands yet.
bool WriteViaTemp(const std::string& name, const void* data, size_t size, bool replace) {
  const std::string place = "write " + name;
  const auto* bytes = static_cast<const uint8_t*>(data);
  DataFile t = WriteTarget(name, place);
  if (t.exists && !replace) return false;

  TempFile tmp;
  if (!tmp.Create(t.path)) {
    int err = errno;
    if (replace && DirectoryRefusesFiles(t, err)) {
      WriteInPlace(t, bytes, size, place);
      return true;
    }
    FailWithErrno(err, true, place);
  }
  tmp.Fill(t, bytes, size, place);
  if (replace) {
    if (!Rename(tmp.path(), t.path)) FailWithErrno(errno, true, place);
    tmp.Keep();
  } else {
    // link() refuses to replace, so a file that appeared meanwhile stays.
    if (::link(tmp.path().c_str(), t.path.c_str()) != 0) {
      if (errno == EEXIST) return false;
      FailWithErrno(errno, true, place);
    }
  }
  FlushDirectory(DirOf(t.path));
  return true;
}

// FNV-1a, 64 bits: tells a renamed file from one that was not.
uint64_t Fingerprint(const uint8_t* p, size_t n) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

// One rename of a commit record.
struct RecordEntry {
  std::string temp, target;
  size_t size = 0;
  uint64_t fingerprint = 0;
};

constexpr char kRecordMagic[] = "PALLO-COMMIT 1\n";

void PutText(std::string& out, const std::string& s) { out += std::to_string(s.size()) + ":" + s + "\n"; }

std::string EncodeRecord(const std::vector<RecordEntry>& entries) {
  std::string out = kRecordMagic;
  out += std::to_string(entries.size()) + "\n";
  for (const RecordEntry& e : entries) {
    PutText(out, e.temp);
    PutText(out, e.target);
    out += std::to_string(e.size) + " " + std::to_string(e.fingerprint) + "\n";
  }
  uint64_t check = Fingerprint(reinterpret_cast<const uint8_t*>(out.data()), out.size());
  return out + "end " + std::to_string(check) + "\n";
}

// Reads what EncodeRecord wrote; false for anything else.
class RecordParser {
 public:
  explicit RecordParser(const std::string& s) : s_(s) {}
  bool Parse(std::vector<RecordEntry>& entries) {
    if (s_.compare(0, sizeof kRecordMagic - 1, kRecordMagic) != 0) return false;
    p_ = sizeof kRecordMagic - 1;
    uint64_t count = 0;
    if (!Number(count, '\n') || count > 64) return false;
    for (uint64_t i = 0; i < count; ++i) {
      RecordEntry e;
      uint64_t size = 0;
      if (!Text(e.temp) || !Text(e.target) || !Number(size, ' ') || !Number(e.fingerprint, '\n')) return false;
      e.size = static_cast<size_t>(size);
      entries.push_back(e);
    }
    const size_t body = p_;
    uint64_t check = 0;
    if (s_.compare(p_, 4, "end ") != 0) return false;
    p_ += 4;
    if (!Number(check, '\n') || p_ != s_.size()) return false;
    return check == Fingerprint(reinterpret_cast<const uint8_t*>(s_.data()), body);
  }

 private:
  bool Number(uint64_t& v, char end) {
    size_t start = p_;
    v = 0;
    while (p_ < s_.size() && s_[p_] >= '0' && s_[p_] <= '9' && p_ - start < 20)
      v = v * 10 + static_cast<uint64_t>(s_[p_++] - '0');
    if (p_ == start || p_ >= s_.size() || s_[p_] != end) return false;
    ++p_;
    return true;
  }
  bool Text(std::string& out) {
    uint64_t n = 0;
    if (!Number(n, ':') || n == 0 || n > PATH_MAX || s_.size() - p_ < n + 1 || s_[p_ + n] != '\n') return false;
    out = s_.substr(p_, n);
    p_ += n + 1;
    return true;
  }
  const std::string& s_;
  size_t p_ = 0;
};

// Whether the regular file at path (no link followed) holds exactly the
// content of e.
bool Holds(const std::string& path, const RecordEntry& e) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) != e.size)
    return false;
  Fd f(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (f.fd < 0) return false;
  std::vector<uint8_t> bytes(e.size);
  size_t got = 0;
  while (got < e.size) {
    ssize_t r = ::read(f.fd, bytes.data() + got, e.size - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return Fingerprint(bytes.data(), bytes.size()) == e.fingerprint;
}

// Not flushed: a record that comes back after a crash names renames that
// are all made, and is only removed again.
void RemoveRecord() {
  if (!Do(FileStep::Remove, kCommitRecordFile, [] { return ::unlink(kCommitRecordFile) == 0 || errno == ENOENT; }))
    FailWithErrno(errno, true, std::string("remove ") + kCommitRecordFile);
}

void FlushDirectoriesOf(const std::vector<RecordEntry>& entries) {
  std::set<std::string> dirs;
  for (const RecordEntry& e : entries) dirs.insert(DirOf(e.target));
  for (const std::string& d : dirs) FlushDirectory(d);
}

// The data files named at start-up.
std::vector<std::string> g_dataFiles;

// Whether a commit of this program could have written e: its target is
// where one of names leads now, and its temporary file lies beside it
// under the name TempFile gives. Anything else would let a record someone
// left in the directory move any file over any other.
bool OwnEntry(const RecordEntry& e, const std::vector<std::string>& names) {
  const std::string prefix = TempPrefix(e.target);
  if (e.temp.compare(0, prefix.size(), prefix) != 0 || !TempSuffixFrom(e.temp, prefix.size())) return false;
  for (const std::string& name : names) {
    try {
      if (Resolve(name, true, "").path == e.target) return true;
    } catch (const ProgramEnd&) {
      // Not a file a commit writes.
    }
  }
  return false;
}

// Finishes the commit a record describes, or undoes it when one of its
// temporary files is gone before its rename was made. A record naming a
// rename no commit over names makes is refused whole, and stays.
void SettleRecord(const std::vector<std::string>& names) {
  const std::string place = std::string("open ") + kCommitRecordFile;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(kCommitRecordFile, bytes, 1 << 20)) return;
  std::vector<RecordEntry> entries;
  std::string text(bytes.begin(), bytes.end());
  // A record that is not whole was being written when the program ended:
  // no rename had been made yet.
  if (RecordParser(text).Parse(entries)) {
    for (const RecordEntry& e : entries)
      if (!OwnEntry(e, names)) throw ProgramEnd(errcode::AccessDenied, place);
    std::vector<const RecordEntry*> pending;
    bool lost = false;
    for (const RecordEntry& e : entries) {
      if (Holds(e.temp, e))
        pending.push_back(&e);
      else if (!Holds(e.target, e))
        lost = true;
    }
    for (const RecordEntry* e : pending) {
      const std::string what = "rename " + e->target;
      if (lost) {
        ::unlink(e->temp.c_str());
      } else {
        // The record named these paths; a link put there since is not ours
        // to follow.
        struct stat st {};
        if (::lstat(e->target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
          throw ProgramEnd(errcode::AccessDenied, what);
        if (!Rename(e->temp, e->target)) FailWithErrno(errno, true, what);
      }
    }
    FlushDirectoriesOf(entries);
  }
  RemoveRecord();
}

// ".NAME.tmpXXXXXX" for one of names.
bool IsOwnTemp(const std::string& entry, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const std::string prefix = TempPrefix(name);
    if (entry.compare(0, prefix.size(), prefix) == 0 && TempSuffixFrom(entry, prefix.size())) return true;
  }
  return false;
}

}  // namespace

void WriteFileAtomic(const std::string& name, const void* data, size_t size) {
  WriteViaTemp(name, data, size, true);
}

bool CreateFileAtomic(const std::string& name, const void* data, size_t size) {
  return WriteViaTemp(name, data, size, false);
}

void CommitFiles(const std::vector<FileChange>& changes) {
  if (changes.empty()) return;
  if (changes.size() == 1) {
    WriteFileAtomic(changes[0].name, changes[0].bytes.data(), changes[0].bytes.size());
    return;
  }
  // A record of an earlier commit that could not finish comes first.
  std::vector<std::string> names = g_dataFiles;
  for (const FileChange& c : changes) names.push_back(c.name);
  SettleRecord(names);

  std::vector<DataFile> targets;
  for (const FileChange& c : changes) targets.push_back(WriteTarget(c.name, "write " + c.name));

  std::vector<std::unique_ptr<TempFile>> temps;
  for (size_t i = 0; i < changes.size(); ++i) {
    temps.push_back(std::make_unique<TempFile>());
    if (temps.back()->Create(targets[i].path)) continue;
    const int err = errno;
    bool inPlace = true;
    for (const DataFile& t : targets) inPlace = inPlace && DirectoryRefusesFiles(t, err);
    if (!inPlace) FailWithErrno(err, true, "write " + changes[i].name);
    // Nothing can be made beside the files: the best left is to write them
    // in place, one after another.
    temps.clear();
    for (size_t k = 0; k < changes.size(); ++k)
      WriteInPlace(targets[k], changes[k].bytes.data(), changes[k].bytes.size(), "write " + changes[k].name);
    return;
  }

  std::vector<RecordEntry> entries;
  for (size_t i = 0; i < changes.size(); ++i) {
    const FileChange& c = changes[i];
    temps[i]->Fill(targets[i], c.bytes.data(), c.bytes.size(), "write " + c.name);
    entries.push_back({temps[i]->path(), targets[i].path, c.bytes.size(), Fingerprint(c.bytes.data(), c.bytes.size())});
  }

  const std::string record = EncodeRecord(entries);
  const std::string place = std::string("write ") + kCommitRecordFile;
  {
    Fd f(-1);
    auto fail = [&](int err) {
      f.Close();
      ::unlink(kCommitRecordFile);
      FailWithErrno(err, true, place);
    };
    if (!Do(FileStep::Create, kCommitRecordFile, [&] {
          return (f.fd = ::open(kCommitRecordFile, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)) >= 0;
        }))
      FailWithErrno(errno, true, place);
    if (!Do(FileStep::Write, kCommitRecordFile,
            [&] { return WriteAll(f.fd, reinterpret_cast<const uint8_t*>(record.data()), record.size()); }))
      fail(errno);
    if (!Flush(f.fd, kCommitRecordFile)) fail(errno);
    if (f.Close() != 0) fail(errno);
  }
  // The record and the temporary files reach the disk before any rename.
  std::set<std::string> dirs = {"."};
  for (const RecordEntry& e : entries) dirs.insert(DirOf(e.temp));
  for (const std::string& d : dirs) FlushDirectory(d);

  // From here the record speaks for the temporary files: a failure leaves
  // them for the next start-up to finish.
  for (auto& t : temps) t->Keep();
  for (size_t i = 0; i < entries.size(); ++i)
    if (!Rename(entries[i].temp, entries[i].target)) FailWithErrno(errno, true, "rename " + changes[i].name);
  FlushDirectoriesOf(entries);
  RemoveRecord();
}

bool LockDataDirectory() {
  static int held = -1;
  if (held >= 0) return true;
  int fd = ::open(kLockFile, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) fd = ::open(kLockFile, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    fd = -1;
  }
  // A directory that refuses the lock file is locked itself.
  if (fd < 0) fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) FailWithErrno(errno, false, "open .");
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return false;
    FailWithErrno(err, false, std::string("lock ") + kLockFile);
  }
  held = fd;
  return true;
}

void RecoverDataDirectory(const std::vector<std::string>& dataFiles) {
  g_dataFiles = dataFiles;
  SettleRecord(dataFiles);
  DIR* d = ::opendir(".");
  if (!d) return;
  std::vector<std::string> leftovers;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    struct stat st {};
    if (IsOwnTemp(name, dataFiles) && ::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      leftovers.push_back(name);
  }
  ::closedir(d);
  for (const std::string& name : leftovers) ::unlink(name.c_str());
}
