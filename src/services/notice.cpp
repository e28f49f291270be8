/*
 * Covers part of row 25 with a message, saving the cells beneath in Show for Clear to write back.
 */
#include "services/notice.h"

#include <algorithm>

#include "screen/draw.h"

namespace svc {

namespace {
constexpr int kY = 25, kLastColumn = 79;
constexpr size_t kMaxText = 40;
}  // namespace

void RefusalNotice::Show(const std::string& text) {
  // Without this, a second Show would save the old notice as background.
  Clear();
  const uint8_t callerAttr = Screen.attr;
  const int x = Screen.cursorX, y = Screen.cursorY;
  // Starting at column 45 leaves 80 - 45 = 35 characters; a start past 79 gives 0.
  const size_t room = static_cast<size_t>(std::max(kLastColumn + 1 - x_, 0));
  const size_t shown = std::min({text.size(), kMaxText, room});
  from_ = toRowEnd_ ? 1 : x_;
  width_ = toRowEnd_ ? static_cast<size_t>(kLastColumn) : shown;
  for (size_t i = 0; i < width_; ++i) under_[i] = Screen.at(from_ + static_cast<int>(i), kY);
  if (toRowEnd_) {
    SetColors(Role::Normal);
    MoveCursor(from_, kY);
    PutText(std::string(width_, ' '));
  }
  MoveCursor(x_, kY);
  SetColors(Role::Notice);
  PutText(text.substr(0, shown));
  Screen.attr = callerAttr;
  MoveCursor(x, y);
}

void RefusalNotice::Clear() {
  for (size_t i = 0; i < width_; ++i) Screen.at(from_ + static_cast<int>(i), kY) = under_[i];
  // A repeated Clear then writes nothing over newer text.
  width_ = 0;
}

}  // namespace svc
