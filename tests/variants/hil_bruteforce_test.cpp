// Whole calculations of the HIL- and HIL builds against a checker written
// from their definitions: one Dab list, the minimal transversals of every
// model's abnormalities of all levels, searched once; per bound X the
// unreliable set of the Dabs within X; per level and step the reliable,
// normal and minimally abnormal models filtered by level, the choice sets,
// the model counts and the decisions of the generalisations. The checker
// works on plain bit sets and reads of the implementation only its results,
// the numbering of its abnormalities and the order of its lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "../calculation/bruteforce_support.h"
#include "hil_variant_support.h"

namespace {

using namespace bruteforce;

// The world of the data with the abnormalities numbered as the
// implementation numbers them (read from its abnormality list).
World MakeWorld(const std::vector<Clause>& Data, const ResultLists& R) {
  World w = WorldOfModels(Data);
  for (TNamedValues* a : Nodes<TNamedValues>(R.AbnormalityList))
    w.Abnormalities.push_back(w.LiteralsOf(a->Text));
  return w;
}

// One strategy's models of a level: their order in the list and which are
// selected; the list is sorted with the selected first after every step.
struct LevelModels {
  std::vector<std::size_t> Order;  // indices into World::Models
  std::vector<bool> Selected;      // by index
  explicit LevelModels(std::size_t N) : Selected(N, true) {
    for (std::size_t i = 0; i < N; ++i) Order.push_back(i);
  }
  std::vector<Mask> Chosen(const World& W) const {
    std::vector<Mask> v;
    for (std::size_t i : Order)
      if (Selected[i]) v.push_back(W.Models[i]);
    return v;
  }
  void Partition() {
    std::stable_partition(Order.begin(), Order.end(), [&](std::size_t i) { return Selected[i]; });
  }
  // The level's model count of the strategy: the models still selected.
  std::int64_t Count() const { return std::count(Selected.begin(), Selected.end(), true); }
};

struct Checker {
  HilBuild B;
  const World& W;
  const Method& M;
  const ResultLists& R;
  std::string Where;
  std::vector<Mask> Abn;  // per model, all levels

  bool Minus() const { return B == HilBuild::HilMinus; }
  bool Searched() const { return Minus() || M.Rel || M.UseDabs(); }
  bool StepCalculated(int X, int Y) const {
    const int L = W.LevelCount;
    return M.Between || (M.First && Y == 1) || (M.IL && X == L && Y == L);
  }
  bool LevelCalculated(int Y) const { return StepCalculated(W.LevelCount, Y); }
  // Whether a Reliability step of pass X has built U by step Y: at level 1,
  // or at every level without the first-level option.
  bool ReliabilityBuiltU(int X, int Y) const {
    if (!M.Rel) return false;
    for (int y = 1; y <= Y; ++y)
      if (StepCalculated(X, y) && (y == 1 || !M.First)) return true;
    return false;
  }
  // Where none did, the Minimal Abnormality step builds U itself (HIL: only
  // when it works with Dabs) and selects the reliable models first.
  bool MinimalAbnormalityBuildsU(int X, int Y) const {
    return !ReliabilityBuiltU(X, Y) && (Minus() || M.UseDabs());
  }

  // The reliable selection at bound X.
  void SelectReliable(LevelModels& Lm, int X, Mask U, bool First) const {
    for (std::size_t i = 0; i < W.Models.size(); ++i) {
      bool reliable;
      if (Minus()) {
        // Re-marked: unreliable for an abnormality of level X outside U;
        // with an empty U after a level's first step, for any up to X.
        reliable = (U == 0 && !First) ? W.UpTo(Abn[i], X) == 0 : (W.OfLevel(Abn[i], X) & ~U) == 0;
      } else {
        if (!Lm.Selected[i]) continue;
        reliable = (W.UpTo(Abn[i], X) & ~U) == 0;
      }
      Lm.Selected[i] = reliable;
    }
  }

  // N counts as a proper subset of M in the minimal-model phase at bound X.
  bool Below(Mask N, Mask Mm, int X, Mask U) const {
    if (!Minus()) {
      const Mask n = W.UpTo(N, X), m = W.UpTo(Mm, X);
      return (n & ~m) == 0 && n != m;
    }
    if (!M.FullDabs) {
      // M's part is read from its level-X entries; N may have none below X.
      if (W.UpTo(N, X - 1)) return false;
      const Mask n = W.OfLevel(N, X), m = W.OfLevel(Mm, X);
      return (n & ~m) == 0 && n != m;
    }
    // Full Dabs: N's part lies within M's, and M has an abnormality that N
    // lacks and U does not hold.
    const Mask n = W.UpTo(N, X), m = W.UpTo(Mm, X);
    return (n & ~m) == 0 && (m & ~n & ~U) != 0;
  }

  void MinimalModels(LevelModels& Lm, int X, Mask U, std::vector<Mask>& Sets) const {
    for (std::size_t i : Lm.Order) {
      if (!Lm.Selected[i]) continue;
      bool below = false;
      for (std::size_t j : Lm.Order)
        if (j != i && Lm.Selected[j] && Below(Abn[j], Abn[i], X, U)) below = true;
      if (below) {
        Lm.Selected[i] = false;
        continue;
      }
      const Mask part = W.UpTo(Abn[i], X);
      if (part && std::find(Sets.begin(), Sets.end(), part) == Sets.end()) Sets.push_back(part);
    }
  }

  void CheckLevel(int Y, const std::set<Mask>& Dabs, const std::vector<Mask>& DabOrder) {
    const int L = W.LevelCount;
    const std::size_t y = static_cast<std::size_t>(Y - 1);
    const TListNode* relGens = Nodes<TListNode>(R.RelGeneralizationLists)[y];
    const TListNode* maGens = Nodes<TListNode>(R.MAGeneralizationLists)[y];
    const TListNode* maDabs = Nodes<TListNode>(R.MADabLists)[y];
    const TListNode* maSets = Nodes<TListNode>(R.MASetLists)[y];
    const TListNode* maSetCounts = Nodes<TListNode>(R.MASetCounts)[y];
    const std::int64_t relCount = Nodes<TNumberNode>(R.RelModelCounts)[y]->Value;
    const std::int64_t maCount = Nodes<TNumberNode>(R.MAModelCounts)[y]->Value;
    if (!LevelCalculated(Y)) {
      EXPECT_EQ(CountNodes(relGens->Items), 2) << Where;
      return;
    }
    const int steps = L - Y + 1;
    std::vector<Gen> relG = GensOf(W, *relGens, Where), maG = GensOf(W, *maGens, Where);
    LevelModels rel(W.Models.size()), ma(W.Models.size());
    const std::int64_t all = static_cast<std::int64_t>(W.Models.size());
    std::int64_t relN = all, maN = all;
    const auto maSetSteps = Nodes<TListNode>(maSets->Items);
    const auto maSetCountSteps = Nodes<TCountNode>(maSetCounts->Items);
    if (M.MA) {
      ASSERT_EQ(static_cast<int>(maSetSteps.size()), steps) << Where;
      for (TListNode* d : Nodes<TListNode>(maDabs->Items)) EXPECT_TRUE(d->Items.Empty()) << Where;
    }
    for (int s = 1; s <= steps; ++s) {
      const int X = Y + s - 1;
      const bool first = X == Y;
      const std::string at = Where + " level " + std::to_string(Y) + " step " + std::to_string(s);
      const Mask UX = UnreliableSet(W, Dabs, M.FullDabs, X);
      const bool maBuildsU = MinimalAbnormalityBuildsU(X, Y);
      const Mask relU = ReliabilityBuiltU(X, Y) ? UX : 0;

      if (M.Rel) {
        SelectReliable(rel, X, relU, first);
        relN = rel.Count();
        rel.Partition();
        Decide(W, relG, X, s, rel.Chosen(W), Minus(),
               [&](const Gen& G) { return DabNumber(W, DabOrder, relU, G, M.FullDabs); });
      }
      if (!M.MA) continue;

      const Mask U = ReliabilityBuiltU(X, Y) || maBuildsU ? UX : 0;
      if (maBuildsU) SelectReliable(ma, X, U, first);
      std::vector<Mask> sets;
      const bool normal = Minus() ? U == 0 : (U == 0 && M.MAD && M.MADVisible);
      if (normal) {
        for (std::size_t i = 0; i < W.Models.size(); ++i) {
          if (!Minus() && !ma.Selected[i]) continue;
          const Mask bad = Minus() || !M.FullDabs ? W.OfLevel(Abn[i], X) : W.UpTo(Abn[i], X);
          ma.Selected[i] = bad == 0;
        }
      } else {
        MinimalModels(ma, X, U, sets);
      }
      maN = ma.Count();
      ma.Partition();

      const std::size_t k = static_cast<std::size_t>(s - 1);
      EXPECT_EQ(ChoiceSets(W, *maSetSteps[k], at), sets) << at << " choice sets, U " << Show(U);
      EXPECT_EQ(*maSetCountSteps[k]->Count, static_cast<std::int64_t>(sets.size())) << at;
      Decide(W, maG, X, s, ma.Chosen(W), Minus(),
             [&](const Gen& G) { return SetNumber(W, sets, G); });
    }
    EXPECT_EQ(relCount, relN) << Where << " level " << Y << " rel models";
    EXPECT_EQ(maCount, maN) << Where << " level " << Y << " ma models";
    CompareGens(W, relG, *relGens, Where + " rel");
    CompareGens(W, maG, *maGens, Where + " ma");
  }

  void Run() {
    ASSERT_EQ(R.ModelCount, static_cast<std::int64_t>(W.Models.size())) << Where;
    if (W.Models.empty()) return;
    for (Mask m : W.Models) Abn.push_back(W.Abnormal(m));
    ASSERT_EQ(CountNodes(R.RelDabLists), 1) << Where;
    std::set<Mask> dabs;
    std::int64_t count = 0;
    if (Searched()) {
      dabs = MinimalTransversals(Abn);
      count = std::max<std::int64_t>(1, static_cast<std::int64_t>(dabs.size()));
    }
    const std::vector<Mask> order = DabsInOrder(W, *As<TListNode>(R.RelDabLists.First()));
    EXPECT_EQ(std::set<Mask>(order.begin(), order.end()), dabs) << Where << " Dabs";
    EXPECT_EQ(*As<TCountNode>(R.RelDabCounts.First())->Count, count) << Where;
    EXPECT_EQ(R.DabCount, count) << Where;
    for (int Y = 1; Y <= W.LevelCount; ++Y) {
      CheckLevel(Y, dabs, order);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
};

TEST(HilWholeCalculation, AgreesWithTheDefinitionsOnRandomData) {
  const std::vector<Method> methods = ConsistentMethods();
  const int dataSets = kUnderSanitizer ? 20 : 150;
  const int perDataSet = kUnderSanitizer ? 9 : 36;
  std::mt19937 rng(4104);
  std::size_t next = 0;
  for (int d = 0; d < dataSets; ++d) {
    const std::vector<Clause> data = RandomData(rng);
    std::string text;
    const std::vector<std::string> lines = DataLines(data, text);
    for (int k = 0; k < perDataSet; ++k) {
      const Method& m = methods[next++ % methods.size()];
      for (HilBuild b : {HilBuild::HilMinus, HilBuild::Hil}) {
        auto c = CalculatedAs(b, lines, m);
        ASSERT_TRUE(c) << text;
        ASSERT_FALSE(c->State.StopFlag);
        const World world = MakeWorld(data, c->Results);
        Checker checker{b, world, m, c->Results,
                        std::string(NameOf(b)) + " data " + text + "method " + Describe(m), {}};
        checker.Run();
        if (HasFailure()) return;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The selection rules on small data, as qvcalc runs them and as the checker
// sees them: the method in settings-file order (cbxil1, cbAllexil, cbIL, cbminimalabnormality,
// cbreliability, five display options, cbfulldab, cbmad, ...), cbmad shown
// exactly when cbfulldab is checked unless said otherwise.

Method MethodOf(const char* Digits, bool MadHidden = false) {
  auto on = [&](int I) { return Digits[I] == '1'; };
  Method m;
  m.First = on(0);
  m.Between = on(1);
  m.IL = on(2);
  m.MA = on(3);
  m.Rel = on(4);
  m.FullDabs = on(9);
  m.MAD = on(10);
  m.MADVisible = m.FullDabs && !MadHidden;
  return m;
}

// "~Pa" or "(Qc|Pa)": one literal or a disjunction of literals.
Clause ClauseOf(const std::string& Readable) {
  Clause c;
  for (std::size_t k = 0; k < Readable.size(); ++k) {
    if (Readable[k] < 'P' || Readable[k] > 'U') continue;
    c.push_back({Readable[k], Readable[k + 1], k > 0 && Readable[k - 1] == '~'});
  }
  return c;
}

bool HasLineStarting(const std::string& Report, const std::string& Start) {
  return Report.find("\n" + Start) != std::string::npos || Report.rfind(Start, 0) == 0;
}

struct SelectionCase {
  const char* Name;
  HilBuild B;
  std::vector<const char*> Data;  // as typed (qvcalc --ascii)
  // The same models as clauses, for the checker (a universal spelt out per
  // constant); empty: Data itself.
  std::vector<const char*> Clauses;
  Method M;
  std::vector<const char*> Lines;  // report lines (starts) that must be there
};

TEST(HilWholeCalculation, SelectionRulesOnSmallData) {
  const SelectionCase cases[] = {
      // Only IL: no Reliability step builds U, so the Minimal Abnormality
      // step builds it and keeps the two minimally abnormal models (there is
      // no normal one); set 1 blocks (@x)Px.
      {"HIL- only IL and Minimal Abnormality",
       HilBuild::HilMinus,
       {"Pb", "~Pa", "Qa"},
       {},
       MethodOf("0011011111010"),
       {"ma level 2 models 2", "ma level 2 step 1 setcount 2",
        "ma level 2 step 1 set 1 !Px,!(Px|~Qx),!(~Px|~Qx)",
        "ma level 2 step 1 set 2 !Px,!Qx,!(Px|~Qx),!(~Px|Qx)",
        "ma level 2 gen 1 derivable 0 frompart 0 dabnumber 1 step 1 depth 1 level 1 text (@x)Px "}},
      // The model with !Px, which no minimal Dab's highest level holds, is
      // unreliable: one model and one choice set are left.
      {"HIL only IL and Minimal Abnormality, cbmad hidden",
       HilBuild::Hil,
       {"Qa", "Pb", "~Qb"},
       {},
       MethodOf("0011011110010", true),
       {"ma level 2 models 1", "ma level 2 step 1 setcount 1",
        "ma level 2 step 1 set 1 !Qx,!(Qx|~Px),!(~Qx|~Px)",
        "ma level 2 gen 3 derivable 1 frompart 0 dabnumber 0 step 1 depth 1 level 1 text (@x)Px "}},
      // The counts are the models selected after the last step of level 1:
      // 16 for Reliability, 4 for Minimal Abnormality.
      {"HIL- counts, first level",
       HilBuild::HilMinus,
       {"~Pb", "Ra", "(@x)(Rx>Px)", "(Qc|Pa)"},
       {"~Pb", "Ra", "(~Rb|Pb)", "(~Ra|Pa)", "(~Rc|Pc)", "(Qc|Pa)"},
       MethodOf("1001111111010"),
       {"rel level 1 models 16", "ma level 1 models 4"}},
      // A level's count is that of the models left after its last step: 2 at
      // level 1 as at level 2.
      {"HIL- counts, Reliability",
       HilBuild::HilMinus,
       {"Rb", "~Ra", "Qb"},
       {},
       MethodOf("1010111111010"),
       {"rel level 1 models 2", "rel level 2 models 2"}},
      // Every part keeps its model: what one part has more than another is
      // unreliable, also where it follows the other's last abnormality: 8
      // models and 7 sets.
      {"HIL- full Dabs, an unreliable extra at the end",
       HilBuild::HilMinus,
       {"~Pc", "Qb", "Pa"},
       {},
       MethodOf("0011111111110"),
       {"ma level 2 models 8", "ma level 2 step 1 setcount 7"}},
  };
  for (const SelectionCase& c : cases) {
    const std::vector<const char*>& clauses = c.Clauses.empty() ? c.Data : c.Clauses;
    std::vector<std::string> typed, lines;
    std::vector<Clause> data;
    for (const char* l : c.Data) typed.push_back(BytesFromReadable(l));
    for (const char* l : clauses) {
      data.push_back(ClauseOf(l));
      lines.push_back(ClauseText(data.back()));
    }
    for (const auto* run : {&typed, &lines}) {
      auto calc = CalculatedAs(c.B, *run, c.M);
      ASSERT_TRUE(calc) << c.Name;
      const std::string report = HilReport(*calc);
      for (const char* want : c.Lines)
        EXPECT_TRUE(HasLineStarting(report, want)) << c.Name << ": no line " << want << "\n"
                                                   << report;
    }
    auto calc = CalculatedAs(c.B, lines, c.M);
    const World world = MakeWorld(data, calc->Results);
    Checker checker{c.B, world, c.M, calc->Results, std::string(c.Name), {}};
    checker.Run();
  }
}

}  // namespace
