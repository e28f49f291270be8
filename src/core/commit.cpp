#include "core/commit.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <set>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/filesteps.h"
#include "screen/cp437.h"

using namespace fileio;

namespace {

constexpr uint64_t kFingerprintStart = 0xcbf29ce484222325ull;

// FNV-1a, 64 bits: tells a renamed file from one that was not; h carries
// on from earlier bytes.
uint64_t Fingerprint(const uint8_t* p, size_t n, uint64_t h = kFingerprintStart) {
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
// content of e, read a piece at a time. With ownOnly, a file of another
// user is none of this program's, whatever it holds.
bool Holds(const std::string& path, const RecordEntry& e, bool ownOnly = false) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) != e.size)
    return false;
  if (ownOnly && st.st_uid != ::geteuid()) return false;
  Fd f(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (f.fd < 0) return false;
  uint8_t buf[65536];
  uint64_t h = kFingerprintStart;
  size_t got = 0;
  while (got < e.size) {
    ssize_t r = ::read(f.fd, buf, std::min(sizeof buf, e.size - got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    h = Fingerprint(buf, static_cast<size_t>(r), h);
    got += static_cast<size_t>(r);
  }
  return h == e.fingerprint;
}

// Whether path lies in the data directory (the current one) itself.
bool InDataDirectory(const std::string& path) {
  struct stat here {}, there {};
  return ::stat(".", &here) == 0 && ::stat(DirOf(path).c_str(), &there) == 0 && here.st_dev == there.st_dev &&
         here.st_ino == there.st_ino;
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

// A record start-up does not complete: nothing has moved, and the program
// does not start until the record is seen to.
[[noreturn]] void RefuseRecord(const std::string& why) {
  throw ProgramEnd(errcode::AccessDenied, std::string("open ") + kCommitRecordFile,
                   std::string(kCommitRecordFile) + ": " + why +
                       "; mitään ei siirretty. Ohjelma käynnistyy, kun tiedosto on poistettu.");
}

// Finishes the commit a record describes. Only a record this program could
// have left is completed: each rename over a file a data file leads to,
// each temporary file this user's and whole (the size and checksum the
// record names), or its rename made already; and nothing outside the data
// directory is moved through a data file's link. Anything else (a record
// someone put there, with files of their own beside a link's target) is
// refused whole: nothing moves and the program ends with 5.
void SettleRecord(const std::vector<std::string>& names) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(kCommitRecordFile, bytes, 1 << 20)) return;
  std::vector<RecordEntry> entries;
  std::string text(bytes.begin(), bytes.end());
  // A record that is not whole was being written when the program ended:
  // no rename had been made yet.
  if (RecordParser(text).Parse(entries)) {
    std::vector<const RecordEntry*> pending;
    for (const RecordEntry& e : entries) {
      if (!OwnEntry(e, names)) RefuseRecord("tietue ei ole tämän ohjelman");
      struct stat st {};
      if (::lstat(e.temp.c_str(), &st) == 0) {
        if (!Holds(e.temp, e, true)) RefuseRecord("väliaikainen tiedosto " + QuotedName(e.temp) + " ei vastaa tietuetta");
        if (!InDataDirectory(e.target))
          RefuseRecord("tiedostoa " + QuotedName(e.target) + " ei siirretä datahakemiston ulkopuolella");
        pending.push_back(&e);
      } else if (!Holds(e.target, e)) {
        RefuseRecord("tiedosto " + QuotedName(e.target) + " ei vastaa tietuetta");
      }
    }
    for (const RecordEntry* e : pending) {
      // The record named these paths; a link put there since is not ours
      // to follow.
      const std::string what = "rename " + e->target;
      struct stat st {};
      if (::lstat(e->target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) throw ProgramEnd(errcode::AccessDenied, what);
      if (!Rename(e->temp, e->target)) FailWithErrno(errno, true, what);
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
  // them for the next start-up to finish. Files outside the data
  // directory (through a link) go first: start-up never moves one, and a
  // crash before their renames leaves every file as it was.
  for (auto& t : temps) t->Keep();
  std::vector<size_t> order(entries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_partition(order.begin(), order.end(), [&](size_t i) { return !InDataDirectory(entries[i].target); });
  for (size_t i : order)
    if (!Rename(entries[i].temp, entries[i].target)) FailWithErrno(errno, true, "rename " + changes[i].name);
  FlushDirectoriesOf(entries);
  RemoveRecord();
}

void RecoverDataDirectory(const std::vector<std::string>& dataFiles) {
  g_dataFiles = dataFiles;
  SettleRecord(dataFiles);
  // The leftovers lie beside the files the names lead to: here, and in the
  // directory a data file's link leads into (only that file's there).
  std::vector<std::pair<std::string, std::vector<std::string>>> places = {{".", dataFiles}};
  for (const std::string& name : dataFiles) {
    std::string target;
    try {
      target = Resolve(name, true, "").path;
    } catch (const ProgramEnd&) {
      continue;  // no file a write would go to
    }
    if (target != name && !InDataDirectory(target)) places.push_back({DirOf(target), {target}});
  }
  for (const auto& [dir, names] : places) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) continue;
    std::vector<std::string> leftovers;
    while (dirent* e = ::readdir(d)) {
      const std::string path = dir == "." ? std::string(e->d_name) : dir + "/" + e->d_name;
      struct stat st {};
      if (IsOwnTemp(path, names) && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
          (dir == "." || st.st_uid == ::geteuid()))
        leftovers.push_back(path);
    }
    ::closedir(d);
    for (const std::string& path : leftovers) ::unlink(path.c_str());
  }
}
