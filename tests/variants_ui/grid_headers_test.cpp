// The header rows of both result grids in every state the window reaches, in
// the three builds: at start, after a calculation, after a stop by the user
// or for memory (in the model search, where no model is left to show, and in
// the levels), after Clear and after check data; each with every strategy
// and view the radios offer. A shown column always has its header.
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <array>
#include <functional>

#include "builds.h"
#include "calculation_run.h"
#include "display_program.h"
#include "progress_window.h"
#include "rich_edit.h"
#include "string_grid.h"

namespace {

// Three predicates over two constants: three levels, quickly calculated.
const std::string kData = "(Pa\xC9Qa)\nPb\n~Qb\nRa";

const std::array<const char*, 7> kKorvexDab{"Nr.",  "Quarvel", "Condition", "Dab",
                                            "Step", "Depth",   "Level"};
const std::array<const char*, 7> kKorvexSet{"Nr.",  "Quarvel", "Condition", "Set",
                                            "Step", "Depth",   "Level"};
const std::array<const char*, 4> kDabs{"Nr.", "Minimal disjunction of abnormalities", "Short",
                                       "Level"};
// Choice sets have no level: that column is not shown.
const std::array<const char*, 3> kSets{"Nr.", "Minimal set of abnormalities", "Short"};

enum class State {
  Fresh,
  Calculated,
  StoppedInModelSearch,
  StoppedInLevels,
  MemoryStopInModelSearch,
  MemoryStopInLevels,
  Cleared,
  CheckedAgain
};

QStringList Faults(const TStringGrid& Grid, const char* const* Expected, int Shown) {
  QStringList faults;
  for (int col = 0; col < Grid.ColCount(); ++col) {
    const bool shown = !Grid.ColHidden(col);
    const std::string header = Grid.Cell(col, 0);
    if (shown != (col < Shown))
      faults << QStringLiteral("%1 column %2 %3").arg(Grid.objectName()).arg(col).arg(
                    shown ? QStringLiteral("shown") : QStringLiteral("hidden"));
    else if (shown && header != Expected[col])
      faults << QStringLiteral("%1 column %2 reads \"%3\", not \"%4\"")
                    .arg(Grid.objectName())
                    .arg(col)
                    .arg(QString::fromLatin1(header))
                    .arg(QString::fromLatin1(Expected[col]));
  }
  return faults;
}

// The headers for the strategy and view the radios select now.
QStringList HeaderFaults(TfrmQV& m) {
  const bool rel = m.Reliability->isChecked();
  const bool dabs = rel || m.rbabn->isChecked();
  QStringList faults = Faults(*m.sgKorvex, (rel ? kKorvexDab : kKorvexSet).data(), 7);
  faults << (dabs ? Faults(*m.sgMindabg, kDabs.data(), 4) : Faults(*m.sgMindabg, kSets.data(), 3));
  return faults;
}

void CheckData(TfrmQV& m) {
  m.reditEnterData->SetBytes(kData);
  m.Button1Click();
}

// Stop is clicked, and answered Yes, the first time the progress window
// handles input with line Line reading Text.
void StopWhen(ProgramFixture& f, QLabel* Line, const QString& Text) {
  f.Desktop.OnProcessMessages = [&f, Line, Text] {
    if (!Line->text().startsWith(Text)) return;
    ProgramFixture& fixture = f;
    // This function goes with the assignment: nothing of it is used after.
    fixture.Desktop.OnProcessMessages = nullptr;
    fixture.Desktop.YesNoAnswers.push_back(true);
    fixture.Program->Progress().btn_stopClick();
  };
}

// A calculation that runs out of memory at the first fault point for which
// Wanted holds of the model count.
void MemoryStop(TProgram& p, const std::function<bool(std::int64_t)>& Wanted) {
  TfrmQV& m = p.Main();
  FaultInjection counting;
  m.CalculationFaults = &counting;
  m.btnCalculateClick();
  for (std::int64_t at = 1; at <= counting.Points; ++at) {
    FaultInjection faults{at};
    m.CalculationFaults = &faults;
    m.btnCalculateClick();
    if (faults.Injected && Wanted(p.Results.ModelCount)) break;
  }
  m.CalculationFaults = nullptr;
}

void Reach(ProgramFixture& f, State S) {
  TProgram& p = *f.Program;
  TfrmQV& m = p.Main();
  if (S == State::Fresh) return;
  CheckData(m);
  switch (S) {
    case State::StoppedInModelSearch:
      StopWhen(f, p.Progress().st_uitleg2, QStringLiteral("Searching models"));
      break;
    case State::StoppedInLevels:
      StopWhen(f, p.Progress().st_uitleg, QStringLiteral("Step: 2"));
      break;
    default:
      break;
  }
  m.btnCalculateClick();
  f.Desktop.OnProcessMessages = nullptr;
  switch (S) {
    case State::MemoryStopInModelSearch:
      MemoryStop(p, [](std::int64_t models) { return models == -1; });
      break;
    case State::MemoryStopInLevels:
      MemoryStop(p, [](std::int64_t models) { return models > 0; });
      break;
    case State::Cleared:
      f.Desktop.OkCancelAnswers.push_back(true);
      m.btnclearClick();
      break;
    case State::CheckedAgain:
      CheckData(m);
      break;
    default:
      break;
  }
}

}  // namespace

Q_DECLARE_METATYPE(State)

class GridHeadersTest : public QObject {
  Q_OBJECT
 private slots:
  void everyHeaderInEveryState_data();
  void everyHeaderInEveryState();
};

void GridHeadersTest::everyHeaderInEveryState_data() {
  QTest::addColumn<std::string>("build");
  QTest::addColumn<State>("state");
  // The model count the state leaves: -1, or 1 for some, or 0 for any.
  QTest::addColumn<std::int64_t>("models");
  const std::pair<const char*, State> states[] = {
      {"fresh start", State::Fresh},
      {"calculated", State::Calculated},
      {"stopped in the model search", State::StoppedInModelSearch},
      {"stopped in the levels", State::StoppedInLevels},
      {"memory stop in the model search", State::MemoryStopInModelSearch},
      {"memory stop in the levels", State::MemoryStopInLevels},
      {"cleared", State::Cleared},
      {"checked again", State::CheckedAgain}};
  for (const char* build : {"CIL", "HIL-", "HIL"})
    for (const auto& [name, state] : states) {
      const std::int64_t models =
          state == State::StoppedInModelSearch || state == State::MemoryStopInModelSearch ? -1
          : state == State::Calculated || state == State::StoppedInLevels ||
                  state == State::MemoryStopInLevels
              ? 1
              : 0;
      QTest::newRow((std::string(build) + ", " + name).c_str())
          << std::string(build) << state << models;
    }
}

void GridHeadersTest::everyHeaderInEveryState() {
  QFETCH(std::string, build);
  QFETCH(State, state);
  QFETCH(std::int64_t, models);
  ProgramFixture f;
  // The main window hides while it calculates, which spares the test its painting.
  constexpr int kHide = 7;
  TProgram& p = f.Start(Settings({{kHide, true}}), Build(build));
  TfrmQV& m = p.Main();
  Reach(f, state);
  if (models == -1) QCOMPARE(p.Results.ModelCount, std::int64_t{-1});
  if (models == 1) QVERIFY(p.Results.ModelCount > 0);
  const QStringList atFirst = HeaderFaults(m);
  QVERIFY2(atFirst.isEmpty(), qPrintable(atFirst.join('\n')));

  // Every strategy and view the radios offer, each refilling the grids (the
  // view box only in the CIL build).
  struct View {
    QRadioButton* Strategy;
    QRadioButton* Dabs;
  };
  const std::vector<View> views{{m.Minimal_abnormality, m.rbsets},
                                {m.Minimal_abnormality, m.rbabn},
                                {m.Reliability, m.rbsets}};
  for (const View& v : views) {
    if (v.Dabs == m.rbabn && build != "CIL") continue;
    v.Strategy->setChecked(true);
    v.Dabs->setChecked(true);
    const QStringList faults = HeaderFaults(m);
    QVERIFY2(faults.isEmpty(), qPrintable(v.Strategy->objectName() + ", " +
                                          v.Dabs->objectName() + ": " + faults.join('\n')));
  }
  // A clear with Minimal Abnormality chosen writes its headers.
  m.Minimal_abnormality->setChecked(true);
  f.Desktop.OkCancelAnswers.push_back(true);
  m.btnclearClick();
  const QStringList cleared = HeaderFaults(m);
  QVERIFY2(cleared.isEmpty(), qPrintable(cleared.join('\n')));
}

QTEST_MAIN(GridHeadersTest)
#include "grid_headers_test.moc"
