// The result display after the five-predicate, three-object calculation, on
// Qt's offscreen platform: filling both grids, switching the strategy and
// changing a filter of the generalisation grid, each with the paint that
// follows. The calculation runs once per process, outside the timed regions.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <memory>

#include "display_program.h"
#include "object_data.h"
#include "failing_runs.h"

namespace {

// The program with the calculation's results handed over and shown once.
struct ShownCalculation {
  ProgramFixture Fixture;
  std::unique_ptr<HeadlessCalculation> Calculation;

  ShownCalculation() {
    Fixture.Start(Settings());
    Calculation = CalculatedAndShown(Fixture, ObjectData(5, 3));
    Main().ShowPage(3);
    Main().show();
    QCoreApplication::processEvents();
  }
  TfrmQV& Main() { return Fixture.Program->Main(); }
};

// Made by the first benchmark; the windows go before the application does.
std::unique_ptr<ShownCalculation> shown;

ShownCalculation& Shown() {
  if (!shown) shown = std::make_unique<ShownCalculation>();
  return *shown;
}

// The action, then every pending paint.
template <class Action>
void Timed(benchmark::State& State, Action&& Act) {
  TfrmQV& m = Shown().Main();
  for (auto _ : State) {
    Act(m);
    QCoreApplication::processEvents();
  }
  State.counters["korvex_rows"] = m.sgKorvex->RowCount();
  State.counters["dab_rows"] = m.sgMindabg->RowCount();
}

void BM_FillBothGrids(benchmark::State& State) {
  Timed(State, [](TfrmQV& m) {
    m.FillMinDabGrid();
    m.FillKorvexGrid();
  });
}

// The Dab grid with "Show All" checked: every Dab of the shown step.
void BM_FillDabGridShowAll(benchmark::State& State) {
  TfrmQV& m = Shown().Main();
  m.cbsd->setChecked(true);
  Timed(State, [](TfrmQV& m) { m.FillMinDabGrid(); });
  m.cbsd->setChecked(false);
}

void BM_SwitchStrategy(benchmark::State& State) {
  Timed(State, [](TfrmQV& m) {
    // Checking a radio runs its handler, which fills both grids.
    (m.Reliability->isChecked() ? m.Minimal_abnormality : m.Reliability)->setChecked(true);
  });
  Shown().Main().Reliability->setChecked(true);
}

void BM_ChangeFilter(benchmark::State& State) {
  Timed(State, [](TfrmQV& m) { m.cbimp->setChecked(!m.cbimp->isChecked()); });
  Shown().Main().cbimp->setChecked(true);
}

BENCHMARK(BM_FillBothGrids)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillDabGridShowAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchStrategy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeFilter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int status = RunBenchmarks(argc, argv);
  shown.reset();
  return status;
}
