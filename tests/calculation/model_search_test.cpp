// The model enumeration: fixed cases, the compiled clause tests against the
// text evaluator on random data, the refusal of data too large to number,
// and the progress callbacks with a fake clock.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "clause_compiler.h"
#include "model_eval.h"
#include "model_search.h"
#include "nodes.h"

namespace {

void Fill(TNodeList& List, const std::vector<std::string>& Names) {
  for (const std::string& n : Names) List.Append(new TStringNode(n));
}

std::vector<std::int64_t> Numbers(const TNodeList& Models) {
  std::vector<std::int64_t> r;
  for (TNode* n : Models) {
    auto* m = As<TModelNode>(n);
    EXPECT_EQ(m->Flag, 1);
    EXPECT_TRUE(m->Children.Empty());
    r.push_back(m->N);
  }
  return r;
}

// A clock that returns Start + Step * (number of earlier reads), wrapped into
// one day, and remembers every value it gave.
class FakeClock final : public IClock {
 public:
  FakeClock(double Start, double Step) : Start_(Start), Step_(Step) {}
  double TimeOfDay() override {
    double t = Start_ + Step_ * static_cast<double>(Reads.size());
    t -= std::floor(t);
    Reads.push_back(t);
    return t;
  }
  double MonotonicSeconds() override { return 0; }
  std::vector<double> Reads;

 private:
  double Start_, Step_;
};

struct Callbacks {
  std::int64_t Moved = 0;
  std::int64_t Ticks = 0;
  TProgressProc OnMoved() {
    return [this] { ++Moved; };
  }
  TProgressProc OnTick() {
    return [this] { ++Ticks; };
  }
};

struct SearchCase {
  const char* Name;
  std::vector<std::string> Clauses;
  std::vector<std::string> Predicates;
  std::vector<std::string> Constants;
  std::vector<std::int64_t> Models;
  std::int64_t Total;  // model numbers, one callback each
};

const SearchCase kSearchCases[] = {
    {"OnlyPa", {"Pa"}, {"P"}, {"a"}, {0}, 2},
    {"NoConstantsAddsA", {"(\"x)Px"}, {"P"}, {}, {0}, 2},
    {"NoConstantsTwoPredicates", {"(\"x)(Px\xDA~Qx)"}, {"P", "Q"}, {}, {0, 2, 3}, 4},
    {"EmptyClauseList", {}, {"P", "Q"}, {"a"}, {0, 1, 2, 3}, 4},
    {"NoPredicatesTrueClause", {"~a=b"}, {}, {"a", "b"}, {0}, 1},
    {"NoPredicatesFalseClause", {"a=b"}, {}, {"a", "b"}, {}, 1},
    {"NoPredicatesNoClauses", {}, {}, {"a"}, {0}, 1},
    {"Contradiction", {"Pa", "~Pa"}, {"P"}, {"a"}, {}, 2},
    {"Existential", {"($x)Px"}, {"P"}, {"a", "b"}, {0, 1, 2}, 4},
    {"NegatedExistential", {"~($x)Px"}, {"P"}, {"a", "b"}, {3}, 4},
    {"ExistentialAfterFalseClause", {"Pb", "($x)Px"}, {"P"}, {"a", "b"}, {0, 1}, 4},
    {"IdentityOfOneConstantHolds", {"(Pa\xDA" "a=a)"}, {"P"}, {"a"}, {0, 1}, 2},
    {"IdentityOfTwoConstantsFails", {"(Pa\xDA" "a=b)"}, {"P"}, {"a", "b"}, {0, 2}, 4},
    {"UnitsAndUniversal",
     {"Pa", "~Qb", "(\"x)(~Px\xDAQx)"},
     {"P", "Q"},
     {"a", "b"},
     {0b1010},
     16},
    {"NegatedCompoundLiteral", {"(~(~Pa\xDA~Qa)\xDARa)"}, {"P", "Q", "R"}, {"a"}, {0, 1, 2, 3, 4}, 8},
};

void PrintTo(const SearchCase& C, std::ostream* Out) { *Out << C.Name; }

class SearchTable : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchTable, ModelsAndOneCallbackPerNumber) {
  const SearchCase& c = GetParam();
  TNodeList clauses, preds, consts, models;
  Fill(clauses, c.Clauses);
  Fill(preds, c.Predicates);
  Fill(consts, c.Constants);
  models.Append(new TModelNode(1, -7));  // the search appends behind what is there
  std::int64_t constantCount = static_cast<std::int64_t>(c.Constants.size());
  FakeClock clock(0.5, 0);
  Callbacks cb;
  const std::int64_t found =
      FindModels(clauses, preds, consts, static_cast<std::int64_t>(c.Predicates.size()),
                 constantCount, models, cb.OnMoved(), cb.OnTick(), clock);
  std::vector<std::int64_t> want{-7};
  want.insert(want.end(), c.Models.begin(), c.Models.end());
  EXPECT_EQ(Numbers(models), want);
  EXPECT_EQ(found, static_cast<std::int64_t>(c.Models.size()));
  EXPECT_EQ(cb.Moved + cb.Ticks, c.Total);
  EXPECT_EQ(cb.Moved, 0);  // the clock stood still
  if (c.Constants.empty()) {
    EXPECT_EQ(constantCount, 1);
    ASSERT_EQ(consts.First(), consts.Last);
    EXPECT_EQ(As<TStringNode>(consts.First())->Text, "a");
  } else {
    EXPECT_EQ(constantCount, static_cast<std::int64_t>(c.Constants.size()));
  }
  // Counting alone: the same number, the same callbacks, nothing kept.
  TNodeList countConsts;
  Fill(countConsts, c.Constants);
  std::int64_t countConstantCount = static_cast<std::int64_t>(c.Constants.size());
  Callbacks counted;
  EXPECT_EQ(CountModelsOf(clauses, preds, countConsts,
                          static_cast<std::int64_t>(c.Predicates.size()), countConstantCount,
                          counted.OnMoved(), counted.OnTick(), clock),
            found);
  EXPECT_EQ(counted.Moved + counted.Ticks, c.Total);
  EXPECT_EQ(countConstantCount, constantCount);
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchTable, ::testing::ValuesIn(kSearchCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Random clause-form data: ground literals, disjunctions, negated compound
// literals, universals and existentials over x, and a few clauses the
// evaluators read as false.
class ClauseGen {
 public:
  ClauseGen(std::uint64_t Seed, int P, int C) : Rng_(Seed), P_(P), C_(C) {}

  std::string Clause() {
    switch (Pick(10)) {
      case 0:
      case 1:
        return Literal(false);
      case 2:
      case 3:
        return Disjunction(false, 1 + Pick(3));
      case 4:
        return "~(" + Literal(false) + "\xDA" + Literal(false) + ")";
      case 5:
      case 6:
        return "(\"x)" + Disjunction(true, 1 + Pick(3));
      case 7:
        return std::string(Pick(2) ? "~" : "") + "($x)" + Disjunction(true, 1 + Pick(2));
      case 8:
        return "(" + Disjunction(false, 2) + "\xDA" + "~(" + Literal(true) + "&" +
               Literal(false) + "))";
      default: {
        const char* odd[] = {"a=b", "~a=a", "p", "(Pa\xC9Qa)", "!Px", "(\"x)($y)Py"};
        return odd[Pick(6)];
      }
    }
  }

 private:
  int Pick(int N) { return static_cast<int>(Rng_() % static_cast<std::uint64_t>(N)); }

  std::string Literal(bool Open) {
    const char* preds[] = {"P", "Q", "R1"};
    const char* consts[] = {"a", "b", "c"};
    std::string atom = preds[Pick(P_)];
    atom += (Open && Pick(3) != 0) ? "x" : consts[Pick(C_)];
    return Pick(2) ? "~" + atom : atom;
  }

  std::string Disjunction(bool Open, int N) {
    std::string r = Literal(Open);
    for (int k = 1; k < N; ++k) r = "(" + r + "\xDA" + Literal(Open) + ")";
    return r;
  }

  std::mt19937_64 Rng_;
  int P_, C_;
};

TEST(ModelSearch, CompiledSearchEqualsTextEvaluation) {
  const char* predNames[] = {"P", "Q", "R1"};
  const char* constNames[] = {"a", "b", "c"};
  std::uint64_t seed = 1;
  for (int p = 0; p <= 3; ++p)
    for (int c = 0; c <= 3; ++c)
      for (int round = 0; round < 25; ++round, ++seed) {
        TNodeList clauses, preds, consts, models;
        for (int i = 0; i < p; ++i) preds.Append(new TStringNode(predNames[i]));
        for (int j = 0; j < c; ++j) consts.Append(new TStringNode(constNames[j]));
        ClauseGen gen(seed, p == 0 ? 1 : p, c == 0 ? 1 : c);
        const int n = static_cast<int>(seed % 5);
        for (int k = 0; k < n; ++k) clauses.Append(new TStringNode(gen.Clause()));
        std::int64_t constantCount = c;
        FakeClock clock(0.25, 0);
        Callbacks cb;
        FindModels(clauses, preds, consts, p, constantCount, models, cb.OnMoved(), cb.OnTick(),
                   clock);
        const auto cc = static_cast<std::int32_t>(constantCount);
        // Every clause compiled as far as a tiny budget allows, the rest as circuits.
        const TClauseProgram tight(clauses, preds, consts, cc, 2);
        std::vector<std::int64_t> want;
        const std::int64_t total = std::int64_t{1} << (p * constantCount);
        for (std::int64_t m = 0; m < total; ++m) {
          bool all = true;
          for (TNode* k : clauses)
            all = all && EvalFormulaInModel(As<TStringNode>(k)->Text, preds, consts, m, cc);
          if (all) want.push_back(m);
          ASSERT_EQ(tight.Holds(m), all) << "seed " << seed << " model " << m;
        }
        ASSERT_EQ(Numbers(models), want) << "seed " << seed;
        ASSERT_EQ(cb.Moved + cb.Ticks, total);
      }
}

TEST(ModelSearch, LargeGroundFormsBecomeCircuits) {
  TNodeList clauses, preds, consts;
  Fill(preds, {"P", "Q"});
  Fill(consts, {"a", "b", "c"});
  // Each existential over conjunctions multiplies out to 2^3 ground clauses.
  Fill(clauses, {"($x)(Px&Qx)", "(Pa\xDA($x)(~Px&Qx))", "(\"x)(Px\xDA~Qx)"});
  const TClauseProgram open(clauses, preds, consts, 3);
  const TClauseProgram tight(clauses, preds, consts, 3, 4);
  EXPECT_EQ(open.CircuitCount(), 0u);
  EXPECT_EQ(tight.CircuitCount(), 2u);
  for (std::int64_t m = 0; m < 64; ++m) {
    bool all = true;
    for (TNode* k : clauses)
      all = all && EvalFormulaInModel(As<TStringNode>(k)->Text, preds, consts, m, 3);
    EXPECT_EQ(open.Holds(m), all) << m;
    EXPECT_EQ(tight.Holds(m), all) << m;
  }
}

// "((…((A1&B1)|(A2&B2))…)|(A24&B24))" over four predicates and six
// constants: its clause form would hold thousands of clauses.
std::string WideDisjunction() {
  std::vector<std::string> atoms;
  for (const char* p : {"P", "Q", "R", "S"})
    for (const char* c : {"a", "b", "c", "d", "e", "f"}) atoms.push_back(std::string(p) + c);
  std::string line;
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const std::string term = "(" + atoms[i] + "&" + atoms[(i + 7) % atoms.size()] + ")";
    line = i == 0 ? term : "(" + line + "\xDA" + term + ")";
  }
  return line;
}

// Whether every clause holds in Model by the evaluator, over six constants.
bool EvaluatorHoldsAll(const TNodeList& Clauses, const TNodeList& Preds, const TNodeList& Consts,
                       std::int64_t Model) {
  for (TNode* c : Clauses)
    if (!EvalFormulaInModel(As<TStringNode>(c)->Text, Preds, Consts, Model, 6))
      return false;
  return true;
}

// As a circuit each model is tested term by term, with the evaluator's answers.
TEST(ModelSearch, AWideDisjunctionIsTestedTermByTerm) {
  TNodeList clauses, preds, consts;
  Fill(preds, {"P", "Q", "R", "S"});
  Fill(consts, {"a", "b", "c", "d", "e", "f"});
  const std::string line = WideDisjunction();
  // Its negation, beside it, is a conjunction of 24 clauses and compiles.
  Fill(clauses, {line, "~(" + line + "&Pa)"});
  const TClauseProgram program(clauses, preds, consts, 6);
  EXPECT_EQ(program.CircuitCount(), 1u);
  EXPECT_EQ(program.TextCount(), 0u);
  const std::optional<TGroundCircuit> circuit = CompileCircuit(line, preds, consts, 6);
  ASSERT_TRUE(circuit);
  ASSERT_EQ(circuit->Kind, TGroundCircuit::TKind::Any);
  EXPECT_LE(circuit->Parts.size(), 24u);
  for (const TGroundCircuit& part : circuit->Parts) EXPECT_LE(part.Cnf.size(), 4u);
  std::mt19937_64 numbers(24);
  for (int k = 0; k < 20000; ++k) {
    const auto m = static_cast<std::int64_t>(numbers() >> 40);
    ASSERT_EQ(program.Holds(m), EvaluatorHoldsAll(clauses, preds, consts, m)) << m;
  }
}

// Five quantifiers over six constants, each variable used, make 7776
// instances of the wide disjunction, more atoms than a circuit may hold: the
// text is evaluated.
TEST(ModelSearch, ACircuitTooLargeIsLeftToTheEvaluator) {
  TNodeList clauses, preds, consts;
  Fill(preds, {"P", "Q", "R", "S"});
  Fill(consts, {"a", "b", "c", "d", "e", "f"});
  Fill(clauses, {"(\"x)(\"y)(\"z)(\"x1)(\"y1)(" + WideDisjunction() +
                     "\xDA(((Px&Qy)&(Rz&Sx1))&Py1))"});
  EXPECT_FALSE(CompileCircuit(As<TStringNode>(clauses.First())->Text, preds, consts, 6));
  const TClauseProgram program(clauses, preds, consts, 6);
  EXPECT_EQ(program.CircuitCount(), 0u);
  EXPECT_EQ(program.TextCount(), 1u);
  // Every atom true; Pa and Qb false, so the first term fails; every atom false.
  for (const std::int64_t m : {std::int64_t{0}, std::int64_t{1} | (std::int64_t{1} << 7),
                               (std::int64_t{1} << 24) - 1}) {
    EXPECT_EQ(program.Holds(m), EvaluatorHoldsAll(clauses, preds, consts, m)) << m;
  }
}

TEST(ModelSearch, RefusesMoreThan62Atoms) {
  constexpr std::int64_t kBig = std::numeric_limits<std::int64_t>::max();
  struct Bound {
    std::int64_t P, C;
    bool TooLarge;
  } bounds[] = {{62, 1, false}, {63, 1, true},  {31, 2, false}, {21, 3, true},
                {9, 7, true},   {1, 62, false}, {1, 63, true},  {0, 1000, false},
                {62, 0, false}, {63, 0, true},  {kBig, kBig, true}, {2, kBig, true}};
  for (const Bound& b : bounds)
    EXPECT_EQ(ModelSearchTooLarge(b.P, b.C), b.TooLarge) << b.P << " x " << b.C;
  EXPECT_NE(ModelSearchTooLargeMessage(9, 7).find(" 63 "), std::string::npos)
      << ModelSearchTooLargeMessage(9, 7);
  EXPECT_NE(ModelSearchTooLargeMessage(64, 0).find(" 64 "), std::string::npos);
  EXPECT_FALSE(ModelSearchTooLargeMessage(kBig, kBig).empty());

  // Consistent data over 9 x 7 atoms: refused, nothing enumerated or appended.
  TNodeList clauses, preds, consts, models;
  for (int i = 0; i < 9; ++i) preds.Append(new TStringNode("P" + std::to_string(i)));
  for (int j = 0; j < 7; ++j) consts.Append(new TStringNode("a" + std::to_string(j)));
  Fill(clauses, {"P0a0"});
  std::int64_t constantCount = 7;
  FakeClock clock(0.5, 0.25);
  Callbacks cb;
  EXPECT_EQ(FindModels(clauses, preds, consts, 9, constantCount, models, cb.OnMoved(),
                       cb.OnTick(), clock),
            kModelSearchRefused);
  EXPECT_TRUE(models.Empty());
  EXPECT_EQ(cb.Moved + cb.Ticks, 0);

  // Without constants the added "a" counts: 63 predicates are refused.
  TNodeList none;
  std::int64_t zero = 0;
  EXPECT_EQ(FindModels(clauses, preds, none, 63, zero, models, cb.OnMoved(), cb.OnTick(), clock),
            kModelSearchRefused);
  EXPECT_EQ(zero, 1);
  EXPECT_TRUE(models.Empty());
}

// Replays the clock readings: every reading that went back or lay more than
// 1e-6 day after the last refresh must have been followed by OnClockMoved,
// and no other.
void CheckThrottle(double Start, double Step, int Atoms) {
  SCOPED_TRACE("start " + std::to_string(Start) + " step " + std::to_string(Step));
  TNodeList clauses, preds, consts, models;
  for (int i = 0; i < Atoms; ++i) preds.Append(new TStringNode("P" + std::to_string(i)));
  Fill(consts, {"a"});
  Fill(clauses, {"~P0a"});
  FakeClock clock(Start, Step);
  std::vector<std::size_t> movedAfterRead;
  std::int64_t ticks = 0;
  std::int64_t constantCount = 1;
  FindModels(
      clauses, preds, consts, Atoms, constantCount, models,
      [&] { movedAfterRead.push_back(clock.Reads.size() - 1); }, [&] { ++ticks; }, clock);
  const std::int64_t total = std::int64_t{1} << Atoms;
  EXPECT_EQ(static_cast<std::int64_t>(movedAfterRead.size()) + ticks, total);
  std::vector<std::size_t> due;
  double t0 = clock.Reads.at(0);
  for (std::size_t k = 1; k < clock.Reads.size(); ++k) {
    const double now = clock.Reads[k];
    if (now < t0 || now > t0 + 1e-6) {
      due.push_back(k);
      t0 = now;
    }
  }
  EXPECT_EQ(movedAfterRead, due);
  EXPECT_LE(static_cast<std::int64_t>(clock.Reads.size()), total + 1);
}

TEST(ModelSearch, ThrottleFollowsTheClock) {
  CheckThrottle(0.5, 0, 12);         // still clock: no refresh
  CheckThrottle(0.5, 3e-7, 12);      // a refresh every fourth reading
  CheckThrottle(0.5, 2e-6, 10);      // every reading is due: one per number
  CheckThrottle(1 - 5e-7, 1e-7, 12);  // across midnight the clock goes back
}

TEST(ModelSearch, FastClockGivesOneRefreshPerNumber) {
  TNodeList clauses, preds, consts, models;
  Fill(preds, {"P", "Q"});
  Fill(consts, {"a", "b"});
  FakeClock clock(0.5, 5e-6);
  Callbacks cb;
  std::int64_t constantCount = 2;
  FindModels(clauses, preds, consts, 2, constantCount, models, cb.OnMoved(), cb.OnTick(), clock);
  EXPECT_EQ(cb.Moved, 16);
  EXPECT_EQ(cb.Ticks, 0);
}

// The clock runs with the work: 1e-9 day per model number. The refreshes
// must then come every 1000 numbers or a little later, never sooner.
TEST(ModelSearch, RefreshesKeepPaceWithTheWork) {
  TNodeList clauses, preds, consts, models;
  for (int i = 0; i < 17; ++i) preds.Append(new TStringNode("P" + std::to_string(i)));
  Fill(consts, {"a"});
  std::int64_t done = 0;
  class WorkClock final : public IClock {
   public:
    explicit WorkClock(const std::int64_t& Done) : Done_(Done) {}
    double TimeOfDay() override { return 0.25 + 1e-9 * static_cast<double>(Done_); }
    double MonotonicSeconds() override { return 0; }

   private:
    const std::int64_t& Done_;
  } clock(done);
  std::vector<std::int64_t> refreshAt;
  std::int64_t constantCount = 1;
  FindModels(
      clauses, preds, consts, 17, constantCount, models,
      [&] { refreshAt.push_back(done++); }, [&] { ++done; }, clock);
  EXPECT_EQ(done, std::int64_t{1} << 17);
  ASSERT_GT(refreshAt.size(), 100u);
  for (std::size_t k = 1; k < refreshAt.size(); ++k) {
    const std::int64_t gap = refreshAt[k] - refreshAt[k - 1];
    EXPECT_GT(gap, 999) << k;
    EXPECT_LT(gap, 1000 + 500) << k;
  }
}

// Twenty variables over four constants, each used: 4^20 instances, which
// would compile for days. The compilation reads the clock as the numbers do;
// the first refresh after Stop ends it, before any number is tested.
TEST(ModelSearch, AStopDuringTheCompilationEndsIt) {
  std::string prefixes, matrix = "Px1";
  for (int i = 1; i <= 20; ++i) prefixes += "(\"x" + std::to_string(i) + ")";
  for (int i = 2; i <= 20; ++i) matrix = "(" + matrix + "\xDAPx" + std::to_string(i) + ")";
  TNodeList clauses, preds, consts, models;
  Fill(clauses, {prefixes + matrix});
  Fill(preds, {"P"});
  Fill(consts, {"a", "b", "c", "d"});
  FakeClock clock(0.5, 2e-6);  // every reading is due
  bool stop = false;
  std::int64_t moved = 0, ticks = 0;
  std::int64_t constantCount = 4;
  const std::int64_t found = FindModels(
      clauses, preds, consts, 1, constantCount, models,
      [&] {
        ++moved;
        stop = true;
      },
      [&] { ++ticks; }, clock, NoSententialLetters(), stop);
  EXPECT_EQ(found, 0);
  EXPECT_TRUE(models.Empty());
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(ticks, 0);

  // The program itself: asked at every few thousand subformulas.
  int asked = 0;
  const TClauseProgram program(clauses, preds, consts, 4, kMaxGroundClauses,
                               NoSententialLetters(), [&] { return ++asked == 3; });
  EXPECT_TRUE(program.Stopped());
  EXPECT_EQ(asked, 3);
  // Small data never ask.
  TNodeList small;
  Fill(small, {"(\"x)(Px\xDA($y)~Py)"});
  const TClauseProgram quick(small, preds, consts, 4, kMaxGroundClauses, NoSententialLetters(),
                             [&] { return ++asked > 0; });
  EXPECT_FALSE(quick.Stopped());
  EXPECT_EQ(asked, 3);
}

}  // namespace
