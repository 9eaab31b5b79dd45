#include "rich_edit.h"

#include <QFile>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>

#include "rtf_reader.h"
#include "symbol_text.h"

TRichEdit::TRichEdit(const QString& name, int pixelSize, QWidget* parent)
    : QTextEdit(parent), pixelSize_(pixelSize) {
  setObjectName(name);
  setAcceptRichText(false);
  QFont f = TextFont(10);
  f.setPixelSize(pixelSize);
  document()->setDefaultFont(f);
}

void TRichEdit::InsertOne(unsigned char b, bool lowered) {
  QTextCharFormat format;
  QFont font = IsLogicSign(b) ? LogicFont(10) : TextFont(10);
  font.setPixelSize(pixelSize_);
  format.setFont(font);
  format.setVerticalAlignment(lowered ? QTextCharFormat::AlignSubScript
                                      : QTextCharFormat::AlignNormal);
  textCursor().insertText(QString(SymbolByteToChar(b)), format);
}

void TRichEdit::InsertBytes(std::string_view bytes, bool lowerDigits) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == '\n') {
      textCursor().insertBlock();
      continue;
    }
    if (b == '\r') continue;
    InsertOne(b, lowerDigits && b >= '0' && b <= '9');
  }
}

void TRichEdit::SetBytes(std::string_view bytes) {
  clear();
  moveCursor(QTextCursor::Start);
  std::size_t start = 0;
  while (true) {
    const std::size_t end = bytes.find('\n', start);
    const std::string_view line = bytes.substr(start, end == std::string_view::npos ? end : end - start);
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\r') continue;
      InsertOne(static_cast<unsigned char>(line[i]), IsIndexDigit(line, i));
    }
    if (end == std::string_view::npos) break;
    textCursor().insertBlock();
    start = end + 1;
  }
}

void TRichEdit::AddLine(std::string_view bytes) {
  moveCursor(QTextCursor::End);
  if (!document()->isEmpty()) textCursor().insertBlock();
  for (std::size_t i = 0; i < bytes.size(); ++i)
    InsertOne(static_cast<unsigned char>(bytes[i]), IsIndexDigit(bytes, i));
}

std::string TRichEdit::Bytes() const { return DisplayToBytes(toPlainText()); }

std::vector<std::string> TRichEdit::Lines() const {
  std::vector<std::string> lines;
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
  const QString text = event->text();
  if (!isReadOnly() && text.size() == 1 && text[0].isPrint() && text[0].unicode() <= 0xFF &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    // Typed text never inherits the lowering of the character before it.
    const auto b = CharToSymbolByte(text[0]);
    InsertOne(b, b >= '0' && b <= '9');
    return;
  }
  QTextEdit::keyPressEvent(event);
}
