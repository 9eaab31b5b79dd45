// A reader for the small subset of rich text that the info page uses:
// groups, paragraphs and line breaks, bold, italic, underline, font size,
// fonts from the font table (a Symbol font's bytes show as logic signs),
// hex escapes, \uN characters and the escaped braces and backslash. Other
// control words are skipped, and so are the groups of other destinations.
#pragma once

#include <QTextDocument>
#include <string_view>

// Replaces the document's contents; false when the text is not rich text.
bool ReadRtf(std::string_view rtf, QTextDocument& document);
