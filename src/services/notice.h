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
  // The notice starts at column x of row 25.
  explicit RefusalNotice(int x = 5) : x_(x) {}
  // Shows text (at most 40 characters, and none past column 79); the
  // current colours stay.
  void Show(const std::string& text);
  // Puts back what the notice covered; nothing when none is shown.
  void Clear();

 private:
  std::array<Cell, 40> under_{};
  int x_;
  size_t width_ = 0;  // cells covered; 0 while no notice is shown
};

}  // namespace svc
