// The entry box: the key table, the keys it drops and the ones that pass,
// and the formula lines written into the rich edit boxes.
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "data_entry.h"
#include "main_window.h"
#include "program_fixture.h"
#include "rich_edit.h"

namespace {

const std::string kAllChecked(13, '\1');

// Whether the character at Pos (from 0) is lowered as an index.
bool Lowered(const TRichEdit& e, int Pos) {
  QTextCursor c(e.document());
  c.setPosition(Pos + 1);
  return c.charFormat().verticalAlignment() == QTextCharFormat::AlignSubScript;
}

void Type(QWidget* w, const QString& text, Qt::Key key = Qt::Key_unknown,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::sendKeyEvent(QTest::Click, w, key, text, modifiers);
}

}  // namespace

class DataEntryTest : public QObject {
  Q_OBJECT
 private slots:
  void keyTable_data();
  void keyTable();
  void controlKeysReachTheBox();
  void typedByteReplacesTheSelection();
  void otherControlsSeeTheirKeys();
  void formulaLines();
};

void DataEntryTest::keyTable_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<std::string>("inserted");
  QTest::addColumn<bool>("lowered");
  struct Row {
    const char* Name;
    char16_t Key;
    std::string Inserted;
    bool Lowered;
  };
  const Row rows[] = {
      {"e types equivalence", u'e', "\xBA", false},
      {"m types implication", u'm', "\xC9", false},
      {"n types negation", u'n', "~", false},
      {"o types disjunction", u'o', "\xDA", false},
      {"first predicate letter", u'P', "P", false},
      {"last predicate letter", u'U', "U", false},
      {"first constant", u'a', "a", false},
      {"last constant", u'd', "d", false},
      {"digit as index", u'7', "7", true},
      {"digit zero as index", u'0', "0", true},
      {"opening parenthesis", u'(', "(", false},
      {"closing parenthesis", u')', ")", false},
      {"conjunction", u'&', "&", false},
      {"variable ignored", u'x', "", false},
      {"sentential letter ignored", u'p', "", false},
      {"letter after U ignored", u'V', "", false},
      {"capital E ignored", u'E', "", false},
      {"blank ignored", u' ', "", false},
      {"identity ignored", u'=', "", false},
      {"quantifier byte ignored", u'"', "", false},
      {"Latin-1 letter ignored", u'\u00E9', "", false},
      {"character beyond Latin-1 ignored", u'\u2200', "", false},
  };
  for (const Row& r : rows)
    QTest::newRow(r.Name) << QString(QChar(r.Key)) << r.Inserted << r.Lowered;
}

void DataEntryTest::keyTable() {
  QFETCH(QString, key);
  QFETCH(std::string, inserted);
  QFETCH(bool, lowered);
  ProgramFixture f;
  TfrmQV& m = f.Start(kAllChecked).Main();
  TRichEdit* e = m.reditEnterData;
  Type(e, QStringLiteral("Pa"));
  Type(e, key);
  QCOMPARE(e->Bytes(), "Pa" + inserted);
  if (!inserted.empty()) QCOMPARE(Lowered(*e, 2), lowered);
  QVERIFY(!Lowered(*e, 0) && !Lowered(*e, 1));
}

void DataEntryTest::controlKeysReachTheBox() {
  ProgramFixture f;
  TfrmQV& m = f.Start(kAllChecked).Main();
  TRichEdit* e = m.reditEnterData;
  for (QChar c : QStringLiteral("(PanQb)")) Type(e, QString(c));
  Type(e, QStringLiteral("\r"), Qt::Key_Return);
  Type(e, QStringLiteral("R"));
  Type(e, QStringLiteral("c"));
  Type(e, QStringLiteral("\b"), Qt::Key_Backspace);
  Type(e, QStringLiteral("d"));
  QCOMPARE(e->Lines(), (std::vector<std::string>{"(Pa~Qb)", "Rd"}));
  // Keys without a character move the caret as usual.
  Type(e, QString(), Qt::Key_Home);
  Type(e, QStringLiteral("n"));
  QCOMPARE(e->Lines(), (std::vector<std::string>{"(Pa~Qb)", "~Rd"}));
}

void DataEntryTest::typedByteReplacesTheSelection() {
  ProgramFixture f;
  TfrmQV& m = f.Start(kAllChecked).Main();
  TRichEdit* e = m.reditEnterData;
  e->SetBytes("(PaoQa)");
  Type(e, QStringLiteral("\x01"), Qt::Key_A, Qt::ControlModifier);  // select all
  QVERIFY(e->textCursor().hasSelection());
  Type(e, QStringLiteral("e"));
  QCOMPARE(e->Bytes(), std::string("\xBA"));
}

void DataEntryTest::otherControlsSeeTheirKeys() {
  ProgramFixture f;
  TfrmQV& m = f.Start(kAllChecked).Main();
  // An editable box of the same kind beside the entry box: the key
  // preview leaves it alone.
  TRichEdit other(QStringLiteral("other"), 16, m.pnlInhoud);
  Type(&other, QStringLiteral("e"));
  Type(&other, QStringLiteral("x"));
  QCOMPARE(other.Bytes(), std::string("ex"));
}

void DataEntryTest::formulaLines() {
  TRichEdit e(QStringLiteral("e"), 16, nullptr);
  QVERIFY(EditLines(e).empty());
  AppendFormulaLine("", e);
  AppendFormulaLine("(P1a2\xC9Qb)", e);
  AppendFormulaLine("a=b", e);
  // An empty formula is an empty line; the line break that ends the last
  // one starts no line of its own.
  QCOMPARE(EditLines(e), (std::vector<std::string>{"", "(P1a2\xC9Qb)", "a=b"}));
  QVERIFY(!Lowered(e, 2));   // "P"
  QVERIFY(Lowered(e, 3));    // "1"
  QVERIFY(Lowered(e, 5));    // "2"
  QVERIFY(!Lowered(e, 8));   // "Q"
  // A line typed without a final break, and one with an empty line after it.
  TRichEdit typed(QStringLiteral("typed"), 16, nullptr);
  typed.SetBytes("Pa\nQb");
  QCOMPARE(EditLines(typed), (std::vector<std::string>{"Pa", "Qb"}));
  typed.SetBytes("Pa\n\n");
  QCOMPARE(EditLines(typed), (std::vector<std::string>{"Pa", ""}));
}

QTEST_MAIN(DataEntryTest)
#include "data_entry_test.moc"
