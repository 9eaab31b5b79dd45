// Sentential letters and identity in the models: the bit of each letter, the
// truth of identities, and a brute-force check that reads random formulas
// and data from the definitions in every assignment and compares the two
// evaluators, the compiled clauses, the clause program, the truth tests and
// the model search over the clause form; then whole calculations.
//
// The definitions: a model assigns a truth value to every atom (a predicate
// of the data applied to a constant of the data) and to every sentential
// letter of the data, each freely; an identity of two closed terms holds
// exactly when both are the same constant; quantifiers range over the
// constants of the data ("a" when there are none). Its model number has bit
// i*c + j (from 0) set when the atom of predicate i and constant j is false,
// and bit p*c + k when the k-th letter is false, in order of first occurrence.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "calculation_test_support.h"
#include "clause_compiler.h"
#include "model_eval.h"
#include "model_search.h"
#include "nodes.h"
#include "printer.h"
#include "rewriting.h"
#include "syntax.h"
#include "truth_test.h"

namespace {

TNodeList Names(const std::vector<std::string>& Texts) {
  TNodeList list;
  for (const std::string& t : Texts) list.Append(new TStringNode(t));
  return list;
}

std::vector<std::string> TextsOf(const TNodeList& List) {
  std::vector<std::string> v;
  for (TNode* n : List) v.push_back(As<TStringNode>(n)->Text);
  return v;
}

// ---------------------------------------------------------------------------
// The parts, case by case.

TEST(LettersAndIdentity, LetterBitsFollowEveryAtom) {
  const TNodeList preds = Names({"P", "Q"});
  const TNodeList letters = Names({"q", "p", "r12"});
  EXPECT_EQ(LetterBit("q", preds, 3, letters), 6);
  EXPECT_EQ(LetterBit("p", preds, 3, letters), 7);
  EXPECT_EQ(LetterBit("r12", preds, 3, letters), 8);
  EXPECT_EQ(LetterBit("r1", preds, 3, letters), -1);
  EXPECT_EQ(LetterBit("s", preds, 3, letters), -1);
  EXPECT_EQ(LetterBit("p", preds, 0, letters), 1);
  EXPECT_EQ(LetterBit("p", TNodeList{}, 3, letters), 1);
  // A bit beyond what a model number holds reads 0, as an atom's does.
  EXPECT_EQ(LetterBit("q", preds, 31, letters), 62);
  EXPECT_EQ(LetterBit("p", preds, 31, letters), -1);
  EXPECT_EQ(LetterBit("p", preds, std::int64_t{1} << 62, letters), -1);
  const TNodeList consts = Names({"a", "b", "c"});
  for (std::int64_t m = 0; m < (std::int64_t{1} << 9); ++m) {
    const bool pTrue = ((m >> 7) & 1) == 0;
    EXPECT_EQ(EvalFormulaInModel("p", preds, consts, m, 3, letters), pTrue) << m;
    EXPECT_EQ(EvalFormulaInModelB(preds, consts, m, 3, "~p", letters), !pTrue) << m;
  }
}

TEST(LettersAndIdentity, IdentityHoldsOfOneConstant) {
  for (const char* s : {"a=a", "a1=a1", "e=e", "(b=b)"}) EXPECT_TRUE(IdentityHolds(s)) << s;
  for (const char* s : {"a=b", "a=a1", "a1=a12", "b=a"}) EXPECT_FALSE(IdentityHolds(s)) << s;
}

struct SearchCase {
  const char* Name;
  std::vector<std::string> Clauses;
  std::vector<std::string> Predicates;
  std::vector<std::string> Constants;
  std::vector<std::string> Letters;
  std::vector<std::int64_t> Models;
};

void PrintTo(const SearchCase& C, std::ostream* Out) { *Out << C.Name; }

class LetterSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(LetterSearch, ModelNumbers) {
  const SearchCase& c = GetParam();
  const TNodeList clauses = Names(c.Clauses);
  const TNodeList preds = Names(c.Predicates);
  const TNodeList letters = Names(c.Letters);
  TNodeList consts = Names(c.Constants);
  TNodeList models;
  std::int64_t constantCount = static_cast<std::int64_t>(c.Constants.size());
  ManualClock clock;
  std::int64_t callbacks = 0;
  const TProgressProc count = [&] { ++callbacks; };
  const std::int64_t found =
      FindModels(clauses, preds, consts, static_cast<std::int64_t>(c.Predicates.size()),
                 constantCount, models, count, count, clock, letters);
  std::vector<std::int64_t> numbers;
  for (TNode* n : models) numbers.push_back(As<TModelNode>(n)->N);
  EXPECT_EQ(numbers, c.Models);
  EXPECT_EQ(found, static_cast<std::int64_t>(c.Models.size()));
  const std::int64_t atoms =
      static_cast<std::int64_t>(c.Predicates.size()) * constantCount +
      static_cast<std::int64_t>(c.Letters.size());
  EXPECT_EQ(callbacks, std::int64_t{1} << atoms);
}

const SearchCase kSearchCases[] = {
    {"LetterAlone", {"p"}, {}, {}, {"p"}, {0}},
    {"NegatedLetter", {"~p"}, {}, {}, {"p"}, {1}},
    {"UnusedLetterDoubles", {"Pa"}, {"P"}, {"a"}, {"p"}, {0, 2}},
    // The letter's bit comes after the atoms Pa, Pb: 2, so p|Pa fails only
    // in the numbers with bits 0 and 2 set.
    {"LetterAfterTheAtoms", {"p\xDAPa"}, {"P"}, {"a", "b"}, {"p"}, {0, 1, 2, 3, 4, 6}},
    {"SecondLetter", {"~q", "(p\xDAq)"}, {}, {"a"}, {"q", "p"}, {1}},
    {"ClosedIdentities", {"a=a", "~a=b"}, {}, {"a", "b"}, {}, {0}},
    {"FalseIdentity", {"(a=b\xDAp)"}, {}, {"a", "b"}, {"p"}, {0}},
    // Pa and Pb, except where x is a.
    {"IdentityPerInstance", {"(\"x)(x=a\xDAPx)"}, {"P"}, {"a", "b"}, {}, {0, 1}},
    {"ExistsAnother", {"($x)~x=a"}, {}, {"a"}, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LetterSearch, ::testing::ValuesIn(kSearchCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(LettersAndIdentity, LettersCountTowardTheAtomLimit) {
  EXPECT_FALSE(ModelSearchTooLarge(6, 10, 2));
  EXPECT_TRUE(ModelSearchTooLarge(6, 10, 3));
  EXPECT_FALSE(ModelSearchTooLarge(0, 0, 62));
  EXPECT_TRUE(ModelSearchTooLarge(0, 0, 63));
  EXPECT_TRUE(ModelSearchTooLarge(1, 1, std::int64_t{1} << 62));
  EXPECT_EQ(ModelSearchTooLargeMessage(6, 10, 3),
            "Too many atoms for the model search: 63 (6 predicates x 10 constants + 3 "
            "sentential letters, at most 62 atoms)");
  EXPECT_EQ(ModelSearchTooLargeMessage(9, 7), ModelSearchTooLargeMessage(9, 7, 0));
  const std::int64_t big = std::int64_t{1} << 62;
  EXPECT_EQ(ModelSearchTooLargeMessage(big, 2, 5),
            "Too many atoms for the model search: " + std::to_string(big) +
                " x 2 + 5 (" + std::to_string(big) +
                " predicates x 2 constants + 5 sentential letters, at most 62 atoms)");

  // 63 letters: refused before anything is enumerated.
  std::string many;
  for (int k = 0; k < 63; ++k) many += std::string(many.empty() ? "" : "&") + "p" + std::to_string(k);
  TNodeList data = Names({"(" + many + ")"});
  ASSERT_TRUE(ModelSearchRefusal(data).has_value());
  EXPECT_NE(ModelSearchRefusal(data)->find("63 (0 predicates x 1 constants + 63 sentential letters"),
            std::string::npos);
  TNodeList none, consts, letters, models;
  std::int64_t constantCount = 0, letterCount = 0;
  CollectSententialLetters(data, letters, letterCount);
  ManualClock clock;
  const TProgressProc nothing = [] {};
  EXPECT_EQ(FindModels(data, none, consts, 0, constantCount, models, nothing, nothing, clock,
                       letters),
            kModelSearchRefused);
  EXPECT_TRUE(models.Empty());
}

// ---------------------------------------------------------------------------
// Brute force. Random formulas are made together with their value read from
// the definitions; each is evaluated in every assignment.

struct TWorld {
  std::vector<int> Domain;                  // constants (by index) the quantifiers range over
  std::function<bool(int, int)> AtomTrue;   // predicate, constant
  std::function<bool(int)> LetterTrue;      // letter
};

// The variables the maker writes, x1 beside x so that a variable's digits
// count, and the constant each stands for (-1 when free).
constexpr std::size_t kVariables = 3;
using TBound = std::array<int, kVariables>;
constexpr TBound kNothingBound{-1, -1, -1};

// A formula, the same with every quantifier's variable renamed apart (each
// prefix a name of its own that occurs nowhere else), and its value read
// from the definitions.
struct TFormula {
  std::string Text;
  std::string Renamed;
  std::function<bool(const TWorld&, TBound)> Value;
};

class FormulaMaker {
 public:
  FormulaMaker(std::uint64_t Seed, int Predicates, int Constants, int Letters)
      : rng_(Seed), p_(Predicates), c_(Constants), l_(Letters) {}

  // Names that share their letter, so that every digit counts.
  static std::string Predicate(int I) { return std::array{"P", "P1"}[static_cast<std::size_t>(I)]; }
  static std::string Constant(int J) { return std::array{"a", "b", "a1"}[static_cast<std::size_t>(J)]; }
  static std::string Letter(int K) {
    return std::array{"p", "p1", "q", "p12"}[static_cast<std::size_t>(K)];
  }
  static std::string Variable(std::size_t V) { return std::array{"x", "x1", "y"}[V]; }

  // A closed formula; Full adds implication and equivalence, which only
  // data lines hold.
  TFormula Closed(int Depth, bool Full) { return Make(Depth, Full, TScope{}); }

 private:
  // What the quantifiers around a subformula bind: which variables, and
  // the name each has in the renamed copy.
  struct TScope {
    std::array<bool, kVariables> Bound{};
    std::array<std::string, kVariables> Renamed;
  };
  struct TTerm {
    std::string Text, Renamed;
    std::function<int(TBound)> Value;
  };

  int Pick(int N) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(N)); }

  // A constant or, when one is bound, often a variable.
  TTerm Term(const TScope& S) {
    const auto v = static_cast<std::size_t>(Pick(kVariables));
    if (S.Bound[v] && Pick(4) > 0)
      return {Variable(v), S.Renamed[v], [v](TBound b) { return b[v]; }};
    const int j = Pick(c_);
    return {Constant(j), Constant(j), [j](TBound) { return j; }};
  }

  TFormula Atomic(const TScope& S) {
    const int kind = Pick(l_ > 0 ? 6 : 4);
    if (kind <= 1) {
      const int i = Pick(p_);
      TTerm t = Term(S);
      return {Predicate(i) + t.Text, Predicate(i) + t.Renamed,
              [i, at = t.Value](const TWorld& w, TBound b) { return w.AtomTrue(i, at(b)); }};
    }
    if (kind <= 3) {
      TTerm l = Term(S), r = Term(S);
      return {l.Text + "=" + r.Text, l.Renamed + "=" + r.Renamed,
              [left = l.Value, right = r.Value](const TWorld&, TBound b) {
                return left(b) == right(b);
              }};
    }
    const int k = Pick(l_);
    return {Letter(k), Letter(k), [k](const TWorld& w, TBound) { return w.LetterTrue(k); }};
  }

  TFormula Make(int Depth, bool Full, const TScope& S) {
    switch (Depth == 0 ? 0 : Pick(Full ? 10 : 8)) {
      case 0:
      case 1:
        return Atomic(S);
      case 2: {
        TFormula a = Make(Depth - 1, Full, S);
        return {"~" + a.Text, "~" + a.Renamed,
                [a](const TWorld& w, TBound b) { return !a.Value(w, b); }};
      }
      case 3:
      case 4:
        return Binary('\xDA', Depth, Full, S, [](bool x, bool y) { return x || y; });
      case 5:
        return Binary('&', Depth, Full, S, [](bool x, bool y) { return x && y; });
      case 6:
      case 7:
        return Quantified(Depth, Full, S);
      case 8:
        return Binary('\xC9', Depth, Full, S, [](bool x, bool y) { return !x || y; });
      default:
        return Binary('\xBA', Depth, Full, S, [](bool x, bool y) { return x == y; });
    }
  }

  TFormula Binary(char Sign, int Depth, bool Full, const TScope& S, bool (*Op)(bool, bool)) {
    TFormula a = Make(Depth - 1, Full, S), b = Make(Depth - 1, Full, S);
    return {"(" + a.Text + Sign + b.Text + ")", "(" + a.Renamed + Sign + b.Renamed + ")",
            [a, b, Op](const TWorld& w, TBound t) { return Op(a.Value(w, t), b.Value(w, t)); }};
  }

  // Any of the variables, bound around it already or not: an inner prefix
  // of a bound variable hides the outer one in its scope. Its scope may
  // leave it out.
  TFormula Quantified(int Depth, bool Full, TScope S) {
    const auto v = static_cast<std::size_t>(Pick(kVariables));
    const bool all = Pick(2) == 0;
    const char sign = all ? '\x22' : '$';
    S.Bound[v] = true;
    S.Renamed[v] = "z" + std::to_string(++renamed_);
    TFormula a = Make(Depth - 1, Full, S);
    return {std::string("(") + sign + Variable(v) + ")" + a.Text,
            std::string("(") + sign + S.Renamed[v] + ")" + a.Renamed,
            [a, all, v](const TWorld& w, TBound b) {
              for (int c : w.Domain) {
                b[v] = c;
                if (a.Value(w, b) != all) return !all;
              }
              return all;
            }};
  }

  std::mt19937_64 rng_;
  int p_, c_, l_;
  int renamed_ = 0;
};

// Whether two prefixes of Text bind the same variable.
bool BindsAVariableTwice(const std::string& Text) {
  for (std::size_t v = 0; v < kVariables; ++v) {
    int prefixes = 0;
    for (const char sign : {'\x22', '$'})
      for (std::size_t at = Text.find(std::string("(") + sign + FormulaMaker::Variable(v) + ")");
           at != std::string::npos;
           at = Text.find(std::string("(") + sign + FormulaMaker::Variable(v) + ")", at + 1))
        ++prefixes;
    if (prefixes > 1) return true;
  }
  return false;
}

// The world of model number M over the names in their list order.
TWorld WorldOf(std::uint64_t M, int P, int C, std::vector<int> Domain) {
  return {std::move(Domain),
          [M, C](int I, int J) { return ((M >> (I * C + J)) & 1) == 0; },
          [M, P, C](int K) { return ((M >> (P * C + K)) & 1) == 0; }};
}

TEST(LettersAndIdentityBruteForce, EveryEvaluatorReadsTheDefinitions) {
  std::mt19937_64 sizes(1604);
  const int rounds = kUnderSanitizer ? 300 : 1500;
  int rebinding = 0;
  for (int round = 0; round < rounds; ++round) {
    const int P = 1 + static_cast<int>(sizes() % 2), C = 1 + static_cast<int>(sizes() % 3),
              L = static_cast<int>(sizes() % 4);
    FormulaMaker make(sizes(), P, C, L);
    std::vector<std::string> p, c, l;
    for (int i = 0; i < P; ++i) p.push_back(FormulaMaker::Predicate(i));
    for (int j = 0; j < C; ++j) c.push_back(FormulaMaker::Constant(j));
    for (int k = 0; k < L; ++k) l.push_back(FormulaMaker::Letter(k));
    const TNodeList preds = Names(p), consts = Names(c), letters = Names(l);
    std::vector<int> domain(static_cast<std::size_t>(C));
    for (int j = 0; j < C; ++j) domain[static_cast<std::size_t>(j)] = j;

    const TFormula f = make.Closed(4, false);
    // The formula as made and renamed apart: a bound variable's name changes nothing.
    for (const std::string& text : {f.Text, f.Renamed}) {
      const std::string shown = ReadableText(text);
      ASSERT_TRUE(CheckFormula(text, symbols::DataSymbols, false)) << shown;
      const TNodeList one = Names({text});
      const std::optional<TGroundCnf> yes =
          CompileFormula(text, true, preds, consts, C, kMaxGroundClauses, letters);
      const std::optional<TGroundCnf> no =
          CompileFormula(text, false, preds, consts, C, kMaxGroundClauses, letters);
      ASSERT_TRUE(yes && no) << shown;
      const TClauseProgram program(one, preds, consts, C, kMaxGroundClauses, letters);
      const TClauseProgram asCircuits(one, preds, consts, C, 0, letters);
      const TTruthTest truth(text, preds, consts, C, letters);
      for (std::uint64_t m = 0; m < (std::uint64_t{1} << (P * C + L)); ++m) {
        const bool want = f.Value(WorldOf(m, P, C, domain), kNothingBound);
        const auto n = static_cast<std::int64_t>(m);
        ASSERT_EQ(EvalFormulaInModel(text, preds, consts, n, C, letters), want) << shown << " " << m;
        ASSERT_EQ(EvalFormulaInModelB(preds, consts, n, C, text, letters), want) << shown << " " << m;
        ASSERT_EQ(CnfHolds(*yes, m), want) << shown << " " << m;
        ASSERT_EQ(CnfHolds(*no, m), !want) << shown << " " << m;
        ASSERT_EQ(program.Holds(n), want) << shown << " " << m;
        ASSERT_EQ(asCircuits.Holds(n), want) << shown << " " << m;
        ASSERT_EQ(truth.Holds(n), want) << shown << " " << m;
      }
    }
    rebinding += BindsAVariableTwice(f.Text);
  }
  // Many formulas bind one variable twice.
  EXPECT_GT(rebinding, rounds / 10);
}

// Random data with every connective: the models that the search finds over
// the clause form, with the names collected from the data, are the
// assignments in which every line holds.
TEST(LettersAndIdentityBruteForce, TheClauseFormKeepsTheModelsOfTheData) {
  std::mt19937_64 sizes(2207);
  const int rounds = kUnderSanitizer ? 150 : 1000;
  int withLetters = 0, consistent = 0;
  for (int round = 0; round < rounds; ++round) {
    FormulaMaker make(sizes(), 2, 3, 3);
    std::vector<TFormula> lines;
    TNodeList data;
    for (int n = 1 + static_cast<int>(sizes() % 3); n > 0; --n) {
      lines.push_back(make.Closed(3, true));
      ASSERT_TRUE(CheckFormula(lines.back().Text, symbols::DataSymbols, false))
          << lines.back().Text;
      data.Append(new TStringNode(lines.back().Text));
    }
    TNodeList simple, renamedSimple, renamed;
    for (const TFormula& f : lines) renamed.Append(new TStringNode(f.Renamed));
    ASSERT_EQ(NormaliseData(simple, data), 0u);
    ASSERT_EQ(NormaliseData(renamedSimple, renamed), 0u);
    TNodeList preds, consts, letters, models;
    std::int64_t P = 0, C = 0, L = 0;
    CollectSymbols(data, preds, consts, P, C);
    CollectSententialLetters(data, letters, L);
    ManualClock clock;
    const TProgressProc nothing = [] {};
    const std::int64_t found =
        FindModels(simple, preds, consts, P, C, models, nothing, nothing, clock, letters);
    std::vector<std::int64_t> numbers;
    for (TNode* n : models) numbers.push_back(As<TModelNode>(n)->N);
    TNodeList renamedModels;
    std::int64_t renamedC = C;
    FindModels(renamedSimple, preds, consts, P, renamedC, renamedModels, nothing, nothing, clock,
               letters);
    std::vector<std::int64_t> renamedNumbers;
    for (TNode* n : renamedModels) renamedNumbers.push_back(As<TModelNode>(n)->N);

    // The maker's names by index, read at their places in the collected lists.
    const auto place = [](const TNodeList& List, const std::string& Name) {
      const std::vector<std::string> names = TextsOf(List);
      const auto at = std::find(names.begin(), names.end(), Name);
      EXPECT_NE(at, names.end()) << Name << " not collected";
      return static_cast<int>(at - names.begin());
    };
    std::vector<int> domain;
    for (const std::string& name : TextsOf(consts))
      for (int j = 0; j < 3; ++j)
        if (FormulaMaker::Constant(j) == name) domain.push_back(j);
    std::vector<std::int64_t> want;
    for (std::uint64_t m = 0; m < (std::uint64_t{1} << (P * C + L)); ++m) {
      const TWorld w{domain,
                     [&](int I, int J) {
                       const int bit = place(preds, FormulaMaker::Predicate(I)) * static_cast<int>(C) +
                                       place(consts, FormulaMaker::Constant(J));
                       return ((m >> bit) & 1) == 0;
                     },
                     [&](int K) {
                       const int bit = static_cast<int>(P * C) + place(letters, FormulaMaker::Letter(K));
                       return ((m >> bit) & 1) == 0;
                     }};
      if (std::all_of(lines.begin(), lines.end(),
                      [&](const TFormula& f) { return f.Value(w, kNothingBound); }))
        want.push_back(static_cast<std::int64_t>(m));
    }
    std::string shown;
    for (const TFormula& f : lines) shown += ReadableText(f.Text) + "  ";
    ASSERT_EQ(numbers, want) << shown;
    ASSERT_EQ(renamedNumbers, want) << shown;
    ASSERT_EQ(found, static_cast<std::int64_t>(want.size())) << shown;
    withLetters += L > 0;
    consistent += found > 0;
  }
  // Most data hold letters, and most have models.
  EXPECT_GT(withLetters, rounds / 2);
  EXPECT_GT(consistent, rounds / 2);
}

// ---------------------------------------------------------------------------
// Whole calculations.

struct CalculationCase {
  const char* Name;
  std::vector<const char*> Data;
  std::int64_t Models;
  std::int64_t Candidates;
};

void PrintTo(const CalculationCase& C, std::ostream* Out) { *Out << C.Name; }

class LetterCalculation : public ::testing::TestWithParam<CalculationCase> {};

TEST_P(LetterCalculation, ModelsAndCandidates) {
  const CalculationCase& c = GetParam();
  std::vector<std::string> data;
  for (const char* l : c.Data) data.push_back(BytesFromReadable(l));
  const auto calc = Calculated(data, Method{});
  ASSERT_TRUE(calc);
  EXPECT_TRUE(calc->Messages.Shown.empty());
  EXPECT_EQ(calc->Results.ModelCount, c.Models);
  EXPECT_EQ(CountNodes(calc->Results.CandidateList), c.Candidates);
  // A letter brings no abnormality: only the predicates make them.
  const std::int64_t predicates = CountNodes(calc->Results.PredicateList);
  std::int64_t abnormalities = 1;
  for (std::int64_t i = 0; i < predicates; ++i) abnormalities *= 3;
  EXPECT_EQ(CountNodes(calc->Results.AbnormalityList), abnormalities - 1 - predicates);
}

const CalculationCase kCalculationCases[] = {
    {"LetterAlone", {"p"}, 1, 0},
    {"NegatedLetter", {"~p"}, 1, 0},
    {"Contradiction", {"p", "~p"}, 0, 0},
    {"IdentityOfOneConstant", {"a=a"}, 1, 0},
    {"DeniedIdentityOfOneConstant", {"~a=a"}, 0, 0},
    {"TwoConstantsTwoObjects", {"~a=b"}, 1, 0},
    {"IdentityOfTwoConstants", {"a=b"}, 0, 0},
    // Px, Qx over a, b with Pa, Qb: the existential needs ~Qa; Pb is free.
    {"ExistenceAndIdentity", {"($x)(Px&~Qx)", "~a=b", "Pa", "Qb"}, 2, 8},
    // p|Pa leaves three of the four values of p and Pa; ~q fixes q.
    {"LettersBesidePredicates", {"(p|Pa)", "~q", "(Qa%~Rb)", "Rb"}, 24, 26},
    {"LetterDecidesAnAtom", {"(p>Pa)", "(~p>Pb)", "Qa"}, 8, 8},
    {"IdentityInAScope", {"(@x)(x=a|Px)", "Qb"}, 4, 8},
};

INSTANTIATE_TEST_SUITE_P(Cases, LetterCalculation, ::testing::ValuesIn(kCalculationCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A prefix that binds a variable again hides the outer one in its scope
// only: the data read as they read with the inner variable renamed.
TEST(LetterCalculation, AnInnerPrefixOfTheSameVariableBindsOnlyItsScope) {
  const auto strip = [](std::string s) {
    std::string out;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("simpledata ", 0) != 0) out += line + "\n";
    return out;
  };
  // With Qa, ($y)~Qy holds exactly when Qb is false, and x = a then makes
  // the equivalence true; with Qb true no instance does. So Qb is false and
  // Pa free: two models (the textual instances, which replaced the inner x
  // too, found none).
  const auto same = Calculated(Lines({"($x)(($x)~Qx%Qx)", "Qa", "Pb"}), Method{});
  const auto apart = Calculated(Lines({"($x)(($y)~Qy%Qx)", "Qa", "Pb"}), Method{});
  ASSERT_TRUE(same && apart);
  EXPECT_EQ(apart->Results.ModelCount, 2);
  EXPECT_EQ(same->Results.ModelCount, 2);
  EXPECT_EQ(strip(Report(*same)), strip(Report(*apart)));
}

// Data whose letters make no difference to the predicates are calculated as
// the data without them, up to the model counts, which the free letters
// multiply: the Dabs and generalisations are the same.
TEST(LetterCalculation, AFreeLetterChangesOnlyTheModelCounts) {
  const auto strip = [](std::string s) {
    std::string out;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("models ", 0) != 0 && line.find(" models ") == std::string::npos &&
          line.rfind("simpledata ", 0) != 0)
        out += line + "\n";
    return out;
  };
  const auto plain = Calculated(Lines({"Pa", "(~Qa|Ra)", "(Pb|Qb)", "~Rb"}), Method{});
  const auto lettered = Calculated(Lines({"Pa", "(~Qa|Ra)", "(Pb|Qb)", "~Rb", "(p|q)"}), Method{});
  ASSERT_TRUE(plain && lettered);
  EXPECT_EQ(lettered->Results.ModelCount, 3 * plain->Results.ModelCount);
  EXPECT_EQ(strip(Report(*lettered)), strip(Report(*plain)));
}

}  // namespace
