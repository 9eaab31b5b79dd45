// Formula texts are byte strings counted from 1. Every access outside
// 1..Length reads as "no character" (the byte 0), which no symbol set holds.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

inline unsigned char At(std::string_view S, std::int64_t I) {
  return (I >= 1 && I <= static_cast<std::int64_t>(S.size()))
             ? static_cast<unsigned char>(S[static_cast<std::size_t>(I - 1)])
             : 0;
}

inline std::int64_t Length(std::string_view S) { return static_cast<std::int64_t>(S.size()); }

// S[From .. To], 1-based and inclusive, as a view into S; empty when the
// range is empty.
inline std::string_view SliceView(std::string_view S, std::int64_t From, std::int64_t To) {
  if (From < 1) From = 1;
  if (To > Length(S)) To = Length(S);
  if (To < From) return {};
  return S.substr(static_cast<std::size_t>(From - 1), static_cast<std::size_t>(To - From + 1));
}

// The same as a text of its own.
inline std::string Slice(const std::string& S, std::int64_t From, std::int64_t To) {
  return std::string(SliceView(S, From, To));
}

// 1-based position of the first occurrence of Sub at or after From, 0 when none.
inline std::int64_t PosFrom(const std::string& Sub, const std::string& S, std::int64_t From = 1) {
  if (From < 1) From = 1;
  if (From > Length(S) + 1) return 0;
  auto p = S.find(Sub, static_cast<std::size_t>(From - 1));
  return p == std::string::npos ? 0 : static_cast<std::int64_t>(p) + 1;
}

// A fixed set of byte values.
class ByteSet {
 public:
  constexpr ByteSet() = default;
  constexpr ByteSet(std::initializer_list<unsigned char> bytes) {
    for (unsigned char b : bytes) Add(b);
  }
  constexpr ByteSet& Add(unsigned char b) {
    bits_[b >> 6] |= std::uint64_t{1} << (b & 63);
    return *this;
  }
  constexpr ByteSet& AddRange(unsigned char lo, unsigned char hi) {
    for (int b = lo; b <= hi; ++b) Add(static_cast<unsigned char>(b));
    return *this;
  }
  constexpr ByteSet& Remove(unsigned char b) {
    bits_[b >> 6] &= ~(std::uint64_t{1} << (b & 63));
    return *this;
  }
  constexpr bool Contains(unsigned char b) const { return (bits_[b >> 6] >> (b & 63)) & 1; }
  constexpr bool operator==(const ByteSet&) const = default;

 private:
  std::array<std::uint64_t, 4> bits_{};
};
