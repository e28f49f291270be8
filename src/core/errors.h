// How the program ends: a fatal run-time error with its code and place,
// or a normal end (code 0). Thrown to main, which restores the terminal,
// prints the report and exits with the code.
#pragma once
#include <string>

struct ProgramEnd {
  int code = 0;
  std::string place;
  std::string detail;  // a line more for the user, or empty
  ProgramEnd(int c, std::string p, std::string d = {}) : code(c), place(std::move(p)), detail(std::move(d)) {}
  virtual ~ProgramEnd();
};

// Run-time error codes the program reports.
namespace errcode {
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int InvalidFileHandle = 6;
constexpr int ReadFault = 100;
constexpr int WriteFault = 101;
constexpr int ModuleMissing = 208;
}  // namespace errcode

// The code for an errno of a failed open/read/write; reading tells which
// of the two generic faults applies to an errno with no closer code.
int CodeForErrno(int err, bool writing);

[[noreturn]] void FailWithErrno(int err, bool writing, const std::string& place);

// "Runtime error NNN at PLACE."
std::string FatalReport(const ProgramEnd& end);
