#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/fileio.h"
#include "harness.h"

namespace {

using test::Entries;
using test::InChild;
using test::ReadBytes;
using test::WriteBytes;

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
  return v;
}
mode_t ModeOf(const std::string& name) {
  struct stat st {};
  EXPECT_EQ(::stat(name.c_str(), &st), 0) << name;
  return st.st_mode & 07777;
}
class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pallo-fileio-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_ = fs::current_path();
    fs::current_path(dir_);
    oldMask_ = ::umask(022);
  }
  void TearDown() override {
    ::umask(oldMask_);
    ::chmod(dir_.c_str(), 0700);
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  // Lets an unprivileged child in; writable lets it create files too.
  void OpenDirectory(bool writable) { ASSERT_EQ(::chmod(dir_.c_str(), writable ? 0777 : 0755), 0); }

  std::string dir_;
  fs::path old_;
  mode_t oldMask_ = 0;
};

int ReadCode(const std::string& name, size_t size) {
  std::vector<uint8_t> dest(size);
  try {
    ReadRecordFile(name, dest.data(), size);
  } catch (const ProgramEnd& e) {
    return e.code;
  }
  return 0;
}

struct ReadFault {
  const char* name;
  int fileSize;  // -1: no file, -2: a directory
  int code;
};
void PrintTo(const ReadFault& c, std::ostream* os) { *os << c.name; }

class FileIoReadFaultTest : public FileIoTest, public ::testing::WithParamInterface<ReadFault> {};

TEST_P(FileIoReadFaultTest, EndsWithCode) {
  const ReadFault& c = GetParam();
  if (c.fileSize == -2)
    fs::create_directory("rec.dat");
  else if (c.fileSize >= 0)
    WriteBytes("rec.dat", Bytes(static_cast<size_t>(c.fileSize), 1));
  EXPECT_EQ(ReadCode("rec.dat", 20), c.code);
}

INSTANTIATE_TEST_SUITE_P(FileIo, FileIoReadFaultTest,
                         ::testing::Values(ReadFault{"Missing", -1, errcode::FileNotFound},
                                           ReadFault{"Empty", 0, errcode::ReadFault},
                                           ReadFault{"OneByteShort", 19, errcode::ReadFault},
                                           ReadFault{"Directory", -2, errcode::AccessDenied},
                                           ReadFault{"ExactSize", 20, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileIoTest, ReadRecordUsesOnlyTheFirstBytesOfALongerFile) {
  auto content = Bytes(100, 3);
  WriteBytes("rec.dat", content);
  std::vector<uint8_t> dest(30, 0xEE);
  ReadRecordFile("rec.dat", dest.data(), 20);
  EXPECT_TRUE(std::equal(dest.begin(), dest.begin() + 20, content.begin()));
  EXPECT_EQ(std::count(dest.begin() + 20, dest.end(), 0xEE), 10);  // nothing past the record
  EXPECT_EQ(ReadBytes("rec.dat"), content);
}

TEST_F(FileIoTest, ReadRecordOfAWriteProtectedFileIsFive) {
  OpenDirectory(false);
  WriteBytes("rec.dat", Bytes(20, 5));
  ASSERT_EQ(::chmod("rec.dat", 0444), 0);
  EXPECT_EQ(InChild(true, [] { std::vector<uint8_t> d(20); ReadRecordFile("rec.dat", d.data(), 20); }),
            errcode::AccessDenied);
  // The same user reads it once it may be written.
  ASSERT_EQ(::chmod("rec.dat", 0666), 0);
  EXPECT_EQ(InChild(true, [] { std::vector<uint8_t> d(20); ReadRecordFile("rec.dat", d.data(), 20); }), 0);
}

TEST_F(FileIoTest, WriteReplacesWholeContentAndLeavesNoTempFile) {
  WriteBytes("data.dat", Bytes(5000, 9));
  auto shorter = Bytes(300, 40);
  WriteFileAtomic("data.dat", shorter.data(), shorter.size());
  EXPECT_EQ(ReadBytes("data.dat"), shorter);
  WriteFileAtomic("data.dat", nullptr, 0);
  EXPECT_EQ(fs::file_size("data.dat"), 0u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"data.dat"});
}

TEST_F(FileIoTest, WriteKeepsTheModeOfTheOldFile) {
  for (mode_t mode : {0600, 0640, 0604}) {
    SCOPED_TRACE(mode);
    WriteBytes("data.dat", Bytes(10, 1));
    ASSERT_EQ(::chmod("data.dat", mode), 0);
    auto next = Bytes(12, 2);
    WriteFileAtomic("data.dat", next.data(), next.size());
    EXPECT_EQ(ModeOf("data.dat"), mode);
    EXPECT_EQ(ReadBytes("data.dat"), next);
  }
}

TEST_F(FileIoTest, NewFileGetsTheUsualModeUnderTheUmask) {
  auto data = Bytes(20, 1);
  WriteFileAtomic("fresh.dat", data.data(), data.size());
  EXPECT_EQ(ModeOf("fresh.dat"), 0644u);
  ::umask(077);
  WriteFileAtomic("private.dat", data.data(), data.size());
  EXPECT_EQ(ModeOf("private.dat"), 0600u);
  EXPECT_EQ(ReadBytes("fresh.dat"), data);
}

TEST_F(FileIoTest, WriteGoesThroughASubdirectoryPath) {
  fs::create_directory("sub");
  auto data = Bytes(64, 4);
  WriteFileAtomic("sub/data.dat", data.data(), data.size());
  EXPECT_EQ(ReadBytes("sub/data.dat"), data);
  std::vector<std::string> inSub;
  for (const auto& e : fs::directory_iterator("sub")) inSub.push_back(e.path().filename().string());
  EXPECT_EQ(inSub, std::vector<std::string>{"data.dat"});
  EXPECT_EQ(Entries(), std::vector<std::string>{"sub"});
}

TEST_F(FileIoTest, WriteProtectedFileIsFiveAndStaysAsItWas) {
  OpenDirectory(true);  // the directory is no obstacle: only the file's mode is
  auto old = Bytes(50, 7);
  WriteBytes("data.dat", old);
  ASSERT_EQ(::chmod("data.dat", 0444), 0);
  auto next = Bytes(80, 8);
  EXPECT_EQ(InChild(true, [&] { WriteFileAtomic("data.dat", next.data(), next.size()); }),
            errcode::AccessDenied);
  EXPECT_EQ(ReadBytes("data.dat"), old);
  EXPECT_EQ(Entries(), std::vector<std::string>{"data.dat"});
  // Writable for everyone, the same user replaces it.
  ASSERT_EQ(::chmod("data.dat", 0666), 0);
  EXPECT_EQ(InChild(true, [&] { WriteFileAtomic("data.dat", next.data(), next.size()); }), 0);
  EXPECT_EQ(ReadBytes("data.dat"), next);
}

TEST_F(FileIoTest, WriteOverADirectoryIsFive) {
  fs::create_directory("data.dat");
  auto data = Bytes(10, 1);
  int code = 0;
  try {
    WriteFileAtomic("data.dat", data.data(), data.size());
  } catch (const ProgramEnd& e) {
    code = e.code;
  }
  EXPECT_EQ(code, errcode::AccessDenied);
  EXPECT_TRUE(fs::is_directory("data.dat"));
  EXPECT_EQ(Entries(), std::vector<std::string>{"data.dat"});
}

// A file size limit makes the write of the temporary file fail halfway,
// as a full disk would.
TEST_F(FileIoTest, FailedWriteIs101AndKeepsTheOldFile) {
  auto old = Bytes(100, 1);
  WriteBytes("data.dat", old);
  auto big = Bytes(64 * 1024, 2);
  int code = InChild(false, [&] {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim {4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(252);
    WriteFileAtomic("data.dat", big.data(), big.size());
  });
  EXPECT_EQ(code, errcode::WriteFault);
  EXPECT_EQ(ReadBytes("data.dat"), old);
  EXPECT_EQ(Entries(), std::vector<std::string>{"data.dat"});
}

TEST_F(FileIoTest, CreateOnlyWhereNothingStands) {
  auto first = Bytes(20, 1), second = Bytes(30, 2);
  EXPECT_TRUE(CreateFileAtomic("new.dat", first.data(), first.size()));
  EXPECT_EQ(ReadBytes("new.dat"), first);
  EXPECT_FALSE(CreateFileAtomic("new.dat", second.data(), second.size()));
  EXPECT_EQ(ReadBytes("new.dat"), first);
  EXPECT_EQ(Entries(), std::vector<std::string>{"new.dat"});
}

TEST_F(FileIoTest, ReadWholeFile) {
  std::vector<uint8_t> out{1, 2, 3};
  EXPECT_FALSE(ReadWholeFile("none.dat", out));
  EXPECT_TRUE(out.empty());
  // Larger than one read buffer, and not a multiple of it.
  auto big = Bytes(200001, 3);
  WriteBytes("big.dat", big);
  ASSERT_TRUE(ReadWholeFile("big.dat", out));
  EXPECT_EQ(out, big);
  WriteBytes("empty.dat", {});
  ASSERT_TRUE(ReadWholeFile("empty.dat", out));
  EXPECT_TRUE(out.empty());
  fs::create_directory("dir.dat");
  int code = 0;
  try {
    ReadWholeFile("dir.dat", out);
  } catch (const ProgramEnd& e) {
    code = e.code;
  }
  EXPECT_EQ(code, errcode::AccessDenied);
}

// /dev/stdin and /dev/fd/N of a pipe are links whose text is no path
// ("pipe:[N]"): the thing is there, so it is refused as no file (5), not
// reported missing; a link to nothing is still a missing file.
TEST_F(FileIoTest, ALinkToAPipeIsNoFileAndADanglingLinkIsMissing) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  fs::create_symlink("/proc/self/fd/" + std::to_string(fds[0]), "pipe.dat");
  fs::create_symlink("nowhere.dat", "dangling.dat");
  auto code = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const ProgramEnd& e) {
      return e.code;
    }
    return 0;
  };
  std::vector<uint8_t> out;
  const uint8_t byte = 1;
  EXPECT_EQ(code([&] { ReadWholeFile("pipe.dat", out); }), errcode::AccessDenied);
  EXPECT_EQ(ReadCode("pipe.dat", 20), errcode::AccessDenied);
  EXPECT_EQ(code([&] { WriteFileAtomic("pipe.dat", &byte, 1); }), errcode::AccessDenied);
  EXPECT_FALSE(ReadWholeFile("dangling.dat", out));
  EXPECT_EQ(ReadCode("dangling.dat", 20), errcode::FileNotFound);
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST_F(FileIoTest, WriteThroughALinkReplacesItsTargetAndKeepsTheLink) {
  fs::create_directory("data");
  const std::vector<uint8_t> old = {1, 2, 3}, next = {4, 5, 6, 7};
  WriteBytes("data/real.dat", old);
  fs::create_symlink("data/real.dat", "link.dat");
  WriteFileAtomic("link.dat", next.data(), next.size());
  EXPECT_TRUE(fs::is_symlink("link.dat"));
  EXPECT_EQ(ReadBytes("data/real.dat"), next);
  EXPECT_EQ(Entries("data"), std::vector<std::string>{"real.dat"});
}

}  // namespace
