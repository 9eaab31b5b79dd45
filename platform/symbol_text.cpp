#include "symbol_text.h"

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

QChar SymbolByteToChar(unsigned char b) {
  for (const auto& [byte, ch] : kSigns)
    if (byte == b) return QChar(ch);
  return QChar(static_cast<char16_t>(b));
}

unsigned char CharToSymbolByte(QChar c) {
  for (const auto& [byte, ch] : kSigns)
    if (ch == c.unicode()) return byte;
  if (c.unicode() <= 0xFF) return static_cast<unsigned char>(c.unicode());
  return '?';
}

QString BytesToDisplay(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (char b : bytes) out.append(SymbolByteToChar(static_cast<unsigned char>(b)));
  return out;
}

std::string DisplayToBytes(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text) out.push_back(static_cast<char>(CharToSymbolByte(c)));
  return out;
}

bool IsIndexDigit(std::string_view bytes, std::size_t i) {
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (i >= bytes.size() || !isDigit(bytes[i])) return false;
  while (i > 0 && isDigit(bytes[i - 1])) --i;
  return i > 0 && isLetter(bytes[i - 1]);
}

QFont TextFont(int pointSize) {
  QFont f(QStringLiteral("Arial"), pointSize);
  f.setStyleHint(QFont::SansSerif);
  return f;
}

QFont LogicFont(int pointSize) {
  QFont f(QStringLiteral("DejaVu Sans"), pointSize);
  f.setStyleHint(QFont::SansSerif);
  return f;
}
