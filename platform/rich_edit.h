// A rich edit for formula text: it shows the symbol bytes as their
// characters in the logic font, lowers index digits (also the ones typed),
// and gives back the exact bytes. It also shows rich-text files.
#pragma once

#include <QTextCharFormat>
#include <QTextEdit>
#include <array>
#include <string>
#include <string_view>
#include <vector>

class TRichEdit final : public QTextEdit {
  Q_OBJECT
 public:
  TRichEdit(const QString& name, int pixelSize, QWidget* parent);

  // Replaces the contents by bytes; "\n" separates lines.
  void SetBytes(std::string_view bytes);
  // Appends a line ("\n" in it starts further ones).
  void AddLine(std::string_view bytes);
  // Inserts at the cursor; lowered digits are drawn as indices.
  void InsertBytes(std::string_view bytes, bool lowerDigits);
  std::string Bytes() const;
  std::vector<std::string> Lines() const;
  void Clear() { clear(); }

  // Formulas hold no blanks, and a place to break a row only after a
  // quantifier prefix. Wrapping at word boundaries lays out all the rest of a
  // line for every row it wraps to, looking for the next such place, which
  // made a line of 10,000 characters take seconds. A box wraps at word
  // boundaries until it holds a line longer than this without a blank, and
  // then anywhere, until it is emptied.
  static constexpr int kLongestWordWrappedLine = 1000;

  // Loads a rich-text file; false (and the contents left empty) when it is
  // missing or not rich text.
  bool LoadRtfFile(const std::string& path);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // After every change of the text: the wrap mode for the lines it touched.
  void FitWrapMode(int From, int Removed, int Added);
  // Wrapping anywhere when one of the lines of bytes calls for it.
  void WrapAnywhereFor(std::string_view bytes);
  // A vertical scroll bar that a long insert brings narrows the box, which
  // then is laid out twice more. For such an insert it is shown from the
  // start (true); the caller lets it go again after the insert, which hides
  // a bar that is not needed after all.
  bool PinScrollBar(std::size_t insertSize);

  enum class Digits { OnBaseline, Lowered, IndexLowered };
  // Inserts at the cursor; "\n" starts a new line, "\r" is left out.
  void InsertLines(std::string_view bytes, Digits Lowering);
  // Writes one line's bytes at Cursor with one insert for each run of bytes
  // that share a format: laying the line out again for each character made
  // long lines quadratic.
  void InsertRuns(QTextCursor& Cursor, std::string_view Line, Digits Lowering);

  // Text and logic font, each on the baseline and lowered.
  std::array<QTextCharFormat, 4> formats_;
};
