// Time of the clause-form rewriting (NormaliseData) on three kinds of data:
// nested equivalences (... ((Pa%Qa)%Qa) ... %Qa), whose clause form doubles
// with every level; a left-nested chain of implications, whose clause form
// grows by a byte per level; and a set of ordinary data lines.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "nodes.h"
#include "rewriting.h"

namespace {

std::string NestedEquivalences(int Levels) {
  return std::string(static_cast<std::size_t>(Levels), '(') + "Pa" + [&] {
    std::string tail;
    for (int i = 0; i < Levels; ++i) tail += "\xBAQa)";
    return tail;
  }();
}

std::string ImplicationChain(int Levels) {
  std::string s = "Pa";
  for (int i = 0; i < Levels; ++i) s = "(" + s + "\xC9" + (i % 2 ? "Qb" : "~Rc") + ")";
  return s;
}

void Run(benchmark::State& State, const std::vector<std::string>& Lines) {
  TNodeList data;
  std::size_t bytes = 0;
  for (const std::string& l : Lines) {
    data.Append(new TStringNode(l));
    bytes += l.size();
  }
  std::size_t clauseBytes = 0;
  for (auto _ : State) {
    TNodeList simple;
    NormaliseData(simple, data);
    clauseBytes = 0;
    for (TNode* n : simple) clauseBytes += As<TStringNode>(n)->Text.size();
    benchmark::DoNotOptimize(clauseBytes);
  }
  State.counters["bytes"] = static_cast<double>(bytes);
  State.counters["clausebytes"] = static_cast<double>(clauseBytes);
}

void BM_NestedEquivalences(benchmark::State& State) {
  Run(State, {NestedEquivalences(static_cast<int>(State.range(0)))});
}
BENCHMARK(BM_NestedEquivalences)->DenseRange(8, 16, 2)->Unit(benchmark::kMillisecond);

void BM_ImplicationChain(benchmark::State& State) {
  Run(State, {ImplicationChain(static_cast<int>(State.range(0)))});
}
BENCHMARK(BM_ImplicationChain)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_OrdinaryData(benchmark::State& State) {
  Run(State, {"(Pa\xBAQb)", "((Pa&Qb)\xC9Rc)", "~(Pa\xDAQb)", "((Pa\xDAQb)\xDARc)", "(\"x)(Px\xC9Qx)",
              "~(Pa&Qb)", "Pa", "(~Pa\xDAQb)", "((Pa\xBAQb)&Rc)", "(Sd\xC9(Rc\xBA~Pa))"});
}
BENCHMARK(BM_OrdinaryData)->Unit(benchmark::kMicrosecond);

}  // namespace
