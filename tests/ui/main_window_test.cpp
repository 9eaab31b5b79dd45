// The main window: start-up, Clear, the info page, resizing, and actions
// that run inside other actions.
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <fstream>

#include "application.h"
#include "control_state.h"
#include "cursors.h"
#include "display_program.h"
#include "main_window.h"
#include "method_dialog.h"
#include "program_fixture.h"
#include "progress_window.h"
#include "rich_edit.h"
#include "string_grid.h"

namespace {

// Thirteen settings records, each a non-zero byte, so every box of the method dialog starts
// checked. Most tests start the program from these records.
const std::string kAllChecked(13, '\1');

// Searches every descendant of root by object name and returns null when no widget has that name,
// so callers check the result before they use it.
QWidget* Find(QWidget& root, const char* name) {
  return root.findChild<QWidget*>(QString::fromLatin1(name));
}

// Rows written into both grids, a level count and raised minimums, as a
// calculation would leave them.
void LeaveResults(TProgram& p) {
  TfrmQV& m = p.Main();
  // After these two calls each grid holds three rows with its header. The cancelled Clear test
  // expects all three to stay.
  m.AddMinDabRow("1", "!Px", "!P", "1");
  m.VoegToeInGrid("1", "(\x22x)Px", "", "1", false, false, 1, 1, 1);
  p.State.LevelCount = 3;
  // Raised above the start-up values {30, 200, 100, 45}, so a reset done by Clear shows in the
  // comparison.
  m.ColumnMinimums.MinDab = {40, 400, 200, 80};
  m.reditViewdata->SetBytes("Pa");
  // Page 3 holds the generalisation grid. A confirmed Clear must switch back to page 4, the page a
  // fresh window opens on.
  m.ShowPage(3);
  m.lblcaltime->setText(QStringLiteral("00:00:01"));
  // These controls start hidden, so showing them here lets the Clear tests see whether Clear hides
  // them again.
  for (QWidget* w : std::initializer_list<QWidget*>{m.Strategy, m.cbIL, m.sb_niveau, m.cbsd})
    w->show();
  m.Strategy->setEnabled(true);
}

// A grid as the user sees it on its page: the column widths, once its cells
// are painted and the columns they widen have grown, and how far it scrolls
// sideways.
struct SeenGrid {
  // One width per column, ColCount entries, read after painting.
  std::vector<int> Widths;
  // The horizontal scroll bar's maximum, which is 0 when every column fits in the viewport.
  int SidewaysScroll = 0;
};

SeenGrid Seen(TfrmQV& m, TStringGrid& Grid, int Page) {
  m.ShowPage(Page);
  // Lets the page switch and layout settle before painting, so the grab paints the grid at its
  // real size.
  QCoreApplication::processEvents();
  Grid.viewport()->grab();
  // The painting may widen columns; this second pass lets those widths and the scroll range that
  // follows them take effect before they are read.
  QCoreApplication::processEvents();
  SeenGrid seen;
  for (int c = 0; c < Grid.ColCount(); ++c) seen.Widths.push_back(Grid.ColWidth(c));
  seen.SidewaysScroll = Grid.horizontalScrollBar()->maximum();
  return seen;
}

// Tab indexes of pcMain passed to ShowPage. Start-up and Clear both leave the tab widget on index
// 4.
constexpr int kDabPage = 2;
constexpr int kGeneralizationPage = 3;

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void startupState();
  void startupHiddenControls_data();
  void startupHiddenControls();
  void clearCancelledChangesNothing();
  void clearConfirmedResetsEverything();
  void emptiedGridsLaidOutAsAtStart();
  void infoTogglesWithThePageControl();
  void infoMissingReturnsToThePages();
  void resizeLeavesAnActionAlone();
  void nestedActionsKeepTheWindowDisabled();
  void filterBoxesKeepOneChecked();
  void showOneIsRefusedDuringAnAction();
  void cursorOfCancelButtonWhileBusy();
};

void MainWindowTest::startupState() {
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  QCOMPARE(m.windowTitle(), QStringLiteral("Quarvel - CIL"));
  // The application title puts the two parts of the window title the other way round.
  QCOMPARE(ApplicationTitle(), std::string("CIL - Quarvel"));
  QCOMPARE(m.pcMain->currentWidget(), m.tbExercises);
  QCOMPARE(m.pcMain->currentIndex(), 4);
  QCOMPARE(m.pcMain->tabPosition(), QTabWidget::South);
  QCOMPARE(m.sb_niveau->toolTip(), QStringLiteral("Level of CIL"));
  QCOMPARE(m.sb_niveau_mindabma->toolTip(), QStringLiteral("Step inside level of CIL"));
  QCOMPARE(p.State.LevelCount, 1);
  QCOMPARE(p.Results.DabCount, 0);
  // Start-up minimums. A confirmed Clear sets {30, 100, 30, 45} instead, so Clear does not bring
  // these back.
  const std::array<std::int64_t, 4> mindab{30, 200, 100, 45};
  QCOMPARE(m.ColumnMinimums.MinDab, mindab);
  QCOMPARE(m.ColumnMinimums.Korvex[1], 200);
  QCOMPARE(m.sgKorvex->Cell(0, 0), std::string("Nr."));
  QCOMPARE(m.sgKorvex->Cell(1, 0), std::string("Quarvel"));
  QCOMPARE(m.sgKorvex->Cell(2, 0), std::string("Condition"));
  // The header row plus one empty row.
  QCOMPARE(m.sgKorvex->RowCount(), 2);
  QCOMPARE(m.sgMindabg->ColCount(), 4);
  QCOMPARE(m.sgKorvex->ColCount(), 7);
  // The Nr. column of the generalisation grid stays fixed while scrolling; the Dab grid has no
  // fixed column.
  QCOMPARE(m.sgKorvex->FixedCols(), 1);
  QCOMPARE(m.sgMindabg->FixedCols(), 0);
  // The disabled controls.
  for (QWidget* w : std::initializer_list<QWidget*>{m.Strategy, m.Reliability, m.Minimal_abnormality,
                                                    m.cbIL, m.st_niveau})
    QVERIFY2(!OwnEnabled(w), qPrintable(w->objectName()));
  // Reliability is in the disabled list above yet is checked, so checked state and enabled state
  // are tested separately.
  QVERIFY(m.Reliability->isChecked());
  QVERIFY(m.rbsets->isChecked());
  QVERIFY(m.cbIL->isChecked());
  QVERIFY(!m.cbuc->isChecked());
  QVERIFY(!m.cbsd->isChecked());
  // cbsd is hidden at start, yet it must be enabled, which is why it appears both here and in the
  // hidden list.
  for (QWidget* w : std::initializer_list<QWidget*>{m.pnlTitel, m.pnlInhoud, m.Panel1, m.pnlKnoppen, m.cbsd})
    QVERIFY2(OwnEnabled(w), qPrintable(w->objectName()));
  // The other forms: progress window topmost and hidden, taking the focus
  // when shown; method dialog hidden.
  QVERIFY(!OwnVisible(&p.Progress()));
  QVERIFY(p.Progress().windowFlags() & Qt::WindowStaysOnTopHint);
  QVERIFY(!p.Progress().testAttribute(Qt::WA_ShowWithoutActivating));
  QVERIFY(!OwnVisible(&p.Method()));
  // No message was shown, because the thirteen records read without error.
  QVERIFY(f.Desktop.Messages.empty());
}

void MainWindowTest::startupHiddenControls_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("visible");
  // Twenty controls must be hidden and ten shown. Each becomes a data row named after its widget,
  // looked up under the main window.
  for (const char* hidden :
       {"reditInfo", "reditEnterData", "pbcheck", "lblcheck", "gbview", "st_niveau_mindabma",
        "sb_niveau_mindabma", "st_niveau", "sb_niveau", "cbIL", "Strategy", "cbafleidbaar",
        "cbnietafleidbaar", "cbgeel", "cbimp", "cbdiv", "cbuc", "lblmodels", "btcancel", "cbsd"})
    QTest::newRow(hidden) << QString::fromLatin1(hidden) << false;
  for (const char* shown : {"pcMain", "btnChange", "Button1", "btnCalculate", "btnmethod", "btnsave",
                            "btnclear", "btnInfo", "lblcaltime", "pnlKnoppen"})
    QTest::newRow(shown) << QString::fromLatin1(shown) << true;
}

void MainWindowTest::startupHiddenControls() {
  QFETCH(QString, name);
  QFETCH(bool, visible);
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);  // split buttons: Method shown
  // The temporary QByteArray lives to the end of the full expression, so constData stays valid for
  // the whole call to Find.
  QWidget* w = Find(p.Main(), name.toLatin1().constData());
  QVERIFY(w);
  QCOMPARE(OwnVisible(w), visible);
}

void MainWindowTest::clearCancelledChangesNothing() {
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  LeaveResults(p);
  // The scripted desktop answers the one OK/Cancel question with Cancel.
  f.Desktop.OkCancelAnswers = {false};
  QTest::mouseClick(m.btnclear, Qt::LeftButton);
  QCOMPARE(f.Desktop.Questions.size(), std::size_t(1));
  QCOMPARE(f.Desktop.Questions[0].Text, std::string("Clear data and calculations?"));
  QCOMPARE(f.Desktop.Questions[0].Caption, std::string("Clear"));
  // All three rows from LeaveResults remain in each grid.
  QCOMPARE(m.sgMindabg->RowCount(), 3);
  QCOMPARE(m.sgKorvex->RowCount(), 3);
  QCOMPARE(p.State.LevelCount, 3);
  // Still page 3, where LeaveResults left the tab widget.
  QCOMPARE(m.pcMain->currentIndex(), 3);
  QVERIFY(OwnVisible(m.Strategy));
}

void MainWindowTest::clearConfirmedResetsEverything() {
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  LeaveResults(p);
  // Contains a byte above 127. The final comparison shows that Clear leaves the entry box byte for
  // byte.
  m.reditEnterData->SetBytes("Pa\xC9Qa");
  f.Desktop.OkCancelAnswers = {true};
  QTest::mouseClick(m.btnclear, Qt::LeftButton);
  // Each grid is back to its header plus one empty row, with the cursor on row 1.
  for (TStringGrid* g : {m.sgMindabg, m.sgKorvex}) {
    QCOMPARE(g->RowCount(), 2);
    QCOMPARE(g->Row(), 1);
    for (int c = 0; c < g->ColCount(); ++c) QCOMPARE(g->Cell(c, 1), std::string());
  }
  QCOMPARE(m.sgMindabg->Cell(1, 0), std::string("Minimal disjunction of abnormalities"));
  QCOMPARE(m.sgMindabg->Cell(3, 0), std::string("Level"));
  QCOMPARE(m.sgKorvex->Cell(1, 0), std::string("Quarvel"));
  // Headers 3 to 6 too: an empty grid still says what its columns hold.
  QCOMPARE(m.sgKorvex->Cell(3, 0), std::string("Dab"));
  QCOMPARE(m.sgKorvex->Cell(6, 0), std::string("Level"));
  QCOMPARE(p.State.LevelCount, 1);
  const std::array<std::int64_t, 4> mindab{30, 100, 30, 45};
  QCOMPARE(m.ColumnMinimums.MinDab, mindab);
  const std::array<std::int64_t, 7> korvex{30, 100, 100, 30, 30, 45, 2};
  QCOMPARE(m.ColumnMinimums.Korvex, korvex);
  // Clear resets the method dialog's label too, not only the main window.
  QCOMPARE(p.Method().lblmodels->text(), QStringLiteral("Click \"check data\""));
  QCOMPARE(m.pcMain->currentIndex(), 4);
  QVERIFY(m.reditViewdata->Bytes().empty());
  QVERIFY(m.lblcaltime->text().isEmpty());
  QCOMPARE(m.reditEnterData->Bytes(), std::string("Pa\xC9Qa"));  // the entry box stays
  QVERIFY(!OwnVisible(m.Strategy) && !OwnVisible(m.cbIL) && !OwnVisible(m.sb_niveau) &&
          !OwnVisible(m.cbsd));
  QVERIFY(!OwnEnabled(m.Strategy));
  // The progress window reported the clearing and is hidden again.
  QCOMPARE(p.Progress().st_uitleg2->text(), QStringLiteral("Deleting models"));
  QVERIFY(!OwnVisible(&p.Progress()));
  // Clear ran as an action and ended it: no action running, buttons enabled again, cursor back to
  // default.
  QVERIFY(!m.ActionRunning());
  QVERIFY(OwnEnabled(m.pnlKnoppen));
  QCOMPARE(ControlCursor(&m), Cursors::Default);
}

// Rows wider than the Dab grid widen its formula column past the window;
// emptied by Clear, or the generalisation grid by the start of a
// calculation, a grid's columns are again those of a freshly started window,
// and nothing scrolls sideways.
void MainWindowTest::emptiedGridsLaidOutAsAtStart() {
  ProgramFixture freshFixture;
  // A second, untouched window supplies the widths a freshly started window shows.
  TfrmQV& fresh = freshFixture.Start(Settings()).Main();
  fresh.show();
  const SeenGrid freshDabs = Seen(fresh, *fresh.sgMindabg, kDabPage);
  const SeenGrid freshGeneralizations = Seen(fresh, *fresh.sgKorvex, kGeneralizationPage);
  QCOMPARE(freshDabs.SidewaysScroll, 0);

  ProgramFixture f;
  f.Start(Settings());
  const auto calc = CalculatedAndShown(f);
  TfrmQV& m = f.Program->Main();
  m.show();
  // Equal window sizes mean any difference in column widths comes only from the grid contents.
  QCOMPARE(m.size(), fresh.size());
  // Level 1, step 3: Dabs of nine abnormalities.
  Browse(m, true, false, 1, 3);
  // Fills the Dab grid for the level and step browsed to. Its rows are wide enough that the grid
  // scrolls sideways.
  m.FillMinDabGrid();
  QVERIFY(Seen(m, *m.sgMindabg, kDabPage).SidewaysScroll > 0);
  // A generalisation row as wide.
  m.VoegToeInGrid("1", m.sgMindabg->Cell(1, 1) + m.sgMindabg->Cell(1, 2), "", "1", false, false,
                  1, 1, 1);
  QVERIFY(Seen(m, *m.sgKorvex, kGeneralizationPage).SidewaysScroll > 0);

  // Does what the start of a calculation does to the result rows. Only the generalisation grid is
  // compared afterwards.
  TCalculationWindows(m, f.Program->Progress(), f.Desktop).ReleaseResultRows();
  const SeenGrid started = Seen(m, *m.sgKorvex, kGeneralizationPage);
  QCOMPARE(started.Widths, freshGeneralizations.Widths);
  QCOMPARE(started.SidewaysScroll, 0);

  f.Desktop.OkCancelAnswers = {true};
  QTest::mouseClick(m.btnclear, Qt::LeftButton);
  // Both grids after a confirmed Clear, each compared on its own page with the fresh window's
  // grid.
  for (auto [grid, page, freshGrid] : {std::tuple{m.sgMindabg, kDabPage, freshDabs},
                                       std::tuple{m.sgKorvex, kGeneralizationPage,
                                                  freshGeneralizations}}) {
    const SeenGrid cleared = Seen(m, *grid, page);
    QCOMPARE(cleared.Widths, freshGrid.Widths);
    QCOMPARE(cleared.SidewaysScroll, 0);
  }
}

void MainWindowTest::infoTogglesWithThePageControl() {
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  {
    // The braces close the stream, flushing it before the click reads the file.
    std::ofstream(f.FolderPath() + "QVinfo.rtf") << "{\\rtf1 Info {\\b page}\\par second}";
  }
  const QString before = QDir::currentPath();
  // The info page is looked up in the current directory, which is restored once the clicks are
  // done.
  QDir::setCurrent(f.Folder.path());
  // Shown first, so the test can see that opening the info page hides it and that closing it
  // leaves it hidden.
  m.reditEnterData->show();
  QTest::mouseClick(m.btnInfo, Qt::LeftButton);
  QVERIFY(OwnVisible(m.reditInfo));
  QVERIFY(!OwnVisible(m.pcMain));
  QVERIFY(!OwnVisible(m.reditEnterData));
  QVERIFY(!OwnVisible(m.pnlKnoppen));
  QCOMPARE(m.btnInfo->text(), QStringLiteral("O&K"));
  // The RTF control words are dropped and the paragraph mark splits the text into two lines.
  QCOMPARE(m.reditInfo->Lines(), (std::vector<std::string>{"Info page", "second"}));
  QTest::mouseClick(m.btnInfo, Qt::LeftButton);
  QVERIFY(!OwnVisible(m.reditInfo));
  QVERIFY(OwnVisible(m.pcMain));
  QVERIFY(OwnVisible(m.pnlKnoppen));
  QVERIFY(!OwnVisible(m.reditEnterData));
  QCOMPARE(m.btnInfo->text(), QStringLiteral("in&fo"));
  // Read again on every opening.
  std::ofstream(f.FolderPath() + "QVinfo.rtf") << "{\\rtf1 Changed}";
  QTest::mouseClick(m.btnInfo, Qt::LeftButton);
  QCOMPARE(m.reditInfo->Lines(), (std::vector<std::string>{"Changed"}));
  QDir::setCurrent(before);
  QVERIFY(f.Desktop.Messages.empty());
}

void MainWindowTest::infoMissingReturnsToThePages() {
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  const QString before = QDir::currentPath();
  QDir::setCurrent(f.Folder.path());  // no info page here, nor beside the test
  QTest::mouseClick(m.btnInfo, Qt::LeftButton);
  QDir::setCurrent(before);
  // Exactly one message, and it names the missing file.
  QCOMPARE(f.Desktop.Messages.size(), std::size_t(1));
  QVERIFY(f.Desktop.Messages[0].find("QVinfo.rtf") != std::string::npos);
  QVERIFY(OwnVisible(m.pcMain));
  QVERIFY(OwnVisible(m.pnlKnoppen));
  QVERIFY(!OwnVisible(m.reditInfo));
  QCOMPARE(m.btnInfo->text(), QStringLiteral("in&fo"));
}

void MainWindowTest::resizeLeavesAnActionAlone() {
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  m.show();
  m.VoegToeInGrid("1", "Px", "", "", false, false, 1, 0, 0);
  // Disabling the window and setting the hourglass imitate a running action, which the resize must
  // not undo.
  m.EnableMainWindow(false);
  m.SetCalcCursor(Cursors::HourGlass);
  m.resize(900, 600);
  QCoreApplication::processEvents();
  QVERIFY(!OwnEnabled(m.pnlKnoppen));
  QCOMPARE(ControlCursor(&m), Cursors::HourGlass);
  QCOMPARE(m.sgKorvex->Cell(1, 1), std::string("Px"));  // contents stay
  // The columns follow the new width.
  const int w = m.sgKorvex->ColumnSpace();
  QVERIFY(w < m.sgKorvex->width());
  // The formula column gets a third of the space left after 30+64+52+45+64 = 255, and at least
  // 200. For example, w = 1000 gives 745 / 3 = 248, and w = 800 gives 181, raised to 200.
  QCOMPARE(m.sgKorvex->ColWidth(1), std::max<int>((w - 30 - 64 - 52 - 45 - 64) / 3, 200));
  m.EnableMainWindow(true);
  m.SetCalcCursor(Cursors::Default);
  QVERIFY(OwnEnabled(m.pnlKnoppen));
}

void MainWindowTest::nestedActionsKeepTheWindowDisabled() {
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  m.EnableMainWindow(false);
  m.SetCalcCursor(Cursors::HourGlass);
  // A handler that code runs inside the action ends with its own re-enabling.
  m.cbgeel->setChecked(false);
  m.cbafleidbaar->setChecked(false);
  QVERIFY(!OwnEnabled(m.pnlKnoppen));
  QVERIFY(!OwnEnabled(m.pnlInhoud));
  QCOMPARE(ControlCursor(&m), Cursors::HourGlass);
  // The outer action is still open after both handlers have ended.
  QVERIFY(m.ActionRunning());
  m.EnableMainWindow(true);
  m.SetCalcCursor(Cursors::Default);
  QVERIFY(OwnEnabled(m.pnlKnoppen));
  QVERIFY(OwnEnabled(m.cbsd));
  QCOMPARE(ControlCursor(&m), Cursors::Default);
  QVERIFY(!m.ActionRunning());
  // A stray enabling does not go below the idle state.
  m.EnableMainWindow(true);
  // A single disabling is enough here. Had the stray enabling counted below idle, pnlKnoppen would
  // still be enabled.
  m.EnableMainWindow(false);
  QVERIFY(!OwnEnabled(m.pnlKnoppen));
  m.EnableMainWindow(true);
  QVERIFY(OwnEnabled(m.pnlKnoppen));
}

void MainWindowTest::filterBoxesKeepOneChecked() {
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  // Unchecking one filter box checks the other, so at least one stays checked.
  m.cbafleidbaar->setChecked(false);
  QVERIFY(m.cbnietafleidbaar->isChecked());
  m.cbnietafleidbaar->setChecked(false);
  QVERIFY(m.cbafleidbaar->isChecked());  // the box that was not clicked comes back
  QVERIFY(!m.cbnietafleidbaar->isChecked());
  // The handler leaves no action open.
  QVERIFY(!m.ActionRunning());
  QVERIFY(OwnEnabled(m.pnlKnoppen));
}

void MainWindowTest::showOneIsRefusedDuringAnAction() {
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  // btcancel starts hidden, so it is shown to let click() reach its handler.
  m.btcancel->show();
  // During an action and with its normal caption, a click only beeps and asks nothing.
  m.EnableMainWindow(false);
  m.btcancel->click();
  QCOMPARE(f.Desktop.Beeps, 1);
  QVERIFY(f.Desktop.Questions.empty());
  // While it reads CANCEL it stops the running work.
  m.btcancel->setText(QStringLiteral("CANCEL"));
  // The scripted desktop answers the Stop question with Yes.
  f.Desktop.YesNoAnswers = {true};
  m.btcancel->click();
  QVERIFY(p.State.StopFlag);
  QCOMPARE(f.Desktop.Questions.back().Text, std::string("Stop?"));
  // Ends the action begun above, leaving the window enabled.
  m.EnableMainWindow(true);
}

void MainWindowTest::cursorOfCancelButtonWhileBusy() {
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  m.SetCalcCursor(Cursors::HourGlass);
  QCOMPARE(ControlCursor(&m), Cursors::HourGlass);
  QCOMPARE(ControlCursor(m.pnlBottom), Cursors::HourGlass);
  // The cancel button keeps its own cursor while the rest of the window, its bottom panel
  // included, shows the hourglass.
  QCOMPARE(ControlCursor(m.btcancel), Cursors::AppStart);
  m.SetCalcCursor(Cursors::Default);
  // Resetting the calculation cursor resets the cancel button's cursor too.
  QCOMPARE(ControlCursor(m.btcancel), Cursors::Default);
  QCOMPARE(ControlCursor(&m), Cursors::Default);
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
