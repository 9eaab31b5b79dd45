/*
 * Tests the formula printing and symbol helpers with GoogleTest: shortening for display, expanding
 * abnormalities, counting disjuncts, numbering formula items, collecting predicates, constants and
 * sentential letters, and a 64-bit power. Most tests run a table of cases through one function.
 * Two local helpers turn string vectors into TNodeList of TStringNode and back, so list-based
 * functions can be compared with plain vectors. The collector tests also preload the output lists
 * to show that names are appended to them and that the given counts continue rather than restart.
 */
#include "printer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nodes.h"

namespace {

struct TextCase {
  std::string In;
  std::string Out;
};

// Reads each node's Text through As<TStringNode>, so the list is expected to hold only string
// nodes; order is kept, which lets tests check first-occurrence order.
std::vector<std::string> Texts(const TNodeList& List) {
  std::vector<std::string> R;
  for (TNode* Node : List) R.push_back(As<TStringNode>(Node)->Text);
  return R;
}

// Appends one new TStringNode per text in the given order; the list is returned by value.
TNodeList StringList(const std::vector<std::string>& Texts) {
  TNodeList List;
  for (const auto& T : Texts) List.Append(new TStringNode(T));
  return List;
}

TEST(FormatFormula, ShortDisplayForms) {
  const TextCase Cases[] = {
      {"((Px\xDAQx)\xDARx)", "Px\xDAQx\xDARx"},
      {"((Px&Qx)\xC9Rx)", "(Px&Qx)\xC9Rx"},
      {"!((Px\xDAQx)\xDARx)", "!(Px\xDAQx\xDARx)"},
      {"!~Px", "!~Px"},
      {"!Px", "!Px"},
      {"(\x22x)(Px\xDAQx)", "(\x22x)(Px\xDAQx)"},
      {"(Px\xDAQx)", "Px\xDAQx"},
      {"((Px\xDAQx)&Rx)", "(Px\xDAQx)&Rx"},
      {"(Px\xDA(Qx\xDARx))", "Px\xDAQx\xDARx"},
      {"(Px\xBA(Qx&Rx))", "Px\xBA(Qx&Rx)"},
      {"((Pa&Qa)\xDA(Pb\xC9Qb))", "(Pa&Qa)\xDA(Pb\xC9Qb)"},
      {"~(Px\xDAQx)", "~(Px\xDAQx)"},
      {"STOPPED BY USER", "STOPPED BY USER"},
      {"(!Px\xDA!(Qx&Rx))", "!Px\xDA!(Qx&Rx)"},
  };
  // The input is streamed after the expectation so that a failing case reports which text it came
  // from.
  for (const auto& C : Cases) EXPECT_EQ(FormatFormula(14, C.In), C.Out) << C.In;
}

TEST(ExpandAbnormalities, WritesEveryAbnormalityOut) {
  const TextCase Cases[] = {
      {"!Px", "($x)Px&($x)~Px"},
      {"!~Px", "($x)Px&($x)~Px"},
      {"!(Px\xDAQx)", "($x)(Px\xDAQx)&($x)~(Px\xDAQx)"},
      {"!~(Px\xDAQx)", "($x)(Px\xDAQx)&($x)~(Px\xDAQx)"},
      {"(Pa\xDA!Qx)", "(Pa\xDA(($x)Qx&($x)~Qx))"},
      {"!Px\xDA!Qx", "(($x)Px&($x)~Px)\xDA(($x)Qx&($x)~Qx)"},
      {"!~Px\xDA!Qx\xDA!Rx",
       "(($x)Px&($x)~Px)\xDA(($x)Qx&($x)~Qx)\xDA(($x)Rx&($x)~Rx)"},
      {"Px\xDAQx", "Px\xDAQx"},
      {"", ""},
      {"STOPPED BY USER", "STOPPED BY USER"},
  };
  for (const auto& C : Cases) EXPECT_EQ(ExpandAbnormalities(C.In), C.Out) << C.In;
}

TEST(CountDisjuncts, CountsOnlyTopLevelDisjunctions) {
  const struct {
    std::string F;
    std::int32_t N;
  } Cases[] = {
      {"Px", 1},
      {"((Px\xDA~Qx)\xDARx)", 3},
      {"~(Px\xDAQx)", 1},
      {"(Px\xDA(Qx\xDA(Rx\xDASx)))", 4},
      {"((Px&Qx)\xDARx)", 2},
      {"Px\xDAQx", 2},
  };
  // A plain atom counts as one, and a negated compound also counts as one, because only
  // disjunctions at the top level are counted.
  for (const auto& C : Cases) EXPECT_EQ(CountDisjuncts(C.F), C.N) << C.F;
}

TEST(MakeFormulaItems, NumbersItemsInOrderWithLevelAndImplication) {
  TNodeList List = StringList({"Px", "(~Px\xDAQx)", "((Px\xDAQx)\xDARx)", "(~Px\xDA~Qx)"});
  // Afterwards each node must be a TFormulaItem, checked by the dynamic_cast below, with no owner
  // set.
  MakeFormulaItems(List);
  const struct {
    std::string Text;
    std::int64_t Level;
    std::optional<std::string> Impl;
  } Expected[] = {
      {"Px", 1, std::nullopt},
      {"(~Px\xDAQx)", 2, "(Px\xC9Qx)"},
      {"((Px\xDAQx)\xDARx)", 3, std::nullopt},
      {"(~Px\xDA~Qx)", 2, std::nullopt},
  };
  // Index is incremented when the expected row is read, so the check on Item->Index expects
  // numbering from 1: the first item should carry 1, not 0.
  std::int64_t Index = 0;
  for (TNode* Node : List) {
    // Stops the loop before Expected is read past its four rows if MakeFormulaItems produced extra
    // nodes.
    ASSERT_LT(Index, 4);
    auto* Item = dynamic_cast<TFormulaItem*>(Node);
    ASSERT_NE(Item, nullptr);
    const auto& E = Expected[Index++];
    EXPECT_EQ(Item->Text, E.Text);
    EXPECT_EQ(Item->Level, E.Level);
    EXPECT_EQ(Item->Index, Index);
    EXPECT_EQ(Item->Impl, E.Impl);
    EXPECT_EQ(Item->Own, nullptr);
  }
  // Confirms that exactly four items were seen, so a shortened list also fails.
  EXPECT_EQ(Index, 4);
}

TEST(MakeFormulaItems, EmptyListStaysEmpty) {
  TNodeList List;
  MakeFormulaItems(List);
  EXPECT_TRUE(List.Empty());
}

TEST(CollectSymbols, NamesInOrderOfFirstOccurrence) {
  const struct {
    std::vector<std::string> Data;
    std::vector<std::string> Predicates;
    std::vector<std::string> Constants;
  } Cases[] = {
      {{"Pa", "(Qb\xDA~Pa1)"}, {"P", "Q"}, {"a", "b", "a1"}},
      {{"(\x22x)(Px\xC9Qx)", "Qc"}, {"P", "Q"}, {"c"}},
      {{"P12a3b", "P1a", "P12b"}, {"P12", "P1"}, {"a3", "b", "a"}},
      {{"a=b", "(p&q)"}, {}, {"a", "b"}},
      {{"(Vf\xDAWg)", "Ue"}, {"V", "W", "U"}, {"f", "g", "e"}},
      {{}, {}, {}},
  };
  // Each case starts from empty lists and zero counts, so each count must equal the length of its
  // list.
  for (const auto& C : Cases) {
    const TNodeList Data = StringList(C.Data);
    TNodeList Predicates, Constants;
    std::int64_t PredicateCount = 0, ConstantCount = 0;
    CollectSymbols(Data, Predicates, Constants, PredicateCount, ConstantCount);
    EXPECT_EQ(Texts(Predicates), C.Predicates);
    EXPECT_EQ(Texts(Constants), C.Constants);
    EXPECT_EQ(PredicateCount, static_cast<std::int64_t>(C.Predicates.size()));
    EXPECT_EQ(ConstantCount, static_cast<std::int64_t>(C.Constants.size()));
  }
}

TEST(CollectSymbols, AddsToListsAndCountsWithoutReset) {
  TNodeList Predicates = StringList({"Q"});
  TNodeList Constants = StringList({"b"});
  // The preloaded Q also occurs in the data but must not be listed twice: the predicate count goes
  // from 1 to 2, and the constant count from 1 to 3 with only a and a1 added.
  std::int64_t PredicateCount = 1, ConstantCount = 1;
  const TNodeList Data = StringList({"Pa", "(Qb\xDA~Pa1)"});
  CollectSymbols(Data, Predicates, Constants, PredicateCount, ConstantCount);
  EXPECT_EQ(Texts(Predicates), (std::vector<std::string>{"Q", "P"}));
  EXPECT_EQ(Texts(Constants), (std::vector<std::string>{"b", "a", "a1"}));
  EXPECT_EQ(PredicateCount, 2);
  EXPECT_EQ(ConstantCount, 3);
}

TEST(CollectSententialLetters, LettersWithTheirDigitsInOrderOfFirstOccurrence) {
  const struct {
    std::vector<std::string> Data;
    std::vector<std::string> Letters;
  } Cases[] = {
      {{"(q\xDAPa)", "~p", "(q&r12)"}, {"q", "p", "r12"}},
      {{"(p1\xC9(p\xBAu))", "p1"}, {"p1", "p", "u"}},
      // Constants, variables, predicates and identities hold no letter.
      {{"(\x22x)(Px\xDAx=a)", "~a=b", "Q1b2"}, {}},
      {{"p", "t"}, {"p", "t"}},
      {{}, {}},
  };
  for (const auto& C : Cases) {
    const TNodeList Data = StringList(C.Data);
    TNodeList Letters;
    std::int64_t LetterCount = 0;
    CollectSententialLetters(Data, Letters, LetterCount);
    EXPECT_EQ(Texts(Letters), C.Letters);
    EXPECT_EQ(LetterCount, static_cast<std::int64_t>(C.Letters.size()));
  }
  // The same append check for letters: s is already listed, so only p is added and the count rises
  // from 1 to 2.
  TNodeList Letters = StringList({"s"});
  std::int64_t LetterCount = 1;
  CollectSententialLetters(StringList({"(p&s)"}), Letters, LetterCount);
  EXPECT_EQ(Texts(Letters), (std::vector<std::string>{"s", "p"}));
  EXPECT_EQ(LetterCount, 2);
}

// The table also fixes the edge cases: a negative exponent gives 1, as exponent 0 does, and
// results past the range wrap, so 2^63 gives INT64_MIN and 2^64 gives 0.
TEST(PowerInt64, ExactWhileTheResultFits) {
  const struct {
    std::int64_t Base, Exp, Result;
  } Cases[] = {
      {2, 0, 1},
      {3, -1, 1},
      {2, 10, 1024},
      {2, 62, std::int64_t{1} << 62},
      {0, 0, 1},
      {0, 5, 0},
      {-3, 3, -27},
      {10, 18, 1000000000000000000},
      {3, 39, 4052555153018976267},
      {1, 1000000, 1},
      {2, 63, INT64_MIN},
      {2, 64, 0},
  };
  for (const auto& C : Cases) EXPECT_EQ(PowerInt64(C.Base, C.Exp), C.Result) << C.Base << "^" << C.Exp;
}

TEST(PowerInt64, AgreesWithRepeatedMultiplication) {
  for (std::int64_t Base = -5; Base <= 7; ++Base) {
    // The reference product is kept unsigned so it wraps modulo 2^64 without signed overflow;
    // casting it back matches PowerInt64's wrapped results up to exponent 70.
    std::uint64_t Expected = 1;
    for (std::int64_t Exp = 0; Exp <= 70; ++Exp) {
      EXPECT_EQ(PowerInt64(Base, Exp), static_cast<std::int64_t>(Expected)) << Base << "^" << Exp;
      Expected *= static_cast<std::uint64_t>(Base);
    }
  }
}

}  // namespace
