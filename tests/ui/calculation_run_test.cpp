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
  void stopAnsweredWhileThePreviousResultsAreFreed_data();
  void stopAnsweredWhileThePreviousResultsAreFreed();
  void modelsOfADabSearchPaintOncePerRefreshInterval();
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

void CalculationRunTest::stopAnsweredWhileThePreviousResultsAreFreed_data() {
  stopAnsweredWhileAbnormalitiesAreSearched_data();
}

// The Stop asked while a calculation frees the results of the one before
// stops it (the "Show All" handler that runs after the freeing refills the
// Dab grid, which starts by clearing the stop flag for its own walk).
void CalculationRunTest::stopAnsweredWhileThePreviousResultsAreFreed() {
  QFETCH(bool, answer);
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  CheckedData(p, {"(Pa\xC9Qa)", "Pb"});
  RunCalculation(f);
  QCOMPARE(f.Desktop.Beeps, 1);
  f.Desktop.YesNoAnswers = {answer};
  bool clicked = false;
  f.Desktop.OnProcessMessages = [&] {
    // Between freeing the Reliability Dabs and the generalisations.
    if (!clicked && p.Results.RelDabLists.Empty() && !p.Results.RelGeneralizationLists.Empty()) {
      clicked = true;
      QVERIFY(OwnVisible(p.Progress().btn_stop));
      QTest::mouseClick(p.Progress().btn_stop, Qt::LeftButton);
    }
  };
  RunCalculation(f);
  QVERIFY(clicked);
  QCOMPARE(f.Desktop.Questions.size(), std::size_t(1));
  QCOMPARE(f.Desktop.Beeps, answer ? 1 : 2);
  QCOMPARE(p.Results.CandidateList.Empty(), answer);
  QVERIFY(!OwnVisible(&p.Progress()));
  QVERIFY(OwnEnabled(p.Main().pnlKnoppen));
}

// A clock that moves Step seconds at every reading.
class SteppingClock final : public IClock {
 public:
  explicit SteppingClock(double Step) : step_(Step) {}
  double TimeOfDay() override { return 0.5; }
  double MonotonicSeconds() override { return now_ += step_; }

 private:
  double step_;
  double now_ = 0;
};

// Code 35 comes once per model of a Dab search. With the clock standing
// still the progress window paints and handles input only for the other
// codes; with the clock a second further at every reading, for every model
// too. The time of day stands still in both, so the calculation's own
// throttled codes never refresh. The results are the same either way.
void CalculationRunTest::modelsOfADabSearchPaintOncePerRefreshInterval() {
  struct Run { std::int64_t PerModelRefreshes = 0; std::int64_t Models = 0; std::string Dabs; };
  const auto run = [](double Step) {
    ProgramFixture f;
    TProgram& p = f.Start(kAllChecked);
    SteppingClock clock(Step);
    p.Progress().Clock = &clock;
    CheckedData(p, {"Pa", "~Qb", "Rc"});
    Run r;
    f.Desktop.OnProcessMessages = [&] {
      if (p.Progress().st_uitleg3->text().startsWith(QLatin1String("Testing model: ")))
        ++r.PerModelRefreshes;

    };
    RunCalculation(f, &clock);
    r.Models = p.Results.ModelCount;
    r.Dabs = std::to_string(p.Results.DabCount);
    return r;
  };
  const Run still = run(0);
  const Run moving = run(1);
  QCOMPARE(still.PerModelRefreshes, std::int64_t{0});
  QVERIFY(moving.PerModelRefreshes > 20);
  QCOMPARE(still.Models, std::int64_t{64});
  QCOMPARE(moving.Models, still.Models);
  QCOMPARE(moving.Dabs, still.Dabs);
}

QTEST_MAIN(CalculationRunTest)
#include "calculation_run_test.moc"
