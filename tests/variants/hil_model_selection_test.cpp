// The level-filtered selections of the HIL- and HIL builds, case by case.
#include <gtest/gtest.h>

#include "../calculation/selection_test_support.h"
#include "dab_search.h"
#include "hil_model_selection.h"
#include "hilm_model_selection.h"
#include "list_algorithms.h"

namespace {

// A Dab list of one group per path, each path a chain of ids from the root.
void AddPath(TNodeList& Dabs, const AbnWorld& W, const Part& Path) {
  auto* group = new TModelNode(1, W.A(Path[0])->Level);
  auto* node = new TDabTreeNode(W.A(Path[0]));
  group->Children.Append(node);
  for (std::size_t i = 1; i < Path.size(); ++i) {
    auto* child = new TDabTreeNode(W.A(Path[i]));
    node->Children.Append(child);
    node = child;
  }
  Dabs.Append(group);
}

Part Ids(const AbnWorld& W, const TNodeList& Refs) { return W.PartOf(Refs); }

std::vector<std::uint8_t> SelectedFlags(const AbnWorld& W) {
  std::vector<std::uint8_t> v;
  for (TModelRecord* m : W.ModelVector()) v.push_back(m->Selected);
  return v;
}

// ---------------------------------------------------------------------------

struct PathCase {
  std::int64_t Bound;
  bool FullDabs;
  Part U;
};

TEST(CollectUnreliableAbnormalitiesHIL, OnlyPathsWithinTheBoundAdd) {
  // A (id 0) of level 1 and B (id 1) of level 2 on one path in a group of level 1.
  const PathCase cases[] = {
      {1, false, {}},
      {1, true, {}},
      {2, false, {1}},
      {2, true, {0, 1}},
  };
  for (const PathCase& c : cases) {
    AbnWorld w({1, 2});
    TestContext t;
    TNodeList dabs, u;
    AddPath(dabs, w, {0, 1});
    CollectUnreliableAbnormalitiesHIL(t.Ctx, dabs, u, c.FullDabs, c.Bound);
    EXPECT_EQ(Ids(w, u), c.U) << "bound " << c.Bound << " full " << c.FullDabs;
  }
}

TEST(CollectUnreliableAbnormalitiesHIL, AGroupAboveTheBoundEndsTheWalk) {
  AbnWorld w({1, 2, 1});
  TestContext t;
  TNodeList dabs, u;
  AddPath(dabs, w, {0});
  AddPath(dabs, w, {1});
  AddPath(dabs, w, {2});  // after a group of level 2: not reached at bound 1
  CollectUnreliableAbnormalitiesHIL(t.Ctx, dabs, u, true, 1);
  EXPECT_EQ(Ids(w, u), (Part{0}));
}

// ---------------------------------------------------------------------------

TEST(RecountAbnormalitiesToLevel, CountsTheEntriesUpToTheBound) {
  const struct {
    std::int64_t Bound;
    std::int64_t Count;
  } cases[] = {{-1, 0}, {0, 0}, {1, 2}, {2, 3}, {3, 4}, {4, 4}};
  for (const auto& c : cases) {
    AbnWorld w({1, 1, 2, 3});
    TModelRecord* m = w.AddModel({0, 1, 2, 3});
    RecountAbnormalitiesToLevel(w.Models, c.Bound);
    EXPECT_EQ(*m->Count, c.Count) << "bound " << c.Bound;
  }
}

TEST(RecountAbnormalitiesToLevel, RecordsWithoutFlagStayAsTheyWere) {
  AbnWorld w({1, 2});
  TModelRecord* m = w.AddModel({0, 1});
  m->Flag = 0;
  *m->Count = 7;
  RecountAbnormalitiesToLevel(w.Models, 1);
  EXPECT_EQ(*m->Count, 7);
}

// ---------------------------------------------------------------------------

// Models as parts over ids with levels; the expected Selected flags and count.
struct SelectionCase {
  const char* Name;
  std::vector<std::int32_t> Levels;
  std::vector<Part> Models;
  std::vector<std::uint8_t> SelectedBefore;
  std::int32_t X;
  bool FullDabs;
  std::vector<std::uint8_t> SelectedAfter;
  std::int64_t CountAfter;  // from a count of 10
};

TEST(SelectNormalModelsHIL, KeepsSelectedModelsWithoutAbnormalitiesOfTheLevel) {
  const SelectionCase cases[] = {
      {"level 1 only, bound 2", {1, 2}, {{0}, {1}, {}}, {1, 1, 1}, 2, false, {1, 0, 1}, 9},
      {"full Dabs: none up to X", {1, 2, 3}, {{0}, {2}, {}}, {1, 1, 1}, 2, true, {0, 1, 1}, 9},
      {"dropped models are not looked at", {1}, {{0}, {0}}, {0, 1}, 1, false, {0, 0}, 9},
  };
  for (const SelectionCase& c : cases) {
    AbnWorld w(c.Levels);
    for (std::size_t i = 0; i < c.Models.size(); ++i) w.AddModel(c.Models[i], c.SelectedBefore[i]);
    TestContext t;
    t.State.LevelBound = c.X;
    t.Ctx.Options.cbfulldab = c.FullDabs;
    std::int64_t count = 10;
    SelectNormalModelsHIL(t.Ctx, w.Models, count);
    EXPECT_EQ(SelectedFlags(w), c.SelectedAfter) << c.Name;
    EXPECT_EQ(count, c.CountAfter) << c.Name;
  }
}

TEST(SelectNormalModelsHILMinus, ReMarksEveryModelByItsAbnormalitiesOfLevelX) {
  const SelectionCase cases[] = {
      // A model dropped at bound 2 for a level-2 abnormality comes back at bound 3.
      {"back at bound 3", {1, 2, 3}, {{1}, {2}, {0}}, {0, 1, 1}, 3, false, {1, 0, 1}, 9},
      {"same with full Dabs", {1, 2, 3}, {{1}, {2}, {0}}, {0, 1, 1}, 3, true, {1, 0, 1}, 9},
      {"bound 2", {1, 2, 3}, {{1}, {2}, {0, 1}}, {1, 1, 1}, 2, false, {0, 1, 0}, 8},
  };
  for (const SelectionCase& c : cases) {
    AbnWorld w(c.Levels);
    for (std::size_t i = 0; i < c.Models.size(); ++i) w.AddModel(c.Models[i], c.SelectedBefore[i]);
    TestContext t;
    t.State.LevelBound = c.X;
    t.Ctx.Options.cbfulldab = c.FullDabs;
    std::int64_t count = 10;
    SelectNormalModelsHILMinus(t.Ctx, w.Models, count);
    EXPECT_EQ(SelectedFlags(w), c.SelectedAfter) << c.Name;
    EXPECT_EQ(count, c.CountAfter) << c.Name;
  }
}

// ---------------------------------------------------------------------------

struct ReliableCase {
  const char* Name;
  std::vector<std::int32_t> Levels;
  Part Model;
  std::uint8_t SelectedBefore;
  Part U;
  bool FirstStep;
  std::int32_t X;
  bool Reliable;
};

TEST(SelectReliableModelsHILMinus, LooksUpOnlyTheAbnormalitiesOfLevelX) {
  const ReliableCase cases[] = {
      {"empty U, level X-1, first step", {1, 2}, {0}, 1, {}, true, 2, true},
      {"empty U, level X-1, later step", {1, 2}, {0}, 1, {}, false, 2, false},
      {"empty U, level X, first step", {1, 2}, {1}, 1, {}, true, 2, false},
      {"empty U, only above X", {1, 2, 3}, {2}, 1, {}, false, 2, true},
      {"no abnormality", {1}, {}, 1, {}, false, 1, true},
      {"level X in U", {1, 2}, {0, 1}, 1, {1}, true, 2, true},
      {"level X not in U", {1, 2, 2}, {1, 2}, 1, {1}, true, 2, false},
      {"below X not in U, later step", {1, 2}, {0, 1}, 1, {1}, false, 2, true},
      {"dropped before, reliable now", {1, 2}, {1}, 0, {1}, false, 2, true},
      {"above X not in U", {1, 2}, {0, 1}, 1, {0}, false, 1, true},
  };
  for (const ReliableCase& c : cases) {
    AbnWorld w(c.Levels);
    w.AddModel(c.Model, c.SelectedBefore);
    TNodeList u;
    for (int id : c.U) u.Append(new TRefNode(w.A(id)));
    TestContext t;
    t.State.LevelBound = c.X;
    std::int64_t count = 10;
    SelectReliableModelsHILMinus(t.Ctx, w.Models, u, c.FirstStep, c.X, count);
    EXPECT_EQ(SelectedFlags(w), std::vector<std::uint8_t>{c.Reliable ? std::uint8_t{1} : std::uint8_t{0}})
        << c.Name;
    EXPECT_EQ(count, c.Reliable ? 1 : 0) << c.Name;
  }
}

// ---------------------------------------------------------------------------

struct MinimalCase {
  const char* Name;
  std::vector<std::int32_t> Levels;
  std::vector<Part> Models;
  std::int32_t X;
  Part U;
  bool FullDabs;
  std::vector<std::uint8_t> HilSelected;
  std::vector<std::uint8_t> HilMinusSelected;
};

TEST(FindMinimalAbnormalModels, HilAndHilMinusWalks) {
  // Ids: A 0, B 1 (level 1), C 2 (level 2) unless said otherwise.
  const MinimalCase cases[] = {
      {"N's entries above the bound do not count", {1, 1, 2}, {{0, 1}, {0, 2}}, 1, {}, false,
       {0, 1}, {0, 1}},
      {"full Dabs skip an unreliable extra", {1, 1, 1}, {{0, 1, 2}, {0, 2}}, 1, {1}, true,
       {0, 1}, {1, 1}},
      {"an extra outside U drops M", {1, 1, 1}, {{0, 1, 2}, {0, 2}}, 1, {0}, true, {0, 1},
       {0, 1}},
      // The same pair of parts is judged alike wherever the unreliable extra
      // stands: here it is left over after N's last entry.
      {"full Dabs skip an unreliable extra after N's last entry", {1, 1}, {{0, 1}, {0}}, 1, {1},
       true, {0, 1}, {1, 1}},
      {"a reliable extra after N's last entry drops M", {1, 1}, {{0, 1}, {0}}, 1, {0}, true,
       {0, 1}, {0, 1}},
      {"one extra of two unreliable", {1, 1, 1}, {{0, 1, 2}, {0}}, 1, {1}, true, {0, 1}, {0, 1}},
      // Without full Dabs M's part starts at level 2; N = {A, C} has a level-1
      // entry below it and never drops M.
      {"level-2 walk", {1, 2, 2}, {{0, 1, 2}, {0, 1}}, 2, {1}, false, {0, 1}, {1, 1}},
      {"equal parts stay", {1, 2}, {{0}, {0}}, 2, {0}, false, {1, 1}, {1, 1}},
  };
  for (const MinimalCase& c : cases) {
    for (bool minus : {false, true}) {
      AbnWorld w(c.Levels);
      for (const Part& p : c.Models) w.AddModel(p);
      TNodeList u, sets;
      for (int id : c.U) u.Append(new TRefNode(w.A(id)));
      TestContext t;
      t.State.LevelBound = c.X;
      std::int64_t count = 10, setCount = 0;
      if (minus)
        FindMinimalAbnormalModelsHILMinus(t.Ctx, w.Models, sets, u, count, c.FullDabs, setCount);
      else
        FindMinimalAbnormalModelsHIL(t.Ctx, w.Models, sets, u, count, c.FullDabs, setCount);
      const auto& want = minus ? c.HilMinusSelected : c.HilSelected;
      EXPECT_EQ(SelectedFlags(w), want) << c.Name << (minus ? " HIL-" : " HIL");
      std::int64_t dropped = 0;
      for (std::uint8_t s : want) dropped += s ? 0 : 1;
      EXPECT_EQ(count, 10 - dropped) << c.Name;
    }
  }
}

TEST(FindMinimalAbnormalModelsHIL, ChoiceSetsHoldTheEntriesUpToTheBound) {
  AbnWorld w({1, 1, 2});
  w.AddModel({0, 2});
  w.AddModel({1, 2});
  w.AddModel({0, 1});
  TNodeList u, sets;
  TestContext t;
  t.State.LevelBound = 1;
  std::int64_t count = 3, setCount = 0;
  FindMinimalAbnormalModelsHIL(t.Ctx, w.Models, sets, u, count, false, setCount);
  ASSERT_EQ(setCount, 2);
  std::vector<Part> got;
  for (TNode* s : sets) got.push_back(w.PartOf(As<TChoiceSet>(s)->Members));
  EXPECT_EQ(got, (std::vector<Part>{{0}, {1}}));
  EXPECT_EQ(SelectedFlags(w), (std::vector<std::uint8_t>{1, 1, 0}));
  // The dropped model is linked to every set within its whole list.
  EXPECT_EQ(CountNodes(w.ModelVector()[2]->SetLinks), 2);
}

// The bit-set decision of the HIL walk agrees with the walk on random parts
// whose entries above the bound follow those within it.
TEST(FindMinimalAbnormalModelsHIL, AgreesWithThePairwiseWalkOnRandomParts) {
  std::mt19937 rng(4101);
  for (int round = 0; round < (kUnderSanitizer ? 40 : 300); ++round) {
    const int k = 6;
    const std::vector<std::int32_t> levels = RandomLevels(rng, k, 3);
    const std::int32_t x = static_cast<std::int32_t>(rng() % 3 + 1);
    AbnWorld w(levels);
    std::vector<Part> parts;
    const int models = static_cast<int>(rng() % 7 + 1);
    for (int i = 0; i < models; ++i) parts.push_back(RandomPart(rng, k, 4));
    for (const Part& p : parts) w.AddModel(p);
    TNodeList u, sets;
    TestContext t;
    t.State.LevelBound = x;
    std::int64_t count = models, setCount = 0;
    FindMinimalAbnormalModelsHIL(t.Ctx, w.Models, sets, u, count, false, setCount);
    // The definition: minimal under proper inclusion of the parts up to x.
    std::vector<Part> within;
    for (const Part& p : parts) {
      Part q;
      for (int id : p)
        if (levels[static_cast<std::size_t>(id)] <= x) q.push_back(id);
      within.push_back(q);
    }
    const std::vector<bool> minimal = MinimalParts(within);
    std::vector<std::uint8_t> want;
    for (bool m : minimal) want.push_back(m ? 1 : 0);
    ASSERT_EQ(SelectedFlags(w), want) << "round " << round;
  }
}

// The HIL- rule as set logic. Full Dabs: N's part up to X lies within M's
// and M has an abnormality up to X that N lacks and U does not hold. Without
// them: N has no abnormality below X and its part of level X is a proper
// subset of M's.
bool HilMinusBelow(const Part& N, const Part& M, const std::vector<std::int32_t>& Levels,
                   std::int32_t X, std::uint32_t U, bool FullDabs) {
  auto part = [&](const Part& P, bool OnlyX) {
    std::uint32_t m = 0;
    for (int id : P) {
      const std::int32_t level = Levels[static_cast<std::size_t>(id)];
      if (level <= X && (!OnlyX || level == X)) m |= 1u << id;
    }
    return m;
  };
  if (FullDabs) {
    const std::uint32_t n = part(N, false), m = part(M, false);
    return (n & ~m) == 0 && (m & ~n & ~U) != 0;
  }
  for (int id : N)
    if (Levels[static_cast<std::size_t>(id)] < X) return false;
  const std::uint32_t n = part(N, true), m = part(M, true);
  return (n & ~m) == 0 && n != m;
}

// The pairwise walk and the bit-set decision of the whole phase both agree
// with the set logic on random parts whose numbers follow their levels.
TEST(FindMinimalAbnormalModelsHILMinus, AgreesWithTheSetRuleOnRandomParts) {
  std::mt19937 rng(4102);
  for (int round = 0; round < (kUnderSanitizer ? 60 : 600); ++round) {
    const int k = 7;
    const std::vector<std::int32_t> levels = RandomLevels(rng, k, 3);
    const std::int32_t x = static_cast<std::int32_t>(rng() % 3 + 1);
    const bool fullDabs = rng() % 2 == 0;
    const Part uPart = RandomPart(rng, k, 4);
    AbnWorld w(levels);
    std::vector<Part> parts;
    const int models = static_cast<int>(rng() % 8 + 1);
    for (int i = 0; i < models; ++i) parts.push_back(RandomPart(rng, k, 5));
    for (const Part& p : parts) w.AddModel(p);
    TNodeList u, sets;
    std::unordered_set<const TNode*> inU;
    for (int id : uPart) {
      u.Append(new TRefNode(w.A(id)));
      inU.insert(w.A(id));
    }
    const std::string at = "round " + std::to_string(round) + (fullDabs ? " full" : "");
    const LevelWalkRule walk{!fullDabs, fullDabs ? &inU : nullptr};
    const auto records = w.ModelVector();
    std::vector<std::uint8_t> want;
    for (int i = 0; i < models; ++i) {
      bool below = false;
      for (int j = 0; j < models; ++j) {
        if (i == j) continue;
        const bool rule = HilMinusBelow(parts[static_cast<std::size_t>(j)],
                                        parts[static_cast<std::size_t>(i)], levels, x, Mask(uPart),
                                        fullDabs);
        ASSERT_EQ(ProperSubsetByLevelWalk(*records[static_cast<std::size_t>(j)],
                                          *records[static_cast<std::size_t>(i)], x, walk),
                  rule)
            << at << " pair " << j << " " << i;
        below = below || rule;
      }
      want.push_back(below ? 0 : 1);
    }
    TestContext t;
    t.State.LevelBound = x;
    std::int64_t count = models, setCount = 0;
    FindMinimalAbnormalModelsHILMinus(t.Ctx, w.Models, sets, u, count, fullDabs, setCount);
    ASSERT_EQ(SelectedFlags(w), want) << at;
  }
}

// Where abnormality numbers do not follow their levels, parts of level X are
// no longer what the walk from M's first entry of level X reads: the walk
// decides. Id 0 (number 1) has level 2, id 1 (number 2) level 1.
TEST(FindMinimalAbnormalModelsHILMinus, NumbersOutOfLevelOrderLeaveTheDecisionToTheWalk) {
  AbnWorld w({2, 1});
  w.AddModel({0, 1});
  w.AddModel({0});
  TNodeList u, sets;
  u.Append(new TRefNode(w.A(0)));
  TestContext t;
  t.State.LevelBound = 2;
  std::int64_t count = 2, setCount = 0;
  FindMinimalAbnormalModelsHILMinus(t.Ctx, w.Models, sets, u, count, false, setCount);
  // The walk passes id 0 on both and meets id 1 of level 1 left over in M.
  EXPECT_EQ(SelectedFlags(w), (std::vector<std::uint8_t>{0, 1}));
}

// ---------------------------------------------------------------------------

TEST(SearchDabsInModelsHIL, CountsItsModelsAgainstTheCallersModelCount) {
  for (bool levelsBetween : {false, true}) {
    AbnWorld w({1, 1, 2});
    w.AddModel({0});
    w.AddModel({1, 2});
    w.AddModel({0, 2});
    TestContext t;
    t.Ctx.Options.cbAllexil = levelsBetween;
    t.Ctx.Options.cbIL = false;
    TNodeList dabs;
    std::int64_t count = 0;
    std::vector<std::int64_t> totals;
    struct TotalLog final : IStepReporter {
      TCalculationState& S;
      std::vector<std::int64_t>& Totals;
      TotalLog(TCalculationState& S, std::vector<std::int64_t>& T) : S(S), Totals(T) {}
      void ShowStep(std::int32_t Code) override {
        if (Code == 35) Totals.push_back(S.ProgressTotal);
      }
    } log(t.State, totals);
    CalculationContext ctx{t.State, t.Ctx.Options, t.Clock, t.Messages, log};
    SearchDabsInModelsHIL(ctx, w.Models, dabs, 2, count, 17);
    EXPECT_EQ(totals, (std::vector<std::int64_t>{17, 17}));
    ASSERT_EQ(count, 2);  // {A, B} and {A, C}
    std::set<Part> got;
    for (const auto& path : DabPathsInOrder(dabs)) {
      Part p;
      for (TNamedValues* a : path) p.push_back(w.IdOf(a));
      std::sort(p.begin(), p.end());
      got.insert(p);
    }
    EXPECT_EQ(got, (std::set<Part>{{0, 1}, {0, 2}}));
  }
}

}  // namespace
