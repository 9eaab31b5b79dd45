// The two evaluators: a table of fixed cases, then random formulas checked
// against a tree evaluator that is built together with their texts.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "model_eval.h"
#include "nodes.h"
#include "truth_test.h"

namespace {

void Fill(TNodeList& List, const std::vector<std::string>& Names) {
  for (const std::string& n : Names) List.Append(new TStringNode(n));
}

struct EvalCase {
  const char* Formula;
  std::vector<std::string> Predicates;
  std::vector<std::string> Constants;
  std::int64_t Model;
  bool Clause;  // EvalFormulaInModel
  bool Full;    // EvalFormulaInModelB
};

// Bits: predicate i, constant j owns bit (i-1)*c + (j-1); a 1 bit makes the atom false.
const EvalCase kEvalCases[] = {
    {"Pa", {"P"}, {"a"}, 0, true, true},
    {"Pa", {"P"}, {"a"}, 1, false, false},
    {"(Pa)", {"P"}, {"a"}, 1, false, false},
    {"~Pa", {"P"}, {"a"}, 1, true, true},
    {"~~Pa", {"P"}, {"a"}, 0, true, true},
    {"Qb", {"P", "Q"}, {"a", "b"}, 0b0111, true, true},
    {"Qb", {"P", "Q"}, {"a", "b"}, 0b1000, false, false},
    {"P1a2", {"P", "P1"}, {"a", "a2"}, 0b0111, true, true},
    {"P1a2", {"P", "P1"}, {"a", "a2"}, 0b1000, false, false},
    // An atom with two terms is read by its first term.
    {"Pab", {"P"}, {"a", "b"}, 0b10, true, true},
    {"Pba", {"P"}, {"a", "b"}, 0b10, false, false},
    {"(Pa&Qa)", {"P", "Q"}, {"a"}, 0b00, true, true},
    {"(Pa&Qa)", {"P", "Q"}, {"a"}, 0b10, false, false},
    {"(Pa\xDAQa)", {"P", "Q"}, {"a"}, 0b01, true, true},
    {"(Pa\xDAQa)", {"P", "Q"}, {"a"}, 0b11, false, false},
    {"Pa\xDAQa", {"P", "Q"}, {"a"}, 0b10, true, true},
    {"~(~Pa\xDA~Qa)", {"P", "Q"}, {"a"}, 0b00, true, true},
    {"~(~Pa\xDA~Qa)", {"P", "Q"}, {"a"}, 0b01, false, false},
    {"((Pa\xDA~Qb)\xDARa)", {"P", "Q", "R"}, {"a", "b"}, 0b011101, true, true},
    {"((Pa\xDA~Qb)\xDARa)", {"P", "Q", "R"}, {"a", "b"}, 0b010101, false, false},
    // An identity holds between one constant and itself, in every model.
    {"a=b", {"P"}, {"a", "b"}, 0, false, false},
    {"~a=b", {"P"}, {"a", "b"}, 0, true, true},
    {"a=a", {"P"}, {"a"}, 1, true, true},
    {"(a=a\xDAPa)", {"P"}, {"a"}, 1, true, true},
    {"(\"x)x=a", {"P"}, {"a", "b"}, 0, false, false},
    {"($x)x=b", {"P"}, {"a", "b"}, 0, true, true},
    // A sentential letter that the letter list does not hold reads a bit
    // that is 0 in every model, as an unknown atom does (letters_identity_test
    // gives them their bits).
    {"p", {"P"}, {"a"}, 1, true, true},
    // Implication and equivalence: false.
    {"(Pa\xC9Pa)", {"P"}, {"a"}, 0, false, false},
    {"(Pa\xBAPa)", {"P"}, {"a"}, 0, false, false},
    // Universal and existential quantifiers.
    {"(\"x)Px", {"P"}, {"a", "b"}, 0b00, true, true},
    {"(\"x)Px", {"P"}, {"a", "b"}, 0b10, false, false},
    {"(\"x)(Px\xDA~Qx)", {"P", "Q"}, {"a", "b"}, 0b1010, true, true},
    {"(\"x)(Px\xDA~Qx)", {"P", "Q"}, {"a", "b"}, 0b0010, false, false},
    {"(\"x)Px", {"P"}, {}, 0, true, true},
    {"($x)Px", {"P"}, {"a", "b"}, 0b10, true, true},
    {"($x)Px", {"P"}, {"a", "b"}, 0b11, false, false},
    {"($x)Px", {"P"}, {}, 0, false, false},
    {"~($x)Px", {"P"}, {"a", "b"}, 0b11, true, true},
    {"~(\"x)Px", {"P"}, {"a", "b"}, 0b01, true, true},
    {"((\"x)Px&Qa)", {"P", "Q"}, {"a"}, 0b00, true, true},
    // Abnormalities: only the full evaluator knows them.
    {"!Px", {"P"}, {"a", "b"}, 2, false, true},
    {"!Px", {"P"}, {"a", "b"}, 1, false, true},
    {"!Px", {"P"}, {"a", "b"}, 0, false, false},
    {"!Px", {"P"}, {"a", "b"}, 3, false, false},
    {"!Px", {"P"}, {"a"}, 0, false, false},
    {"!Px", {"P"}, {"a"}, 1, false, false},
    {"!(Px\xDA~Qx)", {"P", "Q"}, {"a", "b"}, 0b0000, false, false},
    {"!(Px\xDA~Qx)", {"P", "Q"}, {"a", "b"}, 0b0001, false, true},
    {"~!Px", {"P"}, {"a", "b"}, 2, true, false},
};

void PrintTo(const EvalCase& C, std::ostream* Out) { *Out << C.Formula << " in model " << C.Model; }

class EvalTable : public ::testing::TestWithParam<EvalCase> {};

TEST_P(EvalTable, BothEvaluators) {
  const EvalCase& c = GetParam();
  TNodeList preds, consts;
  Fill(preds, c.Predicates);
  Fill(consts, c.Constants);
  const auto count = static_cast<std::int32_t>(c.Constants.size());
  EXPECT_EQ(EvalFormulaInModel(c.Formula, preds, consts, c.Model, count), c.Clause);
  EXPECT_EQ(EvalFormulaInModelB(preds, consts, c.Model, count, c.Formula), c.Full);
}

INSTANTIATE_TEST_SUITE_P(Cases, EvalTable, ::testing::ValuesIn(kEvalCases));

TEST(ModelEval, AtomBitAndUnknownNames) {
  TNodeList preds, consts;
  Fill(preds, {"P", "Q1"});
  Fill(consts, {"a", "b", "c2"});
  EXPECT_EQ(AtomBit("Pa", preds, consts, 3), 0);
  EXPECT_EQ(AtomBit("Pc2", preds, consts, 3), 2);
  EXPECT_EQ(AtomBit("Q1a", preds, consts, 3), 3);
  EXPECT_EQ(AtomBit("Q1c2b", preds, consts, 3), 5);
  EXPECT_EQ(AtomBit("Ra", preds, consts, 3), -1);
  EXPECT_EQ(AtomBit("Qa", preds, consts, 3), -1);
  EXPECT_EQ(AtomBit("Pc", preds, consts, 3), -1);
  EXPECT_EQ(AtomBit("Px", preds, consts, 3), -1);
  // A bit beyond what a model number can hold reads 0.
  EXPECT_EQ(AtomBit("Q1a", preds, consts, 63), -1);
  EXPECT_EQ(AtomBit("Q1a", preds, consts, 62), 62);
  EXPECT_TRUE(EvalFormulaInModel("Ra", preds, consts, -1, 3));
  EXPECT_TRUE(BitReadsTrue(std::int64_t{1} << 62, 61));
  EXPECT_FALSE(BitReadsTrue(std::int64_t{1} << 62, 62));
  EXPECT_TRUE(BitReadsTrue(-1, 70));
}

TEST(ModelEval, SubstituteConstantForX) {
  TNodeList consts;
  Fill(consts, {"a", "b12"});
  const std::string a = "((Px\xDA~Qx)\xDAR1x)";
  EXPECT_EQ(SubstituteConstantForX(a, consts, 1), "((Pa\xDA~Qa)\xDAR1a)");
  EXPECT_EQ(SubstituteConstantForX(a, consts, 2), "((Pb12\xDA~Qb12)\xDAR1b12)");
  EXPECT_EQ(SubstituteConstantForX(a, consts, 3), a);
  EXPECT_EQ(SubstituteConstantForX(a, consts, 0), a);
}

TEST(ModelEval, AbnormalityOfAFormulaTrueEverywhereIsFalse) {
  TNodeList preds, consts;
  Fill(preds, {"P"});
  Fill(consts, {"a", "b", "c"});
  for (std::int64_t m = 0; m < 8; ++m) {
    EXPECT_FALSE(EvalFormulaInModelB(preds, consts, m, 3, "!(Px\xDA~Px)")) << m;
    EXPECT_EQ(EvalFormulaInModelB(preds, consts, m, 3, "!Px"), m != 0 && m != 7) << m;
  }
}

// Random closed formulas with a tree evaluator made alongside their text.
struct Gen {
  std::mt19937_64 Rng;
  int P, C;  // predicates, constants (C >= 1)

  struct F {
    std::string Text;  // over x when Open
    std::function<bool(std::int64_t, int)> Value;  // model, constant index for x
  };

  int Pick(int N) { return static_cast<int>(Rng() % static_cast<std::uint64_t>(N)); }
  std::string Pred(int i) const { return i == 0 ? "P" : std::string(1, char('Q' + i - 1)) + "1"; }
  std::string Const(int j) const { return std::string(1, char('a' + j)); }

  F Atom(bool Open) {
    const int i = Pick(P);
    const int j = Open && Pick(2) == 0 ? -1 : Pick(C);
    const int c = C;
    return {Pred(i) + (j < 0 ? "x" : Const(j)), [i, j, c](std::int64_t m, int k) {
              const int bit = i * c + (j < 0 ? k : j);
              return ((m >> bit) & 1) == 0;
            }};
  }

  F Make(int Depth, bool Open, bool Full) {
    const int choice = Depth == 0 ? 0 : Pick(Full ? 9 : 8);
    switch (choice) {
      case 0:
      case 1:
        return Atom(Open);
      case 2: {
        F a = Make(Depth - 1, Open, Full);
        return {"~" + a.Text, [a](std::int64_t m, int k) { return !a.Value(m, k); }};
      }
      case 3:
      case 4: {
        F a = Make(Depth - 1, Open, Full), b = Make(Depth - 1, Open, Full);
        return {"(" + a.Text + "\xDA" + b.Text + ")",
                [a, b](std::int64_t m, int k) { return a.Value(m, k) || b.Value(m, k); }};
      }
      case 5: {
        F a = Make(Depth - 1, Open, Full), b = Make(Depth - 1, Open, Full);
        return {"(" + a.Text + "&" + b.Text + ")",
                [a, b](std::int64_t m, int k) { return a.Value(m, k) && b.Value(m, k); }};
      }
      case 6:
      case 7: {
        if (Open) return Atom(Open);
        const bool all = choice == 6;
        F a = Make(Depth - 1, true, false);
        const int c = C;
        return {std::string("(") + (all ? "\"" : "$") + "x)" + a.Text,
                [a, all, c](std::int64_t m, int) {
                  for (int k = 0; k < c; ++k)
                    if (a.Value(m, k) != all) return !all;
                  return all;
                }};
      }
      default: {  // abnormality of a formula over x
        if (Open) return Atom(Open);
        F a = Make(Depth - 1, true, false);
        const int c = C;
        return {"!" + a.Text, [a, c](std::int64_t m, int) {
                  bool t = false, f = false;
                  for (int k = 0; k < c; ++k) (a.Value(m, k) ? t : f) = true;
                  return t && f;
                }};
      }
    }
  }
};

TEST(ModelEval, RandomFormulasAgreeWithTreeEvaluation) {
  Gen g{std::mt19937_64(20240611), 1, 1};
  for (int round = 0; round < 400; ++round) {
    g.P = 1 + g.Pick(3);
    g.C = 1 + g.Pick(3);
    const bool full = round % 2 == 1;
    Gen::F f = g.Make(4, false, full);
    TNodeList preds, consts;
    for (int i = 0; i < g.P; ++i) preds.Append(new TStringNode(g.Pred(i)));
    for (int j = 0; j < g.C; ++j) consts.Append(new TStringNode(g.Const(j)));
    const std::int64_t total = std::int64_t{1} << (g.P * g.C);
    for (std::int64_t m = 0; m < total; ++m) {
      const bool want = f.Value(m, 0);
      if (!full) {
        ASSERT_EQ(EvalFormulaInModel(f.Text, preds, consts, m, g.C), want) << f.Text << " " << m;
      }
      ASSERT_EQ(EvalFormulaInModelB(preds, consts, m, g.C, f.Text), want) << f.Text << " " << m;
    }
  }
}

// The compiled tests of the truth lists read every text as the full
// evaluator does: random formulas (abnormalities at the top and deeper down),
// then texts whose reading depends on the evaluator's own rules.
TEST(ModelEval, CompiledTruthTestsAgreeWithTheFullEvaluator) {
  auto check = [](const std::string& Text, const TNodeList& Preds, const TNodeList& Consts,
                  int P, int C) {
    const TTruthTest test(Text, Preds, Consts, C);
    const std::int64_t total = std::int64_t{1} << (P * C);
    for (std::int64_t m = 0; m < total; ++m)
      ASSERT_EQ(test.Holds(m), EvalFormulaInModelB(Preds, Consts, m, C, Text)) << Text << " " << m;
  };
  Gen g{std::mt19937_64(20261214), 1, 1};
  for (int round = 0; round < 600; ++round) {
    g.P = 1 + g.Pick(3);
    g.C = 1 + g.Pick(3);
    TNodeList preds, consts;
    for (int i = 0; i < g.P; ++i) preds.Append(new TStringNode(g.Pred(i)));
    for (int j = 0; j < g.C; ++j) consts.Append(new TStringNode(g.Const(j)));
    const Gen::F open = g.Make(3, true, false);
    check("!" + open.Text, preds, consts, g.P, g.C);
    check(kUniversalPrefix + open.Text, preds, consts, g.P, g.C);
    check(g.Make(4, false, true).Text, preds, consts, g.P, g.C);
  }
  TNodeList preds, consts;
  Fill(preds, {"P", "Q"});
  Fill(consts, {"a", "b"});
  for (const char* text : {
           "!(Px\xC9Qx)",      // an implication reads false, so no instance is true
           "!~Px\xDAQx",       // "~" before an instance without outer parentheses
           "(!Px)",            // abnormality inside parentheses
           "(!Px&Qa)",         // and below a conjunction: read from the text
           "!(Px\xDAPz)",      // an unknown constant reads true
           "(\"x)(Px\xBAQx)",  // an equivalence reads false
           "(\"x)(Px\xDA~Rx)", // an unknown predicate reads true
       })
    check(text, preds, consts, 2, 2);
}

}  // namespace
