// What a calculation does to the windows: the result controls afterwards,
// "Show 1" and "Show All", the times, and the frame of the whole run.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include "control_state.h"
#include "cursors.h"
#include "main_window.h"
#include "program_fixture.h"
#include "progress_window.h"
#include "qt_calculation_windows.h"

namespace {
// Thirteen bytes of value 1, passed to ProgramFixture::Start by every test in this file so that
// each one starts the program the same way.
const std::string kAllChecked(13, '\1');
}

// QTest runs each private slot as a test; a slot ending in _data supplies the rows that the slot
// of the same name without the suffix reads with QFETCH.
class CalculationWindowsTest : public QObject {
  Q_OBJECT
 private slots:
  void resultControlsAfterACalculation_data();
  void resultControlsAfterACalculation();
  void showOneFollowsShowAll_data();
  void showOneFollowsShowAll();
  void timesAsClockTexts();
  void frameOfACalculation();
};

// Two rows, with the IL box checked and unchecked, because that box decides whether the level
// scroll bar and its label come back.
void CalculationWindowsTest::resultControlsAfterACalculation_data() {
  QTest::addColumn<bool>("ilChecked");
  QTest::newRow("IL shown") << true;
  QTest::newRow("levels shown") << false;
}

void CalculationWindowsTest::resultControlsAfterACalculation() {
  QFETCH(bool, ilChecked);
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  TCalculationWindows windows(m, p.Progress(), f.Desktop);
  // The view group box is shown and the main window hidden first, so the checks below can see
  // ShowResultControls hide the one and show the other.
  m.cbIL->setChecked(ilChecked);
  m.gbview->show();
  m.hide();
  windows.ShowResultControls();
  // The object name goes into the failure message, so a failing row names the control that stayed
  // hidden.
  for (QWidget* w : std::initializer_list<QWidget*>{m.Strategy, m.cbIL, m.cbafleidbaar,
                                                    m.cbnietafleidbaar, m.cbgeel, m.cbdiv, m.cbimp,
                                                    m.lblmodels})
    QVERIFY2(OwnVisible(w), qPrintable(w->objectName()));
  QVERIFY(!OwnVisible(m.gbview));
  QVERIFY(!OwnVisible(m.cbuc));
  // The level bar and its label are expected to show exactly when the IL box is unchecked.
  QCOMPARE(OwnVisible(m.sb_niveau), !ilChecked);
  QCOMPARE(OwnVisible(m.st_niveau), !ilChecked);
  QCOMPARE(m.pcMain->currentIndex(), 3);
  QVERIFY(OwnVisible(&m));
}

// "Show 1" (btcancel) is expected only on page 2 with "Show All" (cbsd) visible and unchecked;
// page 3 never shows it.
void CalculationWindowsTest::showOneFollowsShowAll_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<bool>("showAllVisible");
  QTest::addColumn<bool>("showAllChecked");
  QTest::addColumn<bool>("showOne");
  QTest::newRow("Dab page, Show All unchecked") << 2 << true << false << true;
  QTest::newRow("Dab page, Show All checked") << 2 << true << true << false;
  QTest::newRow("Dab page, Show All hidden") << 2 << false << false << false;
  QTest::newRow("generalisation page") << 3 << true << false << false;
}

void CalculationWindowsTest::showOneFollowsShowAll() {
  QFETCH(int, page);
  QFETCH(bool, showAllVisible);
  QFETCH(bool, showAllChecked);
  QFETCH(bool, showOne);
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  TCalculationWindows windows(m, p.Progress(), f.Desktop);
  m.ShowPage(page);
  windows.SetShowAll(showAllChecked, showAllVisible);
  QCOMPARE(m.cbsd->isChecked(), showAllChecked);
  QCOMPARE(OwnVisible(m.cbsd), showAllVisible);
  // The Show 1 button is recomputed here from the current page and cbsd, not at SetShowAll.
  windows.UpdateShowOneButton();
  QCOMPARE(OwnVisible(m.btcancel), showOne);
  windows.HideShowAllAndShowOne();
  QVERIFY(!OwnVisible(m.btcancel) && !OwnVisible(m.cbsd));
}

void CalculationWindowsTest::timesAsClockTexts() {
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TCalculationWindows windows(p.Main(), p.Progress(), f.Desktop);
  // The start time is a fraction of a day: 0.5 is 12:00:00, and 61/86400 adds 61 seconds, giving
  // 12:01:01.
  windows.ShowStartTime(0.5 + 61.0 / 86400.0);
  QCOMPARE(p.Main().lblcaltime->text(), QStringLiteral("12:01:01"));
  // Elapsed seconds: 3723.4 = 3600 + 120 + 3 plus a dropped fraction, giving 01:02:03.
  windows.ShowElapsedTime(3723.4);
  QCOMPARE(p.Main().lblcaltime->text(), QStringLiteral("01:02:03"));
  windows.ClearModelsLabel();
  QVERIFY(p.Main().lblmodels->text().isEmpty());
}

// The main window's own disable and hourglass calls bracket the TCalculationWindows calls; the
// inner calls must not undo the outer ones before the main window's own closing calls run.
void CalculationWindowsTest::frameOfACalculation() {
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  TCalculationWindows windows(m, p.Progress(), f.Desktop);
  // The calculate handler's frame around the driver's own.
  m.EnableMainWindow(false);
  m.SetCalcCursor(Cursors::HourGlass);
  windows.ShowProgressWindow(true);
  windows.SetProgressTransparent(true);
  windows.ResetMinimumColumnWidths();
  windows.EnableMainWindow(false);
  // The calculation sets "Show All", whose handler runs in between.
  windows.SetShowAll(true, false);
  windows.SetShowAll(false, false);
  QVERIFY(!OwnEnabled(m.pnlKnoppen));
  QVERIFY(OwnVisible(&p.Progress()));
  QVERIFY(p.Progress().TransparentColour());
  windows.SetProgressTransparent(false);
  windows.SetCalcCursor(Cursors::Default);
  windows.ShowProgressWindow(false);
  windows.Beep();
  windows.ApplyMinimumColumnWidths();
  windows.EnableMainWindow(true);
  QVERIFY(!OwnEnabled(m.pnlKnoppen));  // the handler's own action still runs
  // The hourglass stays after the windows object set the default cursor at the step above, because
  // the main window's own hourglass call is still in force.
  QCOMPARE(ControlCursor(&m), Cursors::HourGlass);
  m.EnableMainWindow(true);
  m.SetCalcCursor(Cursors::Default);
  QVERIFY(OwnEnabled(m.pnlKnoppen));
  QCOMPARE(ControlCursor(&m), Cursors::Default);
  QVERIFY(!OwnVisible(&p.Progress()));
  QCOMPARE(f.Desktop.Beeps, 1);
  // After ApplyMinimumColumnWidths the MinDab minimums must hold these four values, which the test
  // calls the reset ones.
  const std::array<std::int64_t, 4> reset{30, 100, 30, 45};
  QCOMPARE(m.ColumnMinimums.MinDab, reset);
}

QTEST_MAIN(CalculationWindowsTest)
#include "calculation_windows_test.moc"
