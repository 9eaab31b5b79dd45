// A rich edit for formula text: it shows the symbol bytes as their
// characters in the logic font, lowers index digits (also the ones typed),
// and gives back the exact bytes. It also shows rich-text files.
#pragma once

#include <QTextEdit>
#include <string>
#include <string_view>
#include <vector>

class TRichEdit final : public QTextEdit {
  Q_OBJECT
 public:
  TRichEdit(const QString& name, int pixelSize, QWidget* parent);

  // Replaces the contents by bytes; "\n" separates lines.
  void SetBytes(std::string_view bytes);
  // Appends one line.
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
  void InsertOne(unsigned char b, bool lowered);

  int pixelSize_;
};
