// The result display of the six-predicate data Pa, ~Qb, Rb, Sc, Ta, ~Ub on
// Qt's offscreen platform: 4096 models and 359190 generalisations in every
// level of each strategy. Each browsing action with the paint that follows,
// on the whole calculation and on one stopped at level 4 while disjunctions
// of generalisations were searched; then Clear on each. The calculations run
// outside the timed regions (about 35 s and 2.3 GB each).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <memory>

#include "display_program.h"
#include "result_lists.h"
#include "failing_runs.h"

namespace {

const std::vector<std::string> kSixPredicates{"Pa", "~Qb", "Rb", "Sc", "Ta", "~Ub"};

// The occurrence of code 52 (disjunctions of generalisations, Reliability)
// that comes with level 4 of level bound 4.
constexpr std::int64_t kLevelFourDisjunctions = 1 + 2 + 3 + 4;

struct ShownCalculation {
  ProgramFixture Fixture;
  std::unique_ptr<HeadlessCalculation> Calculation;

  explicit ShownCalculation(bool Stopped) {
    Fixture.Start(Settings());
    Calculation = CalculatedAndShown(Fixture, kSixPredicates, [Stopped](HeadlessCalculation& c) {
      c.View.SetRecording(false);
      if (Stopped) c.View.AnswerStopAt(52, kLevelFourDisjunctions);
    });
    Main().ShowPage(3);
    Main().show();
    QCoreApplication::processEvents();
  }
  TfrmQV& Main() { return Fixture.Program->Main(); }
};

std::unique_ptr<ShownCalculation> shown;
bool shownStopped = false;

TfrmQV& Main(bool Stopped) {
  if (!shown || shownStopped != Stopped) {
    shown.reset();
    shown = std::make_unique<ShownCalculation>(Stopped);
    shownStopped = Stopped;
  }
  return shown->Main();
}

template <class Action>
void Timed(benchmark::State& State, Action&& Act) {
  TfrmQV& m = Main(State.range(0) != 0);
  for (auto _ : State) {
    Act(m);
    QCoreApplication::processEvents();
  }
  State.counters["korvex_rows"] = m.sgKorvex->RowCount();
  State.counters["dab_rows"] = m.sgMindabg->RowCount();
}

// A click on a scroll bar's arrow: the bar moves and its handler runs, as
// for the user.
void Scroll(QScrollBar& Bar, bool Up) {
  Bar.triggerAction(Up ? QAbstractSlider::SliderSingleStepAdd
                       : QAbstractSlider::SliderSingleStepSub);
  QCoreApplication::processEvents();
}

// Level 4 with the bars, as the user sees it after unchecking IL.
void AtLevelFour(TfrmQV& m) {
  if (m.cbIL->isChecked()) m.cbIL->setChecked(false);
  while (m.sb_niveau->value() != 4) Scroll(*m.sb_niveau, m.sb_niveau->value() < 4);
}

void BM_Six_FillBothGrids(benchmark::State& State) {
  Timed(State, [](TfrmQV& m) {
    m.FillMinDabGrid();
    m.FillKorvexGrid();
  });
}

void BM_Six_UncheckIL(benchmark::State& State) {
  Timed(State, [](TfrmQV& m) {
    m.cbIL->setChecked(true);
    m.cbIL->setChecked(false);
  });
}

void BM_Six_LevelBar(benchmark::State& State) {
  AtLevelFour(Main(State.range(0) != 0));
  Timed(State, [](TfrmQV& m) { Scroll(*m.sb_niveau, m.sb_niveau->value() == 3); });
}

void BM_Six_StepBar(benchmark::State& State) {
  AtLevelFour(Main(State.range(0) != 0));
  Timed(State, [](TfrmQV& m) {
    Scroll(*m.sb_niveau_mindabma, m.sb_niveau_mindabma->value() == 1);
  });
}

void BM_Six_SwitchStrategy(benchmark::State& State) {
  Timed(State, [](TfrmQV& m) {
    (m.Reliability->isChecked() ? m.Minimal_abnormality : m.Reliability)->setChecked(true);
  });
  Main(State.range(0) != 0).Reliability->setChecked(true);
}

void BM_Six_ChangeFilter(benchmark::State& State) {
  Timed(State, [](TfrmQV& m) { m.cbimp->setChecked(!m.cbimp->isChecked()); });
  Main(State.range(0) != 0).cbimp->setChecked(true);
}

void BM_Six_ShowAll(benchmark::State& State) {
  Timed(State, [](TfrmQV& m) { m.cbsd->setChecked(!m.cbsd->isChecked()); });
  Main(State.range(0) != 0).cbsd->setChecked(false);
}

// Clear on a calculation made anew for each iteration.
void BM_Six_Clear(benchmark::State& State) {
  const bool stopped = State.range(0) != 0;
  for (auto _ : State) {
    State.PauseTiming();
    TfrmQV& m = Main(stopped);
    State.ResumeTiming();
    m.ClearResults();
    QCoreApplication::processEvents();
    State.PauseTiming();
    shown.reset();
    State.ResumeTiming();
  }
}

// Argument 0: the whole calculation; 1: stopped at level 4. All of the
// first come before the second, so each calculation is made once.
void Register(std::int64_t Stopped) {
  using Bench = void (*)(benchmark::State&);
  for (auto [name, fn] : {std::pair<const char*, Bench>{"BM_Six_FillBothGrids", BM_Six_FillBothGrids},
                          {"BM_Six_UncheckIL", BM_Six_UncheckIL},
                          {"BM_Six_LevelBar", BM_Six_LevelBar},
                          {"BM_Six_StepBar", BM_Six_StepBar},
                          {"BM_Six_SwitchStrategy", BM_Six_SwitchStrategy},
                          {"BM_Six_ChangeFilter", BM_Six_ChangeFilter},
                          {"BM_Six_ShowAll", BM_Six_ShowAll}})
    benchmark::RegisterBenchmark(name, fn)->Arg(Stopped)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Six_Clear", BM_Six_Clear)
      ->Arg(Stopped)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Register(0);
  Register(1);
  const int status = RunBenchmarks(argc, argv);
  shown.reset();
  return status;
}
