// Long data lines of every shape, nested as deeply as check data accepts
// (or 100 levels): check data (the syntax check, the clause form) and a
// whole headless calculation of the line, for lines of 1, 10 and 100 KB.
// Arguments: shape (index into deep_lines::kShapes), bytes, depth; a depth
// of 0 stands for the deepest that check data accepts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "check_data_lines.h"
#include "deep_lines.h"
#include "headless_calculation.h"
#include "nesting_depth.h"
#include "node_list.h"

namespace {

using deep_lines::kShapes;

std::string Line(const benchmark::State& State) {
  const auto shape = kShapes[static_cast<std::size_t>(State.range(0))];
  const auto depth = State.range(2) == 0 ? kMaxNestingDepth : static_cast<std::size_t>(State.range(2));
  return deep_lines::LongLine(shape, depth, static_cast<std::size_t>(State.range(1)));
}

void Label(benchmark::State& State, const std::string& Line, const std::string& Refusal) {
  State.SetLabel(std::string(deep_lines::ShapeName(kShapes[static_cast<std::size_t>(State.range(0))])) +
                 (Refusal.empty() ? "" : " refused: " + Refusal.substr(0, 60)));
  State.counters["bytes"] = static_cast<double>(Line.size());
  State.counters["depth"] = static_cast<double>(NestingDepth(Line));
}

void BM_CheckDataDeepLine(benchmark::State& State) {
  const std::vector<std::string> lines{Line(State)};
  std::string refusal;
  std::int64_t clauses = 0;
  for (auto _ : State) {
    TNodeList data, simple;
    refusal = CheckDataLines(lines, data, simple);
    clauses = CountNodes(simple);
  }
  Label(State, lines[0], refusal);
  State.counters["clauses"] = static_cast<double>(clauses);
}

void BM_CalculateDeepLine(benchmark::State& State) {
  const std::vector<std::string> lines{Line(State)};
  TCalculationOptions options;
  options.cbstructuur = false;
  std::string refusal;
  std::int64_t models = 0;
  for (auto _ : State) {
    HeadlessCalculation calc(options);
    calc.View.SetRecording(false);
    if (calc.CheckData(lines)) calc.Calculate();
    refusal = calc.Messages.Shown.empty() ? "" : calc.Messages.Shown.front();
    models = calc.Results.ModelCount;
  }
  Label(State, lines[0], refusal);
  State.counters["models"] = static_cast<double>(models);
}

void Shapes(benchmark::internal::Benchmark* B) {
  B->ArgNames({"shape", "bytes", "depth"});
  for (std::size_t s = 0; s < kShapes.size(); ++s)
    for (std::int64_t bytes : {1000, 10000, 100000})
      for (std::int64_t depth : {100, 0})
        B->Args({static_cast<std::int64_t>(s), bytes, depth});
  B->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_CheckDataDeepLine)->Apply(Shapes);
BENCHMARK(BM_CalculateDeepLine)->Apply(Shapes);

}  // namespace
