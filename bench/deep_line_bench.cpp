// Long data lines of every shape, nested as deeply as check data accepts:
// check data (the syntax check, the clause form) and a whole headless
// calculation of the line, for lines of 1, 10 and 100 KB. Arguments: shape
// (index into deep_lines::kShapes), bytes. A benchmark fails when check data
// refuses a line it means to time, and the one that times a refusal fails
// when the line is accepted.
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
  return deep_lines::LongLine(shape, kMaxNestingDepth, static_cast<std::size_t>(State.range(1)));
}

void Label(benchmark::State& State, const std::string& Line) {
  State.SetLabel(deep_lines::ShapeName(kShapes[static_cast<std::size_t>(State.range(0))]));
  State.counters["bytes"] = static_cast<double>(Line.size());
  State.counters["depth"] = static_cast<double>(NestingDepth(Line));
}

// Fails the benchmark when Refusal is a refusal; true then.
bool Refused(benchmark::State& State, const std::string& Refusal) {
  if (Refusal.empty()) return false;
  State.SkipWithError(("check data refused the line: " + Refusal.substr(0, 80)).c_str());
  return true;
}

// Check data of Lines in a headless calculation, which then calculates
// when Calculate; fails the benchmark when check data refuses them.
bool CheckedAndCalculated(benchmark::State& State, HeadlessCalculation& Calc,
                          const std::vector<std::string>& Lines) {
  Calc.View.SetRecording(false);
  if (!Calc.CheckData(Lines))
    return !Refused(State, Calc.Messages.Shown.empty() ? "(no message)"
                                                       : Calc.Messages.Shown.front());
  Calc.Calculate();
  return true;
}

void BM_CheckDataDeepLine(benchmark::State& State) {
  const std::vector<std::string> lines{Line(State)};
  std::int64_t clauses = 0;
  for (auto _ : State) {
    TNodeList data, simple;
    if (Refused(State, CheckDataLines(lines, data, simple))) break;
    clauses = CountNodes(simple);
  }
  Label(State, lines[0]);
  State.counters["clauses"] = static_cast<double>(clauses);
}

void BM_CalculateDeepLine(benchmark::State& State) {
  const std::vector<std::string> lines{Line(State)};
  TCalculationOptions options;
  options.cbstructuur = false;
  std::int64_t models = 0;
  for (auto _ : State) {
    HeadlessCalculation calc(options);
    if (!CheckedAndCalculated(State, calc, lines)) break;
    models = calc.Results.ModelCount;
  }
  Label(State, lines[0]);
  State.counters["models"] = static_cast<double>(models);
}

void Shapes(benchmark::internal::Benchmark* B) {
  B->ArgNames({"shape", "bytes"});
  for (std::size_t s = 0; s < kShapes.size(); ++s)
    for (std::int64_t bytes : {1000, 10000, 100000}) B->Args({static_cast<std::int64_t>(s), bytes});
  B->Unit(benchmark::kMillisecond);
}

// One disjunction of range(0) bytes, chains joined by disjunctions, beside
// the unit clause ~Pa, which resolves Pa out of it: the clause is written
// again from its thousands of literals.
void BM_CheckDataResolvedDisjunction(benchmark::State& State) {
  const std::vector<std::string> lines{
      "~Pa", deep_lines::LongLine(deep_lines::TShape::DisjunctionsRight, kMaxNestingDepth,
                                  static_cast<std::size_t>(State.range(0)), deep_lines::kOr)};
  for (auto _ : State) {
    TNodeList data, simple;
    if (Refused(State, CheckDataLines(lines, data, simple))) break;
  }
  State.counters["bytes"] = static_cast<double>(lines[1].size());
}

// The same data checked and calculated: the clause that resolution wrote
// out again, thousands of levels deep, is compiled for the model search.
void BM_CalculateResolvedDisjunction(benchmark::State& State) {
  const std::vector<std::string> lines{
      "~Pa", deep_lines::LongLine(deep_lines::TShape::DisjunctionsRight, kMaxNestingDepth,
                                  static_cast<std::size_t>(State.range(0)), deep_lines::kOr)};
  std::int64_t models = 0;
  for (auto _ : State) {
    HeadlessCalculation calc;
    if (!CheckedAndCalculated(State, calc, lines)) break;
    models = calc.Results.ModelCount;
  }
  State.counters["models"] = static_cast<double>(models);
}

// Pa, Pb and a line of Prefixes universal prefixes: of the one variable x
// over Px, else of as many variables x1, x2, ... over the disjunction
// (Px1|~Px2|...), each used.
std::vector<std::string> NestedQuantifiers(std::int64_t Prefixes, bool Variables) {
  std::string line, matrix = "Px1";
  for (std::int64_t i = 1; i <= Prefixes; ++i)
    line += Variables ? "(\x22x" + std::to_string(i) + ")" : "(\x22x)";
  for (std::int64_t i = 2; i <= Prefixes; ++i)
    matrix = "(" + matrix + "\xDA~Px" + std::to_string(i) + ")";
  return {"Pa", "Pb", line + (Variables ? matrix : "Px")};
}

// NestedQuantifiers(range(0), range(1)) checked and calculated.
void BM_CalculateNestedQuantifiers(benchmark::State& State) {
  const std::vector<std::string> lines = NestedQuantifiers(State.range(0), State.range(1) != 0);
  for (auto _ : State) {
    HeadlessCalculation calc;
    if (!CheckedAndCalculated(State, calc, lines)) break;
  }
}

// The refusal of a line: range(0) prefixes of the numbered variable x1
// over Px1 (kind 0), each one level, or NestedQuantifiers(range(0), true)
// (kind 1), whose instances over two constants pass the bound. Fails when
// check data accepts the line. Ten thousand prefixes of x1 passed as one
// level, took 3.3 s and 490 MB to check, and overflowed a 2 MB stack when
// calculated: the instance count re-read the whole line at every prefix.
void BM_CheckDataRefusedLine(benchmark::State& State) {
  std::vector<std::string> lines;
  if (State.range(1) == 0) {
    std::string line;
    for (std::int64_t i = 0; i < State.range(0); ++i) line += "(\x22x1)";
    lines = {line + "Px1"};
  } else {
    lines = NestedQuantifiers(State.range(0), true);
  }
  for (auto _ : State) {
    TNodeList data, simple;
    if (CheckDataLines(lines, data, simple).empty()) {
      State.SkipWithError("check data accepted the line");
      break;
    }
  }
  State.counters["bytes"] = static_cast<double>(lines.back().size());
  State.counters["depth"] = static_cast<double>(NestingDepth(lines.back()));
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
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckDataRefusedLine)
    ->ArgNames({"prefixes", "kind"})
    ->Args({101, 0})
    ->Args({10000, 0})
    ->Args({20000, 0})
    ->Args({24, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
