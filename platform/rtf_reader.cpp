/*
 * Reads a subset of RTF into a QTextDocument in one forward scan. A stack of GroupState follows
 * the braces: "{" pushes a copy of the top and "}" pops it, so formatting and skipping end with
 * their group. Control words change the top state or the paragraph alignment, and every shown
 * character goes through EmitChar, which builds its full format. Font-table names are collected so
 * that text in a font named Symbol maps as symbol bytes.
 */
#include "rtf_reader.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <cctype>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "symbol_text.h"

namespace {

// halfPoints holds the size as \fs gives it: the default 24 is 12 points.
struct GroupState {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int halfPoints = 24;
  int font = -1;
  bool skip = false;       // a destination whose text is not shown
  bool fontTable = false;  // inside the font table
};

class RtfReader {
 public:
  explicit RtfReader(QTextDocument& doc) : doc_(doc), cursor_(&doc) {}

  bool Read(std::string_view rtf) {
    std::size_t i = 0;
    while (i < rtf.size() && std::isspace(static_cast<unsigned char>(rtf[i]))) ++i;
    // Only text starting, after white space, with "{\rtf" is read; otherwise the result is false
    // and the document is untouched.
    if (rtf.substr(i, 5) != "{\\rtf") return false;
    doc_.clear();
    cursor_ = QTextCursor(&doc_);
    stack_.push_back({});
    bool groupStart = false;
    while (i < rtf.size()) {
      const char c = rtf[i++];
      if (c == '{') {
        stack_.push_back(stack_.back());
        // Marks that the next control word opens its group, where destination words are
        // recognized.
        groupStart = true;
        continue;
      }
      if (c == '}') {
        // A font entry not ended by ";" is stored when its group closes.
        if (stack_.back().fontTable) FinishFontName();
        // The bottom state stays, so extra closing braces cannot empty the stack that State()
        // reads.
        if (stack_.size() > 1) stack_.pop_back();
        groupStart = false;
        continue;
      }
      if (c == '\\') {
        i = Control(rtf, i, groupStart);
        groupStart = false;
        continue;
      }
      groupStart = false;
      if (c == '\r' || c == '\n') continue;
      Emit(static_cast<unsigned char>(c));
    }
    return true;
  }

 private:
  GroupState& State() { return stack_.back(); }

  std::size_t Control(std::string_view rtf, std::size_t i, bool groupStart) {
    if (i >= rtf.size()) return i;
    const char c = rtf[i];
    if (std::isalpha(static_cast<unsigned char>(c))) {
      std::size_t j = i;
      while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
      const std::string word(rtf.substr(i, j - i));
      bool hasParam = false;
      int param = 0;
      std::size_t k = j;
      if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(static_cast<unsigned char>(rtf[k])))) {
        const bool negative = rtf[k] == '-';
        if (negative) ++k;
        // A damaged file may carry any number of digits: the value stops at
        // the largest int instead of overflowing.
        constexpr int kMax = std::numeric_limits<int>::max();
        while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k]))) {
          const int digit = rtf[k] - '0';
          // Example: for the digits 2147483650 the value reaches 214748365 after nine digits; then
          // 214748365 > (2147483647 - 0) / 10 = 214748364, so it becomes 2147483647 and stays
          // there.
          param = param > (kMax - digit) / 10 ? kMax : param * 10 + digit;
          hasParam = true;
          ++k;
        }
        if (negative) param = -param;
      }
      // One space after a control word is its delimiter, consumed and not shown.
      if (k < rtf.size() && rtf[k] == ' ') ++k;
      Word(word, hasParam, param, groupStart);
      return k;
    }
    // \'hh gives one byte from two hex digits; bad digits emit nothing but still consume three
    // characters.
    if (c == '\'') {
      if (i + 2 < rtf.size()) {
        const std::string hex(rtf.substr(i + 1, 2));
        char* end = nullptr;
        const long value = std::strtol(hex.c_str(), &end, 16);
        if (end == hex.c_str() + 2) Emit(static_cast<unsigned char>(value));
      }
      return i + 3;
    }
    switch (c) {
      case '\\': case '{': case '}': Emit(static_cast<unsigned char>(c)); break;
      // \* skips the rest of its group, whatever destination follows.
      case '*': State().skip = true; break;
      case '~': EmitChar(QChar(0x00A0)); break;
      case '_': EmitChar(QChar('-')); break;
      case '\r': case '\n': Paragraph(); break;
      default: break;
    }
    return i + 1;
  }

  void Word(const std::string& w, bool hasParam, int param, bool groupStart) {
    static const char* const kSkipped[] = {"colortbl", "stylesheet", "info", "pict", "header",
                                           "footer", "listtable", "listoverridetable",
                                           "generator", "themedata", "latentstyles", "object"};
    // Destination words skip only as a group's first word; colortbl and stylesheet skip wherever
    // they appear.
    if (groupStart || w == "colortbl" || w == "stylesheet") {
      for (const char* s : kSkipped)
        if (w == s) {
          State().skip = true;
          return;
        }
    }
    // No parameter, or a nonzero one, turns a toggle on: \b is on, \b0 is off.
    const bool on = !hasParam || param != 0;
    if (w == "fonttbl") {
      State().fontTable = true;
      // Names are gathered by Emit before the skip test; skip keeps the table's \par, \tab and
      // other output out of the document.
      State().skip = true;
    } else if (w == "f") {
      if (State().fontTable) {
        FinishFontName();
        // \fN in the table first stores the previous entry's name, then starts entry N.
        tableFont_ = param;
      } else {
        State().font = param;
      }
    } else if (w == "par") {
      Paragraph();
    } else if (w == "line") {
      EmitChar(QChar::LineSeparator);
    } else if (w == "tab") {
      EmitChar(QChar('\t'));
    } else if (w == "b") {
      State().bold = on;
    } else if (w == "i") {
      State().italic = on;
    } else if (w == "ul") {
      State().underline = on;
    } else if (w == "ulnone") {
      State().underline = false;
    } else if (w == "fs") {
      if (hasParam && param > 0) State().halfPoints = param;
    } else if (w == "plain") {
      // \plain resets character formatting but keeps the group's skip and font-table flags.
      const GroupState keep = State();
      State() = GroupState{};
      State().skip = keep.skip;
      State().fontTable = keep.fontTable;
    } else if (w == "pard") {
      alignment_ = Qt::AlignLeft;
    } else if (w == "qc") {
      alignment_ = Qt::AlignHCenter;
    } else if (w == "ql") {
      alignment_ = Qt::AlignLeft;
    } else if (w == "uc") {
      unicodeSkip_ = hasParam ? param : 1;
    } else if (w == "u") {
      // Negative values are signed 16-bit: -4064 gives 61472.
      EmitChar(QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param)));
      pendingSkip_ = unicodeSkip_;
    } else if (w == "bullet") {
      EmitChar(QChar(0x2022));
    } else if (w == "emdash") {
      EmitChar(QChar(0x2014));
    } else if (w == "endash") {
      EmitChar(QChar(0x2013));
    } else if (w == "lquote" || w == "rquote") {
      EmitChar(QChar(w == "lquote" ? 0x2018 : 0x2019));
    } else if (w == "ldblquote" || w == "rdblquote") {
      EmitChar(QChar(w == "ldblquote" ? 0x201C : 0x201D));
    }
  }

  void FinishFontName() {
    if (tableFont_ >= 0) {
      // Trims trailing ";" and spaces and leading spaces: " Symbol ;" becomes "Symbol".
      std::string name = fontName_;
      while (!name.empty() && (name.back() == ';' || name.back() == ' ')) name.pop_back();
      while (!name.empty() && name.front() == ' ') name.erase(0, 1);
      if (!name.empty()) fonts_[tableFont_] = name;
    }
    fontName_.clear();
    tableFont_ = -1;
  }

  bool SymbolFont() const {
    // Only a table name of exactly "Symbol" selects symbol-byte mapping.
    auto it = fonts_.find(stack_.back().font);
    return it != fonts_.end() && it->second == "Symbol";
  }

  void Emit(unsigned char b) {
    if (State().fontTable) {
      if (b == ';') {
        FinishFontName();
      } else {
        fontName_.push_back(static_cast<char>(b));
      }
      return;
    }
    EmitChar(SymbolFont() ? SymbolByteToChar(b) : QChar(static_cast<char16_t>(b)));
  }

  void EmitChar(QChar ch) {
    // Counted down before the skip test, so fallback characters are consumed in skipped groups
    // too.
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    if (State().skip) return;
    const GroupState& s = State();
    // A named non-Symbol font replaces the family; Symbol keeps the logic font.
    QFont font = SymbolFont() ? LogicFont(12) : TextFont(12);
    auto it = fonts_.find(s.font);
    if (it != fonts_.end() && it->second != "Symbol") font.setFamily(QString::fromLatin1(it->second));
    font.setPointSizeF(s.halfPoints / 2.0);
    font.setBold(s.bold);
    font.setItalic(s.italic);
    font.setUnderline(s.underline);
    QTextCharFormat format;
    format.setFont(font);
    QTextBlockFormat block = cursor_.blockFormat();
    // The current block takes the latest \qc, \ql or \pard alignment at the next character written
    // after it changes.
    if (block.alignment() != alignment_) {
      block.setAlignment(alignment_);
      cursor_.setBlockFormat(block);
    }
    cursor_.insertText(QString(ch), format);
  }

  void Paragraph() {
    if (State().skip) return;
    pendingSkip_ = 0;
    QTextBlockFormat block;
    block.setAlignment(alignment_);
    cursor_.insertBlock(block);
  }

  QTextDocument& doc_;
  QTextCursor cursor_;
  std::vector<GroupState> stack_;
  std::map<int, std::string> fonts_;
  std::string fontName_;
  int tableFont_ = -1;
  int unicodeSkip_ = 1;
  int pendingSkip_ = 0;
  Qt::Alignment alignment_ = Qt::AlignLeft;
};

}  // namespace

bool ReadRtf(std::string_view rtf, QTextDocument& document) {
  RtfReader reader(document);
  return reader.Read(rtf);
}
