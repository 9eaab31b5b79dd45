/*
 * Tests of the model-selection steps: collecting unreliable abnormalities from Dab groups, keeping
 * reliable or normal models, finding minimally abnormal models with their choice sets and links,
 * and filling each model's abnormality and generalization lists. Each test builds an AbnWorld of
 * abnormalities with levels and adds models by their abnormal part, a list of ids into that world.
 * It then runs one step through a TestContext and compares the flags, sets, links and counters it
 * leaves. Random-family tests recompute the expected result from the definition, using subset
 * masks and minimal parts, and compare it round by round. Small helpers turn node lists back into
 * id parts and numbers so that results compare as plain vectors.
 */
#include "model_selection.h"

#include <gtest/gtest.h>

#include "dab_search.h"
#include "list_algorithms.h"
#include "model_truth_lists.h"
#include "result_lists.h"
#include "selection_test_support.h"

namespace {

// ---------------------------------------------------------------------------
// Helpers

// A Dab group of one path, root first.
TModelNode* AddDabPath(TNodeList& Dabs, const AbnWorld& W, const Part& Path) {
  // The group's N is the level of the path's first abnormality, so Path must not be empty. The
  // search compares that N with the bound.
  auto* group = new TModelNode(1, W.A(Path.front())->Level);
  // Each new node goes into the previous node's Children, so {2, 0} becomes one chain: group, then
  // node 2, then node 0 beneath it.
  TNodeList* level = &group->Children;
  for (int id : Path) {
    auto* node = new TDabTreeNode(W.A(id));
    level->Append(node);
    level = &node->Children;
  }
  Dabs.Append(group);
  return group;
}

// The refs keep the order of Ids. Tests use such a list as U or to prefill U.
TNodeList RefsTo(const AbnWorld& W, const Part& Ids) {
  TNodeList l;
  for (int id : Ids) l.Append(new TRefNode(W.A(id)));
  return l;
}

// Maps each choice set's members back to ids, keeping the order of the set list.
std::vector<Part> SetsOf(const AbnWorld& W, const TNodeList& Sets) {
  std::vector<Part> out;
  for (TNode* s : Sets) out.push_back(W.PartOf(As<TChoiceSet>(s)->Members));
  return out;
}

// The numbers of the sets a model links to, in link order, so earlier links come before new ones.
std::vector<std::int64_t> LinkNumbers(const TModelRecord* M) {
  std::vector<std::int64_t> out;
  for (TNode* l : M->SetLinks) out.push_back(As<TSetRefNode>(l)->Ref->Number);
  return out;
}

// One flag per model, in the order the models were added to W.
std::vector<int> SelectedFlags(const AbnWorld& W) {
  std::vector<int> out;
  for (TModelRecord* m : W.ModelVector()) out.push_back(m->Selected);
  return out;
}

// ---------------------------------------------------------------------------
// The unreliable set

TEST(CollectUnreliableAbnormalities, HighestLevelOnlyUnlessFullDabs) {
  struct Row {
    bool FullDabs;
    Part Expected;
  };
  // The path {0, 1} has levels 1 and 2. Without full Dabs only id 1, of the top level 2, is
  // collected; with full Dabs both ids are.
  for (const Row& row : {Row{false, {1}}, Row{true, {0, 1}}}) {
    TestContext t;
    AbnWorld w({1, 2});
    TNodeList dabs;
    AddDabPath(dabs, w, {0, 1});
    TNodeList u;
    CollectUnreliableAbnormalities(t.Ctx, dabs, u, row.FullDabs, 2);
    EXPECT_EQ(w.PartOf(u), row.Expected);
  }
}

TEST(CollectUnreliableAbnormalities, AddsInOrderFirstMetWithoutRepeatsAndStopsAboveTheBound) {
  // Trace with bound 2: U starts as {1}. {2, 0} adds 2 and then 0, {1, 2} adds nothing new, and
  // {3} (level 2) adds 3. The level-3 group ends the walk, so 5 is never reached and three groups
  // are counted.
  TestContext t;
  AbnWorld w({1, 1, 1, 2, 3, 1});
  TNodeList dabs;
  AddDabPath(dabs, w, {2, 0});
  AddDabPath(dabs, w, {1, 2});
  AddDabPath(dabs, w, {3});
  AddDabPath(dabs, w, {4});  // group of level 3: the walk ends here
  AddDabPath(dabs, w, {5});
  TNodeList u = RefsTo(w, {1});  // U is added to, not cleared
  CollectUnreliableAbnormalities(t.Ctx, dabs, u, true, 2);
  EXPECT_EQ(w.PartOf(u), (Part{1, 2, 0, 3}));
  EXPECT_EQ(t.State.ProgressDone, 3);
}

TEST(CollectUnreliableAbnormalities, StopAndNotCalculatedMarkersAddNothing) {
  TestContext t;
  AbnWorld w({1, 1});
  ResultMarkers markers;
  TNodeList dabs;
  AddDabPath(dabs, w, {0, 1});
  // Both marker groups come after the real Dab, so they would add to U if they were read as Dabs.
  AddStoppedDab(dabs, *markers.MarkerStopped);
  dabs.Append(MakeMarkerDabGroup(*markers.MarkerNotCalculated, 0).release());
  TNodeList u;
  CollectUnreliableAbnormalities(t.Ctx, dabs, u, true, 1);
  EXPECT_EQ(w.PartOf(u), (Part{0, 1}));
  EXPECT_EQ(t.State.ProgressDone, 1);  // only the real Dab is counted
}

// Depth first, Path grows with each node and shrinks again on the way back. Each leaf appends a
// copy of its whole root-to-leaf path, so Out gets the paths in tree order.
void GroupPaths(const TDabTreeNode* N, Part& Path, const AbnWorld& W, std::vector<Part>& Out) {
  Path.push_back(W.IdOf(N->Ref));
  if (N->Children.Empty()) Out.push_back(Path);
  for (TNode* c : N->Children) GroupPaths(As<TDabTreeNode>(c), Path, W, Out);
  Path.pop_back();
}

// U is the union of the Dabs' members (full Dabs) or of each Dab's members of
// its highest level, over the groups up to the bound, in the order the paths
// are numbered.
TEST(CollectUnreliableAbnormalities, MatchesTheDefinitionOnSearchedDabs) {
  std::mt19937 rng(7);
  const int rounds = kUnderSanitizer ? 300 : 2000;
  for (int round = 0; round < rounds; ++round) {
    const int k = std::uniform_int_distribution<int>(1, 9)(rng);
    AbnWorld w(RandomLevels(rng, k, 3));
    const int models = std::uniform_int_distribution<int>(1, 7)(rng);
    for (int i = 0; i < models; ++i) {
      Part p = RandomPart(rng, k, 4);
      // Models are never left without an abnormality, so each one can take part in a Dab.
      if (p.empty()) p.push_back(k - 1);
      w.AddModel(p);
    }
    TestContext t;
    TNodeList dabs;
    std::int64_t count = 0;
    SearchDabsInModels(t.Ctx, w.Models, dabs, 3, count, TNumberNode(models), models);
    const bool full = round % 2 == 0;
    const std::int64_t bound = std::uniform_int_distribution<int>(1, 3)(rng);
    Part expected;
    for (TNode* g : dabs) {
      // The expected walk stops at the first group above the bound, as the fixed case above shows
      // the function doing.
      if (As<TModelNode>(g)->N > bound) break;
      std::vector<Part> paths;
      Part path;
      for (TNode* r : As<TModelNode>(g)->Children) GroupPaths(As<TDabTreeNode>(r), path, w, paths);
      for (const Part& p : paths) {
        // top is the highest level in the path. Without full Dabs only members at that level enter
        // U, each once and in first-met order.
        std::int32_t top = 0;
        for (int id : p) top = std::max(top, w.A(id)->Level);
        for (int id : p)
          if ((full || w.A(id)->Level == top) &&
              std::find(expected.begin(), expected.end(), id) == expected.end())
            expected.push_back(id);
      }
    }
    TNodeList u;
    CollectUnreliableAbnormalities(t.Ctx, dabs, u, full, bound);
    ASSERT_EQ(w.PartOf(u), expected) << "round " << round;
  }
}

// ---------------------------------------------------------------------------
// Reliable and normal models

TEST(SelectReliableModels, KeepsModelsWhosePartLiesInU) {
  TestContext t;
  // The part {0, 1} is dropped because 1 lies outside U. The flag-0 model stays 0. The empty part
  // lies in any U and is kept. reliable is overwritten from 99 with the count of kept models.
  t.State.LevelBound = 1;
  AbnWorld w({1, 1, 1});
  w.AddModel({0});
  w.AddModel({0, 1});
  w.AddModel({});
  w.AddModel({1}, 0);  // already dropped: left alone, not counted
  TNodeList u = RefsTo(w, {0});
  std::int64_t reliable = 99;
  SelectReliableModels(t.Ctx, w.Models, u, true, 1, reliable);
  EXPECT_EQ(SelectedFlags(w), (std::vector<int>{1, 0, 1, 0}));
  EXPECT_EQ(reliable, 2);
  EXPECT_EQ(t.State.ProgressDone, 3);
}

TEST(SelectReliableModels, EmptyUDropsEveryModelWithAnAbnormalityWithinTheBound) {
  TestContext t;
  t.State.LevelBound = 1;
  // With an empty U, the model {0} is dropped. The model {1} survives because its level-2
  // abnormality is above bound 1, and the empty part survives as well.
  AbnWorld w({1, 2});
  w.AddModel({0});
  w.AddModel({1});  // its only abnormality lies above the bound
  w.AddModel({});
  TNodeList u;
  std::int64_t reliable = 0;
  SelectReliableModels(t.Ctx, w.Models, u, false, 1, reliable);
  EXPECT_EQ(SelectedFlags(w), (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(reliable, 2);
}

TEST(SelectReliableModels, MatchesSubsetOfUOnRandomFamilies) {
  std::mt19937 rng(11);
  for (int round = 0; round < (kUnderSanitizer ? 200 : 1500); ++round) {
    const int k = std::uniform_int_distribution<int>(1, 12)(rng);
    // The world's second argument is set every third round, the case the later random test calls
    // shared numbers.
    AbnWorld w(RandomLevels(rng, k, 3), round % 3 == 2);
    std::vector<Part> parts;
    std::vector<int> before;
    for (int i = 0; i < 10; ++i) {
      parts.push_back(RandomPart(rng, k, 5));
      // Every fifth model starts unselected and must stay so.
      before.push_back(i % 5 == 4 ? 0 : 1);
      w.AddModel(parts.back(), static_cast<std::uint8_t>(before.back()));
    }
    const Part uIds = RandomPart(rng, k, k);
    TNodeList u = RefsTo(w, uIds);
    TestContext t;
    t.State.LevelBound = 3;
    std::int64_t reliable = -1;
    SelectReliableModels(t.Ctx, w.Models, u, false, 3, reliable);
    std::int64_t kept = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      // A part lies in U when no bit of its mask falls outside U's mask. Example: part {0, 2}
      // gives mask 5 and U {0} gives mask 1; 5 & ~1 = 4, so the model is dropped.
      const bool inU = (Mask(parts[i]) & ~Mask(uIds)) == 0;
      const int expected = before[i] && inU ? 1 : 0;
      ASSERT_EQ(w.ModelVector()[i]->Selected, expected) << "round " << round;
      kept += expected;
    }
    ASSERT_EQ(reliable, kept);
  }
}

TEST(SelectNormalModels, KeepsModelsWithoutAbnormalitiesOfTheBoundOrWithoutAnyUnderFullDabs) {
  struct Row {
    bool FullDabs;
    std::vector<int> Expected;
    std::int64_t Count;
  };
  // With bound 2, {0, 2} is dropped in both rows for its level-2 abnormality. Under full Dabs {0,
  // 1} is also dropped. count falls from 10 by one per drop, giving 9 or 8.
  for (const Row& row : {Row{false, {1, 0, 1, 0}, 9}, Row{true, {0, 0, 1, 0}, 8}}) {
    TestContext t;
    t.State.LevelBound = 2;
    t.Ctx.Options.cbfulldab = row.FullDabs;
    AbnWorld w({1, 1, 2});
    w.AddModel({0, 1});
    w.AddModel({0, 2});
    w.AddModel({});
    w.AddModel({}, 0);  // not taking part: stays dropped, not counted
    std::int64_t count = 10;
    SelectNormalModels(t.Ctx, w.Models, count);
    EXPECT_EQ(SelectedFlags(w), row.Expected);
    EXPECT_EQ(count, row.Count);
  }
}

// ---------------------------------------------------------------------------
// Minimally abnormal models and choice sets

struct MinimalResult {
  // Selected and Links are in model order, and Sets holds the choice sets as id parts in list
  // order.
  std::vector<int> Selected;
  std::vector<Part> Sets;
  std::vector<std::vector<std::int64_t>> Links;
  std::int64_t ModelCount;
  std::int64_t SetCount;
};

MinimalResult RunMinimal(TestContext& T, AbnWorld& W, TNodeList& Sets,
                         std::int64_t ModelCount = 100) {
  // setCount starts at -7 so the test sees that it is overwritten. ModelCount comes back lowered
  // by one for each model this run drops.
  std::int64_t setCount = -7;
  TNodeList u;
  FindMinimalAbnormalModels(T.Ctx, W.Models, Sets, u, ModelCount, false, setCount);
  MinimalResult r{SelectedFlags(W), SetsOf(W, Sets), {}, ModelCount, setCount};
  for (TModelRecord* m : W.ModelVector()) r.Links.push_back(LinkNumbers(m));
  return r;
}

// The models whose abnormal part has no proper subset among the others stay
// selected; their distinct non-empty parts become the sets, numbered by the
// first model that has each, and every model is linked to the sets within
// its part.
TEST(FindMinimalAbnormalModels, SmallFamiliesKeepTheMinimalPartsAndLinkEveryModel) {
  struct Case {
    const char* Name;
    std::vector<Part> Parts;
    std::vector<int> Selected;
    std::vector<Part> Sets;
    std::vector<std::vector<std::int64_t>> Links;
  };
  // Last case traced: {0, 2} contains {2} and {0, 1, 2} contains both minimal parts, so both are
  // dropped. {2} becomes set 1 (model 0) and {0, 1} becomes set 2 (model 1). The dropped models
  // link to every set inside their part. In the empty-part case {} lies inside every part, so both
  // others drop, and no set or link is made.
  const std::vector<Case> cases = {
      {"{A}, {A,B}, {A,B}", {{0}, {0, 1}, {0, 1}}, {1, 0, 0}, {{0}}, {{1}, {1}, {1}}},
      {"{A,B}, {B,C}", {{0, 1}, {1, 2}}, {1, 1}, {{0, 1}, {1, 2}}, {{1}, {2}}},
      {"two models {A}", {{0}, {0}}, {1, 1}, {{0}}, {{1}, {1}}},
      {"an empty part", {{0}, {}, {1}}, {0, 1, 0}, {}, {{}, {}, {}}},
      {"sets numbered by the first model having each",
       {{2}, {0, 1}, {0, 2}, {0, 1}, {1, 2, 0}},
       {1, 1, 0, 1, 0},
       {{2}, {0, 1}},
       {{1}, {2}, {1}, {2}, {1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TestContext t;
    t.State.LevelBound = 1;
    AbnWorld w({1, 1, 1});
    for (const Part& p : c.Parts) w.AddModel(p);
    TNodeList sets;
    const MinimalResult r = RunMinimal(t, w, sets);
    EXPECT_EQ(r.Selected, c.Selected);
    EXPECT_EQ(r.Sets, c.Sets);
    EXPECT_EQ(r.Links, c.Links);
    const auto dropped = std::count(c.Selected.begin(), c.Selected.end(), 0);
    EXPECT_EQ(r.ModelCount, 100 - dropped);
    EXPECT_EQ(r.SetCount, static_cast<std::int64_t>(c.Sets.size()));
    // ProgressTotal stays at least 1 even when no set is made.
    EXPECT_EQ(t.State.ProgressTotal, std::max<std::int64_t>(1, r.SetCount));
    std::int64_t number = 1;
    // Sets are numbered from 1 in list order.
    for (TNode* s : sets) EXPECT_EQ(As<TChoiceSet>(s)->Number, number++);
  }
}

TEST(FindMinimalAbnormalModels, EarlierDroppedModelsKeepTheirLinksAndGainNewOnes) {
  TestContext t;
  // The already-dropped model keeps its link to set 4. Because {0} lies inside {0, 1}, it gains
  // set 1 after that link.
  t.State.LevelBound = 1;
  AbnWorld w({1, 1});
  w.AddModel({0});
  TModelRecord* old = w.AddModel({0, 1}, 0);
  TChoiceSet earlier(4);
  old->SetLinks.Append(new TSetRefNode(&earlier));
  TNodeList sets;
  const MinimalResult r = RunMinimal(t, w, sets);
  EXPECT_EQ(r.Links, (std::vector<std::vector<std::int64_t>>{{1}, {4, 1}}));
  EXPECT_EQ(r.ModelCount, 100);  // the earlier drop is not counted again
}

TEST(FindMinimalAbnormalModels, StopPlaceholderSetsAreNeitherMatchedNorLinked) {
  TestContext t;
  t.State.LevelBound = 1;
  AbnWorld w({1, 1});
  ResultMarkers markers;
  w.AddModel({0});
  w.AddModel({0, 1});
  TNodeList sets;
  // The placeholder sits first in the list. The new set after it still gets Number 1, and SetCount
  // does not count the placeholder.
  AddStoppedSet(sets, *markers.MarkerStopped);
  const MinimalResult r = RunMinimal(t, w, sets);
  ASSERT_EQ(CountNodes(sets), 2);
  EXPECT_EQ(As<TChoiceSet>(sets.Last)->Number, 1);
  EXPECT_EQ(r.Links, (std::vector<std::vector<std::int64_t>>{{1}, {1}}));
  EXPECT_EQ(r.SetCount, 1);
}

// Entries above the bound (absent in the level loop's own lists) end the walk:
// they stay out of the sets, and a model holding one never runs out first.
TEST(FindMinimalAbnormalModels, EntriesAboveTheBoundStayOutOfSetsAndOfTheComparison) {
  TestContext t;
  t.State.LevelBound = 2;
  AbnWorld w({1, 1, 3});
  w.AddModel({0, 2});     // part {A}; its C keeps it from being a subset of anything
  w.AddModel({0, 1});     // part {A, B}
  w.AddModel({0, 1, 2});  // part {A, B} as well: equal parts never drop each other
  TNodeList sets;
  // Models 1 and 2 share the set {0, 1}. It is numbered 2, after model 0's set {0}.
  const MinimalResult r = RunMinimal(t, w, sets);
  EXPECT_EQ(r.Selected, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(r.Sets, (std::vector<Part>{{0}, {0, 1}}));
  EXPECT_EQ(r.Links, (std::vector<std::vector<std::int64_t>>{{1}, {2}, {2}}));
}

TEST(FindMinimalAbnormalModels, AStopLeavesTheModelAtHandUndecided) {
  TestContext t;
  t.State.LevelBound = 1;
  // The stop comes after model 0 is decided: its set {0} exists, the later models stay selected
  // without links, and nothing is counted as dropped.
  t.Steps.StopCode = 351;
  t.Steps.StopAt = 2;  // the refresh before the second model
  AbnWorld w({1, 1});
  w.AddModel({0});
  w.AddModel({0, 1});
  w.AddModel({1, 0});
  TNodeList sets;
  const MinimalResult r = RunMinimal(t, w, sets);
  EXPECT_EQ(r.Selected, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(r.Sets, (std::vector<Part>{{0}}));
  EXPECT_EQ(r.ModelCount, 100);
  EXPECT_EQ(t.Steps.CountOf(173), 1);
  EXPECT_EQ(r.Links, (std::vector<std::vector<std::int64_t>>{{1}, {}, {}}));
}

// The minimal models are those whose part has no proper subset among the
// selected parts; the sets are their distinct non-empty parts numbered by the
// first model having each; every unselected model links to every set within
// its abnormalities. Also with numbers shared by two nodes.
TEST(FindMinimalAbnormalModels, MatchesTheDefinitionOnRandomFamilies) {
  std::mt19937 rng(99);
  const int rounds = kUnderSanitizer ? 500 : 4000;
  for (int round = 0; round < rounds; ++round) {
    const int k = std::uniform_int_distribution<int>(1, 10)(rng);
    const int n = std::uniform_int_distribution<int>(0, 14)(rng);
    const bool shared = round % 4 == 1;
    AbnWorld w(RandomLevels(rng, k, 3), shared);
    std::vector<Part> parts;
    std::vector<bool> before;
    for (int i = 0; i < n; ++i) {
      Part p = RandomPart(rng, k, std::uniform_int_distribution<int>(1, 6)(rng));
      // Empty parts are kept only in rounds divisible by 7, where they make every other selected
      // part non-minimal.
      if (p.empty() && round % 7 != 0) p.push_back(0);
      parts.push_back(p);
      // In rounds divisible by 3, every third model starts unselected and takes no part in the
      // minimality test.
      before.push_back(!(round % 3 == 0 && i % 3 == 2));
      w.AddModel(p, before.back() ? 1 : 0);
    }
    std::vector<Part> selectedParts;
    for (int i = 0; i < n; ++i)
      if (before[static_cast<std::size_t>(i)]) selectedParts.push_back(parts[static_cast<std::size_t>(i)]);
    // MinimalParts covers only the selected parts, so si walks it in the order of selected models.
    const std::vector<bool> minimalAmongSelected = MinimalParts(selectedParts);

    std::vector<int> expSelected;
    std::vector<Part> expSets;
    std::vector<std::int64_t> setOf(static_cast<std::size_t>(n), 0);
    std::size_t si = 0;
    std::int64_t drops = 0;
    for (int i = 0; i < n; ++i) {
      const auto ui = static_cast<std::size_t>(i);
      if (!before[ui]) {
        expSelected.push_back(0);
        continue;
      }
      const bool minimal = minimalAmongSelected[si++];
      expSelected.push_back(minimal ? 1 : 0);
      if (!minimal) {
        ++drops;
        continue;
      }
      // A minimal empty part stays selected but makes no set, and setOf stays 0.
      if (parts[ui].empty()) continue;
      auto it = std::find(expSets.begin(), expSets.end(), parts[ui]);
      if (it == expSets.end()) {
        expSets.push_back(parts[ui]);
        it = expSets.end() - 1;
      }
      // setOf holds the 1-based number of the first set equal to the part, so a repeated part
      // reuses that number.
      setOf[ui] = (it - expSets.begin()) + 1;
    }
    std::vector<std::vector<std::int64_t>> expLinks;
    for (int i = 0; i < n; ++i) {
      const auto ui = static_cast<std::size_t>(i);
      std::vector<std::int64_t> links;
      // Selected models link only to their own set. Unselected ones, whether dropped now or
      // before, link to every set inside their part, in set order.
      if (expSelected[ui]) {
        if (setOf[ui]) links.push_back(setOf[ui]);
      } else {
        for (std::size_t s = 0; s < expSets.size(); ++s)
          if ((Mask(expSets[s]) & ~Mask(parts[ui])) == 0) links.push_back(static_cast<std::int64_t>(s) + 1);
      }
      expLinks.push_back(links);
    }

    TestContext t;
    t.State.LevelBound = 3;
    TNodeList sets;
    const MinimalResult r = RunMinimal(t, w, sets);
    ASSERT_EQ(r.Selected, expSelected) << "round " << round;
    ASSERT_EQ(r.Sets, expSets) << "round " << round;
    ASSERT_EQ(r.Links, expLinks) << "round " << round;
    // drops counts only models dropped by this run; models unselected from the start are not
    // counted.
    ASSERT_EQ(r.ModelCount, 100 - drops);
    ASSERT_EQ(r.SetCount, static_cast<std::int64_t>(expSets.size()));
  }
}

// ---------------------------------------------------------------------------
// Truth lists

class TruthLists : public ::testing::Test {
 protected:
  // Predicates P, Q and constants a, b: Pa bit 0, Pb bit 1, Qa bit 2, Qb bit 3.
  void SetUp() override {
    for (const char* p : {"P", "Q"}) predicates_.Append(new TStringNode(p));
    for (const char* c : {"a", "b"}) constants_.Append(new TStringNode(c));
    // AbnNumbers reads back the numbers 1, 2 and 3. The third entry is the one that first reaches
    // m5's list at bound 2 in the one-level test.
    abn_.emplace_back(std::make_unique<TNamedValues>("!Px", 1, 1));
    abn_.emplace_back(std::make_unique<TNamedValues>("!Qx", 1, 2));
    abn_.emplace_back(std::make_unique<TNamedValues>(std::string("!(Px") + '\xDA' + "Qx)", 2, 3));
    for (auto& a : abn_) refs_.Append(new TRefNode(a.get()));
    candidates_.Append(new TFormulaItem("Px", 1, false));
    candidates_.Append(new TFormulaItem("~Px", 1, false));
    candidates_.Append(new TFormulaItem("Qx", 1, false));
    candidates_.Append(new TFormulaItem(std::string("(Px") + '\xDA' + "Qx)", 2, false));
  }

  // Each record gets a pair of fresh list holders and a counter. The fixture owns them through
  // unique_ptr, so they outlive repeated runs and the clearing of models_.
  TModelRecord* AddModel(std::int64_t N, std::uint8_t Flag = 1) {
    holders_.push_back(std::make_unique<TListNode>());
    holders_.push_back(std::make_unique<TListNode>());
    counts_.push_back(std::make_unique<std::int64_t>(0));
    // holders_.size() - 2 is the first of the pair just pushed, and back() is the second.
    auto* m = new TModelRecord(Flag, N, holders_[holders_.size() - 2].get(),
                               holders_.back().get(), counts_.back().get());
    models_.Append(m);
    return m;
  }

  void Run(TestContext& T, std::int32_t Bound, bool AllLevels) {
    T.State.LevelBound = Bound;
    // total is the number of records. The constant count 2 matches a and b.
    std::int64_t total = CountNodes(models_);
    std::int64_t constantCount = 2;
    TestAbnormalitiesAndGeneralizationsInModels(T.Ctx, models_, total, refs_, predicates_,
                                                constants_, candidates_, constantCount, AllLevels);
  }

  std::vector<std::int64_t> AbnNumbers(const TModelRecord* M) const {
    std::vector<std::int64_t> out;
    for (TNode* r : M->Abn->Items) out.push_back(As<TNamedValues>(As<TRefNode>(r)->Ref)->Number);
    return out;
  }
  std::vector<std::string> GenTexts(const TModelRecord* M) const {
    std::vector<std::string> out;
    for (TNode* r : M->Gen->Items) out.push_back(As<TItemRefNode>(r)->Ref->Text);
    return out;
  }

  std::vector<std::unique_ptr<TNamedValues>> abn_;
  std::vector<std::unique_ptr<TListNode>> holders_;
  std::vector<std::unique_ptr<std::int64_t>> counts_;
  TNodeList predicates_, constants_, refs_, candidates_, models_;
};

TEST_F(TruthLists, OneLevelCaseAddsOnlyTheBoundsLevelAtEachBound) {
  TestContext t;  // default options: every level box checked (case 2)
  TModelRecord* m2 = AddModel(2);  // Pa true, Pb false, Qa and Qb true
  TModelRecord* m5 = AddModel(5);  // Pa false, Pb true, Qa false, Qb true
  // At bound 1 only level-1 entries are added: m2 gets abnormality 1 and the generalization Qx,
  // while m5 gets 1 and 2 and no generalization.
  Run(t, 1, false);
  EXPECT_EQ(AbnNumbers(m2), (std::vector<std::int64_t>{1}));
  EXPECT_EQ(GenTexts(m2), (std::vector<std::string>{"Qx"}));
  EXPECT_EQ(AbnNumbers(m5), (std::vector<std::int64_t>{1, 2}));
  EXPECT_TRUE(GenTexts(m5).empty());
  // The same records are tested again. Bound 2 adds only level-2 entries to the lists already
  // there, so m5 gains 3 and its Count becomes 3.
  Run(t, 2, false);
  EXPECT_EQ(AbnNumbers(m2), (std::vector<std::int64_t>{1}));
  EXPECT_EQ(GenTexts(m2).size(), 2u);
  EXPECT_EQ(AbnNumbers(m5), (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(*m5->Count, 3);
  EXPECT_EQ(t.State.ProgressDone, 3);
}

TEST_F(TruthLists, AllLevelsAtOnceAndTheFirstLevelCaseSkipsRecordsWithoutFlag) {
  {
    TestContext t;
    TModelRecord* m5 = AddModel(5);
    // One test of all levels at bound 2 gives m5 all three abnormalities in one call.
    Run(t, 2, true);
    EXPECT_EQ(AbnNumbers(m5), (std::vector<std::int64_t>{1, 2, 3}));
  }
  TestContext t;
  t.Ctx.Options.cbAllexil = false;
  t.Ctx.Options.cbIL = false;  // only the first level: case 3
  // The flag-0 record is skipped, so its list stays empty.
  TModelRecord* skipped = AddModel(5, 0);
  Run(t, 1, false);
  EXPECT_TRUE(AbnNumbers(skipped).empty());
}

// The Dab search takes a model's list as a set: whatever the level options,
// the bounds at which the level loop tests the models (every bound, or only
// the last for the top level alone) give each model every abnormality true
// in it once, in ascending number, as one test of all levels does.
TEST_F(TruthLists, EveryLevelOptionGivesEachAbnormalityOnce) {
  struct Row {
    const char* Name;
    bool First, Between, Top;
    std::vector<std::int32_t> Bounds;
  };
  const Row rows[] = {
      {"every level", true, true, true, {1, 2}},
      {"first level and top", true, false, true, {1, 2}},
      {"first level alone", true, false, false, {1, 2}},
      {"top level alone", false, false, true, {2}},
  };
  // once holds each model's list from a single test of all levels. It is the reference every
  // option row must reproduce.
  std::vector<std::vector<std::int64_t>> once;
  for (std::int64_t n = 0; n < 16; ++n) AddModel(n);
  TestContext all;
  Run(all, 2, true);
  for (TNode* m : models_) once.push_back(AbnNumbers(As<TModelRecord>(m)));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // The records are rebuilt so each row starts from empty lists. Index i then matches once
    // again, while the old holders stay owned by the fixture.
    models_.Clear();
    for (std::int64_t n = 0; n < 16; ++n) AddModel(n);
    TestContext t;
    t.Ctx.Options.cbxil1 = row.First;
    t.Ctx.Options.cbAllexil = row.Between;
    t.Ctx.Options.cbIL = row.Top;
    // The bounds run in ascending order on one context, as the level loop would test them.
    for (std::int32_t bound : row.Bounds) Run(t, bound, false);
    std::size_t i = 0;
    for (TNode* n : models_) {
      const auto* m = As<TModelRecord>(n);
      EXPECT_EQ(AbnNumbers(m), once[i]) << "model " << i;
      // Count must equal the list length, so no abnormality is counted twice across bounds.
      EXPECT_EQ(*m->Count, static_cast<std::int64_t>(once[i].size())) << "model " << i;
      ++i;
    }
  }
}

}  // namespace
