/*
 * Turns the entry box's key presses into formula bytes and writes formula lines into rich edit
 * boxes. A TEntryKeys filter, owned by the box, catches each key press, lets control keys through,
 * drops printable keys that AcceptedKey rejects and inserts the rest through the key table;
 * AddFormulaLine builds line text that AppendFormulaLine, or a caller gathering many lines,
 * inserts with one InsertBytes call.
 */
#include "data_entry.h"

#include <QKeyEvent>

#include "heap_budget.h"
#include "rich_edit.h"

TKeyTable InitKeyTable() {
  TKeyTable t{};
  // Starts as the identity, so only the four entries set below differ from their key.
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<unsigned char>(i);
  t['e'] = 0xBA;
  t['m'] = 0xC9;
  t['n'] = '~';
  t['o'] = 0xDA;
  return t;
}

bool AcceptedKey(unsigned char Key) {
  if (Key >= '0' && Key <= '9') return true;
  if (Key >= 'P' && Key <= 'U') return true;
  if (Key >= 'a' && Key <= 'e') return true;
  switch (Key) {
    case '&': case '(': case ')': case 'm': case 'n': case 'o':
      return true;
    default:
      return false;
  }
}

void AddFormulaLine(const std::string& F, std::string& Lines) {
  // One formula is one line: stray line breaks inside F are not written.
  Lines.reserve(Lines.size() + F.size() + 1);
  for (char c : F)
    if (c != '\n' && c != '\r') Lines.push_back(c);
  Lines.push_back('\n');
}

void AppendFormulaLine(const std::string& F, TRichEdit& Edit) {
  std::string line;
  AddFormulaLine(F, line);
  Edit.InsertBytes(line, true);
}

std::vector<std::string> EditLines(const TRichEdit& Edit) {
  std::vector<std::string> lines = Edit.Lines();
  // A text ending in a line break yields an empty last line; dropping it makes two written
  // formulas count as two lines.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

TEntryKeys::TEntryKeys(TRichEdit& Entry)
    : QObject(&Entry), entry_(Entry), keyTable_(InitKeyTable()) {}

bool TEntryKeys::FormKeyPress(const QKeyEvent& Event) {
  const QString text = Event.text();
  // Keys without a character (arrows, function keys) are no key presses of
  // their own and pass like the control keys.
  if (text.size() != 1) return false;
  const char16_t code = text[0].unicode();
  // Returning false leaves control characters and delete to the box's own handling.
  if (code <= 31 || code == 0x7F) return false;
  if (code > 0xFF || !AcceptedKey(static_cast<unsigned char>(code))) return true;
  const unsigned char key = static_cast<unsigned char>(code);
  const unsigned char t = keyTable_[key];
  // The flag is true only for digit keys, so a typed digit goes in the way AppendFormulaLine
  // writes digits.
  entry_.InsertBytes(std::string(1, static_cast<char>(t)), key >= '0' && key <= '9');
  return true;
}

bool TEntryKeys::eventFilter(QObject* Watched, QEvent* Event) {
  THeapBudgetPause pause;
  if (Watched == &entry_ && Event->type() == QEvent::KeyPress)
    return FormKeyPress(static_cast<const QKeyEvent&>(*Event));
  return QObject::eventFilter(Watched, Event);
}

void InstallEntryKeys(TRichEdit& Entry) { Entry.installEventFilter(new TEntryKeys(Entry)); }
