// A fixed array indexed from 1. An index outside 1..N (a bad number read
// from a file, say) reaches a scratch entry that is emptied on every such
// access: it reads as an empty entry and a write to it goes nowhere.
#pragma once
#include <array>

template <class T, int N>
class Array1 {
 public:
  static constexpr int size() { return N; }
  static constexpr bool valid(int i) { return i >= 1 && i <= N; }

  T& operator[](int i) {
    if (!valid(i)) {
      scratch_ = T{};
      return scratch_;
    }
    return items_[i - 1];
  }
  const T& operator[](int i) const {
    if (!valid(i)) {
      scratch_ = T{};
      return scratch_;
    }
    return items_[i - 1];
  }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  bool operator==(const Array1& o) const { return items_ == o.items_; }

 private:
  std::array<T, N> items_{};
  mutable T scratch_{};
};
