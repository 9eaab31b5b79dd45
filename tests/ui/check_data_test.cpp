// "check data" and "change data": the messages of a failed check, a
// successful one with its data list, clause form and model count, and the
// controls that both buttons hide and show.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <vector>

#include "control_state.h"
#include "cursors.h"
#include "display_lists.h"
#include "main_window.h"
#include "method_dialog.h"
#include "model_search.h"
#include "nesting_depth.h"
#include "program_fixture.h"
#include "progress_window.h"
#include "rewriting.h"
#include "rich_edit.h"

namespace {

const std::string kAllChecked(13, '\1');
using Lines = std::vector<std::string>;

Lines Texts(const TNodeList& List) {
  Lines out;
  for (TNode* n : List) out.push_back(static_cast<TStringNode*>(n)->Text);
  return out;
}

// The controls that both buttons hide.
std::vector<QWidget*> ResultControls(TfrmQV& m) {
  return {m.st_niveau, m.cbsd,     m.btcancel, m.sb_niveau,    m.cbIL,
          m.cbgeel,    m.cbdiv,    m.cbimp,    m.Strategy,     m.cbafleidbaar,
          m.cbnietafleidbaar, m.lblmodels};
}

void ShowResultControls(TfrmQV& m) {
  for (QWidget* w : ResultControls(m)) w->show();
}

// Checks Entry; the main window's models label is filled first to see it emptied.
void Check(TfrmQV& m, const std::string& Entry) {
  m.lblmodels->setText(QStringLiteral("NUMBER OF MODELS"));
  m.reditEnterData->SetBytes(Entry);
  m.Button1Click();
}

}  // namespace

class CheckDataTest : public QObject {
  Q_OBJECT
 private slots:
  void illFormedLine_data();
  void illFormedLine();
  void successfulCheck();
  void withoutModelCount();
  void noData_data();
  void noData();
  void tooManyAtomsToCount();
  void cancelTheCount_data();
  void cancelTheCount();
  void lettersAndIdentityCounted();
  void secondNegationShowsAsTilde();
  void clauseFormTooLarge();
  void longNestedLine();
  void changeDataTogglesTheEntryBox();
};

void CheckDataTest::illFormedLine_data() {
  QTest::addColumn<std::string>("entry");
  QTest::addColumn<int>("line");
  QTest::newRow("first line") << std::string("(Pa") << 1;
  QTest::newRow("blank line counted") << std::string("Pa\n\n(Pa\xC9Qb\nQc") << 3;
  QTest::newRow("operand missing") << std::string("Pa\nPb\n(Pa&)") << 3;
  QTest::newRow("symbol outside the data symbols") << std::string("Pa\nPf") << 2;
}

void CheckDataTest::illFormedLine() {
  QFETCH(std::string, entry);
  QFETCH(int, line);
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  Check(m, "Pa\nQb");
  QVERIFY(!p.Results.DataList.Empty());
  ShowResultControls(m);
  Check(m, entry);
  QCOMPARE(f.Desktop.Messages,
           Lines{"Formula on line " + std::to_string(line) + " not well-formed"});
  // The results of before are gone, the entry box stays as it was.
  QVERIFY(p.Results.DataList.Empty());
  QVERIFY(p.Results.SimpleDataList.Empty());
  QVERIFY(m.reditViewdata->document()->isEmpty());
  QVERIFY(m.reditSimpledata->document()->isEmpty());
  QCOMPARE(m.reditEnterData->Bytes(), entry);
  QCOMPARE(m.pcMain->currentIndex(), 4);
  for (QWidget* w : ResultControls(m)) QVERIFY2(!OwnVisible(w), qPrintable(w->objectName()));
  QVERIFY(!OwnVisible(&p.Progress()));
  QVERIFY(OwnEnabled(m.pnlKnoppen));
  QVERIFY(!m.ActionRunning());
  QCOMPARE(ControlCursor(&m), Cursors::Default);
}

void CheckDataTest::successfulCheck() {
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  ShowResultControls(m);
  // The old results are cleared under the progress window, the main window
  // disabled.
  bool progressShown = false;
  bool disabled = true;
  f.Desktop.OnProcessMessages = [&] {
    progressShown = progressShown || OwnVisible(&p.Progress());
    disabled = disabled && !OwnEnabled(m.pnlKnoppen) && ControlCursor(&m) == Cursors::HourGlass;
  };
  Check(m, "(Pa\xC9Qa)\n\nPb\n");
  QVERIFY(progressShown);
  QVERIFY(disabled);
  QVERIFY(f.Desktop.Messages.empty());
  QCOMPARE(Texts(p.Results.DataList), (Lines{"(Pa\xC9Qa)", "Pb"}));
  QCOMPARE(Texts(p.Results.SimpleDataList), (Lines{"Qa\xDA~Pa", "Pb"}));
  QCOMPARE(m.reditViewdata->Lines(), (Lines{"(Pa\xC9Qa)", "Pb", ""}));
  QCOMPARE(p.Method().redata->Lines(), (Lines{"(Pa\xC9Qa)", "Pb", ""}));
  QCOMPARE(m.reditSimpledata->Lines(), (Lines{"Qa\xDA~Pa", "Pb", ""}));
  // P and Q over a and b: Pb holds, Qb is free, and Pa implies Qa.
  QCOMPARE(p.Method().lblmodels->text(), QStringLiteral("6 models"));
  // Every model number of the search counted as progress.
  QCOMPARE(p.State.ProgressTotal, 16);
  QCOMPARE(p.State.ProgressDone, 16);
  QVERIFY(!OwnVisible(m.pbcheck) && !OwnVisible(m.lblcheck));
  QVERIFY(m.lblmodels->text().isEmpty());
  QCOMPARE(m.pcMain->currentWidget(), m.tbSimpledata);
  for (QWidget* w : ResultControls(m)) QVERIFY2(!OwnVisible(w), qPrintable(w->objectName()));
  QVERIFY(OwnEnabled(m.pnlKnoppen) && !m.ActionRunning());
  QCOMPARE(ControlCursor(&m), Cursors::Default);
  // The entry box keeps its text.
  QCOMPARE(m.reditEnterData->Bytes(), std::string("(Pa\xC9Qa)\n\nPb\n"));
}

// One line of 10,077 characters: 32 chains "(((…(Pa&Qa)&Qa)…&Qa)" of 62
// levels, joined pairwise in a conjunction 5 levels deep, and a clause that
// one of its 2,016 conjuncts resolves.
void CheckDataTest::longNestedLine() {
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  std::string chain(62, '(');
  chain += "Pa&Qa)";
  for (int i = 1; i < 62; ++i) chain += "&Qa)";
  std::vector<std::string> level(32, chain);
  while (level.size() > 1) {
    std::vector<std::string> next;
    for (std::size_t i = 0; i < level.size(); i += 2) next.push_back("(" + level[i] + "&" + level[i + 1] + ")");
    level = std::move(next);
  }
  const std::string line = level[0];
  QCOMPARE(line.size(), std::size_t(10077));
  QCOMPARE(NestingDepth(line), std::size_t(67));
  Check(m, line + "\n(~Qa\xDARa)");
  QVERIFY(f.Desktop.Messages.empty());
  QCOMPARE(Texts(p.Results.DataList), (Lines{line, "(~Qa\xDARa)"}));
  QCOMPARE(Texts(p.Results.SimpleDataList), (Lines{"Pa", "Qa", "Ra"}));
  QCOMPARE(m.reditViewdata->Lines(), (Lines{line, "(~Qa\xDARa)", ""}));
  QCOMPARE(p.Method().redata->Lines(), (Lines{line, "(~Qa\xDARa)", ""}));
  QCOMPARE(m.reditSimpledata->Lines(), (Lines{"Pa", "Qa", "Ra", ""}));
  QCOMPARE(p.Method().lblmodels->text(), QStringLiteral("1 models"));
  // One parenthesis short.
  Check(m, line.substr(1));
  QCOMPARE(f.Desktop.Messages, Lines{"Formula on line 1 not well-formed"});
}

void CheckDataTest::withoutModelCount() {
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  p.Method().cbcheckmodels->setChecked(false);
  f.Desktop.OnProcessMessages = [&] { QVERIFY(!OwnVisible(p.Main().pbcheck)); };
  Check(p.Main(), "Pa\nQb");
  QVERIFY(f.Desktop.Messages.empty());
  QCOMPARE(Texts(p.Results.DataList), (Lines{"Pa", "Qb"}));
  QCOMPARE(p.Method().lblmodels->text(), QStringLiteral("Click \"check data\""));
}

void CheckDataTest::cancelTheCount_data() {
  QTest::addColumn<bool>("answer");
  QTest::newRow("stop") << true;
  QTest::newRow("go on") << false;
}

// Forty atoms are 2^40 numbers: CANCEL, shown while the count runs, asks
// "Stop?"; yes ends the count with what it found, no lets it go on (here
// over sixteen atoms, so that it ends).
void CheckDataTest::cancelTheCount() {
  QFETCH(bool, answer);
  std::string data;
  for (const char* p : answer ? std::vector<const char*>{"P", "Q", "R", "S", "T", "U", "P1", "Q1"}
                              : std::vector<const char*>{"P", "Q", "R", "S"}) {
    // Over five constants, or four.
    const std::string d = p, last = answer ? "(" + d + "d\xDA" + d + "e)" : d + "d";
    data += "((" + d + "a\xDA" + d + "b)\xDA(" + d + "c\xDA" + last + "))\n";
  }
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  TickingClock clock;
  m.DisplayClock = &clock;
  f.Desktop.YesNoAnswers = {answer};
  bool clicked = false, cancelShown = true;
  f.Desktop.OnProcessMessages = [&] {
    if (!OwnVisible(m.pbcheck)) return;  // not counting yet
    cancelShown = cancelShown && OwnVisible(m.btcancel) && OwnEnabled(m.btcancel) &&
                  m.btcancel->text() == QLatin1String("CANCEL") && OwnVisible(m.pbcheck);
    if (!clicked) {
      clicked = true;
      QTest::mouseClick(m.btcancel, Qt::LeftButton);
    }
  };
  Check(m, data);
  QVERIFY(clicked && cancelShown);
  QCOMPARE(f.Desktop.Questions.size(), std::size_t(1));
  QCOMPARE(f.Desktop.Questions[0].Text, std::string("Stop?"));
  QCOMPARE(p.State.ProgressTotal, std::int64_t{1} << (answer ? 40 : 16));
  const QString models = p.Method().lblmodels->text();
  if (answer)
    QVERIFY2(models.startsWith(QStringLiteral("Stopped: at least ")), qPrintable(models));
  else
    QCOMPARE(models, QStringLiteral("50625 models"));  // 15 of 16 rows for each predicate
  QVERIFY(!OwnVisible(m.btcancel) && !OwnVisible(m.pbcheck) && !OwnVisible(m.lblcheck));
  QCOMPARE(m.btcancel->text(), QStringLiteral("Show 1"));
  QVERIFY(!p.State.StopFlag);
  QVERIFY(OwnEnabled(m.pnlKnoppen) && !m.ActionRunning());
}

void CheckDataTest::noData_data() {
  QTest::addColumn<std::string>("entry");
  QTest::newRow("empty box") << std::string();
  QTest::newRow("empty lines only") << std::string("\n\n");
}

void CheckDataTest::noData() {
  QFETCH(std::string, entry);
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  Check(m, "Pa");
  Check(m, entry);
  // Said as "calculate" says it, not left to an empty page.
  QCOMPARE(f.Desktop.Messages, Lines{"No data to check"});
  QVERIFY(p.Results.DataList.Empty());
  QVERIFY(p.Results.SimpleDataList.Empty());
  QVERIFY(m.reditViewdata->document()->isEmpty());
  QVERIFY(m.reditSimpledata->document()->isEmpty());
  QVERIFY(p.Method().redata->document()->isEmpty());
  QCOMPARE(m.pcMain->currentWidget(), m.tbSimpledata);
  QVERIFY(OwnEnabled(m.pnlKnoppen) && !m.ActionRunning());
  QCOMPARE(ControlCursor(&m), Cursors::Default);
  m.btnCalculateClick();
  QCOMPARE(f.Desktop.Messages, (Lines{"No data to check", "No data to calculate"}));
}

void CheckDataTest::tooManyAtomsToCount() {
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  // Eight predicates over eight constants: 64 atoms, more than a model
  // number holds.
  const std::string data = "(((((((Pa\xDAQb)\xDARc)\xDASd)\xDATe)\xDAUa1)\xDAP1b1)\xDAQ1c1)";
  Check(p.Main(), data);
  QCOMPARE(f.Desktop.Messages, Lines{ModelSearchTooLargeMessage(8, 8)});
  QCOMPARE(Texts(p.Results.DataList), Lines{data});
  QVERIFY(!p.Results.SimpleDataList.Empty());
  QCOMPARE(p.Method().lblmodels->text(), QStringLiteral("Click \"check data\""));
  QVERIFY(!OwnVisible(p.Main().pbcheck));
  QVERIFY(OwnEnabled(p.Main().pnlKnoppen) && !p.Main().ActionRunning());
}

// Sentential letters and identities, as tasks of the examples file hold
// them: shown as they are, and counted with the letters' own bits.
void CheckDataTest::lettersAndIdentityCounted() {
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  Check(m, "(p\xDAPa)\n~a=b\n");
  QVERIFY(f.Desktop.Messages.empty());
  QCOMPARE(m.reditViewdata->Lines(), (Lines{"(p\xDAPa)", "~a=b", ""}));
  QCOMPARE(m.reditSimpledata->Lines(), (Lines{"p\xDAPa", "~a=b", ""}));
  // Pa, Pb and p: p or Pa, Pb free.
  QCOMPARE(p.Method().lblmodels->text(), QStringLiteral("6 models"));
  QCOMPARE(p.State.ProgressTotal, 8);
  QCOMPARE(p.State.ProgressDone, 8);
  // Eight predicates over seven constants and seven letters: 63 atoms.
  const std::string data =
      "(((((((Pa\xDAQb)\xDARc)\xDASd)\xDATe)\xDAUa1)\xDAP1b1)\xDAQ1a)\n"
      "(((((p\xDAq)\xDAr)\xDAs)\xDAt)\xDA(u\xDAp1))";
  Check(m, data);
  QCOMPARE(f.Desktop.Messages, Lines{ModelSearchTooLargeMessage(8, 7, 7)});
  QCOMPARE(p.Method().lblmodels->text(), QStringLiteral("Click \"check data\""));
}

// Pasted or loaded data may hold the second negation sign 0xAC: it is
// checked, shown and calculated as "~"; the entry box keeps what was given.
void CheckDataTest::secondNegationShowsAsTilde() {
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  Check(m, "(\xACPa\xC9\xACQa)");
  QVERIFY(f.Desktop.Messages.empty());
  QCOMPARE(Texts(p.Results.DataList), Lines{"(~Pa\xC9~Qa)"});
  QCOMPARE(m.reditViewdata->Lines(), (Lines{"(~Pa\xC9~Qa)", ""}));
  QCOMPARE(p.Method().redata->Lines(), (Lines{"(~Pa\xC9~Qa)", ""}));
  const Lines clauses = Texts(p.Results.SimpleDataList);
  QCOMPARE(m.reditSimpledata->Lines(), (Lines{clauses[0], ""}));
  QCOMPARE(p.Method().lblmodels->text(), QStringLiteral("3 models"));
  QCOMPARE(m.reditEnterData->Bytes(), std::string("(\xACPa\xC9\xACQa)"));
  Check(m, "(~Pa\xC9~Qa)");
  QCOMPARE(Texts(p.Results.SimpleDataList), clauses);
}

// Sixteen nested equivalences (82 bytes) would make a clause form of nearly
// a million bytes: refused like an ill-formed line, with the lists and
// the views of the main window empty and no model count.
void CheckDataTest::clauseFormTooLarge() {
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  Check(m, "Pa");
  std::string nested(16, '(');
  nested += "Pa";
  for (int i = 0; i < 16; ++i) nested += "\xBAQa)";
  Check(m, "Pa\n\n" + nested);
  QCOMPARE(f.Desktop.Messages, Lines{ClauseFormTooLargeMessage(3)});
  QVERIFY(p.Results.DataList.Empty());
  QVERIFY(p.Results.SimpleDataList.Empty());
  QVERIFY(m.reditViewdata->document()->isEmpty());
  QVERIFY(m.reditSimpledata->document()->isEmpty());
  QCOMPARE(p.Method().lblmodels->text(), QStringLiteral("Click \"check data\""));
  QVERIFY(OwnEnabled(m.pnlKnoppen) && !m.ActionRunning());
  QCOMPARE(ControlCursor(&m), Cursors::Default);
}

void CheckDataTest::changeDataTogglesTheEntryBox() {
  ProgramFixture f;
  TfrmQV& m = f.Start(kAllChecked).Main();
  m.show();
  m.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&m));
  // Letters reach a window only once the application, too, counts it active.
  QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&m));
  m.reditEnterData->SetBytes("Pa");
  ShowResultControls(m);
  m.btnCalculate->setFocus();
  m.btnChangeClick();
  QVERIFY(OwnVisible(m.reditEnterData));
  QCOMPARE(m.pcMain->currentWidget(), m.tbExercises);
  // Keys typed next go into the box.
  QVERIFY(m.reditEnterData->hasFocus());
  for (QWidget* w : ResultControls(m)) QVERIFY2(!OwnVisible(w), qPrintable(w->objectName()));
  m.ShowPage(3);
  ShowResultControls(m);
  m.btnChangeClick();
  QVERIFY(!OwnVisible(m.reditEnterData));
  QCOMPARE(m.pcMain->currentWidget(), m.tbViewdata);
  for (QWidget* w : ResultControls(m)) QVERIFY2(!OwnVisible(w), qPrintable(w->objectName()));
  QCOMPARE(m.reditEnterData->Bytes(), std::string("Pa"));
}

QTEST_MAIN(CheckDataTest)
#include "check_data_test.moc"
