// One very long formula line, on Qt's offscreen platform with the main window
// and its entry box shown: "check data" of it (test, views, clause form,
// model count), the View data page shown after it, loading an examples-file
// task that holds it, and typing one key at its end. Each timed action is
// followed by every pending layout and paint. A benchmark fails when check
// data refuses the line.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "check_data_lines.h"
#include "deep_lines.h"
#include "examples_file.h"
#include "examples_folder.h"
#include "main_window.h"
#include "nesting_depth.h"
#include "node_list.h"
#include "program_fixture.h"
#include "rich_edit.h"
#include "failing_runs.h"

namespace {

// About range(0) bytes of conjunctions: chains "(((…(Pa&Qa)&Ra)…&Qb)"
// joined in a balanced conjunction, as deep as the nesting bound allows. The
// line has up to 64 models, which check data counts. Empty, with the
// benchmark failed, when check data refuses it.
std::string LongLine(benchmark::State& State) {
  std::string line = deep_lines::LongLine(deep_lines::TShape::Conjunctions, kMaxNestingDepth,
                                          static_cast<std::size_t>(State.range(0)));
  TNodeList data, simple;
  if (const std::string refusal = CheckDataLines({line}, data, simple); !refusal.empty()) {
    State.SkipWithError(("check data refused the line: " + refusal).c_str());
    return {};
  }
  return line;
}

// The program with every option set, the window and the entry box shown
// (the box that the line was typed into), and its examples file in the
// fixture's own folder.
struct ShownProgram {
  ProgramFixture Fixture;
  std::unique_ptr<ExamplesFolderScope> Examples;

  ShownProgram() {
    Fixture.Start(std::string(13, '\1'));
    Examples = std::make_unique<ExamplesFolderScope>(Fixture.FolderPath());
    Main().show();
    Main().btnChangeClick();
    QCoreApplication::processEvents();
  }
  TfrmQV& Main() { return Fixture.Program->Main(); }
};

std::unique_ptr<ShownProgram> shown;

ShownProgram& Shown() {
  if (!shown) shown = std::make_unique<ShownProgram>();
  return *shown;
}

// Fails the benchmark when the program showed a message after the first
// Before (check data's refusal): the time was not that of the line's views.
void FailOnMessage(benchmark::State& State, std::size_t Before) {
  const std::vector<std::string>& shown = Shown().Fixture.Desktop.Messages;
  if (shown.size() > Before) State.SkipWithError(("the program showed: " + shown.back()).c_str());
}

// "check data" of one line of about range(0) bytes in the entry box.
void BM_CheckDataLongLine(benchmark::State& State) {
  TfrmQV& m = Shown().Main();
  const std::string line = LongLine(State);
  if (line.empty()) return;
  m.reditEnterData->SetBytes(line);
  const std::size_t messages = Shown().Fixture.Desktop.Messages.size();
  for (auto _ : State) {
    m.Button1Click();
    QCoreApplication::processEvents();
  }
  FailOnMessage(State, messages);
  State.counters["bytes"] = static_cast<double>(line.size());
  State.counters["depth"] = static_cast<double>(NestingDepth(line));
  // Lines in the Simpledata page: none when check data refused the line.
  State.counters["simple_lines"] = static_cast<double>(m.reditSimpledata->Lines().size());
}

// The View data page first shown after "check data" of the long line, which
// lays the line out there.
void BM_ShowViewDataOfLongLine(benchmark::State& State) {
  TfrmQV& m = Shown().Main();
  const std::string line = LongLine(State);
  if (line.empty()) return;
  m.reditEnterData->SetBytes(line);
  const std::size_t messages = Shown().Fixture.Desktop.Messages.size();
  for (auto _ : State) {
    State.PauseTiming();
    m.Button1Click();
    QCoreApplication::processEvents();
    State.ResumeTiming();
    m.ShowPage(0);
    QCoreApplication::processEvents();
  }
  FailOnMessage(State, messages);
}

// Task 1 of an examples file whose one formula line has about range(0)
// bytes, loaded into the shown entry box.
void BM_LoadLongTask(benchmark::State& State) {
  ShownProgram& p = Shown();
  TfrmQV& m = p.Main();
  const std::string line = LongLine(State);
  if (line.empty()) return;
  WriteExamples(p.Fixture.FolderPath(), "*long line\n" + line + "\n");
  for (auto _ : State) {
    LoadTask(ExamplesFilePath(), 1, *m.reditEnterData);
    QCoreApplication::processEvents();
  }
  State.counters["bytes"] = static_cast<double>(line.size());
}

// One key typed at the end of the long line in the shown entry box, and
// taken back with Backspace.
void BM_TypeAtEndOfLongLine(benchmark::State& State) {
  TfrmQV& m = Shown().Main();
  const std::string line = LongLine(State);
  if (line.empty()) return;
  m.reditEnterData->SetBytes(line);
  m.reditEnterData->moveCursor(QTextCursor::End);
  m.reditEnterData->setFocus();
  QCoreApplication::processEvents();
  for (auto _ : State) {
    QTest::keyClick(m.reditEnterData, Qt::Key_O, Qt::NoModifier);
    QCoreApplication::processEvents();
    QTest::keyClick(m.reditEnterData, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::processEvents();
  }
}

// Lines of about 2, 5, 10, 40 and 80 KB.
BENCHMARK(BM_CheckDataLongLine)->Arg(2000)->Arg(5000)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowViewDataOfLongLine)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLongTask)->Arg(2000)->Arg(5000)->Arg(10000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeAtEndOfLongLine)->Arg(2000)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int status = RunBenchmarks(argc, argv);
  shown.reset();
  return status;
}
