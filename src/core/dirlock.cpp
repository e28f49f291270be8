#include "core/dirlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/errors.h"

bool LockDataDirectory() {
  static int held = -1;
  if (held >= 0) return true;
  // The directory itself, never a file in it: a file can be removed or
  // replaced (by a link, by one that another user cannot open) while the
  // lock is held, and the next copy would lock something else. The
  // directory cannot be replaced under a process that has it open.
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) FailWithErrno(errno, false, "open .");
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return false;
    FailWithErrno(err, false, "lock .");
  }
  held = fd;
  // The empty lock file of earlier versions locks nothing any more: it
  // goes, so that no one takes it for the lock.
  struct stat st {};
  if (::lstat(kLockFile, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) ::unlink(kLockFile);
  return true;
}
