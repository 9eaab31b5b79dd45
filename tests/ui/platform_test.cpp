// The platform layer: symbol bytes at the widget edge, rich edits, the
// rich-text reader, byte files, own flags and cursors, where a window opens
// on its screen and the layout that wraps its rows.
#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTimer>
#include <fstream>

#include "byte_file.h"
#include "control_state.h"
#include "cursors.h"
#include "desktop.h"
#include "rich_edit.h"
#include "rtf_reader.h"
#include "symbol_text.h"
#include "window_placement.h"
#include "wrap_layout.h"

// Lets std::string be a QTest column type read back by QFETCH, as indexDigitsFollowLetters_data
// needs.
Q_DECLARE_METATYPE(std::string)

namespace {

// The first fragment of the document whose text contains Text.
QTextFragment FragmentWith(const QTextDocument& doc, const QString& text) {
  // Walks blocks and their fragments in document order, so the first match wins; a fragment has
  // one character format throughout, so text split across two formats is not found.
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
  void windowOpensInsideTheFreeArea_data();
  void windowOpensInsideTheFreeArea();
  void desktopGivesTheScreensFreeArea();
  void desktopBoxesLieOverAWindowKeptOnTop_data();
  void desktopBoxesLieOverAWindowKeptOnTop();
  void wrapLayoutStartsRowsWhereNeeded();
};

// Each row pairs one byte with the text it must show: a logic sign for each sign byte, a letter as
// itself, and another byte such as 0xE9 as the Latin-1 character of that value.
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

// Bytes 1 to 255 must all come back unchanged after showing and reading back, so the mapping is
// one-to-one over that range; byte 0 is left out.
void PlatformTest::everyByteSurvivesTheRoundTrip() {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  QCOMPARE(DisplayToBytes(BytesToDisplay(all)), all);
  // A character with no byte becomes '?'.
  QCOMPARE(DisplayToBytes(QStringLiteral("\u4E00")), std::string("?"));
}

// A digit is an index after a letter or after another index digit, as the 3 in "Q23b" and the 2 in
// "Pa12", but not at a line start or after a parenthesis.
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

// Sign bytes, a blank line and a last line without a newline come back exactly; the doubled
// newline gives an empty entry in Lines, and after Clear there is no line at all, not one empty
// line.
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

// The digits after P form one subscript fragment; the sign for byte 0xC9 keeps normal position and
// LogicFont's family, and only the family is compared.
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

// Typed key by key rather than set with SetBytes: the digit after a letter is lowered as it
// arrives, and the bytes read back are the plain typed ones.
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
  // Eof is false before the single byte and true right after it, before any failed read; the next
  // Read then gives ioReadBeyondEnd.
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

// isEnabled and isVisible also depend on ancestors; OwnEnabled and OwnVisible read the widget's
// own setting alone, true under a disabled or unshown parent and false once the child itself is
// disabled or hidden.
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

// Each row gives a free area and the client that a wanted 1212×735 gets there: where the area is
// smaller, the area less 8 px across and 36 px down, as 1024×768 gives 1016×732, but never below
// the 760×400 minimum, so 640 wide still gives 760.
void PlatformTest::windowOpensInsideTheFreeArea_data() {
  QTest::addColumn<QRect>("area");
  QTest::addColumn<QSize>("client");
  const QSize wanted(1212, 735);
  QTest::newRow("room to spare") << QRect(0, 0, 1920, 1040) << wanted;
  QTest::newRow("1024x768") << QRect(0, 0, 1024, 768) << QSize(1016, 732);
  QTest::newRow("1366x768, 40 px panel below") << QRect(0, 0, 1366, 728) << QSize(1212, 692);
  QTest::newRow("1366x768, 40 px panel above") << QRect(0, 40, 1366, 728) << QSize(1212, 692);
  QTest::newRow("panel at the left") << QRect(48, 0, 976, 768) << QSize(968, 732);
  QTest::newRow("second screen, right of the first") << QRect(1920, 0, 1280, 760)
                                                     << QSize(1212, 724);
  QTest::newRow("second screen, left of the first") << QRect(-1024, 0, 1024, 768)
                                                    << QSize(1016, 732);
  // The window's minimum wins: its top-left corner, and so its title bar, stays on the screen.
  QTest::newRow("smaller than the minimum") << QRect(0, 0, 640, 480) << QSize(760, 444);
}

// The frame's top-left must lie in the area in every row; only where the whole frame fits must it
// lie inside and be centred to within a pixel, so the 640×480 row, whose frame is 768 wide, checks
// the corner alone.
void PlatformTest::windowOpensInsideTheFreeArea() {
  QFETCH(QRect, area);
  QFETCH(QSize, client);
  const QSize minimum(760, 400);
  const TWindowPlacement p = PlaceInside(area, {1212, 735}, minimum);
  QCOMPARE(p.ClientSize, client);
  const QRect frame = p.FrameRect();
  QVERIFY(area.contains(frame.topLeft()));
  if (frame.width() <= area.width() && frame.height() <= area.height()) {
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                  .arg(frame.x()).arg(frame.y())
                                                  .arg(frame.width()).arg(frame.height())));
    // Centred: as much room left as right, above as below.
    QVERIFY(std::abs((frame.left() - area.left()) - (area.right() - frame.right())) <= 1);
    QVERIFY(std::abs((frame.top() - area.top()) - (area.bottom() - frame.bottom())) <= 1);
  }
  // A frame beyond an edge is moved back the least.
  QCOMPARE(KeptInside(QRect(-30, 700, 400, 200), QRect(0, 0, 1024, 768)), QPoint(0, 568));
  // In the first call the frame starts 30 px left of the area and ends at 900, below 768, so it
  // moves to x 0 and y 768 − 200 = 568; here it ends at 1300, past 1024, and starts above the top
  // at 40, giving 1024 − 400 = 624 and 40.
  QCOMPARE(KeptInside(QRect(900, 10, 400, 200), QRect(0, 40, 1024, 728)), QPoint(624, 40));
}

void PlatformTest::desktopGivesTheScreensFreeArea() {
  QtDesktop desktop;
  const QScreen* primary = QGuiApplication::primaryScreen();
  QVERIFY(primary);
  QCOMPARE(desktop.AvailableArea(nullptr), primary->availableGeometry());
  QWidget window;
  QCOMPARE(desktop.AvailableArea(&window), window.screen()->availableGeometry());
  // A window opens inside it.
  OpenInside(window, desktop.AvailableArea(&window), {5000, 5000});
  // A 5000×5000 client, larger than the area, must still leave the whole window inside the primary
  // screen's free area.
  QVERIFY(primary->availableGeometry().contains(QRect(window.pos(), window.size())));
}

void PlatformTest::desktopBoxesLieOverAWindowKeptOnTop_data() {
  QTest::addColumn<int>("kind");  // 0 message, 1 Yes/No, 2 OK/Cancel
  QTest::addColumn<int>("asked");  // 0 the main window, 1 none, 2 a hidden window
  QTest::addColumn<bool>("onTopShown");
  for (int kind : {0, 1, 2})
    for (int asked : {0, 1, 2})
      for (bool onTop : {true, false}) {
        const std::string row = std::to_string(kind) + " asked " + std::to_string(asked) +
                                (onTop ? " over the window kept on top" : "");
        QTest::newRow(row.c_str()) << kind << asked << onTop;
      }
}

// The progress window is kept above the others and shown without the focus:
// a box owned by any other window would lie under it, out of reach. While it
// shows it owns every box, which is kept above as well and has the focus.
void PlatformTest::desktopBoxesLieOverAWindowKeptOnTop() {
  QFETCH(int, kind);
  QFETCH(int, asked);
  QFETCH(bool, onTopShown);
  QtDesktop desktop;
  QWidget main;
  main.show();
  QWidget hidden;
  QDialog onTop(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
  onTop.setAttribute(Qt::WA_ShowWithoutActivating);
  if (onTopShown) onTop.show();
  // A tooltip, which goes by itself, owns nothing.
  QWidget tip(nullptr, Qt::ToolTip | Qt::WindowStaysOnTopHint);
  tip.setAttribute(Qt::WA_ShowWithoutActivating);
  tip.show();
  main.activateWindow();
  // The main window is made active first, so a box asked with no usable owner has the main window
  // as the active one.
  QVERIFY(QTest::qWaitForWindowActive(&main));
  // The hidden window is never shown, so the third case checks that an unshown owner gives way to
  // the active window just as no owner does.
  QWidget* const owner = asked == 0 ? &main : asked == 1 ? nullptr : &hidden;
  // Else the window asked for, or the active one.
  QWidget* const expected = onTopShown ? &onTop : &main;

  // What the box is when it shows; it is answered with its first button
  // (OK, Yes or OK) whatever it is.
  struct {
    bool Shown = false;
    QWidget* Owner = nullptr;
    bool OnTop = false;
    Qt::WindowModality Modality = Qt::NonModal;
    bool Active = false;
  } seen;
  // The zero timer fires once the call below enters the box's own event loop; qWaitFor keeps
  // processing events for up to two seconds until the box becomes the active window, and the click
  // then closes the box so the call returns.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen = {box->isVisible(), box->parentWidget(),
            box->windowFlags().testFlag(Qt::WindowStaysOnTopHint), box->windowModality(),
            QTest::qWaitFor([box] { return QApplication::activeWindow() == box; }, 2000)};
    box->buttons().front()->click();
  });
  const std::string text = "the text";
  if (kind == 0) desktop.ShowMessage(owner, text);
  if (kind == 1) QVERIFY(desktop.AskYesNo(owner, text, "caption"));
  if (kind == 2) QVERIFY(desktop.AskOkCancel(owner, text, "caption"));
  QVERIFY(seen.Shown);
  QCOMPARE(seen.Owner, expected);
  QCOMPARE(seen.OnTop, onTopShown);
  QCOMPARE(seen.Modality, Qt::ApplicationModal);
  QVERIFY(seen.Active);
}

// Three fixed groups 100, 110 and 120 wide, all 30 high, with no gap between them: one row needs
// 100 + 110 + 120 = 330, and the minimum width is the widest group, 120.
void PlatformTest::wrapLayoutStartsRowsWhereNeeded() {
  QWidget panel;
  auto* layout = new TWrapLayout(&panel);
  std::vector<QWidget*> groups;
  for (int i = 0; i < 3; ++i) {
    auto* g = new QWidget(&panel);
    g->setFixedSize(100 + 10 * i, 30);
    layout->addWidget(g);
    groups.push_back(g);
  }
  QCOMPARE(layout->sizeHint(), QSize(330, 30));
  QCOMPARE(layout->minimumSize(), QSize(120, 30));
  QVERIFY(layout->hasHeightForWidth());
  // Rows by width: all three, two and one, one each.
  QCOMPARE(layout->heightForWidth(330), 30);
  QCOMPARE(layout->heightForWidth(329), 60);
  QCOMPARE(layout->heightForWidth(210), 60);
  // At 209 the first two no longer fit (210), nor do the last two (230), so each takes its own
  // row; at 50, below the widest, groups are not shrunk and the count stays three.
  QCOMPARE(layout->heightForWidth(209), 90);
  QCOMPARE(layout->heightForWidth(50), 90);
  layout->setGeometry({0, 0, 250, 60});
  QCOMPARE(groups[0]->geometry(), QRect(0, 0, 100, 30));
  QCOMPARE(groups[1]->geometry(), QRect(100, 0, 110, 30));
  QCOMPARE(groups[2]->geometry(), QRect(0, 30, 120, 30));
  // A hidden group takes no room.
  groups[1]->hide();
  // With the 110-wide group hidden, 100 + 120 = 220 fits in 250, so one row.
  QCOMPARE(layout->heightForWidth(250), 30);
}

QTEST_MAIN(PlatformTest)
#include "platform_test.moc"
