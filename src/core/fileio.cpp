#include "core/fileio.h"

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
#include "core/filesteps.h"

using namespace fileio;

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

}  // namespace

void WriteFileAtomic(const std::string& name, const void* data, size_t size) {
  WriteViaTemp(name, data, size, true);
}

bool CreateFileAtomic(const std::string& name, const void* data, size_t size) {
  return WriteViaTemp(name, data, size, false);
}
