/*
 * Tests SortGeneralizationsFast against the plain exchange sort SortGeneralizations, which serves
 * as the reference order. KeyedList makes records that differ only in Level and component count
 * and are named by their position, so the order they come out in can be read back as text. The
 * cases cover small inputs, the list's ends and length, placeholders without components, random
 * lists up to 3000 records, and a memo that may pass a previous order on to a list with the same
 * keys.
 */
#include "generalization_sort.h"

#include <gtest/gtest.h>

#include <random>

#include "generalization_test_support.h"

using namespace gentest;

namespace {

// Records with the given (Level, component count) keys, numbered by Text.
struct KeyedList {
  TNodeList List;
  std::vector<std::unique_ptr<TFormulaItem>> Items;
  // Every component refers to one shared Px item, so only the two key values tell records apart.
  explicit KeyedList(const std::vector<std::pair<int, int>>& Keys) {
    Items.push_back(std::make_unique<TFormulaItem>("Px", 1, false));
    for (std::size_t I = 0; I < Keys.size(); ++I) {
      auto Holder = std::make_unique<TListNode>();
      for (int C = 0; C < Keys[I].second; ++C) Holder->Items.Append(new TItemRefNode(Items[0].get()));
      List.Append(new TGeneralization(0, 0, 0, 1, 0, Keys[I].first, std::move(Holder),
                                      std::to_string(I), ""));
    }
  }
  // The records in list order, which is the form the memo-aware sort takes.
  std::vector<TNode*> Nodes() const {
    std::vector<TNode*> Out;
    for (TNode* N : List) Out.push_back(N);
    return Out;
  }
  std::vector<std::string> Order() const {
    std::vector<std::string> Out;
    for (TNode* N : List) Out.push_back(As<TGeneralization>(N)->Text);
    return Out;
  }
};

TEST(GeneralizationSort, SmallCasesOfTheExchangeOrder) {
  const struct { std::vector<std::pair<int, int>> Keys; std::vector<std::string> Want; } Cases[] = {
      {{{2, 1}, {2, 1}, {1, 1}}, {"2", "1", "0"}},
      {{{2, 1}, {1, 1}, {1, 1}}, {"1", "2", "0"}},
      {{{3, 1}, {1, 1}, {2, 1}}, {"1", "2", "0"}},
      {{{1, 2}, {1, 1}, {1, 2}, {1, 1}}, {"1", "3", "2", "0"}},
      {{{1, 1}}, {"0"}},
      {{}, {}},
  };
  for (const auto& C : Cases) {
    KeyedList L(C.Keys);
    SortGeneralizationsFast(L.List);
    EXPECT_EQ(L.Order(), C.Want);
  }
}

TEST(GeneralizationSort, LastNodeAndRingAreKept) {
  KeyedList L({{3, 1}, {1, 1}, {2, 2}, {2, 1}});
  SortGeneralizationsFast(L.List);
  // After the sort Last must be the true tail and the count unchanged, so no node has been lost
  // from the list.
  EXPECT_EQ(As<TGeneralization>(L.List.Last)->Text, "0");
  EXPECT_EQ(As<TGeneralization>(L.List.First())->Text, "1");
  EXPECT_EQ(CountNodes(L.List), 4);
}

TEST(GeneralizationSort, PlaceholdersWithoutComponentsSortAsNone) {
  KeyedList L({{1, 2}, {1, 1}});
  // A placeholder with null components, at level 1 like the others.
  L.List.Append(new TGeneralization(1, 0, 0, 0, 0, 1, nullptr, "stop", ""));
  SortGeneralizationsFast(L.List);
  // It comes before the level-1 records with one and two components, so it sorts as having none.
  EXPECT_EQ(L.Order(), (std::vector<std::string>{"stop", "1", "0"}));
}

// The fast form against the plain exchange sort on random lists.
TEST(GeneralizationSort, EqualsTheExchangeSortOnRandomLists) {
  std::mt19937 Rng(20261214);
  const int Large[] = {600, 1100, 1800, 3000};
  for (int Round = 0; Round < 254; ++Round) {
    // 250 rounds of up to 39 records, followed by four large lists.
    const int N = Round < 250 ? static_cast<int>(Rng() % 40) : Large[Round - 250];
    const int Levels = 1 + static_cast<int>(Rng() % 5);
    const int Comps = 1 + static_cast<int>(Rng() % 5);
    std::vector<std::pair<int, int>> Keys;
    for (int I = 0; I < N; ++I)
      Keys.push_back({1 + static_cast<int>(Rng() % Levels), 1 + static_cast<int>(Rng() % Comps)});
    KeyedList Fast(Keys), Literal(Keys);
    SortGeneralizationsFast(Fast.List);
    SortGeneralizations(Literal.List);
    ASSERT_EQ(Fast.Order(), Literal.Order()) << "round " << Round << ", " << N << " records";
  }
}

// The memo hands an order on only to a list of the same keys; any other list
// is sorted anew, and its order kept in turn.
TEST(GeneralizationSort, TheMemoServesOnlyTheSameKeys) {
  std::mt19937 Rng(22);
  TGeneralizationOrderMemo Memo;
  std::vector<std::pair<int, int>> Previous;
  for (int Round = 0; Round < 120; ++Round) {
    std::vector<std::pair<int, int>> Keys = Previous;
    // 0 repeats the keys, 1 draws fresh keys, 2 cycles one count through 1, 2 and 3, and 3 appends
    // {1, 1}. An empty key list always forces fresh keys.
    const int Change = static_cast<int>(Rng() % 4);  // 0: the same keys again
    if (Change == 1 || Keys.empty()) {
      Keys.clear();
      for (int I = static_cast<int>(Rng() % 30); I > 0; --I)
        Keys.push_back({1 + static_cast<int>(Rng() % 3), 1 + static_cast<int>(Rng() % 3)});
    } else if (Change == 2) {
      auto& K = Keys[Rng() % Keys.size()];
      K.second = K.second % 3 + 1;
    } else if (Change == 3) {
      Keys.push_back({1, 1});
    }
    KeyedList WithMemo(Keys), Literal(Keys);
    std::vector<TGeneralizationKey> Known;
    for (const auto& [Level, Count] : Keys) Known.push_back({Level, Count});
    // Gets the records and their known keys, so the memo may serve a stored order only when the
    // keys match.
    SortGeneralizationsFast(WithMemo.List, WithMemo.Nodes(), Known, &Memo);
    SortGeneralizations(Literal.List);
    ASSERT_EQ(WithMemo.Order(), Literal.Order()) << "round " << Round;
    EXPECT_EQ(CountNodes(WithMemo.List), std::ssize(Keys));
    Previous = Keys;
  }
}

}  // namespace
