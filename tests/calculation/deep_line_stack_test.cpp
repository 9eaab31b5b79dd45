// Lines as deep as check data accepts, of every shape, on a thread whose
// stack is 2 MB (8 MB under the sanitizers, whose frames are larger): check
// data, a whole calculation, and every walk over the line and its clause
// form (syntax check, rewriting, names, compiler, both evaluators, truth
// test, printer, instance count) end without overflowing it. One level
// deeper is refused before any of them runs. The clause forms of most shapes
// keep the line's depth, so the compiler and the evaluators really walk it:
// raising the bound far enough makes this test crash.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "calculation_test_support.h"
#include "clause_compiler.h"
#include "deep_lines.h"
#include "formula_walks.h"
#include "model_eval.h"
#include "nesting_depth.h"
#include "printer.h"
#include "rewriting.h"
#include "under_sanitizer.h"

namespace {

using deep_lines::TShape;

constexpr std::size_t kStackBytes = (kUnderSanitizer ? 8 : 2) * std::size_t{1} << 20;

// Runs Work on a thread of its own with a stack of kStackBytes.
void OnSmallStack(const std::function<void()>& Work) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, kStackBytes), 0);
  pthread_t thread;
  const auto run = [](void* W) -> void* {
    (*static_cast<const std::function<void()>*>(W))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&Work)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// Every walk that check data and calculate make over a formula, run directly.
void WalkEveryWay(const std::string& Formula, const TNodeList& Predicates,
                  const TNodeList& Constants) {
  const formula_walks::TNames names{Predicates, Constants};
  for (const formula_walks::TWalk& walk : formula_walks::kWalks) walk.Run(Formula, names);
}

std::size_t DeepestClause(const TNodeList& Clauses) {
  std::size_t deepest = 0;
  for (TNode* n : Clauses) deepest = std::max(deepest, NestingDepth(As<TStringNode>(n)->Text));
  return deepest;
}

TEST(DeepLineStack, EveryShapeAtTheBoundRunsOnASmallStack) {
  std::vector<std::string> keptDeep;
  for (const TShape shape : deep_lines::kShapes) {
    const std::string name = deep_lines::ShapeName(shape);
    const std::string line = deep_lines::DeepChain(shape, kMaxNestingDepth);
    ASSERT_EQ(NestingDepth(line), kMaxNestingDepth) << name;
    std::size_t deepest = 0;
    OnSmallStack([&] {
      HeadlessCalculation calc;
      ASSERT_TRUE(calc.CheckData({line})) << name << ": " << calc.Messages.Shown.front();
      calc.Calculate();
      EXPECT_GT(calc.Results.ModelCount, 0) << name;
      deepest = DeepestClause(calc.Results.SimpleDataList);
      TNodeList predicates, constants;
      std::int64_t p = 0, c = 0;
      CollectSymbols(calc.Results.DataList, predicates, constants, p, c);
      WalkEveryWay(line, predicates, constants);
      for (TNode* n : calc.Results.SimpleDataList)
        WalkEveryWay(As<TStringNode>(n)->Text, predicates, constants);
    });
    if (deepest >= kMaxNestingDepth / 2) keptDeep.push_back(name);
  }
  // Only conjunctions and negations come apart in the clause form.
  EXPECT_EQ(keptDeep, (std::vector<std::string>{"disjunctions-left", "disjunctions-right",
                                                "implications", "equivalences",
                                                "negated-disjunctions", "quantifiers",
                                                "numbered-quantifiers", "mixed"}));
}

TEST(DeepLineStack, OneLevelDeeperIsRefusedWithItsLine) {
  for (const TShape shape : deep_lines::kShapes) {
    const std::string line = deep_lines::DeepChain(shape, kMaxNestingDepth + 1, 4);
    ASSERT_EQ(NestingDepth(line), kMaxNestingDepth + 1) << deep_lines::ShapeName(shape);
    OnSmallStack([&] {
      HeadlessCalculation calc;
      EXPECT_FALSE(calc.CheckData({"Pa", "", line}));
      EXPECT_EQ(calc.Messages.Shown,
                std::vector<std::string>{NestingTooDeepMessage(3, kMaxNestingDepth + 1)});
      EXPECT_TRUE(calc.Results.DataList.Empty());
    });
  }
}

// The clause form can be deeper than the line: unit resolution writes a
// clause out again nested to the left once for each literal. A disjunction
// of 100 KB that ~Pa resolves becomes one clause thousands of levels deep,
// which every walk reads as a chain, in one pass and without descending.
TEST(DeepLineStack, AClauseWrittenOutAgainByResolutionRunsOnASmallStack) {
  const std::string line =
      deep_lines::LongLine(TShape::DisjunctionsRight, kMaxNestingDepth, 100000, deep_lines::kOr);
  OnSmallStack([&] {
    HeadlessCalculation calc;
    ASSERT_TRUE(calc.CheckData({"~Pa", line}));
    EXPECT_GT(DeepestClause(calc.Results.SimpleDataList), 10000u);
    calc.Calculate();
    EXPECT_EQ(calc.Results.ModelCount, 31);  // ~Pa, and one of the other five atoms true
    TNodeList predicates, constants;
    std::int64_t p = 0, c = 0;
    CollectSymbols(calc.Results.DataList, predicates, constants, p, c);
    for (TNode* n : calc.Results.SimpleDataList) {
      const std::string& clause = As<TStringNode>(n)->Text;
      for (const std::int64_t m : {std::int64_t{0}, std::int64_t{1}, std::int64_t{63}}) {
        (void)EvalFormulaInModel(clause, predicates, constants, m, 2);
        (void)EvalFormulaInModelB(predicates, constants, m, 2, clause);
      }
      (void)CompileFormula(clause, false, predicates, constants, 2);
      (void)CompileCircuit(clause, predicates, constants, 2, 0);
      TNodeList literals;
      SplitDisjunction(clause, literals);
    }
  });
}

}  // namespace
