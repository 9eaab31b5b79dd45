// Check data of the headless calculation (CheckDataLines): the second
// negation sign gives exactly what "~" gives, data whose clause form grows too
// large are refused with a message, ill-formed lines are named.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "calculation_test_support.h"
#include "instance_work.h"
#include "nesting_depth.h"
#include "rewriting.h"
#include "syntax.h"

namespace {

using Texts = std::vector<std::string>;

Texts DataTexts(const HeadlessCalculation& C) {
  Texts out;
  for (TNode* n : C.Results.DataList) out.push_back(As<TStringNode>(n)->Text);
  return out;
}

// Every "~" of the lines as the second negation sign 0xAC, or, with a
// generator, each one as either sign.
Texts WithSecondNegation(Texts Lines, std::mt19937* Rng = nullptr) {
  for (std::string& line : Lines)
    for (char& c : line)
      if (c == '~' && (!Rng || (*Rng)() % 2 == 0)) c = kSecondNegation;
  return Lines;
}

// The same data with either sign: the same accepted data, clause form, model
// count and results.
::testing::AssertionResult SameAsWithTilde(const Texts& Tilde, const Texts& Second, const Method& M) {
  auto tilde = Calculated(Tilde, M);
  auto second = Calculated(Second, M);
  if (!tilde || !second) return ::testing::AssertionFailure() << "not accepted: " << ReadableText(Tilde[0]);
  if (DataTexts(*second) != DataTexts(*tilde))
    return ::testing::AssertionFailure() << "data kept the sign: " << ReadableText(DataTexts(*second)[0]);
  if (Report(*second) != Report(*tilde))
    return ::testing::AssertionFailure() << "results differ for " << ReadableText(Tilde[0]) << "\n"
                                         << Report(*second) << "\nagainst\n" << Report(*tilde);
  return ::testing::AssertionSuccess();
}

// "~Pa" leaves one of the two valuations of Pa; "(~Pa>~Qa)" rules out only
// Pa false with Qa true, three of four are left.
TEST(SecondNegation, NotPaHasOneModelAndNotPaImpliesNotQaThree) {
  struct Row { const char* line; std::int64_t models; };
  for (const auto& [line, models] : std::vector<Row>{
           {"~Pa", 1},
           {"(~Pa>~Qa)", 3},
       }) {
    const Texts tilde = Lines({line});
    auto second = Calculated(WithSecondNegation(tilde), Method{});
    ASSERT_TRUE(second) << line;
    EXPECT_EQ(second->Results.ModelCount, models) << line;
    EXPECT_TRUE(SameAsWithTilde(tilde, WithSecondNegation(tilde), Method{})) << line;
  }
}

// Random lines over P, Q, R and a, b with every connective and negations
// anywhere; each "~" becomes 0xAC or stays.
TEST(SecondNegation, RandomDataGiveTheResultsOfTilde) {
  std::mt19937 rng(5150);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::function<std::string(int)> formula = [&](int depth) -> std::string {
    const int choice = pick(0, 7);
    if (depth == 0 || choice < 2) return std::string(1, "PQR"[pick(0, 2)]) + "ab"[pick(0, 1)];
    if (choice < 4) return "~" + formula(depth - 1);
    return "(" + formula(depth - 1) + "&|>%"[pick(0, 3)] + formula(depth - 1) + ")";
  };
  const int cases = kUnderSanitizer ? 60 : 300;
  for (int i = 0; i < cases; ++i) {
    Texts tilde(static_cast<std::size_t>(pick(1, 3)));
    for (std::string& line : tilde) line = BytesFromReadable("~" + formula(3));
    Method m;
    m.MA = i % 2 == 0;
    ASSERT_TRUE(SameAsWithTilde(tilde, WithSecondNegation(tilde, &rng), m)) << "case " << i;
  }
}

TEST(ClauseFormRefusal, NestedEquivalencesAreRefusedWithTheirLine) {
  // Sixteen levels of (...%Qa) around Pa, typed with the keys of the entry box.
  std::string nested(16, '(');
  nested += "Pa";
  for (int i = 0; i < 16; ++i) nested += "\xBAQa)";
  ASSERT_EQ(nested.size(), 82u);
  HeadlessCalculation c;
  EXPECT_FALSE(c.CheckData({"Pa", "", nested}));
  EXPECT_EQ(c.Messages.Shown, Texts{ClauseFormTooLargeMessage(3)});
  EXPECT_TRUE(c.Results.DataList.Empty());
  EXPECT_TRUE(c.Results.SimpleDataList.Empty());
}

TEST(ClauseFormRefusal, IllFormedLinesAreNamedFirst) {
  HeadlessCalculation c;
  EXPECT_FALSE(c.CheckData({"Pa", "", "(Pa"}));
  EXPECT_EQ(c.Messages.Shown, Texts{"Formula on line 3 not well-formed"});
  EXPECT_TRUE(c.Results.DataList.Empty());
  // A refused check leaves no lists of an earlier one behind.
  ASSERT_TRUE(c.CheckData({"Pa"}));
  EXPECT_FALSE(c.CheckData({"(Pa"}));
  EXPECT_TRUE(c.Results.DataList.Empty());
  EXPECT_TRUE(c.Results.SimpleDataList.Empty());
}

// Conjunctions nested to the left Depth levels deep around Pa.
std::string LeftNested(std::size_t Depth) {
  std::string line(Depth, '(');
  line += "Pa";
  for (std::size_t i = 0; i < Depth; ++i) line += "&Qa)";
  return line;
}

// The checks recurse once a level: a line as deep as the bound is checked,
// rewritten and calculated; a deeper one is refused before any of them runs
// (two hundred thousand levels overflowed the stack).
TEST(NestingRefusal, LinesDeeperThanTheBoundAreRefusedWithTheirLine) {
  HeadlessCalculation deepest;
  ASSERT_TRUE(deepest.CheckData({LeftNested(kMaxNestingDepth), std::string(kMaxNestingDepth, '~') + "Rb"}));
  deepest.Calculate();
  EXPECT_EQ(deepest.Results.ModelCount, 8);  // Pa, Qa and Rb hold; Pb, Qb and Ra are free
  for (const std::size_t depth : {kMaxNestingDepth + 1, std::size_t{200000}}) {
    HeadlessCalculation c;
    EXPECT_FALSE(c.CheckData({"Pa", "", LeftNested(depth)}));
    EXPECT_EQ(c.Messages.Shown, Texts{NestingTooDeepMessage(3, depth)});
    EXPECT_TRUE(c.Results.DataList.Empty());
  }
  HeadlessCalculation negations;
  EXPECT_FALSE(negations.CheckData({std::string(300000, '~') + "Pa"}));
  EXPECT_EQ(negations.Messages.Shown, Texts{NestingTooDeepMessage(1, 300000)});
}

// Every prefix is a level, whatever its variable's digits: ten thousand
// prefixes of x1 passed as one level and overflowed the compiler's stack.
TEST(NestingRefusal, PrefixesOfNumberedVariablesCountOneLevelEach) {
  for (const std::string variable : {"x", "x1", "y23"}) {
    const auto prefixes = [&](std::size_t Count) {
      std::string line;
      for (std::size_t i = 0; i < Count; ++i) line += (i % 2 ? "($" : "(\"") + variable + ")";
      return line + "P" + variable;
    };
    HeadlessCalculation deepest;
    ASSERT_TRUE(deepest.CheckData({"Pa", prefixes(kMaxNestingDepth)})) << variable;
    deepest.Calculate();
    EXPECT_EQ(deepest.Results.ModelCount, 1) << variable;
    for (const std::size_t count : {kMaxNestingDepth + 1, std::size_t{10000}}) {
      HeadlessCalculation c;
      EXPECT_FALSE(c.CheckData({"Pa", prefixes(count)}));
      EXPECT_EQ(c.Messages.Shown, Texts{NestingTooDeepMessage(2, count)}) << variable;
      EXPECT_TRUE(c.Results.DataList.Empty());
    }
  }
}

// Nested quantifiers multiply what the model search compiles. A prefix
// whose variable is bound again inside it is written out once: 28 of them
// over Px are calculated at once. Twenty-four variables, each used, are
// refused with their line before any compiling.
TEST(InstanceRefusal, LinesWrittenOutTooLargeAreRefusedWithTheirLine) {
  for (const int prefixes : {24, 26, 28}) {
    std::string line;
    for (int i = 0; i < prefixes; ++i) line += "(\"x)";
    HeadlessCalculation c;
    ASSERT_TRUE(c.CheckData({"Pa", "Pb", line + "Px"})) << prefixes;
    c.Calculate();
    EXPECT_EQ(c.Results.ModelCount, 1) << prefixes;
  }
  const auto nested = [](int Variables) {
    std::string prefixes, matrix = "Px1";
    for (int i = 1; i <= Variables; ++i) prefixes += "(\"x" + std::to_string(i) + ")";
    for (int i = 2; i <= Variables; ++i) matrix = "(" + matrix + "\xDA~Px" + std::to_string(i) + ")";
    return prefixes + matrix;
  };
  HeadlessCalculation refused;
  EXPECT_FALSE(refused.CheckData({"Pa", "", "Pb", nested(24)}));
  const std::uint64_t work = InstanceWork(nested(24), 2);
  EXPECT_GT(work, kMaxInstanceWork);
  EXPECT_EQ(refused.Messages.Shown, Texts{TooManyInstancesMessage(4, work, 2)});
  EXPECT_TRUE(refused.Results.DataList.Empty());
  EXPECT_TRUE(refused.Results.SimpleDataList.Empty());
  // Fewer variables pass. An instance fails only where Px1 is false and the
  // rest true, so the line holds when P holds of both constants or of
  // neither; with (Pa|Pb), of both.
  HeadlessCalculation accepted;
  ASSERT_TRUE(accepted.CheckData({"(Pa\xDAPb)", nested(10)}));
  accepted.Calculate();
  EXPECT_EQ(accepted.Results.ModelCount, 1);
}

}  // namespace
