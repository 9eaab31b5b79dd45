/*
 * Converts formula byte strings to and from the text the widgets show, one character per byte, so
 * a display position equals a byte index; the per-byte mapping comes from DisplayCodePoint and
 * CodePointToSymbolByte. The fonts are asked for by family name with a sans serif hint.
 */
#include "symbol_text.h"

QChar SymbolByteToChar(unsigned char b) { return QChar(DisplayCodePoint(b)); }

unsigned char CharToSymbolByte(QChar c) { return CodePointToSymbolByte(c.unicode()); }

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
  // Walks back over the run of digits and asks whether an ASCII letter comes before it. Example:
  // in "x12" byte 2 is an index digit; in "12" or "x 1" no digit is.
  if (i >= bytes.size() || !isDigit(bytes[i])) return false;
  while (i > 0 && isDigit(bytes[i - 1])) --i;
  return i > 0 && isLetter(bytes[i - 1]);
}

QFont TextFont(int pointSize) {
  QFont f(QStringLiteral("Arial"), pointSize);
  // The hint lets Qt choose another sans serif font where the named family is missing.
  f.setStyleHint(QFont::SansSerif);
  return f;
}

QFont LogicFont(int pointSize) {
  QFont f(QStringLiteral("DejaVu Sans"), pointSize);
  f.setStyleHint(QFont::SansSerif);
  return f;
}
