// The level's generalisation list for 4, 5 and 6 predicates: the passes that
// build it, the exchange-order sort in its fast form, and (for comparison on
// the smaller lists) the plain exchange sort; the text containment test that
// the passes fall back on past 64 predicates, and the candidates' implication
// forms.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "calculation_context.h"
#include "candidates.h"
#include "conditions.h"
#include "generalization_decision.h"
#include "generalization_disjunctions.h"
#include "generalization_sort.h"
#include "headless_services.h"
#include "syntax.h"
#include "list_algorithms.h"

namespace {

class QuietSteps final : public IStepReporter {
 public:
  void ShowStep(std::int32_t) override {}
};

struct World {
  TCalculationState State;
  ManualClock Clock;
  RecordingMessageBox Messages;
  QuietSteps Steps;
  CalculationContext Context{State, TCalculationOptions{}, Clock, Messages, Steps};
  TNodeList Candidates;

  explicit World(int N) {
    TNodeList Predicates;
    const char* Names[] = {"P", "Q", "R", "S", "T", "U"};
    for (int I = 0; I < N; ++I) Predicates.Append(new TStringNode(Names[I]));
    TNodeList Texts;
    CreatePossibleGeneralizations(Predicates, Texts, N, kAllSignPatterns);
    for (TNode* T : Texts) {
      const std::string& S = As<TStringNode>(T)->Text;
      std::int64_t Level = 0;
      for (char C : S) Level += C == 'x';
      Candidates.Append(new TFormulaItem(S, Level, true));
    }
  }

  void Build(TListNode& Holder) {
    MakeGeneralizations(Candidates, Holder.Items);
    BuildGeneralizationDisjunctions(Context, Holder);
  }
};

// The holder's nodes in build order, relinked before each timed sort.
struct Unsorted {
  std::vector<TNode*> Nodes;
  explicit Unsorted(const TNodeList& L) {
    for (TNode* N : L) Nodes.push_back(N);
  }
  void Restore(TNodeList& L) const {
    for (std::size_t I = 0; I + 1 < Nodes.size(); ++I) Nodes[I]->Next = Nodes[I + 1];
    Nodes.back()->Next = Nodes.front();
    L.Last = Nodes.back();
  }
};

void BM_BuildDisjunctions(benchmark::State& S) {
  World W(static_cast<int>(S.range(0)));
  std::int64_t Count = 0;
  for (auto _ : S) {
    TListNode Holder;
    W.Build(Holder);
    Count = CountNodes(Holder.Items);
    S.PauseTiming();
    Holder.Items.Clear();
    S.ResumeTiming();
  }
  S.counters["records"] = static_cast<double>(Count);
}

template <void (*Sort)(TNodeList&)>
void BM_Sort(benchmark::State& S) {
  World W(static_cast<int>(S.range(0)));
  TListNode Holder;
  W.Build(Holder);
  const Unsorted Order(Holder.Items);
  for (auto _ : S) {
    S.PauseTiming();
    Order.Restore(Holder.Items);
    S.ResumeTiming();
    Sort(Holder.Items);
  }
  S.counters["records"] = static_cast<double>(Order.Nodes.size());
}

void BM_CreateGeneralizationDisjunctions(benchmark::State& S) {
  World W(static_cast<int>(S.range(0)));
  W.State.LevelBound = W.State.LevelCount = 1;
  std::int64_t Count = 0;
  for (auto _ : S) {
    TListNode Holder;
    CreateGeneralizationDisjunctions(W.Context, W.Candidates, Holder, true, Count);
    S.PauseTiming();
    Holder.Items.Clear();
    S.ResumeTiming();
  }
  S.counters["records"] = static_cast<double>(Count);
}

// Every plain generalisation's matrix against every one's text, as the
// passes compare them once the predicates no longer fit a mask.
void BM_FormulaContains(benchmark::State& S) {
  World W(static_cast<int>(S.range(0)));
  TListNode Holder;
  MakeGeneralizations(W.Candidates, Holder.Items);
  std::vector<std::string> Matrices, Texts;
  for (TNode* Node : Holder.Items) {
    const std::string& Text = As<TGeneralization>(Node)->Text;
    Texts.push_back(Text);
    Matrices.push_back(Slice(Text, 5, Length(Text)));
  }
  std::int64_t Shared = 0;
  for (auto _ : S) {
    Shared = 0;
    for (const std::string& M : Matrices)
      for (const std::string& T : Texts) Shared += FormulaContains(M, T);
    benchmark::DoNotOptimize(Shared);
  }
  S.counters["pairs"] = static_cast<double>(Matrices.size() * Texts.size());
  S.counters["shared"] = static_cast<double>(Shared);
}

// The implication form of every candidate, as each candidate is made.
void BM_MakeImplicationForm(benchmark::State& S) {
  World W(static_cast<int>(S.range(0)));
  std::int64_t Forms = 0;
  for (auto _ : S) {
    Forms = 0;
    for (TNode* Node : W.Candidates) Forms += MakeImplicationForm(As<TFormulaItem>(Node)->Text).has_value();
    benchmark::DoNotOptimize(Forms);
  }
  S.counters["forms"] = static_cast<double>(Forms);
}

// Truth of a candidate matrix for constant J in model M (C constants): an
// atom is true when its bit is 0.
bool MatrixTrue(const std::string& T, std::int64_t M, int J, int C) {
  for (std::size_t I = 0; I < T.size(); ++I) {
    if (T[I] < 'P' || T[I] > 'U') continue;
    const bool Neg = I > 0 && T[I - 1] == '~';
    if ((((M >> ((T[I] - 'P') * C + J)) & 1) == 0) != Neg) return true;
  }
  return false;
}

// Model records over two constants with their truth lists, every other one
// selected, the selected ones first; abnormalities linked as own conditions.
struct ModelWorld {
  TNodeList Abnormalities;
  std::vector<std::unique_ptr<TListNode>> Holders;
  std::vector<std::unique_ptr<std::int64_t>> Counts;
  TNodeList Models;

  ModelWorld(World& W, int N, int C) {
    std::map<std::string, TNamedValues*> Own;
    std::int64_t Number = 0;
    for (TNode* Node : W.Candidates) {
      auto* Item = As<TFormulaItem>(Node);
      const std::string Key = Item->Text[0] == '~' ? Item->Text.substr(1) : Item->Text;
      if (!Own.count(Key)) {
        Own[Key] = new TNamedValues("!" + Key, static_cast<std::int32_t>(Item->Level), ++Number);
        Abnormalities.Append(Own[Key]);
      }
      Item->Own = Own[Key];
    }
    // The data: all P are Q. Selected: the models where all Q are R as well.
    const std::string Or(1, kDisjunction);
    const std::string Data = "(~Px" + Or + "Qx)", Law = "(~Qx" + Or + "Rx)";
    auto Holds = [&](const std::string& T, std::int64_t M) {
      for (int J = 0; J < C; ++J)
        if (!MatrixTrue(T, M, J, C)) return false;
      return true;
    };
    std::vector<std::int64_t> Selected, Dropped;
    for (std::int64_t M = 0; M < (std::int64_t{1} << (N * C)); ++M) {
      if (Holds(Data, M)) (Holds(Law, M) ? Selected : Dropped).push_back(M);
    }
    for (auto M : Selected) Add(W, M, C, true);
    for (auto M : Dropped) Add(W, M, C, false);
  }

  void Add(World& W, std::int64_t M, int C, bool Selected) {
    auto Abn = std::make_unique<TListNode>();
    auto Gen = std::make_unique<TListNode>();
    Counts.push_back(std::make_unique<std::int64_t>(0));
    for (TNode* Node : Abnormalities) {
      auto* A = As<TNamedValues>(Node);
      bool SomeTrue = false, SomeFalse = false;
      for (int J = 0; J < C; ++J) (MatrixTrue(A->Text.substr(1), M, J, C) ? SomeTrue : SomeFalse) = true;
      if (SomeTrue && SomeFalse) Abn->Items.Append(new TRefNode(A));
    }
    for (TNode* Node : W.Candidates) {
      auto* Item = As<TFormulaItem>(Node);
      bool All = true;
      for (int J = 0; J < C; ++J) All = All && MatrixTrue(Item->Text, M, J, C);
      if (All) Gen->Items.Append(new TItemRefNode(Item));
    }
    auto* R = new TModelRecord(1, M, Abn.get(), Gen.get(), Counts.back().get());
    R->Selected = Selected ? 1 : 0;
    Models.Append(R);
    Holders.push_back(std::move(Abn));
    Holders.push_back(std::move(Gen));
  }
};

// One Reliability step without Dabs: the decisions and the condition search
// over the dropped models, on a fresh list each time.
void BM_DecideAndSearchConditions(benchmark::State& S) {
  const int N = static_cast<int>(S.range(0));
  World W(N);
  ModelWorld Models(W, N, 2);
  W.State.LevelBound = W.State.LevelCount = W.State.ActiveLevel = N;
  TNodeList U, Dabs, NoSets;
  std::int64_t Derivable = 0;
  for (auto _ : S) {
    S.PauseTiming();
    TListNode Holder;
    W.Build(Holder);
    for (TNode* M : Models.Models) As<TModelRecord>(M)->Own->Items.Clear();
    S.ResumeTiming();
    FindDabForCandidate Condition(W.Context, U, Dabs);
    DecideGeneralizations(W.Context, Models.Models, Holder.Items, 1, Condition);
    SearchConditionsForGeneralizations(W.Context, Models.Models, Holder.Items, NoSets, false);
    S.PauseTiming();
    Derivable = 0;
    for (TNode* G : Holder.Items) Derivable += As<TGeneralization>(G)->Derivable;
    Holder.Items.Clear();
    S.ResumeTiming();
  }
  S.counters["derivable"] = static_cast<double>(Derivable);
  S.counters["models"] = static_cast<double>(CountNodes(Models.Models));
}

BENCHMARK(BM_BuildDisjunctions)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort<SortGeneralizationsFast>)->Name("BM_SortFast")->Arg(4)->Arg(5)->Arg(6)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort<SortGeneralizations>)->Name("BM_SortLiteralExchange")->Arg(4)->Arg(5)
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateGeneralizationDisjunctions)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormulaContains)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeImplicationForm)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecideAndSearchConditions)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
