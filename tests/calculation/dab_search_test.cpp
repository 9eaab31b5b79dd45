/*
 * Tests the Dab search, which builds one group for each abnormality of the first selected model
 * within the level bound and grows paths from each root until every further selected model is hit.
 * The paths it leaves are expected to be the minimal hitting sets of the selected models' abnormal
 * parts. Each test builds an AbnWorld of abnormality levels and models and runs
 * SearchDabsInModels, either through RunSearch or directly. It then reads the paths back in
 * Dab-number order as abnormality ids. Further checks cover the group nodes' shape, the reported
 * step codes and progress counters, a stop midway, and a memo that reuses the plan for identical
 * input.
 */
#include "dab_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "dab_trie_plan.h"

#include "selection_test_support.h"

namespace {

using Paths = std::vector<Part>;

// One search's outcome translated into abnormality ids, so tests can compare it with literal
// vectors.
struct SearchResult {
  Paths Dabs;           // in Dab-number order
  std::int64_t Added;   // what the search added to the step count
  std::int64_t Total;   // ProgressTotal on return
};

SearchResult RunSearch(TestContext& T, AbnWorld& W, TNodeList& Dabs, std::int32_t Bound,
                       std::int64_t ModelCount = 0, std::int64_t AllModels = 0) {
  // The counter starts at 5 rather than 0, so Added is the search's own increment whatever the
  // start value.
  std::int64_t count = 5;
  TNumberNode levelCount(ModelCount);
  SearchDabsInModels(T.Ctx, W.Models, Dabs, Bound, count, levelCount, AllModels);
  SearchResult r{{}, count - 5, T.State.ProgressTotal};
  for (const auto& path : DabPathsInOrder(Dabs)) {
    Part p;
    // IdOf maps each abnormality node on the path back to the number the test used in its parts.
    for (TNamedValues* a : path) p.push_back(W.IdOf(a));
    r.Dabs.push_back(p);
  }
  return r;
}

// Every group holds one root and carries its root's level; the groups follow
// the first selected model's abnormalities.
void ExpectGroupShape(const TNodeList& Dabs) {
  for (TNode* g : Dabs) {
    auto* group = As<TModelNode>(g);
    ASSERT_EQ(group->Flag, 1);
    ASSERT_TRUE(group->Children.First() != nullptr);
    // A non-null first child together with AtMostOne means each group holds exactly one root.
    ASSERT_TRUE(group->Children.AtMostOne());
    EXPECT_EQ(group->N, As<TDabTreeNode>(group->Children.First())->Ref->Level);
  }
}

// One table row: levels by abnormality id, each model's abnormal part, optional per-model
// selection flags, the level bound and the expected paths.
struct EdgeCase {
  const char* Name;
  std::vector<std::int32_t> Levels;
  std::vector<Part> Parts;
  std::vector<std::uint8_t> Selected;  // empty: all selected
  std::int32_t Bound;
  Paths Expected;
};

TEST(DabSearch, EdgeCasesGiveTheListedPaths) {
  // Example, "A then C extends A by C": the first model {0} gives one group rooted at 0, which
  // misses {2}, so it is extended to the path 0,2. In "paths keep the order", the set {0,1} can
  // grow as 0 then 1 or as 1 then 0, yet it appears only once, as 1,0.
  const std::vector<EdgeCase> cases = {
      {"A,B then B keeps B only", {1, 1}, {{0, 1}, {1}}, {}, 1, {{1}}},
      {"A then C extends A by C", {1, 1, 1}, {{0}, {2}}, {}, 1, {{0, 2}}},
      {"A, B, AB keeps the path A,B", {1, 1}, {{0}, {1}, {0, 1}}, {}, 1, {{0, 1}}},
      {"no model", {1}, {}, {}, 1, {}},
      {"first model without abnormalities", {1, 1}, {{}, {0}}, {}, 1, {}},
      {"a later model without abnormalities", {1, 1}, {{0}, {}}, {}, 1, {}},
      {"unselected models take no part", {1, 1}, {{1}, {0}, {0, 1}}, {0, 1, 1}, 1, {{0}}},
      {"numbering: groups, then children depth first",
       {1, 1, 1, 1},
       {{0, 1}, {2, 3}},
       {},
       1,
       {{0, 2}, {0, 3}, {1, 2}, {1, 3}}},
      {"first model above the bound makes no group", {1, 2, 2}, {{0, 1, 2}}, {}, 1, {{0}}},
      {"the first model's walk stops at the first level above the bound (unsigned)",
       {1, -1, 1},
       {{0, 1, 2}},
       {},
       1,
       {{0}}},
      {"a repeat within a model's list counts once", {1, 1}, {{0, 0}, {1}}, {}, 1, {{0, 1}}},
      {"paths keep the order in which they grew",
       {1, 1, 1},
       {{0, 1}, {1, 2}, {0, 2}},
       {},
       1,
       {{0, 2}, {1, 0}, {1, 2}}},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TestContext t;
    AbnWorld w(c.Levels);
    for (std::size_t i = 0; i < c.Parts.size(); ++i)
      w.AddModel(c.Parts[i], c.Selected.empty() ? 1 : c.Selected[i]);
    TNodeList dabs;
    const SearchResult r = RunSearch(t, w, dabs, c.Bound, 3);
    EXPECT_EQ(r.Dabs, c.Expected);
    // One step per Dab, but never fewer than one, so a search that finds nothing still adds 1.
    EXPECT_EQ(r.Added, std::max<std::int64_t>(1, static_cast<std::int64_t>(c.Expected.size())));
    EXPECT_EQ(r.Total, r.Added);
    ExpectGroupShape(dabs);
  }
}

TEST(DabSearch, ClearsTheListFirstAndLeavesNoPathLinks) {
  TestContext t;
  AbnWorld w({1, 1, 1});
  w.AddModel({0, 1});
  w.AddModel({2});
  TNodeList dabs;
  // A stale group with N 7 is put in first; it must be gone afterwards, so no group may carry that
  // N.
  dabs.Append(new TModelNode(1, 7));
  RunSearch(t, w, dabs, 1);
  for (TNode* g : dabs) {
    EXPECT_NE(As<TModelNode>(g)->N, 7);
    auto* root = As<TDabTreeNode>(As<TModelNode>(g)->Children.First());
    // The path links used while growing must be null on every root and on its children once the
    // search returns.
    EXPECT_EQ(root->PathLink, nullptr);
    for (TNode* c : root->Children) EXPECT_EQ(As<TDabTreeNode>(c)->PathLink, nullptr);
  }
}

TEST(DabSearch, ReportsItsPhasesAndCountsLeaves) {
  TestContext t;
  AbnWorld w({1, 1, 1, 1});
  w.AddModel({0, 1, 2});
  w.AddModel({3});
  w.AddModel({0, 3});
  TNodeList dabs;
  const SearchResult r = RunSearch(t, w, dabs, 1, 3);
  // Each of the first model's roots 0, 1 and 2 misses {3} and is extended by 3; the third model
  // {0,3} is then already hit by all three paths.
  EXPECT_EQ(r.Dabs, (Paths{{0, 3}, {1, 3}, {2, 3}}));
  const auto& codes = t.Steps.Codes;
  ASSERT_FALSE(codes.empty());
  // 330 opens the search and 40 closes it; 350 is shown once per group of the first model (three),
  // and 35 once per further model (two).
  EXPECT_EQ(codes.front(), 330);
  EXPECT_EQ(codes.back(), 40);
  EXPECT_EQ(t.Steps.CountOf(350), 3);
  EXPECT_EQ(t.Steps.CountOf(35), 2);
  EXPECT_EQ(t.State.ProgressItem, 3);
  EXPECT_EQ(t.State.ProgressDone, 3);  // restored after each model: 1 + two models
}

TEST(DabSearch, FirstTotalFollowsTheLevelOptions) {
  struct Row {
    bool AllExIL, IL;
    std::int64_t Expected;
  };
  // With either level option set, the total at code 330 is AllModels (40); with neither, it is the
  // level count node's value (9).
  for (const Row& row : {Row{true, false, 40}, Row{false, true, 40}, Row{false, false, 9}}) {
    TestContext t;
    t.Ctx.Options.cbAllexil = row.AllExIL;
    t.Ctx.Options.cbIL = row.IL;
    std::int64_t seen = -1;
    // Records ProgressTotal at the moment code 330 is shown, instead of reading it on return.
    struct Probe final : IStepReporter {
      TCalculationState* S;
      std::int64_t* Seen;
      void ShowStep(std::int32_t Code) override {
        if (Code == 330) *Seen = S->ProgressTotal;
      }
    } probe;
    probe.S = &t.State;
    probe.Seen = &seen;
    CalculationContext ctx{t.State, t.Ctx.Options, t.Clock, t.Messages, probe};
    AbnWorld w({1});
    w.AddModel({0});
    TNodeList dabs;
    std::int64_t count = 0;
    SearchDabsInModels(ctx, w.Models, dabs, 1, count, TNumberNode(9), 40);
    EXPECT_EQ(seen, row.Expected);
  }
}

TEST(DabSearch, StopKeepsTheTrieOfTheModelsDone) {
  TestContext t;
  t.Steps.StopCode = 35;
  t.Steps.StopAt = 2;  // shown before the third model is processed
  AbnWorld w({1, 1, 1, 1});
  w.AddModel({0, 1});
  w.AddModel({2});
  w.AddModel({3});
  TNodeList dabs;
  const SearchResult r = RunSearch(t, w, dabs, 1);
  // Only the first two models count: roots 0 and 1 are each extended by 2, the third model {3} is
  // never applied, and code 40 still ends the search.
  EXPECT_EQ(r.Dabs, (Paths{{0, 2}, {1, 2}}));
  EXPECT_EQ(r.Added, 2);
  EXPECT_TRUE(t.State.StopFlag);
  EXPECT_EQ(t.Steps.Codes.back(), 40);
}

// The Dabs are exactly the minimal hitting sets of the selected models'
// abnormal parts, each once; checked on random families, also with
// abnormality numbers shared by two nodes (identity decides, not numbers).
TEST(DabSearch, DabsAreTheMinimalTransversalsOfRandomFamilies) {
  std::mt19937 rng(20261214);
  const int rounds = kUnderSanitizer ? 600 : 4000;
  for (int round = 0; round < rounds; ++round) {
    const int k = std::uniform_int_distribution<int>(1, 11)(rng);
    const int modelCount = std::uniform_int_distribution<int>(0, 12)(rng);
    const int maxSize = std::uniform_int_distribution<int>(1, 5)(rng);
    // Every fourth round lets two nodes share an abnormality number, so the check depends on node
    // identity rather than on numbers.
    const bool shared = round % 4 == 3;
    AbnWorld w(RandomLevels(rng, k, 3), shared);
    std::vector<Part> selectedParts;
    for (int i = 0; i < modelCount; ++i) {
      Part p = RandomPart(rng, k, maxSize);
      // Mostly non-empty parts: empty ones wipe every Dab.
      if (p.empty() && round % 5 != 0) p.push_back(std::uniform_int_distribution<int>(0, k - 1)(rng));
      // In every third round, each model with i % 4 == 1 is unselected and left out of the
      // expected family.
      const std::uint8_t selected = (round % 3 == 0 && i % 4 == 1) ? 0 : 1;
      w.AddModel(p, selected);
      if (selected) selectedParts.push_back(p);
    }
    TestContext t;
    TNodeList dabs;
    const SearchResult r = RunSearch(t, w, dabs, 3);
    const auto expected = MinimalTransversals(selectedParts, k);
    std::set<std::uint32_t> got;
    for (const Part& p : r.Dabs) {
      std::set<int> distinct(p.begin(), p.end());
      ASSERT_EQ(distinct.size(), p.size()) << "round " << round;
      // Each path's Mask must be new, and the set of all masks must equal the expected minimal
      // transversals.
      ASSERT_TRUE(got.insert(Mask(p)).second) << "duplicate path, round " << round;
    }
    ASSERT_EQ(got, expected) << "round " << round;
    ASSERT_EQ(r.Added, std::max<std::int64_t>(1, static_cast<std::int64_t>(expected.size())));
    ExpectGroupShape(dabs);
    // Groups follow the first selected model's abnormalities.
    if (!selectedParts.empty()) {
      // at only moves forward through the first selected model's list, so the roots must appear in
      // that list's order and each must be in it.
      std::size_t at = 0;
      for (TNode* g : dabs) {
        const int root = w.IdOf(As<TDabTreeNode>(As<TModelNode>(g)->Children.First())->Ref);
        while (at < selectedParts[0].size() && selectedParts[0][at] != root) ++at;
        ASSERT_LT(at, selectedParts[0].size()) << "round " << round;
      }
    }
  }
}

// A selected model without abnormalities leaves no Dab: the search does not
// look for any (no progress of its own between the first model's groups and
// the further models), and the further models still show their codes.
TEST(DabSearch, AModelWithoutAbnormalitiesEndsTheSearchAtOnce) {
  std::mt19937 rng(7);
  // 24 abnormalities at level 1 and 16 models of six distinct random ids; an empty model follows
  // the tenth, making 17 models.
  AbnWorld w(std::vector<std::int32_t>(24, 1));
  for (int i = 0; i < 16; ++i) {
    std::vector<int> ids(24);
    std::iota(ids.begin(), ids.end(), 0);
    std::shuffle(ids.begin(), ids.end(), rng);
    Part p(ids.begin(), ids.begin() + 6);
    std::sort(p.begin(), p.end());
    w.AddModel(p);
    if (i == 9) w.AddModel({});
  }
  TestContext t;
  TNodeList dabs;
  const SearchResult r = RunSearch(t, w, dabs, 1, 17);
  EXPECT_TRUE(r.Dabs.empty());
  EXPECT_EQ(r.Added, 1);
  EXPECT_TRUE(dabs.Empty());
  const auto& codes = t.Steps.Codes;
  const auto firstModel = std::find(codes.begin(), codes.end(), 35);
  // No 351 is shown between the first model's groups and the first further model, so no search
  // work is reported before the empty model ends it.
  EXPECT_EQ(std::count(codes.begin(), firstModel, 351), 0);
  // Six groups come from the first model's six ids, and code 35 is shown for each of the 16
  // further models, the empty one included.
  EXPECT_EQ(t.Steps.CountOf(350), 6);
  EXPECT_EQ(t.Steps.CountOf(35), 16);
}

// The same selected models in the same order, the first one cut at the bound
// in the same place, give the same trie: a memo hands the second search the
// first one's plan, with the same codes and counters.
TEST(DabSearch, AMemoReusesThePlanOfTheSameInput) {
  AbnWorld w({1, 1, 2, 2, 1});
  // The first model's ids 0, 2 and 3 have levels 1, 2 and 2: bounds 2 and 3 keep all three, while
  // bound 1 keeps only 0.
  w.AddModel({0, 2, 3});
  w.AddModel({1, 2});
  w.AddModel({0, 4});
  w.AddModel({3, 4});
  DabSearchMemo memo;
  struct Run {
    Paths Dabs;
    std::vector<std::int32_t> Codes;
    std::int64_t Added, Item, Done;
  };
  const auto search = [&](std::int32_t Bound) {
    TestContext t;
    TNodeList dabs;
    std::int64_t count = 0;
    SearchDabsInModels(t.Ctx, w.Models, dabs, Bound, count, TNumberNode(4), 4, &memo);
    Run r{{}, t.Steps.Codes, count, t.State.ProgressItem, t.State.ProgressDone};
    for (const auto& path : DabPathsInOrder(dabs)) {
      Part p;
      for (TNamedValues* a : path) p.push_back(w.IdOf(a));
      r.Dabs.push_back(p);
    }
    return r;
  };
  const Run first = search(2);
  EXPECT_EQ(memo.Reused(), 0);
  const Run again = search(3);  // the first model is cut in the same place
  EXPECT_EQ(memo.Reused(), 1);
  EXPECT_EQ(again.Dabs, first.Dabs);
  EXPECT_EQ(again.Codes, first.Codes);
  EXPECT_EQ(again.Added, first.Added);
  EXPECT_EQ(again.Item, first.Item);
  EXPECT_EQ(again.Done, first.Done);

  const Run cut = search(1);  // the first model's groups end before 2
  EXPECT_EQ(memo.Reused(), 1);
  EXPECT_NE(cut.Dabs, first.Dabs);
  // Unselecting the second model changes the selected input, so the memo's plan is not reused.
  As<TModelRecord>(w.Models.Next(w.Models.First()))->Selected = 0;
  search(2);
  EXPECT_EQ(memo.Reused(), 1);
  As<TModelRecord>(w.Models.Next(w.Models.First()))->Selected = 1;
  // Selecting it again restores the first input, and the plan is reused a second time.
  EXPECT_EQ(search(2).Dabs, first.Dabs);
  EXPECT_EQ(memo.Reused(), 2);
}

}  // namespace
