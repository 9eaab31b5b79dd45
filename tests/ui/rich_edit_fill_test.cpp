// The rich edit boxes are filled a run of one format at a time. The document
// that gives (text, line breaks and every character's format) must be the one
// that inserting each byte on its own, in its own format, gave.
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include "data_entry.h"
#include "logic_signs.h"
#include "rich_edit.h"
#include "symbol_text.h"

Q_DECLARE_METATYPE(std::string)

namespace {

constexpr int kPixelSize = 16;

// How a fill lowers digits.
enum class Lowering { None, AllDigits, IndexDigits };

// The reference: every byte inserted on its own at the box's caret, a logic
// sign in the logic font and every other byte in the text font, digits
// lowered by Rule; "\n" starts a new line and "\r" is left out.
void OneByteAtATime(TRichEdit& Edit, const std::string& Bytes, Lowering Rule) {
  for (std::size_t i = 0; i < Bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(Bytes[i]);
    if (b == '\n') {
      Edit.textCursor().insertBlock();
      continue;
    }
    if (b == '\r') continue;
    const bool digit = b >= '0' && b <= '9';
    const bool lowered = (Rule == Lowering::AllDigits && digit) ||
                         (Rule == Lowering::IndexDigits && IsIndexDigit(Bytes, i));
    QFont font = IsLogicSign(b) ? LogicFont(10) : TextFont(10);
    font.setPixelSize(kPixelSize);
    QTextCharFormat format;
    format.setFont(font);
    format.setVerticalAlignment(lowered ? QTextCharFormat::AlignSubScript
                                        : QTextCharFormat::AlignNormal);
    Edit.textCursor().insertText(QString(SymbolByteToChar(b)), format);
  }
}

// One character of a document, a line's end included (shown as "\n" with
// the line's own character format).
struct Shown {
  QChar Char;
  QTextCharFormat Format;
};

std::vector<Shown> Characters(const QTextDocument& Doc) {
  std::vector<Shown> out;
  for (QTextBlock b = Doc.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it)
      for (QChar c : it.fragment().text()) out.push_back({c, it.fragment().charFormat()});
    out.push_back({QChar(u'\n'), b.charFormat()});
  }
  return out;
}

// Fails at the first character whose text or format differs.
void CompareDocuments(const TRichEdit& Batched, const TRichEdit& Reference) {
  const std::vector<Shown> got = Characters(*Batched.document());
  const std::vector<Shown> want = Characters(*Reference.document());
  QCOMPARE(Batched.toPlainText(), Reference.toPlainText());
  QCOMPARE(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    const QByteArray where = "character " + QByteArray::number(static_cast<qulonglong>(i));
    QVERIFY2(got[i].Char == want[i].Char, where.constData());
    QVERIFY2(got[i].Format == want[i].Format, where.constData());
  }
  QCOMPARE(Batched.textCursor().position(), Reference.textCursor().position());
}

// Every byte but the line breaks and the 0 byte, in order: every sign,
// digit, letter and Latin-1 character in one line.
std::string EveryByte() {
  std::string out;
  for (int b = 1; b < 256; ++b)
    if (b != '\n' && b != '\r') out.push_back(static_cast<char>(b));
  return out;
}

// "(((…(Pa&Qa)&Qa)…&Qa)".
std::string NestedConjunction(int Nested) {
  std::string line(static_cast<std::size_t>(Nested), '(');
  line += "Pa&Qa)";
  for (int i = 1; i < Nested; ++i) line += "&Qa)";
  return line;
}

// Formula lines with every kind of sign, index and letter, and lines that
// end or begin with a digit or a sign.
std::vector<std::string> Formulas() {
  return {
      "(P1a2\xC9Qb)",
      "((\x22x)(Px\xDA~Qx)\xBA($y1)(R12y1&~~Sa10))",
      "(Ta\xAB" "Ub)\xAE(p&q1)",
      "~a=b",
      "(c3=d\xDA\xE0Pe)",
      "12Pa",
      "Pa12",
      "\xAC(Qa&Rb)",
      "",
      EveryByte(),
      NestedConjunction(40),
  };
}

std::string Joined(const std::vector<std::string>& Lines) {
  std::string out;
  for (const std::string& line : Lines) out += line + "\n";
  return out;
}

}  // namespace

class RichEditFillTest : public QObject {
  Q_OBJECT
 private slots:
  void formulaLines();
  void replacedContents_data();
  void replacedContents();
  void insertedBytes_data();
  void insertedBytes();
  void longLinesWrapAnywhere();
  void typedLongLineWrapsAnywhere();
  void scrollBarAsNeeded();
};

// As check data and the task load write them: each line with every digit
// lowered, after what the box holds.
void RichEditFillTest::formulaLines() {
  TRichEdit batched(QStringLiteral("batched"), kPixelSize, nullptr);
  TRichEdit reference(QStringLiteral("reference"), kPixelSize, nullptr);
  for (const std::string& line : Formulas()) {
    AppendFormulaLine(line, batched);
    OneByteAtATime(reference, line + "\n", Lowering::AllDigits);
  }
  CompareDocuments(batched, reference);
}

void RichEditFillTest::replacedContents_data() {
  QTest::addColumn<std::string>("bytes");
  QTest::newRow("every formula, one a line") << Joined(Formulas());
  QTest::newRow("without a final line break") << std::string("Pa1\n(Qb\xC9~Rc2)");
  QTest::newRow("carriage returns left out") << std::string("Pa\r1\r\nQ2\r\n\r");
  QTest::newRow("index after a sign is no index") << std::string("(1&P2a3)~4\xDA" "5");
  QTest::newRow("only line breaks") << std::string("\n\n");
  QTest::newRow("empty") << std::string();
}

// The contents replaced, with index digits lowered.
void RichEditFillTest::replacedContents() {
  QFETCH(std::string, bytes);
  TRichEdit batched(QStringLiteral("batched"), kPixelSize, nullptr);
  TRichEdit reference(QStringLiteral("reference"), kPixelSize, nullptr);
  batched.SetBytes("old text");
  batched.SetBytes(bytes);
  OneByteAtATime(reference, bytes, Lowering::IndexDigits);
  CompareDocuments(batched, reference);
}

void RichEditFillTest::insertedBytes_data() {
  QTest::addColumn<std::string>("bytes");
  QTest::addColumn<bool>("lowerDigits");
  QTest::newRow("task header") << std::string("******* Task 12 - (Pa&~Qb) 3\xBA") << false;
  QTest::newRow("digits lowered") << std::string("P1a\xC9" "2(3)") << true;
  QTest::newRow("lines") << std::string("Pa1\n\nQ\r2\n") << true;
  QTest::newRow("every byte") << EveryByte() << false;
}

// Inserted at the caret in the middle of a line, over a selection.
void RichEditFillTest::insertedBytes() {
  QFETCH(std::string, bytes);
  QFETCH(bool, lowerDigits);
  TRichEdit batched(QStringLiteral("batched"), kPixelSize, nullptr);
  TRichEdit reference(QStringLiteral("reference"), kPixelSize, nullptr);
  for (TRichEdit* e : {&batched, &reference}) {
    OneByteAtATime(*e, "(Pa1&Qb)\nRc", Lowering::IndexDigits);
    QTextCursor c = e->textCursor();
    c.setPosition(2);
    c.setPosition(5, QTextCursor::KeepAnchor);
    e->setTextCursor(c);
  }
  batched.InsertBytes(bytes, lowerDigits);
  OneByteAtATime(reference, bytes, lowerDigits ? Lowering::AllDigits : Lowering::None);
  CompareDocuments(batched, reference);
}

// Wrapping at word boundaries (formulas break only after a quantifier
// prefix) until a line without a blank passes the longest such line.
void RichEditFillTest::longLinesWrapAnywhere() {
  constexpr int kLongest = TRichEdit::kLongestWordWrappedLine;
  TRichEdit e(QStringLiteral("e"), kPixelSize, nullptr);
  const auto wrapsAnywhere = [&e] { return e.wordWrapMode() == QTextOption::WrapAnywhere; };
  QVERIFY(!wrapsAnywhere());
  const std::string longest = "(\x22x)" + std::string(kLongest - 5, 'P') + "x";
  QCOMPARE(longest.size(), std::size_t(kLongest));
  AppendFormulaLine(longest, e);
  AppendFormulaLine("Pa", e);
  QVERIFY(!wrapsAnywhere());
  // Text with blanks has places to break, however long it is.
  e.InsertBytes(std::string(kLongest, 'P') + " " + std::string(kLongest, 'Q') + "\n", false);
  QVERIFY(!wrapsAnywhere());
  AppendFormulaLine(longest + "P", e);
  QVERIFY(wrapsAnywhere());
  e.Clear();
  QVERIFY(!wrapsAnywhere());
  e.SetBytes("Pa\n" + std::string(kLongest + 1, '('));
  QVERIFY(wrapsAnywhere());
  // Emptied by the keyboard.
  QTest::keyClick(&e, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&e, Qt::Key_Delete);
  QVERIFY(e.document()->isEmpty());
  QVERIFY(!wrapsAnywhere());
}

// A typed key that makes the line too long, and a line break taken out
// that joins two lines into one that is.
void RichEditFillTest::typedLongLineWrapsAnywhere() {
  constexpr int kLongest = TRichEdit::kLongestWordWrappedLine;
  TRichEdit e(QStringLiteral("e"), kPixelSize, nullptr);
  e.SetBytes(std::string(kLongest, 'P'));
  e.moveCursor(QTextCursor::End);
  QVERIFY(e.wordWrapMode() != QTextOption::WrapAnywhere);
  QTest::keyClicks(&e, QStringLiteral("a"));
  QCOMPARE(e.wordWrapMode(), QTextOption::WrapAnywhere);
  e.SetBytes(std::string(kLongest / 2, 'P') + "\n" + std::string(kLongest / 2 + 1, 'Q'));
  QVERIFY(e.wordWrapMode() != QTextOption::WrapAnywhere);
  QTextCursor c = e.textCursor();
  c.setPosition(kLongest / 2 + 1);
  e.setTextCursor(c);
  QTest::keyClick(&e, Qt::Key_Backspace);
  QCOMPARE(e.Lines().size(), std::size_t(1));
  QCOMPARE(e.wordWrapMode(), QTextOption::WrapAnywhere);
}

// A long text brings the vertical scroll bar when it needs it, and the box
// is laid out as one filled before it was shown.
void RichEditFillTest::scrollBarAsNeeded() {
  TRichEdit shown(QStringLiteral("shown"), kPixelSize, nullptr);
  shown.resize(800, 600);
  shown.show();
  QVERIFY(QTest::qWaitForWindowExposed(&shown));
  const auto check = [&shown](const std::string& bytes, bool barNeeded) {
    shown.SetBytes(bytes);
    QCoreApplication::processEvents();
    QCOMPARE(shown.verticalScrollBar()->isVisible(), barNeeded);
    QCOMPARE(shown.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    TRichEdit hidden(QStringLiteral("hidden"), kPixelSize, nullptr);
    hidden.resize(shown.size());
    hidden.SetBytes(bytes);
    hidden.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hidden));
    QCOMPARE(hidden.verticalScrollBar()->isVisible(), barNeeded);
    QCOMPARE(shown.document()->size(), hidden.document()->size());
  };
  check("Pa", false);
  check(std::string(1200, 'P'), false);  // a few rows
  check(NestedConjunction(4000), true);
  check(Joined(std::vector<std::string>(200, "(Pa&Qb)")), true);
  check("(Pa&Qb)", false);
}

QTEST_MAIN(RichEditFillTest)
#include "rich_edit_fill_test.moc"
