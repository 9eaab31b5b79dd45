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

  // Loads a rich-text file; false (and the contents left empty) when it is
  // missing or not rich text.
  bool LoadRtfFile(const std::string& path);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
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
