// The HIL- and HIL builds' windows: captions and titles at start-up and
// after a calculation, the method dialog's captions and settings file, when
// the main window offers the step bar and the view box, and that the
// builds' own captions leave no control clipped, and that every Alt letter
// of every window, in each of its states, reaches one control.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <fstream>
#include <map>

#include "application.h"
#include "builds.h"
#include "control_state.h"
#include "dab_number_dialog.h"
#include "display_program.h"
#include "layout_checks.h"
#include "mnemonics.h"
#include "progress_window.h"

namespace {

// The only message expected when the settings file is cut short.
constexpr const char* kBad = "QV - Error : Bad settings-file";
// The index of the Dab page in pcMain, used to switch to it and back.
constexpr int kDabPage = 2;

}  // namespace

class HilWindowsTest : public QObject {
  Q_OBJECT
 private slots:
  void startUpTitles_data();
  void startUpTitles();
  void methodCaptions_data();
  void methodCaptions();
  void fullDabsHideMadOnLoad_data();
  void fullDabsHideMadOnLoad();
  void applicationTitleAfterCalculation_data();
  void applicationTitleAfterCalculation();
  void stepBarOnTheDabPage_data();
  void stepBarOnTheDabPage();
  void changeDataLeavesNoResultControl_data();
  void changeDataLeavesNoResultControl();
  void progressWindowShowsTheBuildsSteps_data();
  void progressWindowShowsTheBuildsSteps();
  void windowsLaidOutWithTheBuildsCaptions_data();
  void windowsLaidOutWithTheBuildsCaptions();
  void progressTextsFitTheirLines_data();
  void progressTextsFitTheirLines();
  void everyAltLetterReachesOneControl_data();
  void everyAltLetterReachesOneControl();
  void dialogsAltLettersReachOneControl_data();
  void dialogsAltLettersReachOneControl();
};

// A CIL row sits beside the two HIL builds. Each build names itself in the caption, in both bar
// hints and in the application title.
void HilWindowsTest::startUpTitles_data() {
  QTest::addColumn<std::string>("build");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("levelHint");
  QTest::addColumn<QString>("stepHint");
  QTest::addColumn<std::string>("appTitle");
  QTest::newRow("CIL") << std::string("CIL") << "Quarvel - CIL" << "Level of CIL"
                       << "Step inside level of CIL" << std::string("CIL - Quarvel");
  QTest::newRow("HIL-") << std::string("HIL-") << "Quarvel - HIL-" << "Level of HIL-"
                        << "Step inside level of HIL-" << std::string("HIL- - Quarvel");
  QTest::newRow("HIL") << std::string("HIL") << "Quarvel - HIL" << "Level of HIL"
                       << "Step inside level of HIL" << std::string("HIL - Quarvel");
}

void HilWindowsTest::startUpTitles() {
  QFETCH(std::string, build);
  QFETCH(QString, caption);
  QFETCH(QString, levelHint);
  QFETCH(QString, stepHint);
  QFETCH(std::string, appTitle);
  ProgramFixture f;
  TfrmQV& m = f.Start(Settings(), Build(build)).Main();
  QCOMPARE(m.windowTitle(), caption);
  QCOMPARE(m.sb_niveau->toolTip(), levelHint);
  QCOMPARE(m.sb_niveau_mindabma->toolTip(), stepHint);
  QCOMPARE(ApplicationTitle(), appTitle);
}

void HilWindowsTest::methodCaptions_data() {
  QTest::addColumn<std::string>("build");
  QTest::addColumn<QString>("xil1");
  QTest::addColumn<QString>("allexil");
  QTest::newRow("CIL") << std::string("CIL") << "CIL 1" << "Levels Between CIL1 and IL";
  QTest::newRow("HIL-") << std::string("HIL-") << "HIL 1-" << "Levels Between HIL1 and IL";
  QTest::newRow("HIL") << std::string("HIL") << "HIL 1" << "Levels Between HIL1 and IL";
}

// In each of the three builds, the sort box is hidden and the full-Dabs box is shown.
void HilWindowsTest::methodCaptions() {
  QFETCH(std::string, build);
  QFETCH(QString, xil1);
  QFETCH(QString, allexil);
  ProgramFixture f;
  Tfrmmethode& d = f.Start(Settings(), Build(build)).Method();
  QCOMPARE(d.cbxil1->text(), xil1);
  QCOMPARE(d.cbAllexil->text(), allexil);
  QCOMPARE(d.cbIL->text(), QStringLiteral("&IL"));
  QVERIFY(!OwnVisible(d.cbsort));
  QVERIFY(OwnVisible(d.cbfulldab));
}

// "Ends after full Dabs" keeps only the first 10 bytes of the file. Full Dabs is still read as
// checked, mad falls back to unchecked, and the bad-file message is shown. On load, only HIL- with
// full Dabs hides mad.
void HilWindowsTest::fullDabsHideMadOnLoad_data() {
  QTest::addColumn<std::string>("build");
  QTest::addColumn<std::string>("bytes");
  QTest::addColumn<bool>("fullDab");
  QTest::addColumn<bool>("mad");
  QTest::addColumn<bool>("madVisible");
  QTest::addColumn<bool>("badFile");
  const std::string full = Settings({{kFullDab, true}, {kMad, true}});
  const std::string notFull = Settings({{kFullDab, false}, {kMad, true}});
  QTest::newRow("HIL- full Dabs") << std::string("HIL-") << full << true << true << false << false;
  QTest::newRow("HIL- no full Dabs") << std::string("HIL-") << notFull << false << true << true
                                     << false;
  QTest::newRow("HIL- ends after full Dabs")
      << std::string("HIL-") << full.substr(0, 10) << true << false << false << true;
  QTest::newRow("HIL full Dabs") << std::string("HIL") << full << true << true << true << false;
  QTest::newRow("CIL full Dabs") << std::string("CIL") << full << true << true << true << false;
}

void HilWindowsTest::fullDabsHideMadOnLoad() {
  QFETCH(std::string, build);
  QFETCH(std::string, bytes);
  QFETCH(bool, fullDab);
  QFETCH(bool, mad);
  QFETCH(bool, madVisible);
  QFETCH(bool, badFile);
  ProgramFixture f;
  Tfrmmethode& d = f.Start(bytes, Build(build)).Method();
  QCOMPARE(d.cbfulldab->isChecked(), fullDab);
  QCOMPARE(d.cbmad->isChecked(), mad);
  QCOMPARE(OwnVisible(d.cbmad), madVisible);
  QCOMPARE(f.Desktop.Messages,
           badFile ? std::vector<std::string>{kBad} : std::vector<std::string>{});
  // The click handler decides again: checking shows, unchecking hides.
  d.cbfulldab->setChecked(!fullDab);
  QCOMPARE(OwnVisible(d.cbmad), !fullDab);
  d.cbfulldab->setChecked(fullDab);
  QCOMPARE(OwnVisible(d.cbmad), fullDab);
}

void HilWindowsTest::applicationTitleAfterCalculation_data() {
  QTest::addColumn<std::string>("build");
  QTest::addColumn<std::string>("appTitle");
  QTest::newRow("HIL-") << std::string("HIL-") << std::string("HIL- - Quarvel");
  QTest::newRow("HIL") << std::string("HIL") << std::string("HIL - Quarvel");
}

void HilWindowsTest::applicationTitleAfterCalculation() {
  QFETCH(std::string, build);
  QFETCH(std::string, appTitle);
  ProgramFixture f;
  TProgram& p = f.Start(Settings(), Build(build));
  CheckedData(p);
  // The title is changed first, so the check below shows that the calculation itself sets the
  // build's title.
  SetApplicationTitle("something else");
  // cbsplit is set in the default settings, so the calculation starts without the method dialog.
  p.Main().btnCalculateClick();  // cbsplit is set: no dialog
  QCOMPARE(ApplicationTitle(), appTitle);
  QVERIFY(p.Results.ModelCount > 0);
  // A HIL calculation keeps exactly one Dab list.
  QVERIFY(!p.Results.RelDabLists.Empty() && p.Results.RelDabLists.AtMostOne());
}

// Only CIL offers the step bar for Reliability once IL is unchecked.
void HilWindowsTest::stepBarOnTheDabPage_data() {
  QTest::addColumn<std::string>("build");
  QTest::addColumn<bool>("reliabilityStepBar");  // Reliability, cbIL unchecked
  QTest::newRow("CIL") << std::string("CIL") << true;
  QTest::newRow("HIL-") << std::string("HIL-") << false;
  QTest::newRow("HIL") << std::string("HIL") << false;
}

void HilWindowsTest::stepBarOnTheDabPage() {
  QFETCH(std::string, build);
  QFETCH(bool, reliabilityStepBar);
  ProgramFixture f;
  // mad is off, so the calculation runs both strategies with non-full Dabs.
  TProgram& p = f.Start(Settings({{kMad, false}}), Build(build));
  auto calc = CalculatedAndShown(f);
  TfrmQV& m = p.Main();
  m.pcMain->setCurrentIndex(kDabPage);
  QVERIFY(m.Reliability->isChecked());
  QVERIFY(m.cbIL->isChecked());
  // With IL checked, neither strategy shows the step bar.
  QVERIFY(!OwnVisible(m.sb_niveau_mindabma));
  m.cbIL->setChecked(false);
  QCOMPARE(OwnVisible(m.sb_niveau_mindabma), reliabilityStepBar);
  QCOMPARE(OwnVisible(m.st_niveau_mindabma), reliabilityStepBar);
  QVERIFY(OwnVisible(m.sb_niveau));
  // Minimal Abnormality always has steps, so its bar appears in every build.
  m.Minimal_abnormality->setChecked(true);
  QVERIFY(OwnVisible(m.sb_niveau_mindabma));
  m.Reliability->setChecked(true);
  QCOMPARE(OwnVisible(m.sb_niveau_mindabma), reliabilityStepBar);
  m.Minimal_abnormality->setChecked(true);
  // Leaving the Dab page hides the step bar, and returning to it shows the bar again.
  m.pcMain->setCurrentIndex(3);
  QVERIFY(!OwnVisible(m.sb_niveau_mindabma));
  m.pcMain->setCurrentIndex(kDabPage);
  QVERIFY(OwnVisible(m.sb_niveau_mindabma));
  QVERIFY(OwnVisible(m.sb_niveau));
  // Checking IL hides both the level bar and the step bar.
  m.cbIL->setChecked(true);
  QVERIFY(!OwnVisible(m.sb_niveau_mindabma));
  QVERIFY(!OwnVisible(m.sb_niveau));
  m.cbIL->setChecked(false);
  QVERIFY(OwnVisible(m.sb_niveau_mindabma));
}


// Six rows: each of the three builds with Reliability and with Minimal Abnormality.
void HilWindowsTest::changeDataLeavesNoResultControl_data() {
  QTest::addColumn<std::string>("build");
  QTest::addColumn<bool>("reliability");
  for (const char* build : {"CIL", "HIL-", "HIL"})
    for (bool rel : {false, true})
      QTest::newRow((std::string(build) + (rel ? " Reliability" : " M.A.")).c_str())
          << std::string(build) << rel;
}

// On the Dab page with IL unchecked the level and step bars (and in the CIL
// build the view box) are out; "change data" (Alt+D) goes to the data pages,
// which browse nothing, and back to the grids the page's controls return.
void HilWindowsTest::changeDataLeavesNoResultControl() {
  QFETCH(std::string, build);
  QFETCH(bool, reliability);
  ProgramFixture f;
  TProgram& p = f.Start(Settings(), Build(build));
  auto calc = CalculatedAndShown(f);
  TfrmQV& m = p.Main();
  m.show();
  m.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&m));
  // Letters reach a window only once the application, too, counts it active.
  QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&m));
  m.pcMain->setCurrentIndex(kDabPage);
  m.cbIL->setChecked(false);
  (reliability ? m.Reliability : m.Minimal_abnormality)->setChecked(true);
  // The step bar shows for Minimal Abnormality in every build, but for Reliability only in CIL.
  const bool stepBar = !reliability || build == "CIL";
  QCOMPARE(OwnVisible(m.sb_niveau_mindabma), stepBar);
  QCOMPARE(OwnVisible(m.gbview), build == "CIL");
  QVERIFY(OwnVisible(m.sb_niveau) && OwnVisible(m.Strategy));

  // Every control that browses or filters results. None may be visible on the data pages.
  const std::vector<QWidget*> results{
      m.Strategy, m.cbIL, m.st_niveau, m.sb_niveau, m.st_niveau_mindabma, m.sb_niveau_mindabma,
      m.gbview, m.cbafleidbaar, m.cbnietafleidbaar, m.cbgeel, m.cbimp, m.cbdiv, m.cbuc,
      m.lblmodels, m.cbsd, m.btcancel};
  // Alt+D from the Dab page lands on tbExercises, and pressing it again lands on tbViewdata. The
  // check runs after each press.
  for (QWidget* page : {m.tbExercises, m.tbViewdata}) {
    QTest::keyClick(&m, Qt::Key_D, Qt::AltModifier);
    // Polls until the key has been handled, since the page change may not be immediate.
    QTRY_COMPARE(m.pcMain->currentWidget(), page);
    for (QWidget* w : results) QVERIFY2(!OwnVisible(w), qPrintable(w->objectName()));
  }
  // Returning to the Dab page restores the same bars as before the pages were left.
  m.pcMain->setCurrentIndex(kDabPage);
  QCOMPARE(OwnVisible(m.sb_niveau_mindabma), stepBar);
  QVERIFY(OwnVisible(m.sb_niveau) && OwnVisible(m.Strategy));
}

// Only the HIL builds give step 904 the Dab-search text.
void HilWindowsTest::progressWindowShowsTheBuildsSteps_data() {
  QTest::addColumn<std::string>("build");
  QTest::addColumn<bool>("dabSearchCode");
  QTest::newRow("CIL") << std::string("CIL") << false;
  QTest::newRow("HIL-") << std::string("HIL-") << true;
  QTest::newRow("HIL") << std::string("HIL") << true;
}

void HilWindowsTest::progressWindowShowsTheBuildsSteps() {
  QFETCH(std::string, build);
  QFETCH(bool, dabSearchCode);
  ProgramFixture f;
  Tfrmwachten& w = f.Start(Settings(), Build(build)).Progress();
  w.ShowStep(904);  // the one Dab search of the HIL builds
  QCOMPARE(w.st_uitleg2->text() == QLatin1String("Testing dabs - HIL"), dabSearchCode);
}

void HilWindowsTest::windowsLaidOutWithTheBuildsCaptions_data() {
  QTest::addColumn<std::string>("build");
  QTest::addColumn<bool>("fullDabs");
  for (const char* build : {"CIL", "HIL-", "HIL"})
    for (bool full : {false, true})
      QTest::newRow((std::string(build) + (full ? " full Dabs" : "")).c_str())
          << std::string(build) << full;
}

// The method dialog is checked first, before any calculation, then the main window after one.
void HilWindowsTest::windowsLaidOutWithTheBuildsCaptions() {
  QFETCH(std::string, build);
  QFETCH(bool, fullDabs);
  ProgramFixture f;
  TProgram& p = f.Start(Settings({{kFullDab, fullDabs}}), Build(build));
  Tfrmmethode& d = p.Method();
  d.show();
  // Pending events are handled so the layout is settled before it is checked.
  QCoreApplication::processEvents();
  QVERIFY_LAID_OUT(d);
  d.hide();

  auto calc = CalculatedAndShown(f);
  TfrmQV& m = p.Main();
  m.show();
  QCoreApplication::processEvents();
  // The width before the extra bars appear. Showing both bars must not widen the window.
  const int width = m.width();
  QVERIFY_LAID_OUT(m);
  m.cbIL->setChecked(false);
  m.Minimal_abnormality->setChecked(true);
  m.pcMain->setCurrentIndex(kDabPage);
  QCoreApplication::processEvents();
  // Minimal Abnormality with IL unchecked shows both bars, the widest arrangement of the Dab page.
  QVERIFY(OwnVisible(m.sb_niveau_mindabma) && OwnVisible(m.sb_niveau));
  QVERIFY_LAID_OUT(m);
  QCOMPARE(m.width(), width);
}

// Both strategies, and Minimal Abnormality alone (Reliability off), for each of the three builds.
void HilWindowsTest::progressTextsFitTheirLines_data() {
  QTest::addColumn<std::string>("build");
  QTest::addColumn<std::string>("settings");
  for (const char* build : {"CIL", "HIL-", "HIL"}) {
    QTest::newRow((std::string(build) + " both strategies").c_str())
        << std::string(build) << Settings();
    QTest::newRow((std::string(build) + " Minimal Abnormality").c_str())
        << std::string(build) << Settings({{kRel, false}});
  }
}

void HilWindowsTest::progressTextsFitTheirLines() {
  QFETCH(std::string, build);
  QFETCH(std::string, settings);
  ProgramFixture f;
  // Each row's settings decide the options passed to ComputeStep below.
  TProgram& p = f.Start(settings, Build(build));
  Tfrmwachten& w = p.Progress();
  // Every text of every code of the build, with ten-digit counts and many levels.
  TCalculationState s;
  // A state chosen to make the texts as long as possible: 26 levels and ten-digit counts.
  s.LevelCount = 26;
  s.LevelBound = 26;
  s.ActiveLevel = 25;
  s.ProgressDone = s.ProgressItem = 9876543210;
  s.ProgressTotal = s.ProgressItemTotal = 9999999999;
  const TCalculationOptions options = p.Method().Options();
  const StepCodeTable& table = Build(build).StepCodes();
  const std::array<QLabel*, 5> lines{w.st_uitleg, w.st_uitleg2, w.st_uitleg3, w.st_uitleg4,
                                     w.st_uitleg5};
  QStringList clipped;
  // Every code from 0 to 9999 that the build's table holds is tried.
  for (std::int32_t code = 0; code <= 9999; ++code) {
    if (!table.Contains(code)) continue;
    const StepResult r = ComputeStep(table, code, s, options);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // A code that leaves a line empty is skipped for that line.
      if (!r.View.Lines[i]) continue;
      const QString text = QString::fromLatin1(*r.View.Lines[i]);
      // Measured in the label's own font against its contents width. The failing texts are
      // gathered, so one run lists them all.
      if (QFontMetrics(lines[i]->font()).horizontalAdvance(text) > lines[i]->contentsRect().width())
        clipped << QStringLiteral("code %1 line %2: %3").arg(code).arg(i + 1).arg(text);
    }
  }
  QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));

  // The three arrangements: compact, compact during the Dab search (line 4
  // moved up, line 5 shown), and the structure view with its checklist.
  w.show();
  QCoreApplication::processEvents();
  // Counts are set so that step 330's text has numbers to show.
  p.State.ProgressDone = 4274;
  p.State.ProgressTotal = 20847;
  w.ShowStep(330);
  QVERIFY(OwnVisible(w.st_uitleg5));
  QVERIFY_LAID_OUT(w);
  // Steps 40, 101 and 1011 are shown in turn; after 1011 the checklist stma is visible.
  w.ShowStep(40);
  w.ShowStep(101);
  w.ShowStep(1011);
  QVERIFY(OwnVisible(w.stma));
  QVERIFY_LAID_OUT(w);
  // Step 108's arrangement is checked too.
  w.ShowStep(108);
  QVERIFY_LAID_OUT(w);
}

void HilWindowsTest::everyAltLetterReachesOneControl_data() {
  QTest::addColumn<std::string>("build");
  for (const char* build : {"CIL", "HIL-", "HIL"}) QTest::newRow(build) << std::string(build);
}

void HilWindowsTest::everyAltLetterReachesOneControl() {
  QFETCH(std::string, build);
  ProgramFixture f;
  TProgram& p = f.Start(Settings(), Build(build));
  TfrmQV& m = p.Main();
  // Before any calculation, the main window already offers at least ten Alt letters.
  QVERIFY(mnemonics::CaptionsByAltLetter(m).size() >= 10);
  QVERIFY_ONE_CONTROL_PER_LETTER(m);
  // Calculated, on the Dab page with every browsing control out.
  auto calc = CalculatedAndShown(f);
  m.pcMain->setCurrentIndex(kDabPage);
  m.cbIL->setChecked(false);
  m.Minimal_abnormality->setChecked(true);
  QVERIFY_ONE_CONTROL_PER_LETTER(m);
  // The entry box, then the info page, which hides the pages and the buttons
  // and has its own OK.
  m.btnChangeClick();
  QVERIFY_ONE_CONTROL_PER_LETTER(m);
  // QVinfo.rtf is written into the fixture folder, which is made the current directory only while
  // the info page opens. The previous directory is restored right after.
  const QString folder = QDir::currentPath();
  QDir::setCurrent(f.Folder.path());
  std::ofstream("QVinfo.rtf") << "{\\rtf1 info}";
  m.btnInfoClick();
  QDir::setCurrent(folder);
  // While the info page shows, the info button becomes its OK, with K as its letter.
  QCOMPARE(m.btnInfo->text(), QStringLiteral("O&K"));
  QVERIFY_ONE_CONTROL_PER_LETTER(m);
  // A second click on the same button leaves the info page before the keys are tried.
  m.btnInfoClick();

  // Alt+S opens the Simpledata page, Alt+A saves.
  m.show();
  m.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&m));
  // Letters reach a window only once the application, too, counts it active.
  QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&m));
  // Alt+S is handled at once, so the page can be compared without polling.
  QTest::keyClick(&m, Qt::Key_S, Qt::AltModifier);
  QCOMPARE(m.pcMain->currentWidget(), m.tbSimpledata);
  // Cleared so the count below sees only the dialog that Alt+A opens.
  f.Desktop.Messages.clear();
  f.Desktop.SaveFileNames.clear();
  QTest::keyClick(&m, Qt::Key_A, Qt::AltModifier);
  // A button's letter presses it as a click does, drawn pressed for a moment first.
  QTRY_COMPARE(f.Desktop.SaveDialogs.size(), std::size_t(1));
  // Saving leaves the current page unchanged.
  QCOMPARE(m.pcMain->currentWidget(), m.tbSimpledata);
}

// Six rows: each of the three builds with the split option off and on.
void HilWindowsTest::dialogsAltLettersReachOneControl_data() {
  QTest::addColumn<std::string>("build");
  QTest::addColumn<bool>("split");
  for (const char* build : {"CIL", "HIL-", "HIL"})
    for (bool split : {false, true})
      QTest::newRow((std::string(build) + (split ? " split" : "")).c_str())
          << std::string(build) << split;
}

// The method dialog (its buttons read by the split option, with and without
// full Dabs), the progress window (compact and with the structure view) and
// the Dab-number dialog (by number and by used Dabs).
void HilWindowsTest::dialogsAltLettersReachOneControl() {
  QFETCH(std::string, build);
  QFETCH(bool, split);
  // The settings entry that holds the split option, set from the row's value.
  constexpr int kSplit = 8;
  ProgramFixture f;
  TProgram& p = f.Start(Settings({{kSplit, split}}), Build(build));
  Tfrmmethode& d = p.Method();
  // The split option decides the start button's caption and letter: o&k or &Calculate.
  QCOMPARE(d.btnstart->text(), split ? QStringLiteral("o&k") : QStringLiteral("&Calculate"));
  for (bool full : {false, true}) {
    // Full Dabs shows or hides mad, so the letters are checked in both states.
    d.cbfulldab->setChecked(full);
    QVERIFY_ONE_CONTROL_PER_LETTER(d);
  }
  Tfrmwachten& w = p.Progress();
  QVERIFY_ONE_CONTROL_PER_LETTER(w);
  // After step 101 the progress window's letters are checked again.
  w.ShowStep(101);
  QVERIFY_ONE_CONTROL_PER_LETTER(w);
  Tfrmdabnumber& n = p.DabNumber();
  QVERIFY_ONE_CONTROL_PER_LETTER(n);
  // Checking cbsu changes the dialog's controls, so its letters are checked again.
  n.cbsu->setChecked(true);
  QVERIFY_ONE_CONTROL_PER_LETTER(n);

  // The letters work: Alt+D the model count's box, then the button that
  // starts (Alt+C) or closes (Alt+K) the dialog.
  d.show();
  d.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&d));
  // Letters reach a window only once the application, too, counts it active.
  QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&d));
  // The check compares against the box's starting state, so it holds whether the box began checked
  // or not.
  const bool counted = d.cbcheckmodels->isChecked();
  QTest::keyClick(&d, Qt::Key_D, Qt::AltModifier);
  QTRY_COMPARE(d.cbcheckmodels->isChecked(), !counted);
  // Alt+K closes the dialog when split, and Alt+C starts the calculation otherwise. Either way the
  // dialog hides with mrOk.
  QTest::keyClick(&d, split ? Qt::Key_K : Qt::Key_C, Qt::AltModifier);
  QTRY_VERIFY(!d.isVisible());
  QCOMPARE(d.result(), mrOk);
}

QTEST_MAIN(HilWindowsTest)
#include "hil_windows_test.moc"
