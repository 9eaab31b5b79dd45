#include "logic_signs.h"

#include <array>
#include <utility>

namespace {

// Symbol-font byte, Unicode character.
constexpr std::array<std::pair<unsigned char, char16_t>, 11> kSigns{{
    {0x22, u'\u2200'},  // for all
    {0x24, u'\u2203'},  // there is
    {0x7E, u'\u223C'},  // negation
    {0xAB, u'\u2194'},  // two-way arrow
    {0xAE, u'\u2192'},  // arrow
    {0xBA, u'\u2261'},  // equivalence
    {0xC9, u'\u2283'},  // implication
    {0xDA, u'\u2228'},  // disjunction
    {0xE0, u'\u25CA'},  // lozenge
    {0xB9, u'\u2260'},  // not equal (filter caption)
    {0x26, u'&'},       // conjunction is the same character
}};

}  // namespace

bool IsLogicSign(unsigned char b) {
  switch (b) {
    case 0x22: case 0x24: case 0x26: case 0x7E: case 0xAB:
    case 0xAE: case 0xBA: case 0xC9: case 0xDA: case 0xE0:
      return true;
    default:
      return false;
  }
}

char16_t DisplayCodePoint(unsigned char b) {
  for (const auto& [byte, ch] : kSigns)
    if (byte == b) return ch;
  return static_cast<char16_t>(b);
}

unsigned char CodePointToSymbolByte(char16_t c) {
  for (const auto& [byte, ch] : kSigns)
    if (ch == c) return byte;
  if (c <= 0xFF) return static_cast<unsigned char>(c);
  return '?';
}
