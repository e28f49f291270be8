// A one-line notice of a refused entry on row 25, in the notice colours, that the
// next key takes away again: what it covered comes back.
#pragma once
#include <array>
#include <cstddef>
#include <string>

#include "screen/screen.h"

namespace svc {

class RefusalNotice {
 public:
  // The notice starts at column x of row 25. With toRowEnd it also blanks
  // the rest of row 25 (columns 1 to 79), so that no end of a longer hint is left beside it.
  explicit RefusalNotice(int x = 5, bool toRowEnd = false) : x_(x), toRowEnd_(toRowEnd) {}
  // Shows text (at most 40 characters, and none past column 79); the
  // current colours stay.
  void Show(const std::string& text);
  // Puts back what the notice covered; nothing when none is shown.
  void Clear();

 private:
  std::array<Cell, 80> under_{};
  int x_;
  bool toRowEnd_;
  int from_ = 0;      // the first cell covered
  size_t width_ = 0;  // cells covered; 0 while no notice is shown
};

}  // namespace svc
