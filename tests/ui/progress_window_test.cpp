// The progress window driven by step codes, its Stop button, and Escape and
// the window manager's close, which ask what Stop asks and never close it.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "control_state.h"
#include "display_program.h"
#include "main_window.h"
#include "method_dialog.h"
#include "program_fixture.h"
#include "progress_window.h"
#include "rich_edit.h"

namespace {

// Thirteen bytes of value 1, written by Start as the whole settings file before the program is
// built.
const std::string kAllChecked(13, '\1');

// Values copied into the calculation state before a step code is shown; all start at zero except
// LevelCount, which is 1.
struct Counters {
  std::int64_t Done = 0, Total = 0, Item = 0, ItemTotal = 0;
  std::int32_t LevelBound = 0, ActiveLevel = 0, LevelCount = 1;
};

}  // namespace

// Declared outside the namespace so Counters can be a QTest column and read back by QFETCH.
Q_DECLARE_METATYPE(Counters)

class ProgressWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void initialState();
  void codeDrivesTheWindow_data();
  void codeDrivesTheWindow();
  void unknownCodeOnlyRepaintsAndProcessesMessages();
  void structureViewAndMarks();
  void dabSearchMovesLineFour();
  void stopAnswered_data();
  void stopAnswered();
  void stopClickedWhileAStepIsShown();
  void escapeAndCloseAskWhatStopAsks_data();
  void escapeAndCloseAskWhatStopAsks();
  void clearFreesWithoutStop();
  void focusGoesToTheWindowAndBack_data();
  void focusGoesToTheWindowAndBack();
};

// Before any step: no close button in the frame, the detail bar up to 300 and the overall bar up
// to 600, Stop underlining S, and the fifth line, the marks and the structure texts all hidden.
void ProgressWindowTest::initialState() {
  ProgramFixture f;
  Tfrmwachten& w = f.Start(kAllChecked).Progress();
  QCOMPARE(w.windowTitle(), QStringLiteral("Quarvel - Calculating ..."));
  QCOMPARE(w.size(), QSize(401, 192));
  QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
  QCOMPARE(w.pbklein->maximum(), 300);
  QCOMPARE(w.pbbereken->maximum(), 600);
  QCOMPARE(w.btn_stop->text(), QStringLiteral("&Stop"));
  QVERIFY(!OwnVisible(w.st_uitleg5));
  for (QLabel* mark : w.Marks) QVERIFY(!OwnVisible(mark));
  for (QLabel* text : {w.strel, w.strd, w.strg, w.stma, w.stmad, w.stmas, w.stmag})
    QVERIFY(!OwnVisible(text));
}

void ProgressWindowTest::codeDrivesTheWindow_data() {
  QTest::addColumn<int>("code");
  QTest::addColumn<Counters>("counters");
  QTest::addColumn<QStringList>("lines");  // lines 1 to 4 after the code
  QTest::addColumn<int>("overall");
  QTest::addColumn<int>("detail");

  QTest::newRow("0 clearing") << 0 << Counters{} << QStringList{"Clearing Memory", "", "", ""} << 0 << 0;
  QTest::newRow("7 deleting models") << 7 << Counters{}
                                     << QStringList{"", "Deleting models", "", ""} << 1 << 0;
  QTest::newRow("901 model search") << 901 << Counters{50, 100}
                                    << QStringList{"", "", "50 / 100", ""} << 17 << 150;
  QTest::newRow("10 first outer pass") << 10 << Counters{0, 1, 0, 0, 1, 0, 2}
                                       << QStringList{"Step: 1 / 2", "", "", ""} << 30 << 0;
  // Three levels, every one calculated: nine units from 30 to 595, of which
  // step (2, 1) has three and step (3, 3) eight behind it.
  QTest::newRow("11 below the top") << 11 << Counters{0, 1, 0, 0, 2, 1, 3}
                                    << QStringList{"", "Processing CIL Level: 1 / 2", "", ""}
                                    << 30 + 565 * 3 / 9 << 0;
  // Integer division: 565 × 8 / 9 is 502, so 532; the row above gives 30 + 188 = 218.
  QTest::newRow("11 at the top") << 11 << Counters{0, 1, 0, 0, 3, 3, 3}
                                 << QStringList{"", "Processing IL", "", ""} << 30 + 565 * 8 / 9 << 0;
  // QProgressBar ignores a value outside its range, so reading 600, its maximum, shows that the
  // window limited the value itself.
  QTest::newRow("304 clamped to 600") << 304 << Counters{5, 2, 0, 3}
                                      << QStringList{"", "Saving CIL 5 step: 3", "", ""} << 600 << 0;
  QTest::newRow("99 cleaning") << 99 << Counters{}
                               << QStringList{"Cleaning memory, please wait...", "", "", ""} << 595 << 0;
}

// Each row starts a fresh program; the window is shown before the code, and every known code must
// process messages at least once.
void ProgressWindowTest::codeDrivesTheWindow() {
  QFETCH(int, code);
  QFETCH(Counters, counters);
  QFETCH(QStringList, lines);
  QFETCH(int, overall);
  QFETCH(int, detail);
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  Tfrmwachten& w = p.Progress();
  TCalculationState& s = p.State;
  s.ProgressDone = counters.Done;
  s.ProgressTotal = counters.Total;
  s.ProgressItem = counters.Item;
  s.ProgressItemTotal = counters.ItemTotal;
  s.LevelBound = counters.LevelBound;
  s.ActiveLevel = counters.ActiveLevel;
  s.LevelCount = counters.LevelCount;
  w.show();
  w.ShowStep(code);
  const std::array<QLabel*, 4> labels{w.st_uitleg, w.st_uitleg2, w.st_uitleg3, w.st_uitleg4};
  for (int i = 0; i < 4; ++i) QCOMPARE(labels[static_cast<std::size_t>(i)]->text(), lines[i]);
  QCOMPARE(w.pbbereken->value(), overall);
  QCOMPARE(w.pbklein->value(), detail);
  QVERIFY(f.Desktop.MessageRounds >= 1);
}

void ProgressWindowTest::unknownCodeOnlyRepaintsAndProcessesMessages() {
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  Tfrmwachten& w = p.Progress();
  w.ShowStep(8);
  w.ShowStep(0);
  const int rounds = f.Desktop.MessageRounds;
  w.ShowStep(12345);
  QCOMPARE(w.st_uitleg->text(), QStringLiteral("Clearing Memory"));
  QCOMPARE(f.Desktop.MessageRounds, rounds + 1);
}

void ProgressWindowTest::structureViewAndMarks() {
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  Tfrmwachten& w = p.Progress();
  p.Method().cbreliability->setChecked(false);  // Minimal Abnormality alone
  // Code 101 lays out the structure view for that one method: height 291, overall bar at 232, Stop
  // at 256, its texts shown and strel not.
  w.ShowStep(101);
  QCOMPARE(w.height(), 321 - 30);
  QCOMPARE(w.btn_stop->y(), 256);
  QCOMPARE(w.pbbereken->y(), 232);
  QVERIFY(OwnVisible(w.stma) && OwnVisible(w.stmag));
  QVERIFY(!OwnVisible(w.strel));
  // Code 1011 sets imgr busy; 1012 marks it done and the next mark busy, with a picture loaded.
  w.ShowStep(1011);
  QCOMPARE(w.MarkShown(ProgressMark::imgr), MarkPicture::Busy);
  w.ShowStep(1012);
  QCOMPARE(w.MarkShown(ProgressMark::imgr), MarkPicture::Done);
  QCOMPARE(w.MarkShown(ProgressMark::imgma), MarkPicture::Busy);
  QVERIFY(!w.Marks[static_cast<std::size_t>(ProgressMark::imgma)]->pixmap().isNull());
  w.ShowStep(107);
  QCOMPARE(w.MarkShown(ProgressMark::imgma), MarkPicture::Empty);
  // Code 108 takes the structure view away again: the height goes back to 192 and the rows return
  // to their places above the bars.
  w.ShowStep(108);
  QCOMPARE(w.height(), 192);
  QCOMPARE(w.st_uitleg3->y(), 71);
  QCOMPARE(w.st_uitleg4->y(), 95);
  QCOMPARE(w.pbklein->y(), 120);
  QCOMPARE(w.pbbereken->y(), 136);
  QCOMPARE(w.btn_stop->y(), 160);
  QVERIFY(!OwnVisible(w.stma));
}

void ProgressWindowTest::dabSearchMovesLineFour() {
  ProgramFixture f;
  Tfrmwachten& w = f.Start(kAllChecked).Progress();
  const int top = w.st_uitleg4->y();
  w.ShowStep(330);
  QCOMPARE(w.st_uitleg4->y(), top - 10);
  QVERIFY(OwnVisible(w.st_uitleg5));
  QCOMPARE(w.st_uitleg4->text(), QStringLiteral("Copying abnormalities from first model"));
  w.ShowStep(40);
  QCOMPARE(w.st_uitleg4->y(), top);
  QVERIFY(!OwnVisible(w.st_uitleg5));
}

// The flag after a click equals the answer whatever it was before, so No clears an earlier Yes.
void ProgressWindowTest::stopAnswered_data() {
  QTest::addColumn<bool>("flagBefore");
  QTest::addColumn<bool>("answer");
  QTest::newRow("Yes") << false << true;
  QTest::newRow("No") << false << false;
  QTest::newRow("No after an earlier Yes") << true << false;
  QTest::newRow("Yes again") << true << true;
}

void ProgressWindowTest::stopAnswered() {
  QFETCH(bool, flagBefore);
  QFETCH(bool, answer);
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  p.State.StopFlag = flagBefore;
  // The scripted desktop answers the one question from this list.
  f.Desktop.YesNoAnswers = {answer};
  QTest::mouseClick(p.Progress().btn_stop, Qt::LeftButton);
  QCOMPARE(p.State.StopFlag, answer);
  QCOMPARE(f.Desktop.Questions.size(), std::size_t(1));
  QCOMPARE(f.Desktop.Questions[0].Text, std::string("Stop?"));
  QCOMPARE(f.Desktop.Questions[0].Caption, std::string("Stop?"));
  QCOMPARE(f.Desktop.Questions[0].Owner, static_cast<QWidget*>(&p.Progress()));
}

void ProgressWindowTest::stopClickedWhileAStepIsShown() {
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  Tfrmwachten& w = p.Progress();
  w.show();
  f.Desktop.YesNoAnswers = {true};
  // The click waits in the queue until the next step code processes messages.
  QTimer::singleShot(0, w.btn_stop, &QPushButton::click);
  // Nothing has processed events yet, so the click has not run.
  QVERIFY(!p.State.StopFlag);
  // Step 1 processes messages: the click runs, asks, gets Yes and sets the flag before ShowStep
  // returns.
  w.ShowStep(1);
  QVERIFY(p.State.StopFlag);
}

// Four ways of closing, Stop offered or not, and Yes or No: sixteen rows.
void ProgressWindowTest::escapeAndCloseAskWhatStopAsks_data() {
  QTest::addColumn<int>("how");  // 0 Escape, 1 close(), 2 the window manager's close, 3 reject()
  QTest::addColumn<bool>("stopOffered");
  QTest::addColumn<bool>("answer");
  const char* names[] = {"Escape", "close", "window manager's close", "reject"};
  for (int how = 0; how < 4; ++how)
    for (bool offered : {true, false})
      for (bool answer : {true, false}) {
        const std::string row = std::string(names[how]) + (offered ? "" : ", no Stop") +
                                (answer ? ", Yes" : ", No");
        QTest::newRow(row.c_str()) << how << offered << answer;
      }
}

// As while a calculation runs with "Hide window": the main window hidden, the
// progress window the only one shown. Closing it would end the program.
void ProgressWindowTest::escapeAndCloseAskWhatStopAsks() {
  QFETCH(int, how);
  QFETCH(bool, stopOffered);
  QFETCH(bool, answer);
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  Tfrmwachten& w = p.Progress();
  p.Main().show();
  QVERIFY(QTest::qWaitForWindowExposed(&p.Main()));
  p.Main().hide();
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  // With Stop not offered, as while freeing results, no way of closing asks anything.
  w.OfferStop(stopOffered);
  // The flag starts opposite to the answer, so a question that was asked shows in it and one that
  // was not leaves it.
  p.State.StopFlag = !answer;
  f.Desktop.YesNoAnswers = {answer};
  QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);

  if (how == 0) QTest::keyClick(w.btn_stop, Qt::Key_Escape);  // the focus's key reaches the window
  // The window refuses the close, so close() returns false.
  if (how == 1) QVERIFY(!w.close());
  if (how == 2) QVERIFY(!w.windowHandle()->close());
  if (how == 3) w.reject();
  QCoreApplication::processEvents();

  QVERIFY(OwnVisible(&w));
  QCOMPARE(lastWindowClosed.count(), 0);
  // reject() never asks, yet the window stays shown.
  const bool asked = stopOffered && how != 3;
  QCOMPARE(f.Desktop.Questions.size(), std::size_t(asked ? 1 : 0));
  QCOMPARE(p.State.StopFlag, asked ? answer : !answer);
  if (asked) {
    QCOMPARE(f.Desktop.Questions[0].Text, std::string("Stop?"));
    QCOMPARE(f.Desktop.Questions[0].Owner, static_cast<QWidget*>(&w));
  }
}

// Freeing results runs to its end: while Clear and check data free them the
// progress window offers no Stop (Escape asks nothing either); the next
// calculation offers it again.
void ProgressWindowTest::clearFreesWithoutStop() {
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  CheckedData(p, {"(Pa\xC9Qa)", "Pb", "~Qb"});
  RunCalculation(f);
  QVERIFY(!p.Results.RelGeneralizationLists.Empty());

  Tfrmwachten& w = p.Progress();
  int shown = 0, stopShown = 0;
  // Called on each message round; while the window shows it counts the round, counts Stop if it is
  // shown, and presses Escape, which must ask nothing.
  f.Desktop.OnProcessMessages = [&] {
    if (!OwnVisible(&w)) return;
    ++shown;
    if (OwnVisible(w.btn_stop)) ++stopShown;
    QTest::keyClick(&w, Qt::Key_Escape);
  };
  // OK answers Clear's confirmation.
  f.Desktop.OkCancelAnswers = {true};
  QTest::mouseClick(m.btnclear, Qt::LeftButton);
  QVERIFY(p.Results.RelGeneralizationLists.Empty());
  m.reditEnterData->SetBytes("Pa\nQb");
  QTest::mouseClick(m.Button1, Qt::LeftButton);
  QVERIFY(shown > 0);
  QCOMPARE(stopShown, 0);
  QVERIFY(f.Desktop.Questions.size() == 1);  // Clear's own

  shown = 0;
  // The same count without Escape; stopShown is still 0 from the part above, so equal counts mean
  // Stop showed on every round.
  f.Desktop.OnProcessMessages = [&] {
    if (!OwnVisible(&w)) return;
    ++shown;
    if (OwnVisible(w.btn_stop)) ++stopShown;
  };
  RunCalculation(f);
  QVERIFY(shown > 0);
  QCOMPARE(stopShown, shown);
}

void ProgressWindowTest::focusGoesToTheWindowAndBack_data() {
  QTest::addColumn<QString>("action");
  QTest::newRow("calculate") << "calculate";
  QTest::newRow("check data") << "check";
  QTest::newRow("Clear") << "clear";
  QTest::newRow("save") << "save";
}

// The keys of a user who works from the keyboard reach Stop: every progress
// window is the active window all the time it shows, and the main window is
// the active one again after it. (This platform activates every window it
// shows, the main window too as it comes back after "Hide window";
// message_stacking_test covers that under a window manager.)
void ProgressWindowTest::focusGoesToTheWindowAndBack() {
  QFETCH(QString, action);
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  Tfrmmethode& method = p.Method();
  method.cbsplit->setChecked(true);
  {
    // As set in the closed dialog: the box's handler would show it.
    const QSignalBlocker quiet(method.cbhide);
    method.cbhide->setChecked(false);
  }
  m.show();
  QVERIFY(QTest::qWaitForWindowExposed(&m));
  m.reditEnterData->SetBytes("(Pa\xC9Qa)\nPb\n~Qb");
  m.Button1->click();
  // Data is checked, and for every action but check a calculation runs too, all before the hook
  // below is set.
  if (action != QLatin1String("check")) m.btnCalculate->click();
  m.activateWindow();
  // The main window is active again before the hook is set, so the counts cover only the progress
  // window of the action below.
  QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&m));

  Tfrmwachten& w = p.Progress();
  int shown = 0, active = 0;
  f.Desktop.OnProcessMessages = [&] {
    if (!OwnVisible(&w)) return;
    ++shown;
    if (QApplication::activeWindow() == &w) ++active;
  };
  QTemporaryDir pages;
  // Answers the save dialog with a file in a temporary folder; the OK answer confirms Clear.
  f.Desktop.SaveFileNames = {pages.filePath(QStringLiteral("qv.html")).toStdString()};
  f.Desktop.OkCancelAnswers = {true};
  if (action == QLatin1String("calculate")) m.btnCalculate->click();
  if (action == QLatin1String("check")) m.Button1->click();
  if (action == QLatin1String("clear")) m.btnclear->click();
  if (action == QLatin1String("save")) m.btnsave->click();
  QVERIFY(shown > 0);
  // Active on every round the window showed, not just at the start.
  QCOMPARE(active, shown);
  QVERIFY(!OwnVisible(&w));
  QVERIFY(OwnVisible(&m));
  QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&m));
  // No message box appeared during any action.
  QVERIFY(f.Desktop.Messages.empty());
}

// Creates the application object and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(ProgressWindowTest)
#include "progress_window_test.moc"
