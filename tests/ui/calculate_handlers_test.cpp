// "calculate": no data, the method dialog answered with Calculate or
// Cancel, the split buttons that calculate at once, and the memory reserve
// that lives for one press.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "application.h"
#include "model_search.h"
#include "control_state.h"
#include "cursors.h"
#include "main_window.h"
#include "method_dialog.h"
#include "program_fixture.h"
#include "progress_window.h"
#include "rich_edit.h"
#include "string_grid.h"

namespace {

// Settings-file records: all options, and all but the split buttons.
const std::string kSplit(13, '\1');
const std::string kNotSplit = [] {
  std::string s(13, '\1');
  s[8] = '\0';
  return s;
}();

using Lines = std::vector<std::string>;

// Answers the method dialog with Button as soon as it is shown modally;
// Shown records whether it was.
void AnswerMethodDialog(Tfrmmethode& Dialog, QPushButton* Button, bool& Shown) {
  QTimer::singleShot(0, &Dialog, [&Dialog, Button, &Shown] {
    if (!Dialog.isVisible()) {
      AnswerMethodDialog(Dialog, Button, Shown);
      return;
    }
    Shown = true;
    QTest::mouseClick(Button, Qt::LeftButton);
  });
}

// The main window back after a press: shown, enabled, idle, the normal
// cursor, the build's title, the memory reserve given back.
void ExpectWindowBack(const TfrmQV& m) {
  QVERIFY(OwnVisible(&m));
  QVERIFY(OwnEnabled(m.pnlKnoppen) && !m.ActionRunning());
  QCOMPARE(ControlCursor(&m), Cursors::Default);
  QCOMPARE(ApplicationTitle(), std::string("CIL - Quarvel"));
  QVERIFY(!m.ReserveHeld());
}

void CheckData(TProgram& p, const std::string& Entry) {
  p.Main().reditEnterData->SetBytes(Entry);
  p.Main().Button1Click();
}

}  // namespace

class CalculateHandlersTest : public QObject {
  Q_OBJECT
 private slots:
  void noDataToCalculate_data();
  void noDataToCalculate();
  void modalDialogAnsweredCalculate();
  void modalDialogCancelled();
  void splitButtonsCalculateAtOnce();
  void twoPressesTwoCalculations();
  void tooManyAtomsRefusedBeforeCalculating_data();
  void tooManyAtomsRefusedBeforeCalculating();
};

void CalculateHandlersTest::noDataToCalculate_data() {
  QTest::addColumn<std::string>("entry");
  QTest::newRow("never checked") << std::string();
  QTest::newRow("only empty lines checked") << std::string("\n\n");
  QTest::newRow("check failed") << std::string("(Pa");
}

void CalculateHandlersTest::noDataToCalculate() {
  QFETCH(std::string, entry);
  ProgramFixture f;
  TProgram& p = f.Start(kNotSplit);
  if (!entry.empty()) CheckData(p, entry);
  f.Desktop.Messages.clear();
  p.Main().btnCalculateClick();
  QCOMPARE(f.Desktop.Messages, Lines{"No data to calculate"});
  QVERIFY(!OwnVisible(&p.Method()));
  QVERIFY(!p.Main().ReserveHeld());
  QVERIFY(OwnEnabled(p.Main().pnlKnoppen) && !p.Main().ActionRunning());
  QCOMPARE(ApplicationTitle(), std::string("CIL - Quarvel"));
  QVERIFY(p.Results.RelDabLists.Empty());
}

void CalculateHandlersTest::modalDialogAnsweredCalculate() {
  ProgramFixture f;
  TProgram& p = f.Start(kNotSplit);
  TfrmQV& m = p.Main();
  m.show();
  CheckData(p, "(Pa\xC9Qa)\nPb");
  bool shown = false;
  std::string titleWhileCalculating;
  bool hiddenWhileCalculating = true;
  bool reserveWhileCalculating = false;
  f.Desktop.OnProcessMessages = [&] {
    titleWhileCalculating = ApplicationTitle();
    hiddenWhileCalculating = hiddenWhileCalculating && !OwnVisible(&m);
    reserveWhileCalculating = m.ReserveHeld();
  };
  AnswerMethodDialog(p.Method(), p.Method().btnstart, shown);
  m.btnCalculateClick();
  QVERIFY(shown);
  QVERIFY(!OwnVisible(&p.Method()));
  QVERIFY(!p.Method().MethodOpenedModeless);
  QVERIFY(f.Desktop.Messages.empty());
  // Calculated: the models, the Dab lists of both strategies, the results page.
  QCOMPARE(p.Results.ModelCount, 6);
  QVERIFY(!p.Results.RelDabLists.Empty());
  QVERIFY(!p.Results.MADabLists.Empty());
  QCOMPARE(p.State.LevelCount, 2);
  QCOMPARE(titleWhileCalculating, std::string("Calculating... QV"));
  QVERIFY(hiddenWhileCalculating);  // the hide-window option
  QVERIFY(reserveWhileCalculating);
  ExpectWindowBack(m);
  QCOMPARE(m.pcMain->currentIndex(), 3);
  QVERIFY(OwnVisible(m.Strategy));
  QCOMPARE(f.Desktop.Beeps, 1);
}

void CalculateHandlersTest::modalDialogCancelled() {
  ProgramFixture f;
  TProgram& p = f.Start(kNotSplit);
  TfrmQV& m = p.Main();
  m.show();
  CheckData(p, "(Pa\xC9Qa)\nPb");
  bool shown = false;
  AnswerMethodDialog(p.Method(), p.Method().btcancel, shown);
  m.btnCalculateClick();
  QVERIFY(shown);
  QVERIFY(p.Results.RelDabLists.Empty());
  QCOMPARE(f.Desktop.Beeps, 0);
  ExpectWindowBack(m);
  // The checked data stay for the next press.
  QVERIFY(!p.Results.DataList.Empty());
}

void CalculateHandlersTest::splitButtonsCalculateAtOnce() {
  ProgramFixture f;
  TProgram& p = f.Start(kSplit);
  TfrmQV& m = p.Main();
  QVERIFY(OwnVisible(m.btnmethod));
  // The options as they stand, set in the dialog that "Method" opened:
  // no Dabs in the minimal abnormality method, the window not hidden.
  m.btnmethodClick();
  QVERIFY(p.Method().MethodOpenedModeless);
  QVERIFY(!OwnEnabled(m.pnlKnoppen));
  p.Method().cbmad->setChecked(false);
  p.Method().cbhide->setChecked(false);
  QTest::mouseClick(p.Method().btnstart, Qt::LeftButton);
  QVERIFY(OwnEnabled(m.pnlKnoppen) && !m.ActionRunning());
  CheckData(p, "(Pa\xC9Qa)\nPb");
  bool dialogShown = false;
  bool mainShown = true;
  f.Desktop.OnProcessMessages = [&] {
    dialogShown = dialogShown || OwnVisible(&p.Method());
    mainShown = mainShown && OwnVisible(&m);
  };
  m.btnCalculateClick();
  QVERIFY(!dialogShown);
  QVERIFY(mainShown);
  QVERIFY(!p.Method().MethodOpenedModeless);
  QVERIFY(f.Desktop.Messages.empty());
  QCOMPARE(p.Results.ModelCount, 6);
  QVERIFY(!p.Results.RelDabLists.Empty());
  QVERIFY(!p.Results.MADabsComputed);
  QVERIFY(OwnVisible(&m));
  QVERIFY(OwnEnabled(m.pnlKnoppen) && !m.ActionRunning());
  QVERIFY(!m.ReserveHeld());
}

void CalculateHandlersTest::twoPressesTwoCalculations() {
  ProgramFixture f;
  TProgram& p = f.Start(kSplit);
  TfrmQV& m = p.Main();
  CheckData(p, "(Pa\xC9Qa)\nPb");
  int reserveSeen = 0;
  f.Desktop.OnProcessMessages = [&] { reserveSeen += m.ReserveHeld() ? 1 : 0; };
  m.btnCalculateClick();
  QVERIFY(!m.ReserveHeld());
  const int firstPress = reserveSeen;
  QVERIFY(firstPress > 0);
  // The second calculation works on the checked lists, not on the entry box.
  m.reditEnterData->SetBytes("(Pa");
  m.btnCalculateClick();
  QVERIFY(reserveSeen > firstPress);
  QVERIFY(!m.ReserveHeld());
  QCOMPARE(f.Desktop.Beeps, 2);
  QCOMPARE(p.Results.ModelCount, 6);
  QVERIFY(f.Desktop.Messages.empty());
}

void CalculateHandlersTest::tooManyAtomsRefusedBeforeCalculating_data() {
  QTest::addColumn<std::string>("settings");
  QTest::newRow("split") << kSplit;
  QTest::newRow("not split") << kNotSplit;
}

void CalculateHandlersTest::tooManyAtomsRefusedBeforeCalculating() {
  QFETCH(std::string, settings);
  ProgramFixture f;
  TProgram& p = f.Start(settings);
  TfrmQV& m = p.Main();
  m.show();
  // Eight predicates over eight constants: 64 atoms, more than a model
  // number holds. Check data takes them, and says so when it counts models.
  CheckData(p, "(((((((Pa\xDAQb)\xDARc)\xDASd)\xDATe)\xDAUa1)\xDAP1b1)\xDAQ1c1)");
  QCOMPARE(f.Desktop.Messages, Lines{ModelSearchTooLargeMessage(8, 8)});
  f.Desktop.Messages.clear();
  const auto cells = [&m] {
    std::vector<std::string> all;
    for (const TStringGrid* g : {m.sgMindabg, m.sgKorvex})
      for (int r = 0; r < g->RowCount(); ++r)
        for (int c = 0; c < g->ColCount(); ++c) all.push_back(g->Cell(c, r));
    return all;
  };
  const auto before = cells();
  const int page = m.pcMain->currentIndex();
  bool dialogShown = false;
  bool progressShown = false;
  f.Desktop.OnProcessMessages = [&] {
    dialogShown = dialogShown || OwnVisible(&p.Method());
    progressShown = progressShown || OwnVisible(&p.Progress());
  };
  // Were the dialog shown modally, it is cancelled at once and noted.
  QTimer::singleShot(0, &p.Method(), [&] {
    if (!p.Method().isVisible()) return;
    dialogShown = true;
    QTest::mouseClick(p.Method().btcancel, Qt::LeftButton);
  });
  m.btnCalculateClick();
  // The refusal is the answer: no dialog, no calculation, the grids as they were.
  QCOMPARE(f.Desktop.Messages, Lines{ModelSearchTooLargeMessage(8, 8)});
  QVERIFY(!dialogShown && !OwnVisible(&p.Method()));
  QVERIFY(!progressShown && !OwnVisible(&p.Progress()));
  QCOMPARE(cells(), before);
  QCOMPARE(m.pcMain->currentIndex(), page);
  QVERIFY(p.Results.RelDabLists.Empty());
  QCOMPARE(p.Results.ModelCount, std::int64_t(0));
  QVERIFY(!p.Results.DataList.Empty());
  QCOMPARE(f.Desktop.Beeps, 0);
  ExpectWindowBack(m);
}

QTEST_MAIN(CalculateHandlersTest)
#include "calculate_handlers_test.moc"
