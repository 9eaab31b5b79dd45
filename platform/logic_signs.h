// The logic signs of the one-byte notation and the characters every byte
// shows as: the one table behind the grids, the rich edits and the exported
// pages. No Qt here, so the exported pages can be written without an
// application object.
#pragma once

// The bytes drawn with the logic font in the result grids.
bool IsLogicSign(unsigned char b);

// The Unicode character a byte shows as: a logic sign's character, else the
// byte's Latin-1 character.
char16_t DisplayCodePoint(unsigned char b);
// The byte a character stands for: the inverse of DisplayCodePoint; '?' for
// characters that no byte shows.
unsigned char CodePointToSymbolByte(char16_t c);
