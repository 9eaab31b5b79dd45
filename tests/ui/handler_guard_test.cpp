// Running out of memory in every handler the windows connect. Each handler
// is put in a state where it does its real work (a finished calculation of
// three levels with both strategies, the bars, boxes and radios where their
// handlers refill the grids), and the N-th allocation of its own code is made
// to fail (the counted heap's test hook) for every N of the first ones and a
// spread of the rest; each handler is refused at least once, and a run that
// reached its N-th allocation unrefused fails the test. Whichever fails: the
// program's message comes exactly once; the window, the grids, the data and
// the results are as the handler found them, or as its run without a failure
// leaves them (for the handlers that replace the results, also as a refused
// check leaves them); no grid is left half filled; the window is usable and
// the same action then gives what it gives without a failure. The handlers
// that only set controls are shown to allocate nothing of their own, so that
// nothing in them can fail.
#include <QCheckBox>
#include <QDir>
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
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../calculation/failure_points.h"
#include "../calculation/under_sanitizer.h"
#include "calculation_report.h"
#include "control_state.h"
#include "cursors.h"
#include "dab_number_dialog.h"
#include "grid_text.h"
#include "heap_budget.h"
#include "long_work.h"
#include "main_window.h"
#include "method_dialog.h"
#include "program_fixture.h"
#include "progress_window.h"
#include "result_lists.h"
#include "rich_edit.h"
#include "string_grid.h"

namespace {

// Every option but the model count of check data; calculate calculates at
// once, with the main window hidden meanwhile (painting it at every step
// code would take most of a calculation's time).
const std::string kSettings{1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0};
// The same without the levels between the first level and IL: the level bar
// is disabled, and unchecking the IL box shows the first level.
const std::string kFirstAndILSettings{1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0};
// Three predicates over two constants: three levels, at the first one Dab
// steps of 1, 17 and 31 Dabs, and choice sets at every step.
const std::string kData = "(Pa\xC9Qa)\nPb\n~Qb\nRa";
constexpr int kDabPage = 2;
constexpr int kGeneralizationPage = 3;

std::int64_t MemoryMessages(const ScriptedDesktop& D) {
  return std::count(D.Messages.begin(), D.Messages.end(), std::string(kOutOfMemoryText));
}

// A program with the data checked and calculated through the buttons.
struct Calculated {
  ProgramFixture F;
  TProgram* P = nullptr;
  QTemporaryDir Pages;

  explicit Calculated(const std::string& Settings = kSettings) {
    P = &F.Start(Settings);
    Main().show();
    Calculate(kData);
  }
  TfrmQV& Main() { return P->Main(); }
  void Calculate(const std::string& Data) {
    Main().reditEnterData->SetBytes(Data);
    Main().Button1->click();
    Main().btnCalculate->click();
  }
};

// The user's own acts.
void Toggle(QAbstractButton* Box) { Box->setChecked(!Box->isChecked()); }
void Page(Calculated& C, int Index) { C.Main().pcMain->setCurrentIndex(Index); }
// A bar moved by the user to one end; its handler is queued.
void Slide(QScrollBar* Bar, QAbstractSlider::SliderAction To) {
  Bar->triggerAction(To);
  QCoreApplication::processEvents();
}
void SlideOver(QScrollBar* Bar) {
  Slide(Bar, Bar->value() == Bar->maximum() ? QAbstractSlider::SliderToMinimum
                                            : QAbstractSlider::SliderToMaximum);
}

// "Show 1" offered (a step of more than 1000 Dabs held back): the state a
// calculation of that many Dabs leaves, made on the small one.
void OfferShowOne(Calculated& C) {
  TfrmQV& m = C.Main();
  m.FillMinDabGrid();
  C.P->Results.DabCount = 1500;
  m.cbsd->blockSignals(true);
  m.cbsd->setChecked(false);
  m.cbsd->blockSignals(false);
  m.cbsd->show();
  m.btcancel->show();
}

// "Show 1" pressed and the dialog answered: every Dab up to number 20.
void PressShowOne(Calculated& C) {
  Tfrmdabnumber& d = C.P->DabNumber();
  QTimer::singleShot(0, &d, [&d] {
    d.dabnumber->setText(QStringLiteral("20"));
    d.btnall->setChecked(true);
    d.Button1->click();
  });
  C.Main().btcancel->click();
}

// Everything a handler could change that the user sees or the program
// holds, as text: the entry box, the two grids, the data and the results,
// the data views, and the state of every control that browses them.
struct WindowPrint {
  std::string Entry;
  std::vector<std::string> Korvex;
  std::vector<std::string> MinDab;
  std::string Results;
  // The data views, the method dialog's data and its model count.
  std::vector<std::string> Views;
  std::string Controls;
  bool operator==(const WindowPrint&) const = default;
  // All but the entry box.
  bool SameShown(const WindowPrint& O) const {
    return Korvex == O.Korvex && MinDab == O.MinDab && Results == O.Results &&
           Views == O.Views && Controls == O.Controls;
  }
};

std::string Text(const QString& S) { return S.toStdString(); }

std::string ControlsText(TfrmQV& m) {
  std::ostringstream out;
  auto own = [&out](const QWidget* w) {
    out << Text(w->objectName()) << ':' << OwnVisible(w) << OwnEnabled(w);
  };
  for (QAbstractButton* b :
       std::initializer_list<QAbstractButton*>{m.cbIL, m.Reliability, m.Minimal_abnormality,
                                               m.cbafleidbaar, m.cbnietafleidbaar, m.cbgeel,
                                               m.cbimp, m.cbdiv, m.cbuc, m.rbabn, m.rbsets, m.cbsd,
                                               m.btcancel, m.btnInfo}) {
    own(b);
    out << b->isChecked() << Text(b->text()) << ' ';
  }
  for (QScrollBar* s : {m.sb_niveau, m.sb_niveau_mindabma}) {
    own(s);
    out << s->value() << '/' << s->minimum() << '-' << s->maximum() << ' ';
  }
  for (QLabel* l : {m.st_niveau, m.st_niveau_mindabma, m.lblmodels}) {
    own(l);
    out << Text(l->text()) << ' ';
  }
  for (QWidget* w : std::initializer_list<QWidget*>{m.gbview, m.Strategy, m.pcMain, m.reditInfo,
                                                    m.reditEnterData, m.pnlKnoppen})
    own(w);
  out << " page " << m.pcMain->currentIndex() << " shown level " << m.ShownLevel;
  return out.str();
}

std::string ResultsText(TProgram& P) {
  std::ostringstream report, out;
  PrintCalculation(report, P.Results);
  // The Dab count the display keeps is the shown step's: a control's record.
  std::istringstream lines(report.str());
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("dabcount ", 0) != 0) out << line << '\n';
  for (const TNodeList* list : {&P.Results.DataList, &P.Results.SimpleDataList})
    for (TNode* n : *list) out << "data " << static_cast<TStringNode*>(n)->Text << '\n';
  out << "models " << P.Results.ModelCount << " disjunctions " << P.Results.DisjunctionCount
      << " MA Dabs " << P.Results.MADabsComputed << " levels " << P.State.LevelCount << '\n';
  return out.str();
}

WindowPrint Print(Calculated& C) {
  TfrmQV& m = C.Main();
  Tfrmmethode& method = C.P->Method();
  return {m.reditEnterData->Bytes(),
          GridText(*m.sgKorvex),
          GridText(*m.sgMindabg),
          ResultsText(*C.P),
          {m.reditViewdata->Bytes(), m.reditSimpledata->Bytes(), method.redata->Bytes(),
           Text(method.lblmodels->text())},
          // The Dab count the display keeps is the shown step's.
          ControlsText(m) + " Dabs " + std::to_string(C.P->Results.DabCount)};
}

// Where two prints differ, for a failure's report: the first row or line
// of each part that differs.
std::string Difference(const WindowPrint& Was, const WindowPrint& Is) {
  std::string out;
  auto lines = [](const std::string& S) {
    std::vector<std::string> l;
    std::istringstream in(S);
    for (std::string line; std::getline(in, line, '\n');) l.push_back(line);
    return l;
  };
  auto part = [&out](const char* Name, const std::vector<std::string>& A,
                     const std::vector<std::string>& B) {
    if (A == B) return;
    std::size_t i = 0;
    while (i < A.size() && i < B.size() && A[i] == B[i]) ++i;
    out += std::string(Name) + " from line " + std::to_string(i) + " of " +
           std::to_string(A.size()) + "/" + std::to_string(B.size()) + ":\n  wanted " +
           (i < A.size() ? A[i] : "(none)") + "\n  found  " + (i < B.size() ? B[i] : "(none)") +
           "\n";
  };
  part("entry", lines(Was.Entry), lines(Is.Entry));
  part("generalisations", Was.Korvex, Is.Korvex);
  part("Dabs", Was.MinDab, Is.MinDab);
  part("results", lines(Was.Results), lines(Is.Results));
  part("views", Was.Views, Is.Views);
  // One line of words: the first word that differs, with its control.
  std::istringstream a(Was.Controls), b(Is.Controls);
  std::vector<std::string> wa, wb;
  for (std::string w; a >> w;) wa.push_back(w);
  for (std::string w; b >> w;) wb.push_back(w);
  part("controls", wa, wb);
  return out;
}

// The rows below the header are all empty: the grid shows nothing.
bool ShowsNothing(const std::vector<std::string>& Rows, int Cols) {
  const std::string empty(static_cast<std::size_t>(Cols), '|');
  return std::all_of(Rows.begin() + std::min<std::ptrdiff_t>(1, std::ssize(Rows)), Rows.end(),
                     [&empty](const std::string& r) { return r == empty; });
}

// What a failed run may leave besides the window as it was.
enum class Leaves {
  AsBefore,  // only the window as the handler found it
  OrAfter,   // or as the handler's run without a failure leaves it
  OrRefused, // or either of them, or as a check that refuses the data leaves it,
             // or checked but not counted
  Consistent // new results (a calculation stopped by the failure): grids as they show
};

// One handler, as the user reaches it, in a state where it does its work.
struct Handler {
  const char* Name;
  std::function<void(Calculated&)> Prepare;  // once, after the calculation
  std::function<void(Calculated&)> Run;      // the user's act
  std::function<void(Calculated&)> Back;     // from after Run to the prepared state
  Leaves Failed = Leaves::AsBefore;
  const std::string* Settings = &kSettings;
  // Whether the run changes what the print shows (Save writes files only;
  // calculating the same data again gives the same).
  bool Changes = true;
};

void Nothing(Calculated&) {}

// The Dab page below IL, at the first level: three steps of Dabs.
void AtFirstLevel(Calculated& C) {
  Page(C, kDabPage);
  C.Main().cbIL->setChecked(false);
  Slide(C.Main().sb_niveau, QAbstractSlider::SliderToMinimum);
}

void CheckData(Calculated& C) { C.Main().Button1->click(); }
void CalculateAgain(Calculated& C) { C.Calculate(kData); }

std::vector<Handler> Handlers() {
  auto box = [](QCheckBox* TfrmQV::*Box) {
    return [Box](Calculated& C) { Toggle(C.Main().*Box); };
  };
  auto onGeneralizations = [](Calculated& C) { C.Main().ShowPage(kGeneralizationPage); };
  return {
      {"check data", Nothing, CheckData, CalculateAgain, Leaves::OrRefused},
      {"check data counting models",
       [](Calculated& C) {
         C.P->Method().cbcheckmodels->setChecked(true);
         CalculateAgain(C);
       },
       CheckData,
       CalculateAgain, Leaves::OrRefused},
      {"calculate", Nothing, [](Calculated& C) { C.Main().btnCalculate->click(); }, Nothing,
       Leaves::Consistent, &kSettings, false},
      // At the first level's last step, of 31 Dabs.
      {"Show 1",
       [](Calculated& C) {
         AtFirstLevel(C);
         Slide(C.Main().sb_niveau_mindabma, QAbstractSlider::SliderToMaximum);
         OfferShowOne(C);
       },
       PressShowOne, OfferShowOne},
      {"Show All", [](Calculated& C) { Page(C, kDabPage); }, box(&TfrmQV::cbsd),
       box(&TfrmQV::cbsd)},
      // From the first level to IL: both grids refilled, the step bar's range changed.
      {"level bar", AtFirstLevel, [](Calculated& C) { SlideOver(C.Main().sb_niveau); },
       [](Calculated& C) { SlideOver(C.Main().sb_niveau); }},
      {"step bar", AtFirstLevel, [](Calculated& C) { SlideOver(C.Main().sb_niveau_mindabma); },
       [](Calculated& C) { SlideOver(C.Main().sb_niveau_mindabma); }},
      // Checked at the first level: IL's results shown in both grids.
      {"IL box on", AtFirstLevel, box(&TfrmQV::cbIL), AtFirstLevel},
      // Unchecked where only the first level and IL were calculated: the
      // first level's results shown in both grids.
      {"IL box off",
       [](Calculated& C) {
         Page(C, kDabPage);
         // Once there and back: the hidden level label reads the first level.
         Toggle(C.Main().cbIL);
         Toggle(C.Main().cbIL);
       },
       box(&TfrmQV::cbIL), box(&TfrmQV::cbIL), Leaves::AsBefore, &kFirstAndILSettings},
      {"strategy", [](Calculated& C) { Page(C, kDabPage); },
       [](Calculated& C) {
         TfrmQV& m = C.Main();
         (m.Reliability->isChecked() ? m.Minimal_abnormality : m.Reliability)->setChecked(true);
       },
       [](Calculated& C) {
         TfrmQV& m = C.Main();
         (m.Reliability->isChecked() ? m.Minimal_abnormality : m.Reliability)->setChecked(true);
       }},
      // Minimal Abnormality's Dabs or choice sets of a step below IL.
      {"view",
       [](Calculated& C) {
         Page(C, kDabPage);
         C.Main().Minimal_abnormality->setChecked(true);
         C.Main().cbIL->setChecked(false);
       },
       [](Calculated& C) {
         TfrmQV& m = C.Main();
         (m.rbabn->isChecked() ? m.rbsets : m.rbabn)->setChecked(true);
       },
       [](Calculated& C) {
         TfrmQV& m = C.Main();
         (m.rbabn->isChecked() ? m.rbsets : m.rbabn)->setChecked(true);
       }},
      // Unchecked while the other derivability box is unchecked: that box is
      // checked again, its handler nested in this one's.
      {"filter derivable",
       [onGeneralizations](Calculated& C) {
         onGeneralizations(C);
         C.Main().cbnietafleidbaar->setChecked(false);
       },
       box(&TfrmQV::cbafleidbaar),
       [](Calculated& C) {
         C.Main().cbafleidbaar->setChecked(true);
         C.Main().cbnietafleidbaar->setChecked(false);
       }},
      {"filter not derivable", onGeneralizations, box(&TfrmQV::cbnietafleidbaar),
       box(&TfrmQV::cbnietafleidbaar)},
      {"filter part", onGeneralizations, box(&TfrmQV::cbgeel), box(&TfrmQV::cbgeel)},
      {"filter implications", onGeneralizations, box(&TfrmQV::cbimp), box(&TfrmQV::cbimp)},
      {"filter disjunctions", onGeneralizations, box(&TfrmQV::cbdiv), box(&TfrmQV::cbdiv)},
      {"save", Nothing,
       [](Calculated& C) {
         C.F.Desktop.SaveFileNames.push_back(C.Pages.path().toStdString() + "/result.html");
         C.Main().btnsave->click();
       },
       Nothing, Leaves::AsBefore, &kSettings, false},
      {"clear", Nothing,
       [](Calculated& C) {
         C.F.Desktop.OkCancelAnswers.push_back(true);
         C.Main().btnclear->click();
       },
       CalculateAgain, Leaves::OrAfter},
      // Task 2 of the examples file loaded over the results of the data.
      {"task", [](Calculated& C) { C.Main().reditEnterData->SetBytes("2"); }, CheckData,
       [](Calculated& C) {
         CalculateAgain(C);
         C.Main().reditEnterData->SetBytes("2");
       },
       Leaves::OrRefused},
      {"info",
       [](Calculated& C) {
         QDir::setCurrent(C.F.Folder.path());
         std::ofstream(C.F.FolderPath() + "QVinfo.rtf")
             << "{\\rtf1 Info {\\b page}\\par second {\\i line}\\par third}";
       },
       [](Calculated& C) { C.Main().btnInfo->click(); },
       [](Calculated& C) { C.Main().btnInfo->click(); }},
  };
}

// The window as a finished action leaves it: usable.
void ExpectUsable(Calculated& C, const QByteArray& Where) {
  TfrmQV& m = C.Main();
  QVERIFY2(OwnVisible(&m), Where);
  QVERIFY2(OwnEnabled(m.pnlKnoppen) && OwnEnabled(m.pnlInhoud), Where);
  QVERIFY2(!m.ActionRunning(), Where);
  QVERIFY2(ControlCursor(&m) == Cursors::Default, Where);
  QVERIFY2(!OwnVisible(&C.P->Progress()), Where);
  QVERIFY2(!OwnVisible(m.pbcheck) && !OwnVisible(m.lblcheck), Where);
  QVERIFY2(m.btcancel->text() == QStringLiteral("Show 1"), Where);
  QVERIFY2(!m.ReserveHeld(), Where);
}

// Every allocation for the first ones, then a spread over the rest, and the
// last one (the grids are filled by then).
constexpr std::int64_t kDenseFailures = kUnderSanitizer ? 6 : 30;
constexpr std::int64_t kSpreadFailures = kUnderSanitizer ? 6 : 30;

}  // namespace

class HandlerGuardTest : public QObject {
  Q_OBJECT
 private slots:
  void onlyTheProgramsOwnAllocationsAreRefused();
  void everyHandlerStopsInOrder_data();
  void everyHandlerStopsInOrder();
  void handlersThatOnlySetControlsAllocateNothing();
  void aRefusalSwallowedOnItsWayStillStops();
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
  struct KeepFolder {
    QString Path = QDir::currentPath();
    ~KeepFolder() { QDir::setCurrent(Path); }
  } folder;
  Calculated c(*h.Settings);
  TfrmQV& m = c.Main();
  ScriptedDesktop& desktop = c.F.Desktop;
  const WindowPrint calculated = Print(c);
  QVERIFY(calculated.Korvex.size() > 2);
  h.Prepare(c);
  QCoreApplication::processEvents();
  const WindowPrint before = Print(c);

  // The handler once as it runs normally: how many allocations it makes,
  // and what it leaves.
  ArmAllocationFailure(0);
  h.Run(c);
  DisarmAllocationFailure();
  const std::int64_t allocations = AllocationsCounted();
  QVERIFY(!AllocationFailureInjected());
  QCOMPARE(MemoryMessages(desktop), 0);
  ExpectUsable(c, h.Name);
  QVERIFY2(allocations > 0, h.Name);
  const WindowPrint after = Print(c);
  QVERIFY2((after != before) == h.Changes,
           (std::string(h.Name) + Difference(before, after)).c_str());
  h.Back(c);
  QVERIFY2(Print(c) == before,
           (std::string(h.Name) + " back:\n" + Difference(before, Print(c))).c_str());

  // What a check leaves that refuses the data: the results cleared.
  WindowPrint refused;
  if (h.Failed == Leaves::OrRefused) {
    const std::string entry = m.reditEnterData->Bytes();
    m.reditEnterData->SetBytes("(");
    CheckData(c);
    refused = Print(c);
    h.Back(c);
    m.reditEnterData->SetBytes(entry);
    QVERIFY(Print(c) == before);
  }

  std::vector<std::int64_t> points = FailurePoints(allocations, kDenseFailures, kSpreadFailures);
  if (points.back() != allocations) points.push_back(allocations);
  std::int64_t injectedFailures = 0, absorbedFailures = 0;
  qInfo("%s: %lld allocations, %lld tried", h.Name, static_cast<long long>(allocations),
        static_cast<long long>(points.size()));
  for (const std::int64_t n : points) {
    const QByteArray where = QByteArray(h.Name) + " at allocation " + QByteArray::number(qint64(n));
    desktop.Messages.clear();
    ArmAllocationFailure(n);
    h.Run(c);
    DisarmAllocationFailure();
    QCoreApplication::processEvents();
    const WindowPrint failed = Print(c);
    if (!AllocationFailureInjected()) {
      // This run allocated less (a calculation's progress texts follow the
      // clock): it did its work. One that reached the n-th allocation and
      // was not refused tested nothing.
      QVERIFY2(AllocationsCounted() < n,
               where + ": not refused, though it made " +
                   QByteArray::number(qint64(AllocationsCounted())));
      QVERIFY2(MemoryMessages(desktop) == 0 && failed == after, where);
      h.Back(c);
      continue;
    }
    ++injectedFailures;
    std::string said;
    for (const std::string& text : desktop.Messages) said += "[" + text + "] ";
    // Once; or never, where a request without an exception was refused (the
    // library's sorts then sort in place) and the handler did all its work.
    const bool absorbed = MemoryMessages(desktop) == 0 && failed == after;
    QVERIFY2(MemoryMessages(desktop) == 1 || absorbed,
             where + ": " + QByteArray::fromStdString(said));
    absorbedFailures += absorbed;
    ExpectUsable(c, where);

    bool left = failed == before;
    if (h.Failed != Leaves::AsBefore) left = left || failed == after;
    if (h.Failed == Leaves::OrRefused) {
      WindowPrint uncounted = after;
      uncounted.Views.back() = refused.Views.back();
      left = left || failed == uncounted ||
             (failed.SameShown(refused) &&
              (failed.Entry == before.Entry || failed.Entry == after.Entry));
    }
    if (h.Failed == Leaves::Consistent) {
      // The data and what was typed are kept; the grids show the results
      // as a fill of them without a failure shows them, or nothing.
      QVERIFY2(failed.Entry == before.Entry && failed.Views == before.Views,
               where + ":\n" + QByteArray::fromStdString(Difference(before, failed)));
      m.FillKorvexGrid();
      m.FillMinDabGrid();
      QVERIFY2(failed.Korvex == GridText(*m.sgKorvex) || ShowsNothing(failed.Korvex, 7), where);
      QVERIFY2(failed.MinDab == GridText(*m.sgMindabg) || ShowsNothing(failed.MinDab, 4), where);
      left = true;
    }
    QVERIFY2(left, where + ":\n" + QByteArray::fromStdString(Difference(before, failed)));

    // The same action again: no message, and what it gives without a failure.
    if (failed != after) {
      desktop.Messages.clear();
      h.Run(c);
      QCOMPARE(MemoryMessages(desktop), 0);
      ExpectUsable(c, where + " again");
      QVERIFY2(Print(c) == after,
               where + " again:\n" + QByteArray::fromStdString(Difference(after, Print(c))));
    }
    h.Back(c);
    QVERIFY2(Print(c) == before, where + " back");
  }

  if (absorbedFailures > 0)
    qInfo("%s: %lld of %lld failures absorbed by the library", h.Name,
          static_cast<long long>(absorbedFailures), static_cast<long long>(injectedFailures));
  // The row ran out of memory at least once: a row whose runs all allocated
  // less than asked (or none of whose allocations could be refused) would
  // pass having tested nothing.
  QVERIFY2(injectedFailures > 0, h.Name);
  // Most failures end in the message.
  QVERIFY2(absorbedFailures * 2 < injectedFailures, h.Name);

  // A calculation afterwards is as the first one.
  desktop.Messages.clear();
  CalculateAgain(c);
  QCOMPARE(MemoryMessages(desktop), 0);
  QVERIFY2(Print(c).Results == calculated.Results,
           Difference(calculated, Print(c)).c_str());
}

// The page change, "change data" and the method dialog's handlers only show,
// hide and set controls: in every state they run in, they allocate nothing
// of their own, so that nothing in them can run out of memory.
void HandlerGuardTest::handlersThatOnlySetControlsAllocateNothing() {
  Calculated c;
  TfrmQV& m = c.Main();
  auto counted = [](const std::function<void()>& Act) {
    ArmAllocationFailure(0);
    Act();
    DisarmAllocationFailure();
    return AllocationsCounted();
  };
  // Every page from every page, with either strategy, the IL box either way,
  // and "Show All" offered or not.
  for (const bool manyDabs : {false, true})
    for (QRadioButton* strategy : {m.Reliability, m.Minimal_abnormality})
      for (const bool il : {true, false}) {
        strategy->setChecked(true);
        m.cbIL->setChecked(il);
        for (int from = 0; from < m.pcMain->count(); ++from)
          for (int to = 0; to < m.pcMain->count(); ++to) {
            if (from == to) continue;
            m.ShowPage(from);
            if (manyDabs) c.P->Results.DabCount = 1500;
            const QByteArray where = "page " + QByteArray::number(from) + " to " +
                                     QByteArray::number(to) + (il ? " at IL" : " below IL") +
                                     (manyDabs ? " with many Dabs" : "");
            QCOMPARE(counted([&] { Page(c, to); }), std::int64_t{0});
            QVERIFY2(m.pcMain->currentIndex() == to, where);
          }
      }

  // "change data" opening and closing the entry box, with data in it.
  m.reditEnterData->SetBytes(kData);
  for (const bool open : {true, false}) {
    QCOMPARE(counted([&] { m.btnChange->click(); }), std::int64_t{0});
    QCOMPARE(OwnVisible(m.reditEnterData), open);
  }

  // "Meth&od": the dialog opened without blocking, every box of it set
  // either way (each runs its handler, the interlocks among them), and OK.
  Tfrmmethode& method = c.P->Method();
  QCOMPARE(counted([&] { m.btnmethod->click(); }), std::int64_t{0});
  QVERIFY(OwnVisible(&method) && m.ActionRunning());
  for (QCheckBox* b : method.Records()) {
    QCOMPARE(counted([&] { Toggle(b); }), std::int64_t{0});
    QCOMPARE(counted([&] { Toggle(b); }), std::int64_t{0});
  }
  QCOMPARE(counted([&] { method.btnstart->click(); }), std::int64_t{0});
  QVERIFY(!OwnVisible(&method) && !m.ActionRunning());
  QCOMPARE(c.F.Desktop.Messages.size(), std::size_t{0});
}

// A refusal that a catch on its way swallows (as the library's
// shrink_to_fit did) gave the reserve away and let the action go on as if
// nothing had happened: it ends as every refusal does.
void HandlerGuardTest::aRefusalSwallowedOnItsWayStillStops() {
  Calculated c;
  TfrmQV& m = c.Main();
  const WindowPrint before = Print(c);
  bool swallowed = false;
  std::unique_ptr<char[]> kept;  // outside: the allocation cannot be left out
  ArmAllocationFailure(1);
  m.RunHandler([&] {
    try {
      kept = std::make_unique<char[]>(64);
    } catch (const std::bad_alloc&) {
      swallowed = true;
    }
  });
  DisarmAllocationFailure();
  QVERIFY(AllocationFailureInjected());
  QVERIFY(swallowed);
  QCOMPARE(MemoryMessages(c.F.Desktop), 1);
  QVERIFY2(Print(c) == before, Difference(before, Print(c)).c_str());
  ExpectUsable(c, "after a swallowed refusal");
}

QTEST_MAIN(HandlerGuardTest)
#include "handler_guard_test.moc"
