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

// One disjunction of range(0) bytes, chains joined by disjunctions, beside
// the unit clause ~Pa, which resolves Pa out of it: the clause is written
// again from its thousands of literals.
void BM_CheckDataResolvedDisjunction(benchmark::State& State) {
  const std::vector<std::string> lines{
      "~Pa", deep_lines::LongLine(deep_lines::TShape::DisjunctionsRight, 100,
                                  static_cast<std::size_t>(State.range(0)), deep_lines::kOr)};
  std::string refusal;
  for (auto _ : State) {
    TNodeList data, simple;
    refusal = CheckDataLines(lines, data, simple);
  }
  State.SetLabel(refusal.empty() ? "accepted" : "refused: " + refusal);
  State.counters["bytes"] = static_cast<double>(lines[1].size());
}

// The same data checked and calculated: the clause that resolution wrote
// out again, thousands of levels deep, is compiled for the model search.
void BM_CalculateResolvedDisjunction(benchmark::State& State) {
  const std::vector<std::string> lines{
      "~Pa", deep_lines::LongLine(deep_lines::TShape::DisjunctionsRight, 100,
                                  static_cast<std::size_t>(State.range(0)), deep_lines::kOr)};
  std::int64_t models = 0;
  for (auto _ : State) {
    HeadlessCalculation calc;
    calc.View.SetRecording(false);
    if (calc.CheckData(lines)) calc.Calculate();
    models = calc.Results.ModelCount;
  }
  State.counters["models"] = static_cast<double>(models);
}

// Pa, Pb and a line of range(0) universal prefixes: of the one variable x
// over Px when range(1) is 0, else of as many variables x1, x2, ... over the
// disjunction (Px1|~Px2|...), each used; check data and calculate.
void BM_CalculateNestedQuantifiers(benchmark::State& State) {
  const auto prefixes = static_cast<int>(State.range(0));
  std::string line, matrix = "Px1";
  for (int i = 1; i <= prefixes; ++i) line += State.range(1) ? "(\x22x" + std::to_string(i) + ")" : "(\x22x)";
  for (int i = 2; i <= prefixes; ++i) matrix = "(" + matrix + "\xDA~Px" + std::to_string(i) + ")";
  const std::vector<std::string> lines{"Pa", "Pb", line + (State.range(1) ? matrix : "Px")};
  std::string refusal;
  for (auto _ : State) {
    HeadlessCalculation calc;
    calc.View.SetRecording(false);
    if (calc.CheckData(lines)) calc.Calculate();
    refusal = calc.Messages.Shown.empty() ? "" : calc.Messages.Shown.front();
  }
  State.SetLabel(refusal.empty() ? "calculated" : "refused");
}

BENCHMARK(BM_CheckDataDeepLine)->Apply(Shapes);
BENCHMARK(BM_CalculateDeepLine)->Apply(Shapes);
BENCHMARK(BM_CheckDataResolvedDisjunction)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculateResolvedDisjunction)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculateNestedQuantifiers)
    ->ArgNames({"prefixes", "variables"})
    ->Args({24, 0})
    ->Args({26, 0})
    ->Args({28, 0})
    ->Args({14, 1})
    ->Args({24, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
