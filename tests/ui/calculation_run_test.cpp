// A whole calculation driven through the windows: the progress window
// reports its codes, Stop is answered in the middle, and the main window
// comes back enabled with the results page.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "calculation_driver.h"
#include "clock.h"
#include "control_state.h"
#include "cursors.h"
#include "desktop_messages.h"
#include "display_program.h"
#include "main_window.h"
#include "method_dialog.h"
#include "program_fixture.h"
#include "progress_window.h"
#include "qt_calculation_windows.h"
#include "rewriting.h"

namespace {

const std::string kAllChecked(13, '\1');

}  // namespace

class CalculationRunTest : public QObject {
  Q_OBJECT
 private slots:
  void calculationEndsWithTheResultsPage();
  void stopAnsweredWhileAbnormalitiesAreSearched_data();
  void stopAnsweredWhileAbnormalitiesAreSearched();
};

void CalculationRunTest::calculationEndsWithTheResultsPage() {
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  CheckedData(p, {"(Pa\xC9Qa)", "Pb"});
  bool disabledWhileRunning = true;
  bool progressShown = false;
  f.Desktop.OnProcessMessages = [&] {
    disabledWhileRunning = disabledWhileRunning && !OwnEnabled(m.pnlKnoppen);
    progressShown = progressShown || OwnVisible(&p.Progress());
  };
  RunCalculation(f);
  QVERIFY(disabledWhileRunning);
  QVERIFY(progressShown);
  QVERIFY(!OwnVisible(&p.Progress()));
  QCOMPARE(p.Progress().st_uitleg->text(), QStringLiteral("Putting results on screen..."));
  QCOMPARE(p.Progress().pbbereken->value(), 600);
  QVERIFY(OwnEnabled(m.pnlKnoppen));
  QVERIFY(!m.ActionRunning());
  QCOMPARE(ControlCursor(&m), Cursors::Default);
  QCOMPARE(m.pcMain->currentIndex(), 3);
  QVERIFY(OwnVisible(m.Strategy) && OwnVisible(m.cbafleidbaar));
  QVERIFY(!m.lblcaltime->text().isEmpty());
  QCOMPARE(f.Desktop.Beeps, 1);
  QCOMPARE(p.State.LevelCount, 2);
  QVERIFY(p.Results.ModelCount > 0);
  QVERIFY(f.Desktop.Messages.empty());
}

void CalculationRunTest::stopAnsweredWhileAbnormalitiesAreSearched_data() {
  QTest::addColumn<bool>("answer");
  QTest::newRow("Yes") << true;
  QTest::newRow("No") << false;
}

void CalculationRunTest::stopAnsweredWhileAbnormalitiesAreSearched() {
  QFETCH(bool, answer);
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  CheckedData(p, {"(Pa\xC9Qa)", "Pb"});
  f.Desktop.YesNoAnswers = {answer};
  bool clicked = false;
  f.Desktop.OnProcessMessages = [&] {
    if (!clicked && p.Progress().st_uitleg2->text() == QLatin1String("Searching Possible Abnormalities")) {
      clicked = true;
      QTest::mouseClick(p.Progress().btn_stop, Qt::LeftButton);
    }
  };
  RunCalculation(f);
  QVERIFY(clicked);
  QCOMPARE(f.Desktop.Questions.size(), std::size_t(1));
  // The answer shows in what was computed; the grid fill at the end clears the flag.
  QVERIFY(!p.State.StopFlag);
  // A stop before the model search: no models searched, no beep; the window
  // comes back all the same.
  QCOMPARE(f.Desktop.Beeps, answer ? 0 : 1);
  QCOMPARE(p.Results.CandidateList.Empty(), answer);
  QVERIFY(!OwnVisible(&p.Progress()));
  QVERIFY(OwnEnabled(p.Main().pnlKnoppen));
  QVERIFY(!p.Main().lblcaltime->text().isEmpty());
}

QTEST_MAIN(CalculationRunTest)
#include "calculation_run_test.moc"
