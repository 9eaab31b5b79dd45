/*
 * Converts formula bytes to page text and derives the export folder path, its link name and the
 * frameset index lines. FormulaToHtml escapes byte by byte, putting runs of logic signs in
 * Symbol-font tags and runs of digits in small-font tags. ExportNamesFor gives the folder next to
 * the chosen file plus its percent-encoded name, which IndexLine2 and IndexLine3 take as R to
 * point the "boven" and "onder" frames at top.html and data.html.
 */
#include "html_export_text.h"

#include <cstdint>

#include "logic_signs.h"

namespace {

bool IsSymbolFontSign(unsigned char c) {
  // A logic sign shares a font tag only with a neighbour from this list; next to any other byte it
  // gets its own opening or closing tag.
  return c == '$' || c == '~' || c == 0xBA || c == 0xC9 || c == 0xDA;
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The character the grids draw for a byte, as page text: ASCII as it is,
// "<" and ">" as entities, anything beyond ASCII as a numeric reference.
void AppendCharacter(std::string& Out, unsigned char c) {
  const char16_t ch = DisplayCodePoint(c);
  if (ch == '<') Out += "&lt;";
  else if (ch == '>') Out += "&gt;";
  else if (ch < 0x80) Out += static_cast<char>(ch);
  else Out += "&#" + std::to_string(static_cast<unsigned>(ch)) + ";";
}

bool KeptInLink(unsigned char c) {
  // Letters, digits and the listed marks are kept; every other byte is percent-encoded by
  // LinkSegment.
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c)) return true;
  for (char k : std::string("-._~!$'()*+,;=@"))
    if (c == static_cast<unsigned char>(k)) return true;
  return false;
}

bool IsSeparator(char c) {
#ifdef _WIN32
  // On Windows, backslash and the drive colon also end a directory part.
  return c == '/' || c == '\\' || c == ':';
#else
  return c == '/';
#endif
}

}  // namespace

std::string FormulaToHtml(const std::string& Formula) {
  std::string out;
  const std::size_t n = Formula.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(Formula[i]);
    const bool hasBefore = i > 0;
    const bool hasAfter = i + 1 < n;
    const auto before = hasBefore ? static_cast<unsigned char>(Formula[i - 1]) : 0;
    const auto after = hasAfter ? static_cast<unsigned char>(Formula[i + 1]) : 0;
    if (c == '&') {
      // A bare '&' would start an entity in the page, so it is escaped.
      out += "&amp;";
    } else if (IsLogicSign(c)) {
      if (!(hasBefore && IsSymbolFontSign(before))) out += "<font face=\"Symbol\">";
      AppendCharacter(out, c);
      if (!(hasAfter && IsSymbolFontSign(after))) out += "</font>";
    } else if (IsDigit(c)) {
      // Digit runs share one tag; for example, "p12" gives "p<font size=\"1\">12</font>".
      if (!(hasBefore && IsDigit(before))) out += "<font size=\"1\">";
      out += static_cast<char>(c);
      if (!(hasAfter && IsDigit(after))) out += "</font>";
    } else {
      AppendCharacter(out, c);
    }
  }
  return out;
}

ExportNames ExportNamesFor(const std::string& ChosenFile) {
  std::size_t nameStart = 0;
  for (std::size_t i = 0; i < ChosenFile.size(); ++i)
    if (IsSeparator(ChosenFile[i])) nameStart = i + 1;
  const std::size_t dot = ChosenFile.rfind('.');
  // A dot before the last separator belongs to a directory and is ignored. For example,
  // "out/run.v1.htm" gives the folder "out/run.v1_files", and "dir.x/name" gives
  // "dir.x/name_files".
  const std::size_t nameEnd =
      dot != std::string::npos && dot >= nameStart ? dot : ChosenFile.size();
  return {ChosenFile.substr(0, nameEnd) + "_files",
          LinkSegment(ChosenFile.substr(nameStart, nameEnd - nameStart) + "_files")};
}

std::string LinkSegment(const std::string& Name) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  for (char ch : Name) {
    const auto c = static_cast<unsigned char>(ch);
    if (KeptInLink(c)) {
      out += ch;
    } else {
      // Each byte becomes '%' and two upper-case hex digits; a space, for example, becomes "%20".
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string IndexLine1() {
  return std::string("<html><head>") + kHtmlCharset + "<title>Quarvel</title></head>";
}

std::string IndexLine2(const std::string& R) {
  return "<frameset framespacing=\"0\" frameborder=\"no\" rows=\"150,*\"> <frame src=\"" + R +
         "/top.html\" name=\"boven\" margintop=\"0\" noresize>";
}

std::string IndexLine3(const std::string& R) {
  return "<frame src=\"" + R +
         "/data.html\" name=\"onder\" scrolling=\"auto\"><noframes><body "
         "bgcolor=\"#FFFFFF\"><p>This website uses Frames. Your webbrowser was unable to show "
         "them.</p>  </body>  </noframes></frameset><frameset></frameset></html>";
}
