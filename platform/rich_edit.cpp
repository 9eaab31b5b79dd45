/*
 * Shows formula bytes in a QTextEdit through four prepared character formats and converts the text
 * back to bytes. Every insert goes through InsertLines, which may pin the scroll bar and switch to
 * wrapping anywhere, then writes format runs in one edit block. FitWrapMode rechecks after each
 * document change. Typed single Latin-1 characters take the same insert path.
 */
#include "rich_edit.h"

#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "rtf_reader.h"
#include "symbol_text.h"
#include "heap_budget.h"

namespace {

bool IsDigit(unsigned char b) { return b >= '0' && b <= '9'; }
bool IsLetter(unsigned char b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

// Index into formats_: 0 text, 1 lowered text, 2 logic sign, 3 lowered logic sign.
std::size_t FormatIndex(bool logicSign, bool lowered) {
  return (logicSign ? 2 : 0) + (lowered ? 1 : 0);
}

// A line, or an insert, longer than the longest line wrapped at word boundaries.
bool IsLong(std::size_t Length) {
  return Length > static_cast<std::size_t>(TRichEdit::kLongestWordWrappedLine);
}

}  // namespace

TRichEdit::TRichEdit(const QString& name, int pixelSize, QWidget* parent) : QTextEdit(parent) {
  setObjectName(name);
  setAcceptRichText(false);
  connect(document(), &QTextDocument::contentsChange, this, &TRichEdit::FitWrapMode);
  QFont f = TextFont(10);
  f.setPixelSize(pixelSize);
  document()->setDefaultFont(f);
  for (bool logicSign : {false, true}) {
    QFont font = logicSign ? LogicFont(10) : TextFont(10);
    font.setPixelSize(pixelSize);
    for (bool lowered : {false, true}) {
      QTextCharFormat& format = formats_[FormatIndex(logicSign, lowered)];
      format.setFont(font);
      format.setVerticalAlignment(lowered ? QTextCharFormat::AlignSubScript
                                          : QTextCharFormat::AlignNormal);
    }
  }
}

void TRichEdit::FitWrapMode(int From, int, int Added) {
  THeapBudgetPause pause;  // called from inside the document's change
  // Emptying the box is the only way back to word wrapping; once wrapping anywhere, later changes
  // are not rechecked.
  if (document()->isEmpty()) {
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return;
  }
  if (wordWrapMode() == QTextOption::WrapAnywhere) return;
  // Only the blocks from the change's start to the one holding its end are checked, not the whole
  // document.
  const QTextBlock last = document()->findBlock(From + Added);
  for (QTextBlock b = document()->findBlock(From); b.isValid(); b = b.next()) {
    const auto length = static_cast<std::size_t>(b.length() - 1);  // without the line's end
    if (IsLong(length) && !b.text().contains(QLatin1Char(' '))) {
      setWordWrapMode(QTextOption::WrapAnywhere);
      return;
    }
    if (b == last) break;
  }
}

void TRichEdit::InsertRuns(QTextCursor& Cursor, std::string_view Line, Digits Lowering) {
  QString run;
  std::size_t runFormat = 0;
  auto writeRun = [&] {
    if (!run.isEmpty()) Cursor.insertText(run, formats_[runFormat]);
    run.clear();
  };
  // Whether the last byte before the digits at hand is a letter.
  bool afterLetter = false;
  for (char c : Line) {
    const auto b = static_cast<unsigned char>(c);
    const bool digit = IsDigit(b);
    // afterLetter changes only on non-digits, so both digits of "x12" see the x; "\r" resets it
    // before being dropped.
    if (!digit) afterLetter = IsLetter(b);
    if (b == '\r') continue;
    // With IndexLowered, in "P1&12" the 1 after P is lowered and the 12 after & is not.
    const bool lowered = digit && (Lowering == Digits::Lowered ||
                                   (Lowering == Digits::IndexLowered && afterLetter));
    const std::size_t format = FormatIndex(IsLogicSign(b), lowered);
    if (format != runFormat) {
      writeRun();
      runFormat = format;
    }
    run.append(SymbolByteToChar(b));
  }
  writeRun();
}

void TRichEdit::WrapAnywhereFor(std::string_view bytes) {
  for (std::size_t start = 0; start < bytes.size();) {
    // For the last line find gives npos, which min turns into the end; start then passes the end
    // and the loop stops.
    const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
    const std::string_view line = bytes.substr(start, end - start);
    if (IsLong(line.size()) && line.find(' ') == std::string_view::npos) {
      setWordWrapMode(QTextOption::WrapAnywhere);
      return;
    }
    start = end + 1;
  }
}

bool TRichEdit::PinScrollBar(std::size_t insertSize) {
  const bool pin = IsLong(insertSize) &&
                   verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && isVisible() &&
                   !verticalScrollBar()->isVisible();
  if (pin) setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return pin;
}

void TRichEdit::InsertLines(std::string_view bytes, Digits Lowering) {
  // Decided on the whole insert's size, not on any one line.
  const bool pinned = PinScrollBar(bytes.size());
  // Before the text goes in: changing the wrap mode lays the box out again.
  if (wordWrapMode() != QTextOption::WrapAnywhere) WrapAnywhereFor(bytes);
  // One edit block: the document is laid out once, when it ends.
  QTextCursor cursor = textCursor();
  cursor.beginEditBlock();
  for (std::size_t start = 0;;) {
    const std::size_t end = bytes.find('\n', start);
    // npos as the length takes the rest as the last line, so a trailing "\n" ends with an empty
    // new block.
    InsertRuns(cursor, bytes.substr(start, end == std::string_view::npos ? end : end - start),
               Lowering);
    if (end == std::string_view::npos) break;
    cursor.insertBlock();
    start = end + 1;
  }
  cursor.endEditBlock();
  // Let go only when this call pinned it, so a policy set elsewhere stays.
  if (pinned) setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TRichEdit::InsertBytes(std::string_view bytes, bool lowerDigits) {
  InsertLines(bytes, lowerDigits ? Digits::Lowered : Digits::OnBaseline);
}

void TRichEdit::SetBytes(std::string_view bytes) {
  Clear();
  moveCursor(QTextCursor::Start);
  InsertLines(bytes, Digits::IndexLowered);
}

void TRichEdit::AddLine(std::string_view bytes) {
  moveCursor(QTextCursor::End);
  // A new block is started only when text is already there, so an empty box does not begin with an
  // empty line.
  if (!document()->isEmpty()) textCursor().insertBlock();
  InsertLines(bytes, Digits::IndexLowered);
}

std::string TRichEdit::Bytes() const { return DisplayToBytes(toPlainText()); }

std::vector<std::string> TRichEdit::Lines() const {
  std::vector<std::string> lines;
  // An empty document still has one block; it gives no lines rather than one empty string.
  if (document()->isEmpty()) return lines;
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
    lines.push_back(DisplayToBytes(b.text()));
  return lines;
}

bool TRichEdit::LoadRtfFile(const std::string& path) {
  clear();
  QFile file(QString::fromLocal8Bit(path.c_str()));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray rtf = file.readAll();
  const bool read =
      ReadRtf(std::string_view(rtf.constData(), static_cast<std::size_t>(rtf.size())), *document());
  moveCursor(QTextCursor::Start);
  return read;
}

void TRichEdit::keyPressEvent(QKeyEvent* event) {
  THeapBudgetPause pause;
  const QString text = event->text();
  // Only a single printable character up to U+00FF without Ctrl or Alt, in an editable box, is
  // inserted here as one symbol byte with every digit lowered; all other keys go to QTextEdit.
  if (!isReadOnly() && text.size() == 1 && text[0].isPrint() && text[0].unicode() <= 0xFF &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    // Typed text never inherits the lowering of the character before it.
    InsertBytes(std::string(1, static_cast<char>(CharToSymbolByte(text[0]))), true);
    return;
  }
  QTextEdit::keyPressEvent(event);
}
