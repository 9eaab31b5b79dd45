// Freeing the result lists in pieces: every node goes, and the progress it
// shows moves on and never passes its total. Freeing all of them as Clear
// and a calculation do: each step frees the lists its text names, and
// running out of memory at any step still frees every list.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "heap_budget.h"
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

// Each list of the results with the step that frees it (0: kept, the data
// that a calculation goes on from).
struct ListStep {
  const char* Name;
  TNodeList ResultLists::*List;
  std::int32_t Step;
};
constexpr ListStep kListSteps[] = {
    {"Reliability Dabs", &ResultLists::RelDabLists, 2},
    {"Reliability Dab counts", &ResultLists::RelDabCounts, 2},
    {"Reliability generalisations", &ResultLists::RelGeneralizationLists, 3},
    {"Minimal Abnormality Dabs", &ResultLists::MADabLists, 4},
    {"Minimal Abnormality Dab counts", &ResultLists::MADabCounts, 4},
    {"sets", &ResultLists::MASetLists, 5},
    {"set counts", &ResultLists::MASetCounts, 5},
    {"Minimal Abnormality generalisations", &ResultLists::MAGeneralizationLists, 6},
    // The lists above refer to these: they go last.
    {"Reliability model counts", &ResultLists::RelModelCounts, 7},
    {"Minimal Abnormality model counts", &ResultLists::MAModelCounts, 7},
    {"candidates", &ResultLists::CandidateList, 7},
    {"abnormalities", &ResultLists::AbnormalityList, 7},
    {"predicates", &ResultLists::PredicateList, 7},
    {"data", &ResultLists::DataList, 0},
    {"clause form", &ResultLists::SimpleDataList, 0},
};

// Every list holds something; the per-level ones enough entries for
// several refreshes while the first step frees them.
void FillEvery(ResultLists& R) {
  Fill(R, 2, 300);
  for (TNodeList* counts : {&R.RelDabCounts, &R.MADabCounts, &R.MASetCounts}) {
    auto* level = new TListNode;
    level->Items.Append(new TCountNode(300));
    counts->Append(level);
  }
  for (TNodeList* models : {&R.RelModelCounts, &R.MAModelCounts}) models->Append(new TNumberNode(4));
  for (TNodeList* texts : {&R.DataList, &R.SimpleDataList, &R.PredicateList})
    texts->Append(new TStringNode("Pa"));
  R.CandidateList.Append(new TFormulaItem("Px", 1, false));
  R.AbnormalityList.Append(new TNamedValues("!Px", 1, 1));
}

// Which lists are empty, in the order of kListSteps.
std::vector<bool> Emptied(const ResultLists& R) {
  std::vector<bool> empty;
  for (const ListStep& l : kListSteps) empty.push_back((R.*(l.List)).Empty());
  return empty;
}

TEST(FreeResultLists, EachStepFreesTheListsItsTextNames) {
  ResultLists r;
  FillEvery(r);
  TCalculationState state;
  SteppingClock clock;
  std::vector<std::int32_t> steps;
  std::vector<std::vector<bool>> emptiedAt;
  int refreshes = 0;
  FreeResultLists(r, state, clock, [&](std::int32_t code) {
    if (code == 70) {
      ++refreshes;
      return;
    }
    steps.push_back(code);
    emptiedAt.push_back(Emptied(r));
  });
  EXPECT_EQ(steps, (std::vector<std::int32_t>{2, 3, 4, 5, 6, 7}));
  EXPECT_GT(refreshes, 0);
  emptiedAt.push_back(Emptied(r));
  // As each step is shown, the lists of the steps before it are gone and
  // its own and the later ones are whole; at the end all but the kept ones.
  for (std::size_t i = 0; i < emptiedAt.size(); ++i) {
    const std::int32_t shown = i < steps.size() ? steps[i] : 8;
    for (std::size_t l = 0; l < std::size(kListSteps); ++l) {
      const ListStep& list = kListSteps[l];
      EXPECT_EQ(bool{emptiedAt[i][l]}, list.Step != 0 && list.Step < shown)
          << list.Name << (i < steps.size() ? " when step " + std::to_string(shown) + " shows"
                                            : std::string(" at the end"));
    }
  }
}

// A step that finds no room left for its text, at each step and at a
// refresh: the exception goes on, every list but the kept ones is freed all
// the same, with no room and no step shown after it.
TEST(FreeResultLists, RunningOutAtAnyStepStillFreesEveryList) {
  for (const std::int32_t failing : {2, 3, 4, 5, 6, 7, 70}) {
    ResultLists r;
    FillEvery(r);
    TCalculationState state;
    SteppingClock clock;
    std::vector<std::int32_t> shown;
    std::vector<std::string> texts;
    shown.reserve(1000);
    texts.reserve(1000);
    bool ranOut = false;
    {
      struct RoomBack {
        ~RoomBack() { SetCountedHeapLimit(kNoHeapLimit); }
      } roomBack;
      THeapBudgetScope scope;
      try {
        FreeResultLists(r, state, clock, [&](std::int32_t code) {
          shown.push_back(code);
          if (code == failing) SetCountedHeapLimit(0);
          texts.emplace_back(64, 'x');  // the step's text, as the window makes it
        });
      } catch (const std::bad_alloc&) {
        ranOut = true;
      }
    }
    const std::string where = "running out at step " + std::to_string(failing);
    EXPECT_TRUE(ranOut) << where;
    ASSERT_FALSE(shown.empty()) << where;
    EXPECT_EQ(shown.back(), failing) << where;
    const std::vector<bool> emptied = Emptied(r);
    for (std::size_t l = 0; l < std::size(kListSteps); ++l)
      EXPECT_EQ(bool{emptied[l]}, kListSteps[l].Step != 0) << kListSteps[l].Name << ", " << where;
  }
}

}  // namespace
