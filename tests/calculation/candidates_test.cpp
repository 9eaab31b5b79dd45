// The candidate texts: the order for 0 to 6 predicates, checked byte for byte
// against a direct enumeration, and the worked examples.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "candidates.h"
#include "nodes.h"

namespace {

std::vector<std::string> Texts(const TNodeList& List) {
  std::vector<std::string> r;
  for (TNode* n : List) r.push_back(As<TStringNode>(n)->Text);
  return r;
}

// Wraps the names as string nodes and returns the candidate texts for that Count and Mode.
std::vector<std::string> Create(const std::vector<std::string>& Names, std::int64_t Count,
                             std::int64_t Mode) {
  TNodeList preds, result;
  for (const std::string& n : Names) preds.Append(new TStringNode(n));
  CreatePossibleGeneralizations(preds, result, Count, Mode);
  return Texts(result);
}

// By length; within a length by predicate choice in lexicographic order of
// positions; within a choice by sign pattern, first sign slowest, + before -.
std::vector<std::string> Expected(const std::vector<std::string>& Names, std::int64_t Mode) {
  const int n = static_cast<int>(Names.size());
  std::vector<std::string> r;
  // Lengths run from 1 to n, so no predicates give no candidates.
  for (int length = 1; length <= n; ++length) {
    // Choices as bit sets, visited in lexicographic order of their positions.
    std::vector<std::vector<int>> choices;
    std::vector<int> pick;
    // Recursive generic lambda. It collects each choice of `length` positions in increasing order:
    // n = 3, length = 2 gives {0,1}, {0,2}, {1,2}.
    auto walk = [&](auto&& self, int from) -> void {
      if (static_cast<int>(pick.size()) == length) {
        choices.push_back(pick);
        return;
      }
      for (int i = from; i < n; ++i) {
        pick.push_back(i);
        self(self, i + 1);
        pick.pop_back();
      }
    };
    walk(walk, 0);
    for (const std::vector<int>& choice : choices)
      for (int signs = 0; signs < (1 << length); ++signs) {
        // Bit length-1-k of signs is the sign of literal k: the first varies slowest.
        auto literal = [&](int k) {
          // Worked example: with length 3 and signs 1, only the last literal is negated.
          const bool negative = (signs >> (length - 1 - k)) & 1;
          return (negative ? "~" : "") + Names[choice[k]] + "x";
        };
        // Mode 0 drops the negated single literals. Mode 2 keeps them.
        if (length == 1 && Mode == 0 && signs == 1) continue;
        std::string text = literal(0);
        // Each further literal wraps the text so far in a new pair of parentheses, so three
        // literals nest to the left.
        for (int k = 1; k < length; ++k) text = "(" + text + "\xDA" + literal(k) + ")";
        r.push_back(text);
      }
  }
  return r;
}

std::int64_t Pow3(int n) {
  std::int64_t r = 1;
  while (n-- > 0) r *= 3;
  return r;
}

// Mode 2 must give 3^n − 1 texts and mode 0 gives n fewer. Running both Count 0 and Count n checks
// that the count changes neither the order nor the number.
TEST(Candidates, OrderAndCountForZeroToSixPredicates) {
  const std::vector<std::string> all = {"P", "Q", "R1", "S", "T12", "U"};
  for (int n = 0; n <= 6; ++n) {
    const std::vector<std::string> names(all.begin(), all.begin() + n);
    for (std::int64_t count : {std::int64_t{0}, std::int64_t{n}}) {
      const std::vector<std::string> mode2 = Create(names, count, 2);
      const std::vector<std::string> mode0 = Create(names, count, 0);
      EXPECT_EQ(static_cast<std::int64_t>(mode2.size()), Pow3(n) - 1) << n;
      EXPECT_EQ(static_cast<std::int64_t>(mode0.size()), Pow3(n) - 1 - n) << n;
      EXPECT_EQ(mode2, Expected(names, 2)) << n;
      EXPECT_EQ(mode0, Expected(names, 0)) << n;
      for (const std::string& t : mode2) {
        // Every candidate is in the variable x, so each text ends in "x" or "x)".
        const bool endsInX = t.back() == 'x' || t.ends_with("x)");
        EXPECT_TRUE(endsInX) << t;
      }
    }
  }
}

TEST(Candidates, WorkedExamples) {
  EXPECT_EQ(Create({"P"}, 1, 2), (std::vector<std::string>{"Px", "~Px"}));
  EXPECT_EQ(Create({"P"}, 1, 0), (std::vector<std::string>{"Px"}));
  EXPECT_EQ(Create({"P", "Q"}, 2, 2),
            (std::vector<std::string>{"Px", "~Px", "Qx", "~Qx", "(Px\xDAQx)", "(Px\xDA~Qx)",
                                      "(~Px\xDAQx)", "(~Px\xDA~Qx)"}));
  EXPECT_EQ(Create({"P", "Q"}, 2, 0),
            (std::vector<std::string>{"Px", "Qx", "(Px\xDAQx)", "(Px\xDA~Qx)", "(~Px\xDAQx)",
                                      "(~Px\xDA~Qx)"}));
  const std::vector<std::string> three = Create({"P", "Q", "R"}, 3, 2);
  ASSERT_EQ(three.size(), 26u);
  // With three names, lengths 1 and 2 take 6 + 12 = 18 texts, so indices 18 to 25 are the eight
  // three-literal ones.
  for (std::size_t k = 18; k < 26; ++k) EXPECT_TRUE(three[k].starts_with("((")) << three[k];
  // Index 19 is the choice {P, Q, R} with sign pattern 1: only the last literal is negated.
  EXPECT_EQ(three[19], "((Px\xDAQx)\xDA~Rx)");
  // With no predicates both modes give an empty list.
  EXPECT_TRUE(Create({}, 0, 2).empty());
  EXPECT_TRUE(Create({}, 0, 0).empty());
}

}  // namespace
