// Running out of memory in every handler the windows connect: for each
// button, bar, box and radio, the N-th allocation of the handler's own code
// is made to fail (the counted heap's test hook) for a range of N. Whichever
// fails, the program's message comes once (or not at all where the C++
// library absorbs the failure), the entry box is as typed, the
// window is usable (panels enabled, normal cursor, shown, nothing left
// busy), the same action then runs without a message, and a calculation
// afterwards gives what a fresh one gives.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../calculation/failure_points.h"
#include "../calculation/under_sanitizer.h"
#include "control_state.h"
#include "cursors.h"
#include "dab_number_dialog.h"
#include "heap_budget.h"
#include "long_work.h"
#include "grid_text.h"
#include "main_window.h"
#include "method_dialog.h"
#include "program_fixture.h"
#include "progress_window.h"
#include "result_lists.h"
#include "rich_edit.h"
#include "string_grid.h"

Q_DECLARE_METATYPE(std::string)

namespace {

// Every option but the model count of check data; calculate calculates at
// once and the window stays up.
const std::string kSettings{1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1, 0};
const std::string kData = "(Pa\xC9Qa)\nPb\n(Qb\xC9~Ra)";

std::int64_t MemoryMessages(const ScriptedDesktop& D) {
  return std::count(D.Messages.begin(), D.Messages.end(), std::string(kOutOfMemoryText));
}

// A program with the data checked and calculated through the buttons.
struct Calculated {
  ProgramFixture F;
  TProgram* P = nullptr;
  QTemporaryDir Pages;

  Calculated() {
    P = &F.Start(kSettings);
    Main().show();
    Main().reditEnterData->SetBytes(kData);
    Main().Button1->click();
    Main().btnCalculate->click();
  }
  TfrmQV& Main() { return P->Main(); }
};

// One handler, as the user reaches it.
struct Handler {
  const char* Name;
  std::function<void(Calculated&)> Run;
};

void Toggle(QCheckBox* Box) { Box->setChecked(!Box->isChecked()); }

// A bar moved by the user from one end to the other; its handler is queued.
void Slide(QScrollBar* Bar) {
  Bar->triggerAction(Bar->value() == Bar->maximum() ? QAbstractSlider::SliderToMinimum
                                                    : QAbstractSlider::SliderToMaximum);
  QCoreApplication::processEvents();
}

// "Show 1" offered (a step of more than 1000 Dabs held back) and pressed,
// the dialog answered with Dab number 1.
void PressShowOne(Calculated& C) {
  TfrmQV& m = C.Main();
  ResultLists& r = C.P->Results;
  if (m.pcMain->currentIndex() != 2) m.pcMain->setCurrentIndex(2);
  r.DabCount = 1500;
  m.cbsd->blockSignals(true);
  m.cbsd->setChecked(false);
  m.cbsd->blockSignals(false);
  m.cbsd->show();
  m.btcancel->setText(QStringLiteral("Show 1"));
  m.btcancel->show();
  Tfrmdabnumber& d = C.P->DabNumber();
  QTimer::singleShot(0, &d, [&d] {
    d.dabnumber->setText(QStringLiteral("1"));
    d.Button1->click();
  });
  m.btcancel->click();
}

std::vector<Handler> Handlers() {
  return {
      {"check data", [](Calculated& C) { C.Main().Button1->click(); }},
      {"check data counting models", [](Calculated& C) {
         C.P->Method().cbcheckmodels->setChecked(true);
         C.Main().Button1->click();
       }},
      {"calculate", [](Calculated& C) { C.Main().btnCalculate->click(); }},
      {"Show 1", PressShowOne},
      {"Show All", [](Calculated& C) { Toggle(C.Main().cbsd); }},
      {"level bar", [](Calculated& C) {
         C.Main().cbIL->setChecked(false);
         Slide(C.Main().sb_niveau);
       }},
      {"step bar", [](Calculated& C) { Slide(C.Main().sb_niveau_mindabma); }},
      {"page", [](Calculated& C) {
         C.Main().pcMain->setCurrentIndex(C.Main().pcMain->currentIndex() == 2 ? 3 : 2);
       }},
      {"IL box", [](Calculated& C) { Toggle(C.Main().cbIL); }},
      {"strategy", [](Calculated& C) {
         TfrmQV& m = C.Main();
         (m.Reliability->isChecked() ? m.Minimal_abnormality : m.Reliability)->setChecked(true);
       }},
      {"view", [](Calculated& C) {
         TfrmQV& m = C.Main();
         (m.rbabn->isChecked() ? m.rbsets : m.rbabn)->setChecked(true);
       }},
      {"filter derivable", [](Calculated& C) { Toggle(C.Main().cbafleidbaar); }},
      {"filter not derivable", [](Calculated& C) { Toggle(C.Main().cbnietafleidbaar); }},
      {"filter part", [](Calculated& C) { Toggle(C.Main().cbgeel); }},
      {"filter implications", [](Calculated& C) { Toggle(C.Main().cbimp); }},
      {"filter disjunctions", [](Calculated& C) { Toggle(C.Main().cbdiv); }},
      {"save", [](Calculated& C) {
         C.F.Desktop.SaveFileNames.push_back(C.Pages.path().toStdString() + "/result.html");
         C.Main().btnsave->click();
       }},
      {"clear", [](Calculated& C) {
         C.F.Desktop.OkCancelAnswers.push_back(true);
         C.Main().btnclear->click();
       }},
      {"task", [](Calculated& C) {
         C.Main().reditEnterData->SetBytes("2");
         C.Main().Button1->click();
       }},
      {"info", [](Calculated& C) { C.Main().btnInfo->click(); }},
      {"change data", [](Calculated& C) { C.Main().btnChange->click(); }},
      {"method", [](Calculated& C) {
         C.Main().btnmethod->click();
         C.P->Method().btnstart->click();
       }},
  };
}

// The window as a finished action leaves it: usable.
void ExpectUsable(Calculated& C, const char* Name, std::int64_t N) {
  TfrmQV& m = C.Main();
  const QByteArray where = QByteArray(Name) + " at allocation " + QByteArray::number(qint64(N));
  QVERIFY2(OwnVisible(&m), where);
  QVERIFY2(OwnEnabled(m.pnlKnoppen) && OwnEnabled(m.pnlInhoud), where);
  QVERIFY2(!m.ActionRunning(), where);
  QVERIFY2(ControlCursor(&m) == Cursors::Default, where);
  QVERIFY2(!OwnVisible(&C.P->Progress()), where);
  QVERIFY2(!OwnVisible(m.pbcheck) && !OwnVisible(m.lblcheck), where);
  QVERIFY2(m.btcancel->text() == QStringLiteral("Show 1"), where);
  QVERIFY2(!m.ReserveHeld(), where);
}

// Every allocation for the first ones, then a spread over the rest.
constexpr std::int64_t kDenseFailures = kUnderSanitizer ? 4 : 15;
constexpr std::int64_t kSpreadFailures = kUnderSanitizer ? 4 : 10;

}  // namespace

class HandlerGuardTest : public QObject {
  Q_OBJECT
 private slots:
  void onlyTheProgramsOwnAllocationsAreRefused();
  void everyHandlerStopsInOrder_data();
  void everyHandlerStopsInOrder();
};

// With no room left at all, inside a scope: the program's own allocations
// are refused; the toolkit's (a widget shown, laid out, its events
// processed), those inside a pause and those of another thread are not.
void HandlerGuardTest::onlyTheProgramsOwnAllocationsAreRefused() {
  struct NoRoom {
    NoRoom() { SetCountedHeapLimit(0); }
    ~NoRoom() { SetCountedHeapLimit(kNoHeapLimit); }
  };
  auto widget = std::make_unique<QWidget>();
  QLabel* label = nullptr;
  bool threadAllocated = false;
  {
    NoRoom none;
    THeapBudgetScope scope;
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, std::vector<int>(16));
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, std::string(100, 'x'));
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, new QLabel(widget.get()));
    widget->resize(300, 200);
    widget->setWindowTitle(QStringLiteral("no room"));
    widget->show();
    QCoreApplication::processEvents();
    {
      THeapBudgetPause pause;
      label = new QLabel(QStringLiteral("paused"), widget.get());
    }
    label->setText(QStringLiteral("set by the toolkit"));
    label->show();
    widget->repaint();
    std::unique_ptr<std::thread> other;
    {
      THeapBudgetPause pause;  // making the thread is an allocation of this one
      other = std::make_unique<std::thread>(
          [&] { threadAllocated = std::vector<int>(1000).size() == 1000; });
    }
    other->join();
  }
  QVERIFY(threadAllocated);
  QVERIFY(label->isVisible());
  QVERIFY_THROWS_NO_EXCEPTION(std::vector<int>(16));
}

void HandlerGuardTest::everyHandlerStopsInOrder_data() {
  QTest::addColumn<int>("handler");
  const std::vector<Handler> handlers = Handlers();
  for (std::size_t i = 0; i < handlers.size(); ++i)
    QTest::newRow(handlers[i].Name) << static_cast<int>(i);
}

void HandlerGuardTest::everyHandlerStopsInOrder() {
  QFETCH(int, handler);
  const Handler h = Handlers()[static_cast<std::size_t>(handler)];
  Calculated c;
  TfrmQV& m = c.Main();
  const std::vector<std::string> calculated = GridText(*m.sgKorvex);
  QVERIFY(calculated.size() > 2);
  const std::vector<QAbstractButton*> boxes{m.cbafleidbaar, m.cbnietafleidbaar, m.cbgeel,
                                            m.cbimp,        m.cbdiv,            m.Reliability,
                                            m.Minimal_abnormality};
  std::map<QAbstractButton*, bool> checked;
  for (QAbstractButton* b : boxes) checked[b] = b->isChecked();

  // The handler once as it runs normally: how many allocations it makes.
  ArmAllocationFailure(0);
  h.Run(c);
  DisarmAllocationFailure();
  const std::int64_t allocations = AllocationsCounted();
  QVERIFY(!AllocationFailureInjected());
  QCOMPARE(MemoryMessages(c.F.Desktop), 0);
  ExpectUsable(c, h.Name, 0);
  // A handler that only sets controls allocates nothing of its own, and has
  // nothing that could fail.
  if (allocations == 0) qInfo("%s allocates nothing of its own", h.Name);

  const std::vector<std::int64_t> points = FailurePoints(allocations, kDenseFailures, kSpreadFailures);
  std::int64_t failures = 0;
  for (const std::int64_t n : points) {
    c.F.Desktop.Messages.clear();
    const std::string entry = m.reditEnterData->Bytes();
    ArmAllocationFailure(n);
    h.Run(c);
    DisarmAllocationFailure();
    if (!AllocationFailureInjected()) continue;  // this run allocated less
    std::string said;
    for (const std::string& text : c.F.Desktop.Messages) said += "[" + text + "] ";
    // At most once; none where the library absorbs the failure (a vector
    // that stays larger than it needs to be).
    QVERIFY2(MemoryMessages(c.F.Desktop) <= 1,
             (std::string(h.Name) + " at " + std::to_string(n) + ": " + said).c_str());
    failures += MemoryMessages(c.F.Desktop);
    // Loading a task writes the task into the entry box; nothing else does.
    if (std::string(h.Name) != "task") QCOMPARE(m.reditEnterData->Bytes(), entry);
    ExpectUsable(c, h.Name, n);
    // The same action again: no message, the window usable.
    c.F.Desktop.Messages.clear();
    h.Run(c);
    QCOMPARE(MemoryMessages(c.F.Desktop), 0);
    ExpectUsable(c, h.Name, -n);
  }

  // Most failures end in the message.
  if (allocations > 0) QVERIFY2(failures * 2 > std::int64_t(points.size()), h.Name);

  // A calculation afterwards, with the boxes as they were, is as the first one.
  for (QAbstractButton* b : boxes) b->setChecked(checked[b]);
  c.F.Desktop.Messages.clear();
  m.reditEnterData->SetBytes(kData);
  m.Button1->click();
  m.btnCalculate->click();
  QCOMPARE(MemoryMessages(c.F.Desktop), 0);
  m.ShowPage(3);
  QCOMPARE(GridText(*m.sgKorvex), calculated);
}

QTEST_MAIN(HandlerGuardTest)
#include "handler_guard_test.moc"
