#include "services/notice.h"

#include <algorithm>

#include "screen/draw.h"

namespace svc {

namespace {
constexpr int kY = 25, kLastColumn = 79;
}  // namespace

void RefusalNotice::Show(const std::string& text) {
  Clear();
  const uint8_t callerAttr = Screen.attr;
  const int x = Screen.cursorX, y = Screen.cursorY;
  width_ = std::min({text.size(), under_.size(), static_cast<size_t>(std::max(kLastColumn + 1 - x_, 0))});
  for (size_t i = 0; i < width_; ++i) under_[i] = Screen.at(x_ + static_cast<int>(i), kY);
  SetColors(Role::Notice);
  MoveCursor(x_, kY);
  PutText(text.substr(0, width_));
  Screen.attr = callerAttr;
  MoveCursor(x, y);
}

void RefusalNotice::Clear() {
  for (size_t i = 0; i < width_; ++i) Screen.at(x_ + static_cast<int>(i), kY) = under_[i];
  width_ = 0;
}

}  // namespace svc
