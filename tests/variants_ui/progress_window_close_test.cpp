// Escape and the window manager's close on the progress window during a
// calculation, in each build: with "Hide window" the progress window is then
// the program's only window, and closing it ended the program. Both ask
// "Stop?"; the program runs on, and the main window comes back with the data
// and the results, stopped when the answer was Yes.
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "builds.h"
#include "control_state.h"
#include "display_program.h"
#include "grid_text.h"
#include "rich_edit.h"

namespace {

// Three predicates: three levels, Dabs in each.
const std::string kData = "(Pa\xC9Qa)\nPb\n(Qb\xC9~Ra)";

// A level of the generalisations records the user's stop.
bool StopRecorded(const TNodeList& Levels) {
  for (TNode* level : Levels)
    for (TNode* n : static_cast<TListNode*>(level)->Items)
      if (auto* g = dynamic_cast<TGeneralization*>(n); g && g->Text == kTextStoppedByUser)
        return true;
  return false;
}

}  // namespace

class ProgressWindowCloseTest : public QObject {
  Q_OBJECT
 private slots:
  void escapeAndCloseDuringACalculation_data();
  void escapeAndCloseDuringACalculation();
};

void ProgressWindowCloseTest::escapeAndCloseDuringACalculation_data() {
  QTest::addColumn<std::string>("build");
  QTest::addColumn<bool>("escape");  // else the window manager's close
  QTest::addColumn<bool>("answer");
  for (const char* b : {"CIL", "HIL-", "HIL"})
    for (bool escape : {true, false})
      for (bool answer : {false, true}) {
        const std::string row = std::string(b) + (escape ? " Escape" : " close") +
                                (answer ? " Yes" : " No");
        QTest::newRow(row.c_str()) << std::string(b) << escape << answer;
      }
}

void ProgressWindowCloseTest::escapeAndCloseDuringACalculation() {
  QFETCH(std::string, build);
  QFETCH(bool, escape);
  QFETCH(bool, answer);
  ProgramFixture f;
  TProgram& p = f.Start(Settings(), Build(build));
  TfrmQV& m = p.Main();
  Tfrmwachten& w = p.Progress();
  p.Method().cbhide->setChecked(true);
  m.show();
  QVERIFY(QTest::qWaitForWindowExposed(&m));
  m.reditEnterData->SetBytes(kData);
  QTest::mouseClick(m.Button1, Qt::LeftButton);
  QTest::mouseClick(m.btnCalculate, Qt::LeftButton);
  const std::vector<std::string> normal = GridText(*m.sgKorvex);
  QVERIFY(normal.size() > 2);
  const int beeps = f.Desktop.Beeps;

  // In the level loops: the first level is under way.
  p.State.ActiveLevel = 0;
  bool done = false, onlyProgressShown = false;
  f.Desktop.OnProcessMessages = [&] {
    if (done || p.State.ActiveLevel < 1 || !OwnVisible(&w)) return;
    done = true;
    onlyProgressShown = !m.isVisible();
    if (escape)
      QTest::keyClick(w.btn_stop, Qt::Key_Escape);  // the focus's key reaches the window
    else
      w.windowHandle()->close();
  };
  f.Desktop.YesNoAnswers = {answer};
  QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
  QTest::mouseClick(m.btnCalculate, Qt::LeftButton);

  QVERIFY(done);
  QVERIFY(onlyProgressShown);
  QCOMPARE(lastWindowClosed.count(), 0);
  QCOMPARE(f.Desktop.Questions.size(), std::size_t(1));
  QCOMPARE(f.Desktop.Questions[0].Text, std::string("Stop?"));
  QCOMPARE(f.Desktop.Questions[0].Owner, static_cast<QWidget*>(&w));
  QVERIFY(OwnVisible(&m));
  QVERIFY(OwnEnabled(m.pnlKnoppen) && !m.ActionRunning());
  QVERIFY(!OwnVisible(&w));
  QCOMPARE(m.reditEnterData->Bytes(), kData);
  QCOMPARE(CountNodes(p.Results.DataList), std::int64_t{3});
  if (answer) {
    QVERIFY(StopRecorded(p.Results.RelGeneralizationLists));
    QCOMPARE(f.Desktop.Beeps, beeps);
  } else {
    QCOMPARE(GridText(*m.sgKorvex), normal);
    QCOMPARE(f.Desktop.Beeps, beeps + 1);
  }
}

QTEST_MAIN(ProgressWindowCloseTest)
#include "progress_window_close_test.moc"
