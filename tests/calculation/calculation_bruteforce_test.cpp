// Whole calculations against a checker written from the definitions: for
// random data of literals and small disjunctions over up to three predicates
// and three constants, and the consistent method options, every level and
// step must show the minimal Dabs, the counts, the models left, the choice
// sets and the derivable and blocked generalisations that the definitions
// give. The checker works on plain bit sets and never reads the
// implementation's intermediate lists, only its results and the order of its
// generalisation and Dab lists (which fix the numbers it records).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <set>

#include "bruteforce_support.h"

namespace {

using namespace bruteforce;

// The world of the data with its abnormalities in this checker's own order:
// every non-empty sign pattern over distinct predicates but the negated
// single literals.
World MakeWorld(const std::vector<Clause>& Data) {
  // The mask of each abnormality holds literal bits: bit 2i for predicate i unnegated and bit 2i+1
  // for it negated. With P predicates each one is absent, positive or negative, so the list gets
  // 3^P − 1 − P entries: the empty pattern and the P negated single literals are left out.
  World w = WorldOfModels(Data);
  // The order is numeric on the predicate set, with the sign mask inside it. So two predicates
  // give P, Q, then P∨Q with its four sign patterns. The lengths are not grouped.
  for (Mask preds = 1; preds < (Mask{1} << w.P()); ++preds)
    for (Mask signs = 0; signs < (Mask{1} << w.P()); ++signs) {
      // Sign bits outside the chosen predicates would repeat a pattern, so only sign masks that
      // are subsets of preds are used.
      if (signs & ~preds) continue;
      // A single predicate with its sign bit set is the negated single literal, which gets no
      // abnormality of its own.
      if (std::popcount(preds) == 1 && signs) continue;
      Mask lits = 0;
      for (int i = 0; i < w.P(); ++i)
        if ((preds >> i) & 1u) lits |= Mask{1} << (2 * i + ((signs >> i) & 1u));
      w.Abnormalities.push_back(lits);
    }
  return w;
}

// Replays one finished calculation from the definitions, level by level. It holds references to
// the world, the method and the result lists, so all three must outlive it.
struct Checker {
  const World& W;
  const Method& M;
  const ResultLists& R;
  std::string Where;
  // The largest Dab count seen at any step of either strategy. Run compares it with R.DabCount at
  // the end.
  std::int64_t MaxDabCount = 0;

  // With Between every level is calculated. Otherwise only level 1 (if First) and the last level
  // (if IL) are. With a single level, either of those options is enough.
  bool LevelCalculated(int Y) const {
    const int L = W.LevelCount;
    return M.Between || (M.First && Y == 1) || (M.IL && Y == L);
  }
  // Unlike LevelCalculated, each option covers only its own levels. With Between on and First off,
  // level 1 is calculated but wanted by neither strategy, so its generalisation lists must be
  // empty. With one level, both First and IL are needed.
  bool LevelWanted(int Y, bool Rel) const {
    const int L = W.LevelCount;
    if (Y == 1 && !M.First) return false;
    if (Y > 1 && Y < L && !M.Between) return false;
    if (Y == L && !M.IL) return false;
    return Rel ? M.Rel : M.MA;
  }

  // The Dabs of a step holder as a set, and in Order in their numbering.
  std::set<Mask> DabSet(const TListNode* Step, std::vector<Mask>* Order) const {
    // The set is for comparisons that ignore order. The vector keeps the implementation's
    // numbering, which DabNumber needs.
    const std::vector<Mask> order = DabsInOrder(W, *Step);
    if (Order) *Order = order;
    return {order.begin(), order.end()};
  }

  // Level Y runs the steps X = Y..L. With L = 3 and Y = 2 that is two steps, at bounds 2 and 3.
  void CheckLevel(int Y) {
    const int L = W.LevelCount;
    // Picks the Y-th per-level element. Y counts from 1.
    const auto nth = [Y](const TNodeList& l) { return Nodes<TListNode>(l)[static_cast<std::size_t>(Y - 1)]; };
    const TListNode* relDabs = nth(R.RelDabLists);
    const TListNode* relCounts = nth(R.RelDabCounts);
    const TListNode* maDabs = nth(R.MADabLists);
    const TListNode* maCounts = nth(R.MADabCounts);
    const TListNode* maSets = nth(R.MASetLists);
    const TListNode* maSetCounts = nth(R.MASetCounts);
    const TListNode* relGens = nth(R.RelGeneralizationLists);
    const TListNode* maGens = nth(R.MAGeneralizationLists);
    const std::int64_t relModels =
        Nodes<TNumberNode>(R.RelModelCounts)[static_cast<std::size_t>(Y - 1)]->Value;
    const std::int64_t maModels =
        Nodes<TNumberNode>(R.MAModelCounts)[static_cast<std::size_t>(Y - 1)]->Value;
    const int steps = L - Y + 1;
    // Every level carries one Dab entry per step, even when it is not calculated.
    ASSERT_EQ(CountNodes(relDabs->Items), steps) << Where;
    // A skipped level is checked only for its step count and for exactly two generalisation
    // entries.
    if (!LevelCalculated(Y)) {
      EXPECT_EQ(CountNodes(relGens->Items), 2) << Where;
      return;
    }
    ASSERT_EQ(CountNodes(relGens->Items) == 0, !LevelWanted(Y, true)) << Where;
    ASSERT_EQ(CountNodes(maGens->Items) == 0, !LevelWanted(Y, false)) << Where;

    // The checker's own decisions start from the implementation's generalisation list. Both model
    // selections start from all models and only shrink from step to step.
    std::vector<Gen> relG = GensOf(W, *relGens, Where), maG = GensOf(W, *maGens, Where);
    std::vector<Mask> relSel = W.Models, maSel = W.Models;
    const auto relDabSteps = Nodes<TListNode>(relDabs->Items);
    const auto relCountSteps = Nodes<TCountNode>(relCounts->Items);
    const auto maDabSteps = Nodes<TListNode>(maDabs->Items);
    const auto maCountSteps = Nodes<TCountNode>(maCounts->Items);
    const auto maSetSteps = Nodes<TListNode>(maSets->Items);
    const auto maSetCountSteps = Nodes<TCountNode>(maSetCounts->Items);
    if (M.MA) {
      ASSERT_EQ(static_cast<int>(maDabSteps.size()), steps) << Where;
      ASSERT_EQ(static_cast<int>(maSetSteps.size()), steps) << Where;
    } else {
      EXPECT_TRUE(maDabSteps.empty() && maSetSteps.empty()) << Where;
    }

    // Step s works at level bound X. Both selections carry over from one step to the next.
    for (int s = 1; s <= steps; ++s) {
      const int X = Y + s - 1;
      const std::string at = Where + " level " + std::to_string(Y) + " step " + std::to_string(s);
      const std::size_t k = static_cast<std::size_t>(s - 1);
      // The abnormal part of each selected model at bound X, in the order of Sel.
      auto parts = [&](const std::vector<Mask>& Sel) {
        std::vector<Mask> p;
        for (Mask m : Sel) p.push_back(W.Abnormal(m, X));
        return p;
      };
      // Keeps the models whose abnormal part lies inside U. With U = 0b0110, a part 0b0010 stays
      // and a part 0b1010 goes.
      auto reliableAmong = [&](const std::vector<Mask>& Sel, Mask U) {
        std::vector<Mask> kept;
        for (Mask m : Sel)
          if ((W.Abnormal(m, X) & ~U) == 0) kept.push_back(m);
        return kept;
      };

      // Reliability.
      std::set<Mask> relD;
      Mask relU = 0;
      std::int64_t relCount = 0;
      if (M.Rel) {
        // The minimal Dabs are the minimal transversals of the abnormal parts. The count is never
        // below 1: an empty set of Dabs still counts 1.
        relD = MinimalTransversals(parts(relSel));
        std::vector<Mask> order;
        EXPECT_EQ(DabSet(relDabSteps[k], &order), relD) << at << " rel Dabs " << Show(relD);
        relCount = std::max<std::int64_t>(1, static_cast<std::int64_t>(relD.size()));
        EXPECT_EQ(*relCountSteps[k]->Count, relCount) << at;
        MaxDabCount = std::max(MaxDabCount, relCount);
        // Only models abnormal inside the unreliable set survive. Decide then judges the
        // generalisations on them, numbering each by the place of its Dab in the implementation's
        // order.
        relU = UnreliableSet(W, relD, M.FullDabs);
        relSel = reliableAmong(relSel, relU);
        Decide(W, relG, X, s, relSel, false,
               [&](const Gen& G) { return DabNumber(W, order, relU, G, M.FullDabs); });
      } else {
        // With reliability off, each step holds an empty Dab list and a count of 0.
        EXPECT_TRUE(relDabSteps[k]->Items.Empty()) << at;
        EXPECT_EQ(*relCountSteps[k]->Count, 0) << at;
      }

      // Minimal Abnormality.
      if (!M.MA) continue;
      // U stays relU unless Minimal Abnormality computes Dabs of its own. It is 0 when reliability
      // is off.
      Mask U = relU;
      std::set<Mask> maD;
      std::int64_t maCount = 0;
      if (M.UseDabs()) {
        // At the first step both selections are still all the models, so the reliability Dabs and
        // count are exactly what Minimal Abnormality would compute.
        if (X == Y && M.Rel) {
          maD = relD;
          maCount = relCount;
        } else {
          maD = MinimalTransversals(parts(maSel));
          maCount = std::max<std::int64_t>(1, static_cast<std::int64_t>(maD.size()));
          U = UnreliableSet(W, maD, M.FullDabs);
        }
        MaxDabCount = std::max(MaxDabCount, maCount);
        maSel = reliableAmong(maSel, U);
      }
      // Without Dabs, maD stays empty and maCount stays 0, and that is what the lists must show.
      EXPECT_EQ(DabSet(maDabSteps[k], nullptr), maD) << at << " ma Dabs " << Show(maD);
      EXPECT_EQ(*maCountSteps[k]->Count, maCount) << at;

      std::vector<Mask> sets;
      // In this case the models are filtered and no choice sets are made. With FullDabs a model
      // must have no abnormal part at all; otherwise no bit of its part may lie at level X or
      // above. In every other case the models with minimal abnormal parts are kept.
      if (M.UseDabs() && U == 0 && M.MAD && M.MADVisible) {
        std::vector<Mask> kept;
        for (Mask m : maSel) {
          const Mask part = W.Abnormal(m, X);
          bool keep = true;
          if (M.FullDabs) {
            keep = part == 0;
          } else {
            for (int b = 0; b < 64; ++b)
              if ((part >> b) & 1u && W.Level(b) >= X) keep = false;
          }
          if (keep) kept.push_back(m);
        }
        maSel = kept;
      } else {
        const std::vector<Mask> p = parts(maSel);
        std::vector<Mask> kept;
        for (std::size_t i = 0; i < maSel.size(); ++i) {
          bool minimal = true;
          for (Mask q : p)
            if ((q & p[i]) == q && q != p[i]) minimal = false;
          if (!minimal) continue;
          kept.push_back(maSel[i]);
          // Choice sets keep the order of first appearance and skip the empty part and duplicates.
          // The comparison below and SetNumber both depend on that order. For example, parts 0b01,
          // 0b11, 0b10 keep the first and last models and give the sets [0b01, 0b10].
          if (p[i] && std::find(sets.begin(), sets.end(), p[i]) == sets.end()) sets.push_back(p[i]);
        }
        maSel = kept;
      }
      EXPECT_EQ(ChoiceSets(W, *maSetSteps[k], at), sets) << at << " choice sets";
      EXPECT_EQ(*maSetCountSteps[k]->Count, static_cast<std::int64_t>(sets.size())) << at;
      Decide(W, maG, X, s, maSel, false, [&](const Gen& G) { return SetNumber(W, sets, G); });
    }
    // After the last step, the model count is the size of the surviving selection, or the whole
    // model count when that strategy is off.
    EXPECT_EQ(relModels, M.Rel ? static_cast<std::int64_t>(relSel.size()) : R.ModelCount) << Where;
    EXPECT_EQ(maModels, M.MA ? static_cast<std::int64_t>(maSel.size()) : R.ModelCount) << Where;
    CompareGens(W, relG, *relGens, Where + " rel");
    CompareGens(W, maG, *maGens, Where + " ma");
  }

  // An ASSERT in CheckLevel returns only from CheckLevel, so Run stops on HasFatalFailure itself.
  // Without models no per-level lists exist, and nothing more is checked.
  void Run() {
    ASSERT_EQ(R.ModelCount, static_cast<std::int64_t>(W.Models.size())) << Where;
    if (W.Models.empty()) {
      EXPECT_TRUE(R.RelDabLists.Empty());
      return;
    }
    ASSERT_EQ(CountNodes(R.AbnormalityList), static_cast<std::int64_t>(W.Abnormalities.size()));
    for (int Y = 1; Y <= W.LevelCount; ++Y) {
      CheckLevel(Y);
      if (::testing::Test::HasFatalFailure()) return;
    }
    // The overall Dab count is the maximum over all steps and both strategies, not a sum.
    EXPECT_EQ(R.DabCount, MaxDabCount) << Where;
  }
};

// Methods rotate through a counter that runs across data sets. Under a sanitizer, 30 × 18 runs
// still go 5 times round all 108 methods. The fixed seed makes the data reproducible.
TEST(WholeCalculation, AgreesWithTheDefinitionsOnRandomData) {
  const std::vector<Method> methods = ConsistentMethods();
  ASSERT_EQ(methods.size(), 108u);
  const int dataSets = kUnderSanitizer ? 30 : 250;
  // Methods per data set, in rotation: all of them without a sanitizer.
  const int perDataSet = kUnderSanitizer ? 18 : static_cast<int>(methods.size());
  std::mt19937 rng(20261214);
  std::size_t next = 0;
  for (int d = 0; d < dataSets; ++d) {
    const std::vector<Clause> data = RandomData(rng);
    std::string text;
    const std::vector<std::string> lines = DataLines(data, text);
    const World world = MakeWorld(data);
    for (int k = 0; k < perDataSet; ++k) {
      const Method& m = methods[next++ % methods.size()];
      auto c = Calculated(lines, m);
      ASSERT_TRUE(c) << text;
      ASSERT_FALSE(c->State.StopFlag);
      Checker checker{world, m, c->Results, "data " + text + "method " + Describe(m)};
      checker.Run();
      // The first failure ends the test, so one fault does not repeat over thousands of runs.
      if (HasFailure()) return;
    }
  }
}

// Every method on a few fixed data sets of three predicates.
TEST(WholeCalculation, AgreesWithTheDefinitionsForEveryMethod) {
  const std::vector<std::vector<Clause>> sets{
      {{{'P', 'a', false}}, {{'Q', 'a', true}, {'R', 'a', false}}, {{'P', 'b', false}, {'Q', 'b', false}}, {{'R', 'b', true}}},
      {{{'P', 'a', false}, {'Q', 'b', false}}, {{'P', 'b', true}}, {{'R', 'c', false}}},
  };
  for (const auto& data : sets) {
    std::vector<std::string> lines;
    for (const Clause& c : data) lines.push_back(ClauseText(c));
    const World world = MakeWorld(data);
    for (const Method& m : ConsistentMethods()) {
      // Under a sanitizer, only methods with an even number of the three level options checked are
      // run.
      if (kUnderSanitizer && (m.First + m.Between + m.IL) % 2) continue;
      auto c = Calculated(lines, m);
      Checker checker{world, m, c->Results, "fixed data, method " + Describe(m)};
      checker.Run();
      if (HasFailure()) return;
    }
  }
}

}  // namespace
