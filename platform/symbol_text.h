// Formula texts are byte strings. The logic signs are bytes of the Symbol
// font; on screen they are shown as their Unicode characters, and every other
// byte as its Latin-1 character. Conversion happens only at the widget edge.
#pragma once

#include <QChar>
#include <QFont>
#include <QString>
#include <string>
#include <string_view>

#include "logic_signs.h"

// The character a byte shows as: a logic sign's Unicode character, else Latin-1.
QChar SymbolByteToChar(unsigned char b);
// The byte a character stands for: the inverse of SymbolByteToChar; '?' for
// characters that no byte shows.
unsigned char CharToSymbolByte(QChar c);

QString BytesToDisplay(std::string_view bytes);
std::string DisplayToBytes(const QString& text);

// Index digits: digits are lowered when they follow a letter or another index digit.
bool IsIndexDigit(std::string_view bytes, std::size_t i);

// The fonts of formula text: letters in Arial, logic signs in a font that has them.
QFont TextFont(int pointSize);
QFont LogicFont(int pointSize);
