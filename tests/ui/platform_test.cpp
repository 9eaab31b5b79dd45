// The platform layer: symbol bytes at the widget edge, rich edits, the
// rich-text reader, byte files, own flags and cursors.
#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <fstream>

#include "byte_file.h"
#include "control_state.h"
#include "cursors.h"
#include "rich_edit.h"
#include "rtf_reader.h"
#include "symbol_text.h"

Q_DECLARE_METATYPE(std::string)

namespace {

// The first fragment of the document whose text contains Text.
QTextFragment FragmentWith(const QTextDocument& doc, const QString& text) {
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().text().contains(text)) return it.fragment();
  return {};
}

}  // namespace

class PlatformTest : public QObject {
  Q_OBJECT
 private slots:
  void symbolBytesShowAsSigns_data();
  void symbolBytesShowAsSigns();
  void everyByteSurvivesTheRoundTrip();
  void indexDigitsFollowLetters_data();
  void indexDigitsFollowLetters();
  void richEditGivesBackTheBytes();
  void richEditLowersIndexDigits();
  void typedDigitsAreLoweredAndLettersAreNot();
  void rtfFormatsText();
  void rtfSymbolFontAndEscapes();
  void rtfRejectsPlainText();
  void rtfLongParametersSaturate();
  void byteFileReportsResultCodes();
  void ownFlagsIgnoreAncestors();
  void cursorCodes();
};

void PlatformTest::symbolBytesShowAsSigns_data() {
  QTest::addColumn<int>("byte");
  QTest::addColumn<QString>("shown");
  QTest::newRow("for all") << 0x22 << QStringLiteral("\u2200");
  QTest::newRow("there is") << 0x24 << QStringLiteral("\u2203");
  QTest::newRow("negation") << 0x7E << QStringLiteral("\u223C");
  QTest::newRow("equivalence") << 0xBA << QStringLiteral("\u2261");
  QTest::newRow("implication") << 0xC9 << QStringLiteral("\u2283");
  QTest::newRow("disjunction") << 0xDA << QStringLiteral("\u2228");
  QTest::newRow("two-way arrow") << 0xAB << QStringLiteral("\u2194");
  QTest::newRow("arrow") << 0xAE << QStringLiteral("\u2192");
  QTest::newRow("lozenge") << 0xE0 << QStringLiteral("\u25CA");
  QTest::newRow("letter") << int('P') << QStringLiteral("P");
  QTest::newRow("latin-1 byte") << 0xE9 << QStringLiteral("\u00E9");
}

void PlatformTest::symbolBytesShowAsSigns() {
  QFETCH(int, byte);
  QFETCH(QString, shown);
  const std::string bytes(1, static_cast<char>(byte));
  QCOMPARE(BytesToDisplay(bytes), shown);
  QCOMPARE(DisplayToBytes(shown), bytes);
}

void PlatformTest::everyByteSurvivesTheRoundTrip() {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  QCOMPARE(DisplayToBytes(BytesToDisplay(all)), all);
  QCOMPARE(DisplayToBytes(QStringLiteral("\u4E00")), std::string("?"));
}

void PlatformTest::indexDigitsFollowLetters_data() {
  QTest::addColumn<std::string>("text");
  QTest::addColumn<int>("pos");
  QTest::addColumn<bool>("index");
  QTest::newRow("after a predicate") << std::string("P1a") << 1 << true;
  QTest::newRow("second digit") << std::string("Q23b") << 2 << true;
  QTest::newRow("after a constant") << std::string("Pa12") << 3 << true;
  QTest::newRow("line start") << std::string("3") << 0 << false;
  QTest::newRow("after a parenthesis") << std::string("(1") << 1 << false;
  QTest::newRow("not a digit") << std::string("Pa") << 1 << false;
}

void PlatformTest::indexDigitsFollowLetters() {
  QFETCH(std::string, text);
  QFETCH(int, pos);
  QFETCH(bool, index);
  QCOMPARE(IsIndexDigit(text, static_cast<std::size_t>(pos)), index);
}

void PlatformTest::richEditGivesBackTheBytes() {
  TRichEdit edit(QStringLiteral("e"), 16, nullptr);
  const std::string text = "(P1a\xC9~Q2b)\n(\x22x)(Px\xDAQx)\n\n\xBA";
  edit.SetBytes(text);
  QCOMPARE(edit.Bytes(), text);
  const std::vector<std::string> lines{"(P1a\xC9~Q2b)", "(\x22x)(Px\xDAQx)", "", "\xBA"};
  QCOMPARE(edit.Lines(), lines);
  edit.AddLine("Pc");
  QCOMPARE(edit.Lines().back(), std::string("Pc"));
  edit.Clear();
  QVERIFY(edit.Lines().empty());
}

void PlatformTest::richEditLowersIndexDigits() {
  TRichEdit edit(QStringLiteral("e"), 16, nullptr);
  edit.SetBytes("P12a\xC9Q");
  const QTextFragment digits = FragmentWith(*edit.document(), QStringLiteral("12"));
  QVERIFY(digits.isValid());
  QCOMPARE(digits.charFormat().verticalAlignment(), QTextCharFormat::AlignSubScript);
  const QTextFragment sign = FragmentWith(*edit.document(), QStringLiteral("\u2283"));
  QCOMPARE(sign.charFormat().verticalAlignment(), QTextCharFormat::AlignNormal);
  QCOMPARE(sign.charFormat().font().family(), LogicFont(10).family());
}

void PlatformTest::typedDigitsAreLoweredAndLettersAreNot() {
  TRichEdit edit(QStringLiteral("e"), 16, nullptr);
  QTest::keyClicks(&edit, QStringLiteral("P1a"));
  QCOMPARE(edit.Bytes(), std::string("P1a"));
  QCOMPARE(FragmentWith(*edit.document(), QStringLiteral("1")).charFormat().verticalAlignment(),
           QTextCharFormat::AlignSubScript);
  QCOMPARE(FragmentWith(*edit.document(), QStringLiteral("a")).charFormat().verticalAlignment(),
           QTextCharFormat::AlignNormal);
}

void PlatformTest::rtfFormatsText() {
  QTextDocument doc;
  const std::string rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
      "{\\*\\generator hidden;}\\fs20 plain \\b bold\\b0  {\\i italic} back\\par"
      "{\\fs40 big}\\par line\\line two \\{\\}\\\\}";
  QVERIFY(ReadRtf(rtf, doc));
  QCOMPARE(doc.blockCount(), 3);
  QCOMPARE(doc.begin().text(), QStringLiteral("plain bold italic back"));
  QVERIFY(!doc.toPlainText().contains(QStringLiteral("hidden")));
  QVERIFY(!doc.toPlainText().contains(QStringLiteral("Arial")));
  QVERIFY(FragmentWith(doc, QStringLiteral("bold")).charFormat().font().bold());
  QVERIFY(!FragmentWith(doc, QStringLiteral("plain")).charFormat().font().bold());
  QVERIFY(FragmentWith(doc, QStringLiteral("italic")).charFormat().font().italic());
  QVERIFY(!FragmentWith(doc, QStringLiteral("back")).charFormat().font().italic());
  QCOMPARE(FragmentWith(doc, QStringLiteral("big")).charFormat().font().pointSizeF(), 20.0);
  QCOMPARE(FragmentWith(doc, QStringLiteral("plain")).charFormat().font().pointSizeF(), 10.0);
  QCOMPARE(doc.lastBlock().text(), QStringLiteral("line\u2028two {}\\"));
}

void PlatformTest::rtfSymbolFontAndEscapes() {
  QTextDocument doc;
  QVERIFY(ReadRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}caf\\'e9 {\\f1\\'22\\'da} \\u8594?x}",
                  doc));
  QCOMPARE(doc.toPlainText(), QStringLiteral("caf\u00E9 \u2200\u2228 \u2192x"));
}

void PlatformTest::rtfRejectsPlainText() {
  QTextDocument doc;
  QVERIFY(!ReadRtf("just text", doc));
  TRichEdit edit(QStringLiteral("e"), 14, nullptr);
  QVERIFY(!edit.LoadRtfFile("/nonexistent/QVinfo.rtf"));
}

// Parameters of ten or more digits (a damaged info file) stop at the largest
// int: 4294967296 would wrap to 0 in 32 bits and turn bold off.
void PlatformTest::rtfLongParametersSaturate() {
  QTextDocument doc;
  QVERIFY(ReadRtf("{\\rtf9999999999 x}", doc));
  QCOMPARE(doc.toPlainText(), QStringLiteral("x"));
  QVERIFY(ReadRtf("{\\rtf1 \\b4294967296 on\\b0  off \\fs-99999999999999999999 n\\uc99999999999 y}", doc));
  QCOMPARE(doc.toPlainText(), QStringLiteral("on off ny"));
  QVERIFY(FragmentWith(doc, QStringLiteral("on")).charFormat().font().bold());
  QVERIFY(!FragmentWith(doc, QStringLiteral("off")).charFormat().font().bold());
}

void PlatformTest::byteFileReportsResultCodes() {
  QTemporaryDir dir;
  const std::string path = dir.filePath(QStringLiteral("f.dat")).toStdString();
  TByteFile f;
  QCOMPARE(f.Reset(path), int(ioFileNotFound));
  std::uint8_t b = 0;
  QCOMPARE(f.Read(b), int(ioFileNotOpen));
  QCOMPARE(f.Rewrite(path), int(ioOk));
  QCOMPARE(f.Write(7), int(ioOk));
  QCOMPARE(f.Close(), int(ioOk));
  QCOMPARE(f.Close(), int(ioOk));  // nothing open, nothing lost
  QCOMPARE(f.Reset(path), int(ioOk));
  QVERIFY(!f.Eof());
  QCOMPARE(f.Read(b), int(ioOk));
  QCOMPARE(int(b), 7);
  QVERIFY(f.Eof());
  QCOMPARE(f.Read(b), int(ioReadBeyondEnd));
  QCOMPARE(f.Rewrite(dir.filePath(QStringLiteral("no/such/dir")).toStdString()),
           int(ioFileNotFound));
  // A buffered write that the disk refuses shows when the file is closed.
  if (QFile::exists(QStringLiteral("/dev/full"))) {
    QCOMPARE(f.Rewrite("/dev/full"), int(ioOk));
    QCOMPARE(f.Write(7), int(ioOk));
    QCOMPARE(f.Close(), int(ioDiskWriteError));
  }
}

void PlatformTest::ownFlagsIgnoreAncestors() {
  QWidget parent;
  auto* child = new QCheckBox(&parent);
  parent.setEnabled(false);
  QVERIFY(!child->isEnabled());
  QVERIFY(OwnEnabled(child));
  child->setEnabled(false);
  parent.setEnabled(true);
  QVERIFY(!OwnEnabled(child));
  QVERIFY(!parent.isVisible());
  QVERIFY(OwnVisible(child));
  child->hide();
  parent.show();
  QVERIFY(!OwnVisible(child));
}

void PlatformTest::cursorCodes() {
  QWidget w;
  QCOMPARE(ControlCursor(&w), Cursors::Default);
  for (int code : {Cursors::HourGlass, Cursors::AppStart, Cursors::Default}) {
    SetControlCursor(&w, code);
    QCOMPARE(ControlCursor(&w), code);
  }
}

QTEST_MAIN(PlatformTest)
#include "platform_test.moc"
