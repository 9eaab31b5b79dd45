// The method dialog: the settings file, the interlocks of its boxes, the
// layout of the buttons, its hint, and how it closes.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "control_state.h"
#include "main_window.h"
#include "method_dialog.h"
#include "program_fixture.h"

// Lets data columns and QFETCH hold std::string values.
Q_DECLARE_METATYPE(std::string)

namespace {

// The exact texts the scripted desktop records, compared whole by the tests.
constexpr const char* kNotFound = "QV - Error : settings - file not found";
constexpr const char* kBad = "QV - Error : Bad settings-file";

// Settings bytes from a string of '0' and '1'.
std::string Records(const char* bits) {
  std::string out;
  // '1' becomes byte 1 and any other character becomes byte 0. For example, "101" gives the bytes
  // 1, 0, 1.
  for (const char* c = bits; *c; ++c) out.push_back(*c == '1' ? '\1' : '\0');
  return out;
}

}  // namespace

class MethodDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void settingsFile_data();
  void settingsFile();
  void splitLayoutOfTheMainWindow_data();
  void splitLayoutOfTheMainWindow();
  void settingsWrittenAtExit();
  void settingsCannotBeWritten();
  void settingsWriteThatFailsIsReported();
  void strategyAndLevelInterlocks();
  void boxesThatShowOthers();
  void usedDabsBoxHint();
  void uncheckingHideBringsTheMainWindowBack();
  void modelessClosesLikeOk_data();
  void modelessClosesLikeOk();
  void modalResults();
  void optionsSnapshot();
};

void MethodDialogTest::settingsFile_data() {
  QTest::addColumn<bool>("exists");
  QTest::addColumn<std::string>("bytes");
  QTest::addColumn<std::string>("message");
  QTest::addColumn<std::string>("states");  // the thirteen boxes, in file order
  QTest::addColumn<bool>("allexilEnabled");
  QTest::addColumn<bool>("madVisible");
  QTest::addColumn<QString>("startCaption");

  // The states used when the file is missing or empty.
  const std::string defaults = "1111111110010";
  QTest::newRow("missing") << false << std::string() << std::string(kNotFound) << defaults << true
                           << true << QStringLiteral("&Calculate");
  QTest::newRow("empty") << true << std::string() << std::string(kBad) << defaults << true << true
                         << QStringLiteral("&Calculate");
  // The twelve records read before the file ended are kept; the thirteenth keeps its default 0.
  QTest::newRow("12 bytes") << true << Records("111111111101") << std::string(kBad)
                            << std::string("1111111111010") << true << true
                            << QStringLiteral("&Calculate");
  // The first five records are read and the rest keep the defaults. Records 3 and 4 both read 0,
  // and record 3 is checked again, as in the row where both strategies are off.
  QTest::newRow("5 bytes") << true << Records("10000") << std::string(kBad)
                           << std::string("1001011110010") << true << true
                           << QStringLiteral("&Calculate");
  QTest::newRow("13 bytes") << true << Records("1111111111111") << std::string()
                            << std::string("1111111111111") << true << true
                            << QStringLiteral("o&k");
  // Bytes past the thirteenth are not read. The ninth record is off here, which is why the caption
  // stays &Calculate although the file reads without error.
  QTest::newRow("extra bytes ignored") << true << Records("1111111100000") + std::string("\1\1\1")
                                       << std::string() << std::string("1111111100000") << true
                                       << true << QStringLiteral("&Calculate");
  // The values 2, 255 and 128 all read as checked, and only the two zero bytes read as unchecked.
  QTest::newRow("any non-zero byte is checked")
      << true << std::string("\x02\xff\x01\x01\x01\x01\x01\x01\x80\x00\x00\x01\x01", 13)
      << std::string() << std::string("1111111110011") << true << true << QStringLiteral("o&k");
  // The first record stays unchecked, and cbAllexil is disabled although its own record stays
  // checked.
  QTest::newRow("first level off") << true << Records("0111111110010") << std::string()
                                   << std::string("0111111110010") << false << true
                                   << QStringLiteral("o&k");
  // The first and third records cannot both be off, so the first comes back checked.
  QTest::newRow("first level and IL off") << true << Records("0001111110010") << std::string()
                                          << std::string("1001111110010") << true << true
                                          << QStringLiteral("o&k");
  // The fourth and fifth records cannot both be off, so the fourth comes back checked.
  QTest::newRow("both strategies off") << true << Records("1110011110010") << std::string()
                                       << std::string("1111011110010") << true << true
                                       << QStringLiteral("o&k");
  QTest::newRow("full dabs") << true << Records("1111111111110") << std::string()
                             << std::string("1111111111110") << true << true
                             << QStringLiteral("o&k");
}

void MethodDialogTest::settingsFile() {
  QFETCH(bool, exists);
  QFETCH(std::string, bytes);
  QFETCH(std::string, message);
  QFETCH(std::string, states);
  QFETCH(bool, allexilEnabled);
  QFETCH(bool, madVisible);
  QFETCH(QString, startCaption);
  ProgramFixture f;
  TProgram& p = f.Start(exists ? std::optional<std::string>(bytes) : std::nullopt);
  Tfrmmethode& m = p.Method();
  if (message.empty()) {
    QVERIFY(f.Desktop.Messages.empty());
  } else {
    QCOMPARE(f.Desktop.Messages, std::vector<std::string>{message});
  }
  QCOMPARE(BoxStates(m), states);
  QCOMPARE(OwnEnabled(m.cbAllexil), allexilEnabled);
  QCOMPARE(OwnVisible(m.cbmad), madVisible);
  // Its record is read and kept, yet the box stays hidden whatever the file holds.
  QVERIFY(!OwnVisible(m.cbsort));  // kept in the file, never shown
  QCOMPARE(m.btnstart->text(), startCaption);
  // Cancel shows exactly while the start button reads &Calculate. With o&k the button alone is 241
  // wide; beside Cancel it is 105.
  QCOMPARE(OwnVisible(m.btcancel), startCaption != QStringLiteral("o&k"));
  QCOMPARE(m.btnstart->width(), startCaption == QStringLiteral("o&k") ? 241 : 105);
  QCOMPARE(m.cbxil1->text(), QStringLiteral("CIL 1"));
  QCOMPARE(m.cbAllexil->text(), QStringLiteral("Levels Between CIL1 and IL"));
}

void MethodDialogTest::splitLayoutOfTheMainWindow_data() {
  QTest::addColumn<bool>("exists");
  QTest::addColumn<std::string>("bytes");
  QTest::addColumn<bool>("methodShown");
  QTest::addColumn<int>("calculateHeight");
  // A missing or short file lays the buttons out from the boxes as they
  // stand: the defaults, and the records read before the file ended.
  QTest::newRow("no file: the defaults split") << false << std::string() << true << 20;
  QTest::newRow("empty file: the defaults split") << true << std::string() << true << 20;
  // Twelve records are enough to read the ninth (the split box), which is on, so the file error
  // does not change the layout.
  QTest::newRow("12 bytes, split read") << true << Records("111111111111") << true << 20;
  // The ninth record is 0 and was read before the file ended, so the buttons are laid out unsplit.
  QTest::newRow("9 bytes, not split read") << true << Records("111111110") << false << 25;
  QTest::newRow("split") << true << Records("1111111110010") << true << 20;
  QTest::newRow("not split") << true << Records("1111111100010") << false << 25;
}

void MethodDialogTest::splitLayoutOfTheMainWindow() {
  QFETCH(bool, exists);
  QFETCH(std::string, bytes);
  QFETCH(bool, methodShown);
  QFETCH(int, calculateHeight);
  ProgramFixture f;
  TProgram& p = f.Start(exists ? std::optional<std::string>(bytes) : std::nullopt);
  TfrmQV& main = p.Main();
  QCOMPARE(OwnVisible(main.btnmethod), methodShown);
  // Split: Calculate is 20 high, starts 5 above Change, and the Method button sits below it. Not
  // split: Calculate is 25 high and level with Change.
  QCOMPARE(main.btnCalculate->height(), calculateHeight);
  if (methodShown) {
    QCOMPARE(main.btnCalculate->y(), main.btnChange->y() - 5);
    QVERIFY(main.btnmethod->y() >= main.btnCalculate->y() + main.btnCalculate->height());
  } else {
    QCOMPARE(main.btnCalculate->y(), main.btnChange->y());
  }
  // Toggling the box lays the buttons out again at once.
  QCheckBox* split = p.Method().cbsplit;
  split->setChecked(!split->isChecked());
  QCOMPARE(OwnVisible(main.btnmethod), split->isChecked());
}

void MethodDialogTest::settingsWrittenAtExit() {
  ProgramFixture f;
  TProgram& p = f.Start(std::nullopt);
  p.Method().cbsu->setChecked(true);
  p.Method().cbhide->setChecked(false);
  p.Method().cbreliability->setChecked(false);
  // Destroying the program writes the settings file.
  f.Program.reset();
  // Compared with the defaults 1111111110010, the three changed boxes flip the records at
  // positions 4, 7 and 12, counted from 0.
  QCOMPARE(f.ReadSettings(), Records("1111011010011"));
  // And read back unchanged.
  f.Desktop.Messages.clear();
  TProgram& again = f.Start(std::nullopt);
  QVERIFY(f.Desktop.Messages.empty());
  QCOMPARE(BoxStates(again.Method()), std::string("1111011010011"));
}

void MethodDialogTest::settingsCannotBeWritten() {
  ScriptedDesktop desktop;
  {
    // The folder does not exist, so both the read at construction and the write at destruction
    // fail.
    TProgram p(desktop, "/nonexistent-folder/for/settings/");
  }
  // One message for the failed read and one for the failed write, both with the not-found text.
  QCOMPARE(desktop.Messages, (std::vector<std::string>{kNotFound, kNotFound}));
}

void MethodDialogTest::settingsWriteThatFailsIsReported() {
  // A disk that takes no byte: the records only fail to reach it when the
  // file is flushed and closed.
  if (!QFile::exists(QStringLiteral("/dev/full"))) QSKIP("no /dev/full here");
  ProgramFixture f;
  f.Start(Records("1111111110010"));
  QVERIFY(f.Desktop.Messages.empty());
  QVERIFY(QFile::remove(QString::fromStdString(f.SettingsPath())));
  // The settings path now points at /dev/full, so opening it succeeds and the writes fail only
  // when the file is flushed.
  QVERIFY(QFile::link(QStringLiteral("/dev/full"), QString::fromStdString(f.SettingsPath())));
  f.Program.reset();
  // A write that fails is reported with the bad-file text, not the not-found one.
  QCOMPARE(f.Desktop.Messages, std::vector<std::string>{kBad});
}

void MethodDialogTest::strategyAndLevelInterlocks() {
  ProgramFixture f;
  Tfrmmethode& m = f.Start(Records("1111111110010")).Method();
  // At least one strategy stays checked: the other one comes back.
  QTest::mouseClick(m.cbminimalabnormality, Qt::LeftButton);
  QVERIFY(!m.cbminimalabnormality->isChecked());
  QVERIFY(m.cbreliability->isChecked());
  m.cbreliability->setChecked(false);
  QVERIFY(m.cbminimalabnormality->isChecked());
  QVERIFY(!m.cbreliability->isChecked());
  // Without the first level the levels in between cannot be chosen, and IL is on.
  m.cbIL->setChecked(false);
  m.cbxil1->setChecked(false);
  QVERIFY(!OwnEnabled(m.cbAllexil));
  QVERIFY(!m.cbAllexil->isChecked());
  QVERIFY(m.cbIL->isChecked());
  // Unchecking IL brings the first level back, and with it the levels in between.
  m.cbIL->setChecked(false);
  QVERIFY(m.cbxil1->isChecked());
  QVERIFY(OwnEnabled(m.cbAllexil));
  QVERIFY(!m.cbAllexil->isChecked());
}

void MethodDialogTest::boxesThatShowOthers() {
  ProgramFixture f;
  Tfrmmethode& m = f.Start(Records("1111111110010")).Method();
  // lblmodels follows cbcheckmodels, and cbmad follows cbfulldab, both ways.
  m.cbcheckmodels->setChecked(false);
  QVERIFY(!OwnVisible(m.lblmodels));
  m.cbcheckmodels->setChecked(true);
  QVERIFY(OwnVisible(m.lblmodels));
  m.cbfulldab->setChecked(true);
  QVERIFY(OwnVisible(m.cbmad));
  m.cbfulldab->setChecked(false);
  QVERIFY(!OwnVisible(m.cbmad));
}

// The dialog's one hint, on the box that limits what Save writes.
void MethodDialogTest::usedDabsBoxHint() {
  ProgramFixture f;
  Tfrmmethode& m = f.Start(Records("1111111110010")).Method();
  QCOMPARE(m.cbsu->toolTip(), QStringLiteral("Useful when many dabs are found"));
}

void MethodDialogTest::uncheckingHideBringsTheMainWindowBack() {
  ProgramFixture f;
  TProgram& p = f.Start(Records("1111111110010"));
  // These records have the hide box checked, so opening the dialog hides the main window.
  p.Main().btnmethodClick();
  QVERIFY(!OwnVisible(&p.Main()));
  QVERIFY(OwnVisible(&p.Method()));
  // Unchecking the hide box while the dialog is open shows the main window at once, and checking
  // it hides it again.
  p.Method().cbhide->setChecked(false);
  QVERIFY(OwnVisible(&p.Main()));
  QVERIFY(OwnVisible(&p.Method()));
  p.Method().cbhide->setChecked(true);
  QVERIFY(!OwnVisible(&p.Main()));
}

void MethodDialogTest::modelessClosesLikeOk_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("OK") << QStringLiteral("ok");
  QTest::newRow("Cancel") << QStringLiteral("cancel");
  QTest::newRow("Esc") << QStringLiteral("esc");
  QTest::newRow("close button") << QStringLiteral("close");
}

void MethodDialogTest::modelessClosesLikeOk() {
  QFETCH(QString, how);
  ProgramFixture f;
  TProgram& p = f.Start(std::nullopt);  // no file: the dialog still shows Calculate and Cancel
  Tfrmmethode& m = p.Method();
  TfrmQV& main = p.Main();
  main.show();
  main.btnmethodClick();
  // Opened from the button, the dialog runs modeless, with the main window's buttons disabled as
  // during an action.
  QVERIFY(m.MethodOpenedModeless);
  QVERIFY(OwnVisible(&m));
  QVERIFY(!OwnEnabled(main.pnlKnoppen));
  QVERIFY(!OwnVisible(&main));  // "Hide window" is checked
  // Each of the four ways of closing must end the same as OK.
  if (how == QLatin1String("ok")) QTest::mouseClick(m.btnstart, Qt::LeftButton);
  if (how == QLatin1String("cancel")) QTest::mouseClick(m.btcancel, Qt::LeftButton);
  if (how == QLatin1String("esc")) QTest::keyClick(&m, Qt::Key_Escape);
  if (how == QLatin1String("close")) m.close();
  QVERIFY(!OwnVisible(&m));
  // Closing shows the main window again and ends the action the button began.
  QVERIFY(OwnVisible(&main));
  QVERIFY(OwnEnabled(main.pnlKnoppen));
  QVERIFY(!main.ActionRunning());
  QCOMPARE(m.btnstart->text(), QStringLiteral("o&k"));  // the caption rule ran
}

void MethodDialogTest::modalResults() {
  ProgramFixture f;
  // Split is off in these records, so Cancel shows and the start button reads &Calculate, giving
  // both buttons something to click.
  Tfrmmethode& m = f.Start(Records("1111111100010")).Method();
  // With this flag cleared, the dialog reports a result to open() instead of acting as the
  // modeless window.
  m.MethodOpenedModeless = false;
  m.open();
  QTest::mouseClick(m.btcancel, Qt::LeftButton);
  // Cancel and Esc both set the cancel result; the start button sets the OK result and hides the
  // dialog.
  QCOMPARE(m.result(), mrCancel);
  m.open();
  QTest::keyClick(&m, Qt::Key_Escape);
  QCOMPARE(m.result(), mrCancel);
  m.open();
  QTest::mouseClick(m.btnstart, Qt::LeftButton);
  QCOMPARE(m.result(), mrOk);
  QVERIFY(!OwnVisible(&m));
}

void MethodDialogTest::optionsSnapshot() {
  ProgramFixture f;
  Tfrmmethode& m = f.Start(Records("0111001011110")).Method();
  const TCalculationOptions o = m.Options();
  std::string bits;
  // ToRecords lists the boxes in file order, so the bits line up with BoxStates character by
  // character.
  for (bool b : o.ToRecords()) bits.push_back(b ? '1' : '0');
  QCOMPARE(bits, BoxStates(m));
  // cbfulldab is checked in these records, so cbmad is reported visible.
  QVERIFY(o.cbmadVisible);
  m.cbfulldab->setChecked(false);
  // A fresh call reflects the change, with cbmad hidden once full dabs is off.
  QVERIFY(!m.Options().cbmadVisible);
}

QTEST_MAIN(MethodDialogTest)
#include "method_dialog_test.moc"
