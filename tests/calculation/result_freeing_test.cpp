// Freeing the result lists in pieces: every node goes, and the progress it
// shows moves on and never passes its total.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "result_freeing.h"
#include "result_lists.h"

namespace {

// Every read is a new refresh interval (0.2 s later).
class SteppingClock final : public IClock {
 public:
  double TimeOfDay() override { return t_ += 2.5e-6; }
  double MonotonicSeconds() override { return t_ * 86400.0; }

 private:
  double t_ = 0.25;
};

struct Refresh {
  std::int64_t Done, Total, Item;
};

// Levels of Count generalisations each (a condition group apiece), and a Dab
// list and a set list of Levels levels with two steps of Count entries.
void Fill(ResultLists& R, int Levels, int Count) {
  auto& marker = *R.Markers.MarkerStopped;
  for (TNodeList* gens : {&R.RelGeneralizationLists, &R.MAGeneralizationLists})
    for (int l = 0; l < Levels; ++l) {
      auto* level = new TListNode;
      for (int i = 0; i < Count; ++i) {
        auto* g = new TGeneralization(0, 0, 0, 1, 1, 1, std::make_unique<TListNode>(),
                                      "(\x22x)Px", "(\x22x)Px");
        auto* group = new TRefListNode;
        group->Items.Append(new TRefNode(&marker));
        g->Conditions.Append(group);
        level->Items.Append(g);
      }
      gens->Append(level);
    }
  for (TNodeList* steps : {&R.RelDabLists, &R.MADabLists, &R.MASetLists})
    for (int l = 0; l < Levels; ++l) {
      auto* level = new TListNode;
      for (int s = 0; s < 2; ++s) {
        auto* step = new TListNode;
        for (int i = 0; i < Count; ++i)
          step->Items.Append(steps == &R.MASetLists
                                 ? static_cast<TNode*>(MakeMarkerSet(marker, i).release())
                                 : MakeMarkerDabGroup(marker, 1).release());
        level->Items.Append(step);
      }
      steps->Append(level);
    }
}

// Frees everything as a clear does, recording every refresh.
std::vector<Refresh> FreeAll(ResultLists& R, TCalculationState& State) {
  SteppingClock clock;
  std::vector<Refresh> seen;
  TResultFreeing freeing(R, State, clock, [&] {
    seen.push_back({State.ProgressDone, State.ProgressTotal, State.ProgressItem});
  });
  freeing.ClearDabs(R.RelDabLists);
  freeing.ClearGeneralizations(R.RelGeneralizationLists);
  freeing.ClearDabs(R.MADabLists);
  freeing.ClearSets(R.MASetLists);
  freeing.ClearGeneralizations(R.MAGeneralizationLists);
  return seen;
}

void ExpectEmpty(const ResultLists& R) {
  for (const TNodeList* list : {&R.RelDabLists, &R.MADabLists, &R.MASetLists,
                                &R.RelGeneralizationLists, &R.MAGeneralizationLists})
    EXPECT_TRUE(list->Empty());
}

// How many generalisations a level is estimated to hold: exact, too few
// and too many.
class EstimateTest : public ::testing::TestWithParam<std::int64_t> {};

TEST_P(EstimateTest, ProgressMovesOnWithinItsTotal) {
  constexpr int kLevels = 3, kCount = 1000;
  ResultLists r;
  Fill(r, kLevels, kCount);
  r.DisjunctionCount = GetParam();
  TCalculationState state;
  state.ProgressDone = 99;
  const std::vector<Refresh> seen = FreeAll(r, state);
  ExpectEmpty(r);
  // A refresh every 256 entries: Dab groups, sets and generalisations alike.
  const std::int64_t entries = 3 * kLevels * 2 * kCount + 2 * kLevels * kCount;
  ASSERT_EQ(std::int64_t(seen.size()), entries / 256);
  const std::int64_t total = 3 * kLevels + 2 * kLevels * GetParam();
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].Total, total);
    EXPECT_LE(seen[i].Done, seen[i].Total);
    EXPECT_EQ(seen[i].Item, std::int64_t(256 * (i + 1)));
    if (i > 0) {
      EXPECT_GE(seen[i].Done, seen[i - 1].Done);
    }
  }
  // The part done has moved on.
  EXPECT_GT(seen.back().Done, 0);
  // The last list was a generalisation list: ProgressDone stays as shown.
  EXPECT_LE(state.ProgressDone, total);
}

INSTANTIATE_TEST_SUITE_P(LevelSize, EstimateTest, ::testing::Values(1000, 10, 100000));

TEST(ResultFreeing, DabListsLeaveNoCountBehind) {
  ResultLists r;
  Fill(r, 2, 10);
  TCalculationState state;
  SteppingClock clock;
  int refreshes = 0;
  TResultFreeing freeing(r, state, clock, [&] { ++refreshes; });
  state.ProgressDone = 7;
  freeing.ClearDabs(r.RelDabLists);
  EXPECT_TRUE(r.RelDabLists.Empty());
  EXPECT_EQ(state.ProgressDone, 0);
  state.ProgressDone = 7;
  freeing.ClearSets(r.MASetLists);
  EXPECT_TRUE(r.MASetLists.Empty());
  EXPECT_EQ(state.ProgressDone, 7);
  // Forty entries, no refresh.
  EXPECT_EQ(refreshes, 0);
}

TEST(ResultFreeing, NothingToFree) {
  ResultLists r;
  TCalculationState state;
  EXPECT_TRUE(FreeAll(r, state).empty());
  ExpectEmpty(r);
}

}  // namespace
