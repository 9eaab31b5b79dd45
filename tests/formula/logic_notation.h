// A readable notation for the logic bytes of formula texts in tests:
// @ = 0x22 (universal), | = 0xDA, > = 0xC9, % = 0xBA, ^ = 0xAC, } = 0xAE.
#pragma once

#include <string>

// The formula text written in the readable notation `s`.
inline std::string F(const std::string& s) {
  std::string r;
  for (char c : s) {
    switch (c) {
      case '@': r += '\x22'; break;
      case '|': r += '\xDA'; break;
      case '>': r += '\xC9'; break;
      case '%': r += '\xBA'; break;
      case '^': r += '\xAC'; break;
      case '}': r += '\xAE'; break;
      default: r += c;
    }
  }
  return r;
}

// The formula text `s` in the readable notation.
inline std::string Readable(const std::string& s) {
  std::string r;
  for (char c : s) {
    switch (c) {
      case '\x22': r += '@'; break;
      case '\xDA': r += '|'; break;
      case '\xC9': r += '>'; break;
      case '\xBA': r += '%'; break;
      case '\xAC': r += '^'; break;
      case '\xAE': r += '}'; break;
      default: r += c;
    }
  }
  return r;
}
