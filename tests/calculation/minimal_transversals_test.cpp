/*
 * Tests the minimal-transversal search in three ways: on fixed small families, on random families
 * checked against a reference overload that takes the parts and k, and with a progress callback
 * that can stop the search. Results are compared as sets of bitmasks.
 */
#include "minimal_transversals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "selection_test_support.h"

namespace {

// Always answers yes, so each search here runs to the end.
struct Endless final : ITransversalProgress {
  bool ContinueSearch(double, std::size_t) override { return true; }
};

// Turns each transversal into a mask with bit e for element e, so ids must stay below 32. It also
// checks that elements are ascending and that no transversal repeats.
std::set<std::uint32_t> AsMasks(const TransversalList& L) {
  std::set<std::uint32_t> out;
  for (std::size_t i = 0; i < L.Sets.Size(); ++i) {
    const std::span<const std::uint32_t> t = L.Sets[i];
    EXPECT_TRUE(std::is_sorted(t.begin(), t.end()));
    std::uint32_t m = 0;
    for (std::uint32_t e : t) m |= 1u << e;
    EXPECT_TRUE(out.insert(m).second) << "a transversal twice";
  }
  return out;
}

template <class Lists>
IdLists AsMembers(const Lists& Parts) {
  IdLists members;
  for (const auto& p : Parts) {
    members.Ids.insert(members.Ids.end(), p.begin(), p.end());
    members.EndList();
  }
  return members;
}

TEST(MinimalTransversals, SmallFamilies) {
  struct Case {
    const char* Name;
    std::vector<Part> Members;
    std::set<std::uint32_t> Expected;
  };
  // Twins case: {0,1,2} and {1,2,3} give {1}, {2} and {0,3}, the last as 1|8.
  const std::vector<Case> cases = {
      {"no member: the empty set", {}, {0}},
      {"an empty member: none", {{0, 1}, {}}, {}},
      {"one member: its elements", {{0, 2}}, {1u << 0, 1u << 2}},
      {"twins 1 and 2 stand for each other", {{0, 1, 2}, {1, 2, 3}}, {1u << 1, 1u << 2, 1u | 8u}},
      {"repeats are harmless", {{0, 0, 1}, {1, 0}, {2}}, {1u | 4u, 2u | 4u}},
      {"a member within another decides", {{0, 1, 2}, {1}}, {1u << 1}},
  };
  for (const Case& c : cases) {
    Endless progress;
    // Every case uses the universe 0 to 3.
    const TransversalList got = MinimalTransversals(AsMembers(c.Members), 4, progress);
    EXPECT_TRUE(got.Complete) << c.Name;
    EXPECT_EQ(AsMasks(got), c.Expected) << c.Name;
  }
}

// Against the subsets that meet every member and contain no other such
// subset, on random families with many twins, repeated members and elements
// in no member.
TEST(MinimalTransversals, AgreeWithTheDefinitionOnRandomFamilies) {
  std::mt19937 rng(4242);
  const int rounds = kUnderSanitizer ? 300 : 2000;
  for (int round = 0; round < rounds; ++round) {
    const int k = std::uniform_int_distribution<int>(1, 14)(rng);
    const int count = std::uniform_int_distribution<int>(1, 10)(rng);
    std::vector<Part> parts;
    for (int i = 0; i < count; ++i) {
      Part p = RandomPart(rng, k, std::uniform_int_distribution<int>(1, k)(rng));
      // Empty members stay only in every seventh round, where they leave no transversal. In other
      // rounds an empty part gets one random element.
      if (p.empty() && round % 7 != 0) p.push_back(std::uniform_int_distribution<int>(0, k - 1)(rng));
      parts.push_back(p);
      // Every fifth round adds each member twice.
      if (round % 5 == 0) parts.push_back(p);
    }
    Endless progress;
    const TransversalList got =
        MinimalTransversals(AsMembers(parts), static_cast<std::uint32_t>(k), progress);
    ASSERT_EQ(AsMasks(got), MinimalTransversals(parts, k)) << "round " << round;
  }
}

// The search reports now and then how far it is and how many it found, and
// ends when the answer is no.
TEST(MinimalTransversals, ProgressCanEndTheSearch) {
  struct Recorder final : ITransversalProgress {
    std::vector<double> Fractions;
    std::vector<std::size_t> Found;
    std::size_t EndAt = 0;
    bool ContinueSearch(double Fraction, std::size_t F) override {
      Fractions.push_back(Fraction);
      Found.push_back(F);
      // Returns false on the call whose count equals EndAt. With EndAt 0 the count is at least 1
      // after the push, so the search never ends early.
      return Fractions.size() != EndAt;
    }
  };
  // Twenty members of five out of thirty: many transversals, no twins.
  std::mt19937 rng(11);
  std::vector<Part> parts;
  for (int i = 0; i < 20; ++i) {
    std::vector<int> ids(30);
    std::iota(ids.begin(), ids.end(), 0);
    std::shuffle(ids.begin(), ids.end(), rng);
    parts.emplace_back(ids.begin(), ids.begin() + 5);
  }
  const IdLists members = AsMembers(parts);
  Recorder all;
  const TransversalList complete = MinimalTransversals(members, 30, all);
  ASSERT_TRUE(complete.Complete);
  // Fractions must stay in [0, 1), and fractions and found counts must never fall.
  ASSERT_GE(all.Fractions.size(), 3u);
  for (std::size_t i = 0; i < all.Fractions.size(); ++i) {
    EXPECT_GE(all.Fractions[i], 0.0);
    EXPECT_LT(all.Fractions[i], 1.0);
    if (i > 0) {
      EXPECT_GE(all.Fractions[i], all.Fractions[i - 1]);
      EXPECT_GE(all.Found[i], all.Found[i - 1]);
    }
  }
  Recorder ended;
  // Stopping at the second report must leave two reports, an incomplete result and fewer sets.
  ended.EndAt = 2;
  const TransversalList part = MinimalTransversals(members, 30, ended);
  EXPECT_FALSE(part.Complete);
  EXPECT_EQ(ended.Fractions.size(), 2u);
  EXPECT_LT(part.Sets.Size(), complete.Sets.Size());
}

}  // namespace
