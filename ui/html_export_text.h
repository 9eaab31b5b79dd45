// The fixed texts of the exported pages and the conversions that put data
// into them: formulas into HTML text, the chosen file name into the page
// folder and its link prefix. Pure functions, no files.
#pragma once

#include <string>

// Line end of the page files: the platform's text-file line end.
#ifdef _WIN32
inline constexpr const char* kHtmlLineEnd = "\r\n";
#else
inline constexpr const char* kHtmlLineEnd = "\n";
#endif

// Every page holds ASCII bytes only (other characters are written as
// numeric character references), so the pages say so in their heads; ASCII
// is UTF-8 as it stands.
inline constexpr const char* kHtmlCharset =
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; CHARSET=utf-8\">";

inline const std::string kHtmlHead = std::string("<html><head>") + kHtmlCharset +
                                     "<title>Quarvel</title></head><body bgcolor=\"yellow\">";
inline constexpr const char* kHtmlFoot1 =
    "<p>&nbsp;</p><table border=\"0\" width=\"100%\"><tr><td width=\"68%\"><h1 "
    "align=\"center\"></h1></td><td width=\"300\" bgcolor=\"#C0C0C0\">";
// The logo without a link: the program knows no page of its maker.
inline constexpr const char* kHtmlFoot2 =
    "<img alt=\"Vellmora\" src=\"logo.gif\" border=\"0\"></td>  </tr></table></body></html>";
inline constexpr const char* kDataTableStart =
    "<table border=\"1\" width=\"100%\" bgcolor=\"#FFFFFF\"><tr><td width=\"50%\" "
    "bgcolor=\"#FFFF00\"><p align=\"center\">Data</td><td width=\"51%\" "
    "bgcolor=\"#FFFF00\"><p align=\"center\">Simpledata</td></tr>";
inline constexpr const char* kDataTableEnd = "</table><p>&nbsp;</p>";

// A formula in the one-byte notation as HTML: the logic signs in the Symbol
// font (adjacent Symbol-font signs share one element), index digits small,
// "&", "<" and ">" as entities so that no data byte forms markup. Every
// character is the one the grids draw for its byte; those beyond ASCII are
// numeric character references, so the page reads the same in any browser
// and under any code page.
std::string FormulaToHtml(const std::string& Formula);

// The names of one export, from the chosen file name P.
struct ExportNames {
  std::string FilesFolder;  // P without its extension, followed by "_files"
  std::string FilesLink;    // the same for P's name part alone, as a link segment
};
ExportNames ExportNamesFor(const std::string& ChosenFile);

// A file-name segment as it may stand in a link: every byte that could end
// the attribute, start markup or change what the link means is
// percent-encoded; letters, digits and "-._~!$'()*+,;=@" stay.
std::string LinkSegment(const std::string& Name);

// The three lines of the frameset index page for the link prefix R.
std::string IndexLine1();
std::string IndexLine2(const std::string& R);
std::string IndexLine3(const std::string& R);
