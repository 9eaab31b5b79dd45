// Data entry: the key table that turns the typed keys into formula bytes,
// the entry box's key filter, and the writing of formula lines into the
// rich edit boxes.
#pragma once

#include <QObject>
#include <array>
#include <string>
#include <vector>

class QKeyEvent;
class TRichEdit;

// Byte inserted for a typed key: the keys e, m, n and o type equivalence,
// implication, negation and disjunction; every other key types itself.
using TKeyTable = std::array<unsigned char, 256>;
TKeyTable InitKeyTable();

// The keys the entry box accepts: the logic keys above, the predicate
// letters P to U, the constants a to d, digits, parentheses and "&".
bool AcceptedKey(unsigned char Key);

// Writes F at the caret of Edit, every digit lowered as an index, and ends
// the line, so the next text starts on a new one.
void AppendFormulaLine(const std::string& F, TRichEdit& Edit);
// F as AppendFormulaLine writes it, added to Lines: many lines made first
// and written with one InsertBytes(Lines, true), which allocates nothing of
// the program's own, go into a box whole or not at all.
void AddFormulaLine(const std::string& F, std::string& Lines);

// The lines of Edit as the boxes count them: a final line break does not
// start another line.
std::vector<std::string> EditLines(const TRichEdit& Edit);

// The key preview of the entry box: accepted keys are typed through the key
// table, other printable keys are dropped, control keys pass.
class TEntryKeys final : public QObject {
  Q_OBJECT
 public:
  explicit TEntryKeys(TRichEdit& Entry);

  // True when the key was consumed.
  bool FormKeyPress(const QKeyEvent& Event);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  TRichEdit& entry_;
  TKeyTable keyTable_;
};

// Puts the key preview on the entry box; it lives as long as the box.
void InstallEntryKeys(TRichEdit& Entry);
