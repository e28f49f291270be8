#include "screen/render.h"

#include <cstring>

#include "screen/cp437.h"

namespace {

// The look in effect right after the attributes are reset: the terminal's
// own colours, no attribute.
constexpr int kResetLook = -2;

bool IsBlank(uint8_t ch) { return ch == ' ' || ch == 0 || ch == 0xFF; }

Dialect::Sgr SplitSgr(const std::string& s) {
  Dialect::Sgr r;
  r.whole = s;
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != '\x1b' || s[i + 1] != '[') continue;
    size_t j = i + 2;
    while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';')) ++j;
    if (j < s.size() && s[j] == 'm') {
      r.head = s.substr(0, i);
      r.params = s.substr(i + 2, j - i - 2);
      r.tail = s.substr(j + 1);
      r.csi = true;
      break;
    }
  }
  return r;
}

void MakeGlyph(Dialect& d, int b, bool lineDrawingInUtf8) {
  Dialect::Glyph& g = d.glyphs[b];
  const auto ch = static_cast<uint8_t>(b == 0 ? ' ' : b);
  std::string bytes = d.charset.Out(ch);
  char line = 0;
  if (bytes.empty() && !d.charset.IsUtf8()) {
    line = LineDrawingOf(ch);
    bytes = std::string(1, PlainStandIn(ch));
    g.acsOnly = true;
  } else if (d.charset.IsUtf8() && lineDrawingInUtf8) {
    line = ExactLineDrawingOf(ch);
  }
  char shown = line && !d.caps.enterAcs.empty() && !d.caps.exitAcs.empty() ? d.caps.acs[static_cast<unsigned char>(line)] : 0;
  // In UTF-8 a byte from 0x80 up would break the characters around it.
  if (d.charset.IsUtf8() && !(shown > 0x20 && shown < 0x7F)) shown = 0;
  if (shown) {
    g.acs = shown;
    d.usesLineDrawing = true;
  }
  if (bytes.size() > sizeof g.bytes) bytes = "?";
  std::memcpy(g.bytes, bytes.data(), bytes.size());
  g.len = static_cast<uint8_t>(bytes.size());
}

}  // namespace

int MonoAttributes(uint8_t attr) {
  int fg = attr & 15, bg = (attr >> 4) & 7;
  bool brightColour = fg >= 9 && fg <= 14;
  if (bg != 0) return look::Reverse | (brightColour ? look::Bold : 0);
  if (fg == 13 || fg == 5) return look::Underline;
  return brightColour ? look::Bold : 0;
}

std::shared_ptr<const Dialect> MakeDialect(const TermCaps& caps, const Charset& charset, bool lineDrawingInUtf8) {
  auto d = std::make_shared<Dialect>();
  d->caps = caps;
  d->charset = charset;
  for (int b = 0; b < 256; ++b) MakeGlyph(*d, b, lineDrawingInUtf8);
  const bool mono = caps.colors == 0;
  for (int a = 0; a < 256; ++a)
    d->lookOf[a] = static_cast<uint8_t>(mono ? MonoAttributes(static_cast<uint8_t>(a)) : a & 0x7F);
  for (int l = 0; l < 128; ++l) {
    Dialect::Look& lk = d->looks[l];
    if (mono) {
      lk.attrs = l & 7;
      d->blankLook[l] = static_cast<uint8_t>(l & (look::Underline | look::Reverse));
    } else {
      lk.fg = l & 15;
      lk.bg = (l >> 4) & 7;
      if (caps.colors < 16 && lk.fg >= 8) lk.attrs = look::Bold;
      d->blankLook[l] = static_cast<uint8_t>(l & 0x70);
    }
  }
  d->reset = SplitSgr(caps.attrsOff);
  for (int c = 0; c < 16; ++c) d->fg[c] = SplitSgr(caps.fg[c]);
  for (int c = 0; c < 8; ++c) d->bg[c] = SplitSgr(caps.bg[c]);
  d->attrs = {SplitSgr(caps.bold), SplitSgr(caps.underline), SplitSgr(caps.reverse)};
  d->resetEndsLineDrawing = !caps.exitAcs.empty() && caps.attrsOff.find(caps.exitAcs) != std::string::npos;
  d->eraseKeepsColour = caps.backColorErase && caps.colors > 0;
  d->lastCellScrolls = caps.autoMargin && !caps.newlineGlitch && caps.wrapOff.empty();
  return d;
}

std::shared_ptr<const Dialect> BuiltinDialect() {
  static const std::shared_ptr<const Dialect> d = MakeDialect(BuiltinCaps(), Charset::Utf8());
  return d;
}

namespace {

// One frame's output: the cells written, the moves between them, and what
// the terminal is left with.
class Frame {
 public:
  Frame(const Dialect& d, const ScreenBuffer* prev, const ScreenBuffer& next, Renderer::TermState& st,
        std::string& out)
      : d_(d), c_(d.caps), prev_(prev), next_(next), st_(st), out_(out) {}

  void Rows();
  void Cursor();
  void SetLook(int to) { SetLookTo(st_, to, out_); }

 private:
  bool Same(const Cell& a, const Cell& b) const {
    int la = d_.lookOf[a.attr], lb = d_.lookOf[b.attr];
    bool ba = IsBlank(a.ch), bb = IsBlank(b.ch);
    if (ba || bb) return ba && bb && d_.blankLook[la] == d_.blankLook[lb];
    return a.ch == b.ch && la == lb;
  }
  bool Changed(int x, int y) const { return !prev_ || !Same(prev_->at(x, y), next_.at(x, y)); }
  // The last changed cell of the run from x on whose cells all match `cell`.
  int RunEnd(int x, int y, bool (Frame::*match)(const Cell&, const Cell&) const) const;
  bool SameBlank(const Cell& a, const Cell& b) const {
    return IsBlank(b.ch) && d_.blankLook[d_.lookOf[a.attr]] == d_.blankLook[d_.lookOf[b.attr]];
  }
  bool TryErase(int& x, int y);
  bool TryRepeat(int& x, int y);
  // Whether the cell at (x, y) goes out through the alternate character
  // set, with the set on (1), off (0) or not known (-1) before it.
  bool InSet(const Dialect::Glyph& g, int x, int y, int lineDrawing);
  void HideWhileDrawing();
  void SetLookTo(Renderer::TermState& st, int to, std::string& out) const;
  // Writes the cell at (x, y); the bytes of its character as sent.
  size_t Put(int x, int y, Renderer::TermState& st, std::string& out);
  void Advance(Renderer::TermState& st, int n) const;
  // Moves to (x, y), or writes the cells up to it when that costs less.
  void Go(int x, int y, int look);
  void AppendMove(int tx, int ty);
  size_t MoveCost(int tx, int ty) const;
  struct Plan {
    const std::string* part[3] = {nullptr, nullptr, nullptr};
    int count[3] = {0, 0, 0};
    size_t len = 0;
  };
  Plan BestMove(int tx, int ty) const;

  const Dialect& d_;
  const TermCaps& c_;
  const ScreenBuffer* prev_;
  const ScreenBuffer& next_;
  Renderer::TermState& st_;
  std::string& out_;
  std::string scratch_;
  bool hidDuringDraw_ = false;
  // Cells of row noSetRow_ before column noSetEnd_ stay out of the set: a
  // run that does not pay from one cell on does not from a later one.
  int noSetRow_ = 0, noSetEnd_ = 0;
};

void Frame::SetLookTo(Renderer::TermState& st, int to, std::string& out) const {
  if (st.look == to) return;
  const Dialect::Look& t = d_.looks[to];
  Dialect::Look base;
  bool reset = st.look == -1;
  if (st.look >= 0) {
    base = d_.looks[st.look];
    reset = (base.attrs & ~t.attrs) != 0;
  }
  if (reset) base = Dialect::Look{};
  const Dialect::Sgr* parts[6];
  int n = 0;
  if (t.fg >= 0 && t.fg != base.fg && !d_.fg[t.fg].whole.empty()) parts[n++] = &d_.fg[t.fg];
  if (t.bg >= 0 && t.bg != base.bg && !d_.bg[t.bg].whole.empty()) parts[n++] = &d_.bg[t.bg];
  for (int k = 0; k < 3; ++k)
    if ((t.attrs & ~base.attrs & (1 << k)) && !d_.attrs[k].whole.empty()) parts[n++] = &d_.attrs[k];
  bool merge = !reset || d_.reset.csi;
  for (int k = 0; k < n; ++k) merge = merge && parts[k]->csi && parts[k]->head.empty() && parts[k]->tail.empty();
  if (merge && (n > 1 || (reset && n > 0))) {
    out += reset ? d_.reset.head : std::string();
    out += "\x1b[";
    if (reset) out += d_.reset.params.empty() ? "0" : d_.reset.params;
    for (int k = 0; k < n; ++k) {
      if (reset || k > 0) out += ';';
      out += parts[k]->params;
    }
    out += 'm';
    if (reset) out += d_.reset.tail;
  } else {
    if (reset) out += d_.reset.whole;
    for (int k = 0; k < n; ++k) out += parts[k]->whole;
  }
  if (reset && d_.usesLineDrawing) st.lineDrawing = d_.resetEndsLineDrawing ? 0 : -1;
  st.look = to;
}

void Frame::Advance(Renderer::TermState& st, int n) const {
  // A write in column 80 leaves the cursor in column 80 on an 80-column
  // terminal and in column 81 on a wider one; with autowrap on and no
  // newline glitch, at the start of the next row.
  int x = st.x > 0 ? st.x + n : 0;
  if (x > kScreenWidth || x == 0) {
    st.x = 0;
    if (!c_.wrapOff.empty() || c_.newlineGlitch || !c_.autoMargin) return;
    st.y = 0;
    return;
  }
  st.x = x;
}

bool Frame::InSet(const Dialect::Glyph& g, int x, int y, int lineDrawing) {
  if (!g.acs) return false;
  if (g.acsOnly || lineDrawing == 1) return true;
  if (y == noSetRow_ && x < noSetEnd_) return false;
  // Both forms shown the same: the set only where its one byte a cell pays
  // for switching into it and back, on a run of its characters.
  size_t outside = 0, inside = c_.enterAcs.size() + c_.exitAcs.size();
  int k = x;
  for (; k <= kScreenWidth; ++k) {
    const Dialect::Glyph& n = d_.glyphs[next_.at(k, y).ch];
    if (!n.acs) break;
    if (!Changed(k, y)) continue;
    outside += n.len;
    inside += 1;
    if (inside < outside) return true;
  }
  noSetRow_ = y;
  noSetEnd_ = k;
  return false;
}

size_t Frame::Put(int x, int y, Renderer::TermState& st, std::string& out) {
  const Cell& c = next_.at(x, y);
  const Dialect::Glyph& g = d_.glyphs[c.ch];
  int l = d_.lookOf[c.attr];
  bool blank = IsBlank(c.ch);
  // A blank shows only its background: any look with that one will do.
  if (!(blank && st.look >= 0 && d_.blankLook[st.look] == d_.blankLook[l])) SetLookTo(st, l, out);
  if (InSet(g, x, y, st.lineDrawing)) {
    if (st.lineDrawing != 1) out += c_.enterAcs;
    st.lineDrawing = 1;
    out += g.acs;
    Advance(st, 1);
    return 1;
  }
  // A blank is the same in the set; anything else needs it off.
  if (d_.usesLineDrawing && st.lineDrawing != 0 && !(g.len == 1 && g.bytes[0] == ' ')) {
    out += c_.exitAcs;
    st.lineDrawing = 0;
  }
  out.append(g.bytes, g.len);
  Advance(st, 1);
  return g.len;
}

Frame::Plan Frame::BestMove(int tx, int ty) const {
  Plan best;
  const std::string& cup = c_.cup[(ty - 1) * kScreenWidth + (tx - 1)];
  best.part[0] = &cup;
  best.count[0] = 1;
  best.len = cup.size();
  auto consider = [&](const std::string* a, int na, const std::string* b, int nb, const std::string* c, int nc) {
    Plan p;
    const std::string* parts[3] = {a, b, c};
    int counts[3] = {na, nb, nc};
    for (int k = 0; k < 3; ++k) {
      if (counts[k] == 0) continue;
      if (!parts[k] || parts[k]->empty()) return;
      p.part[k] = parts[k];
      p.count[k] = counts[k];
      p.len += parts[k]->size() * static_cast<size_t>(counts[k]);
    }
    if (p.len < best.len) best = p;
  };
  const int x = st_.x, y = st_.y;
  if (tx == 1 && ty == 1) consider(&c_.home, 1, nullptr, 0, nullptr, 0);
  // What follows a carriage return, or a move that keeps the column.
  auto along = [&](const std::string* first, int nFirst) {
    consider(first, nFirst, &c_.carriageReturn, 1, tx > 1 ? &c_.right[tx - 1] : nullptr, tx > 1);
    consider(first, nFirst, &c_.column[tx], 1, nullptr, 0);
    if (x > 0 && tx > x) consider(first, nFirst, &c_.right[tx - x], 1, nullptr, 0);
    if (x > 0 && tx < x) consider(first, nFirst, &c_.left[x - tx], 1, nullptr, 0);
    if (x > 0 && tx == x && nFirst > 0) consider(first, nFirst, nullptr, 0, nullptr, 0);
  };
  if (y > 0 && ty == y) along(nullptr, 0);
  if (y > 0 && ty > y) {
    int n = ty - y;
    along(&c_.down[n], 1);
    if (n <= 4) along(&c_.down1, n);
  }
  return best;
}

size_t Frame::MoveCost(int tx, int ty) const { return BestMove(tx, ty).len; }

void Frame::AppendMove(int tx, int ty) {
  Plan p = BestMove(tx, ty);
  // A move down comes first, then the carriage return or the column.
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < p.count[k]; ++i) out_ += *p.part[k];
  st_.x = tx;
  st_.y = ty;
}

void Frame::Go(int x, int y, int targetLook) {
  if (st_.y == y && st_.x == x) return;
  scratch_.clear();
  Renderer::TermState trial = st_;
  SetLookTo(trial, targetLook, scratch_);
  const size_t moveCost = MoveCost(x, y) + scratch_.size();
  // The gap from the cursor up to x holds unchanged cells; writing them
  // again may cost less than moving over them.
  if (st_.y == y && st_.x > 0 && x > st_.x && static_cast<size_t>(x - st_.x) < moveCost) {
    Renderer::TermState sim = st_;
    scratch_.clear();
    for (int gx = st_.x; gx < x && scratch_.size() < moveCost; ++gx) Put(gx, y, sim, scratch_);
    if (scratch_.size() < moveCost) {
      SetLookTo(sim, targetLook, scratch_);
      if (scratch_.size() < moveCost) {
        for (int gx = st_.x; gx < x;) Put(gx++, y, st_, out_);
        return;
      }
    }
  }
  AppendMove(x, y);
}

int Frame::RunEnd(int x, int y, bool (Frame::*match)(const Cell&, const Cell&) const) const {
  const Cell& first = next_.at(x, y);
  int last = x;
  for (int k = x + 1; k <= kScreenWidth && (this->*match)(first, next_.at(k, y)); ++k)
    if (Changed(k, y)) last = k;
  return last;
}

void Frame::HideWhileDrawing() {
  if (st_.visible != 0 && !hidDuringDraw_) {
    // A visible cursor would dance across the screen while drawing.
    out_ += c_.cursorHide;
    st_.visible = 0;
    hidDuringDraw_ = true;
  }
}

bool Frame::TryErase(int& x, int y) {
  const Cell& c = next_.at(x, y);
  if (!d_.eraseKeepsColour || !IsBlank(c.ch)) return false;
  int last = RunEnd(x, y, &Frame::SameBlank);
  size_t n = static_cast<size_t>(last - x + 1);
  bool toEnd = !c_.clearToEnd.empty() && c_.clearToEnd.size() < n;
  if (toEnd) {
    for (int k = last + 1; k <= kScreenWidth && toEnd; ++k) toEnd = SameBlank(c, next_.at(k, y));
  }
  // After an erase the cursor stays where it was: a later change on the
  // row needs a move, counted at about four bytes.
  bool erase = !toEnd && n > 1 && !c_.eraseChars[n].empty() && c_.eraseChars[n].size() + 4 < n;
  if (!toEnd && !erase) return false;
  int l = d_.lookOf[c.attr];
  Go(x, y, l);
  if (!(st_.look >= 0 && d_.blankLook[st_.look] == d_.blankLook[l])) SetLook(l);
  out_ += toEnd ? c_.clearToEnd : c_.eraseChars[n];
  x = toEnd ? kScreenWidth + 1 : last + 1;
  return true;
}

bool Frame::TryRepeat(int& x, int y) {
  if (c_.repeatSuffix[1].empty() || x == kScreenWidth) return false;
  int last = RunEnd(x, y, &Frame::Same);
  int n = last - x + 1;
  if (n < 2) return false;
  const std::string& suffix = c_.repeatSuffix[n - 1];
  if (suffix.empty() || 1 + suffix.size() >= static_cast<size_t>(n)) return false;
  const Cell& c = next_.at(x, y);
  const Dialect::Glyph& g = d_.glyphs[c.ch];
  if (g.len != 1 && !g.acs) return false;
  Go(x, y, d_.lookOf[c.attr]);
  // Only a character sent as one byte, as itself or in the alternate
  // character set, is repeated: terminals that take an xterm entry (tmux
  // among them) do not all repeat one of several, and the run would be
  // lost. Sent otherwise, the rest of the run goes cell by cell.
  if (Put(x, y, st_, out_) != 1) {
    ++x;
    return true;
  }
  out_ += suffix;
  Advance(st_, n - 1);
  x = last + 1;
  return true;
}

void Frame::Rows() {
  for (int y = 1; y <= kScreenHeight; ++y) {
    // A row that has not changed since the last frame is passed over whole.
    if (prev_ && std::memcmp(&prev_->at(1, y), &next_.at(1, y), sizeof(Cell) * kScreenWidth) == 0) continue;
    for (int x = 1; x <= kScreenWidth;) {
      if (!Changed(x, y)) {
        ++x;
        continue;
      }
      if (y == kScreenHeight && x == kScreenWidth && d_.lastCellScrolls) break;
      HideWhileDrawing();
      if (TryErase(x, y) || TryRepeat(x, y)) continue;
      Go(x, y, d_.lookOf[next_.at(x, y).attr]);
      Put(x, y, st_, out_);
      ++x;
    }
  }
}

void Frame::Cursor() {
  // A frame ends outside the set: the next one's text, the too-small
  // notice and whatever follows the program need no switch back.
  if (d_.usesLineDrawing && st_.lineDrawing != 0) {
    out_ += c_.exitAcs;
    st_.lineDrawing = 0;
  }
  if (next_.cursorHidden) {
    if (st_.visible != 0) {
      out_ += c_.cursorHide;
      st_.visible = 0;
    }
    return;
  }
  if (st_.y != next_.cursorY || st_.x != next_.cursorX) AppendMove(next_.cursorX, next_.cursorY);
  if (st_.visible != 1) {
    out_ += c_.cursorShow;
    st_.visible = 1;
  }
}

}  // namespace

void Renderer::Diff(const Dialect& d, const ScreenBuffer* prev, const ScreenBuffer& next, TermState& st,
                    std::string& out) {
  Frame f(d, prev, next, st, out);
  f.Rows();
  f.Cursor();
}

std::string Renderer::RenderFull(const ScreenBuffer& next) {
  const Dialect& d = *d_;
  std::string out;
  state_ = TermState{};
  // With back-colour erase the reset goes out with the clear's colours.
  if (!d.eraseKeepsColour) {
    out = d.caps.attrsOff;
    state_.look = kResetLook;
    state_.lineDrawing = d.resetEndsLineDrawing ? 0 : -1;
  }
  ScreenBuffer cleared;
  bool clearedKnown = false;
  if (d.eraseKeepsColour) {
    // Cleared in the background most blank cells have, in the colours the
    // most of them have: those cells need nothing more.
    int count[128] = {};
    for (const Cell& c : next.cells)
      if (IsBlank(c.ch)) ++count[c.attr & 0x7F];
    int byBlank[128] = {};
    for (int a = 0; a < 128; ++a) byBlank[d.blankLook[d.lookOf[a]]] += count[a];
    int bestBlank = 0;
    for (int b = 0; b < 128; ++b)
      if (byBlank[b] > byBlank[bestBlank]) bestBlank = b;
    int bestAttr = -1;
    for (int a = 0; a < 128; ++a)
      if (d.blankLook[d.lookOf[a]] == bestBlank && (bestAttr < 0 || count[a] > count[bestAttr])) bestAttr = a;
    Frame(d, nullptr, next, state_, out).SetLook(d.lookOf[bestAttr]);
    for (auto& c : cleared.cells) c = Cell{' ', static_cast<uint8_t>(bestAttr)};
    clearedKnown = true;
  } else if (d.caps.colors == 0) {
    // Without colours a clear leaves plain blanks, which is a look of ours.
    for (auto& c : cleared.cells) c = Cell{' ', 0x07};
    clearedKnown = true;
  }
  out += d.caps.clear;
  state_.x = state_.y = 1;
  // Hidden before drawing so that it never flickers across the screen.
  out += d.caps.cursorHide;
  state_.visible = 0;
  Diff(d, clearedKnown ? &cleared : nullptr, next, state_, out);
  shown_ = next;
  known_ = true;
  return out;
}

std::string Renderer::Render(const ScreenBuffer& next) {
  if (!known_) return RenderFull(next);
  std::string out;
  Diff(*d_, &shown_, next, state_, out);
  shown_ = next;
  return out;
}

std::string RenderFull(const ScreenBuffer& screen) {
  Renderer r;
  return r.RenderFull(screen);
}

std::string RenderDiff(const ScreenBuffer& prev, const ScreenBuffer& next) {
  Renderer::TermState st;
  if (!prev.cursorHidden) {
    st.x = prev.cursorX;
    st.y = prev.cursorY;
    st.visible = 1;
  } else {
    st.visible = 0;
  }
  std::string out;
  Renderer::Diff(*BuiltinDialect(), &prev, next, st, out);
  return out;
}
