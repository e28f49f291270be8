#include "core/errors.h"

#include <cerrno>
#include <cstdio>

ProgramEnd::~ProgramEnd() = default;

int CodeForErrno(int err, bool writing) {
  switch (err) {
    case ENOENT: return errcode::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return errcode::PathNotFound;
    case EMFILE:
    case ENFILE: return errcode::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return errcode::AccessDenied;
    case EBADF: return errcode::InvalidFileHandle;
    default: return writing ? errcode::WriteFault : errcode::ReadFault;
  }
}

void FailWithErrno(int err, bool writing, const std::string& place) {
  throw ProgramEnd(CodeForErrno(err, writing), place);
}

std::string FatalReport(const ProgramEnd& end) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%03d", end.code % 1000);
  return std::string("Runtime error ") + buf + " at " + end.place + ".";
}
