// The nesting depth that check data reads without recursion: compounds,
// negations and quantifier prefixes each open a level until their operand ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nesting_depth.h"
#include "syntax.h"

namespace {

std::string Repeat(const std::string& Piece, int Times) {
  std::string out;
  for (int i = 0; i < Times; ++i) out += Piece;
  return out;
}

TEST(NestingDepth, CountsTheLevelsOpenAtTheDeepestByte) {
  const std::string all = "\x22x)";  // after "(": the universal prefix
  struct Row { std::string formula; std::size_t depth; };
  const Row rows[] = {
      {"", 0},
      {"Pa", 0},
      {"~Pa", 1},
      {"~~~Pa", 3},
      {"(Pa&Qa)", 1},
      {"((Pa&Qa)&Qa)", 2},
      {"(Pa&(Qa&(Ra&Sa)))", 3},
      // A negation ends with its operand: the second one opens no level above it.
      {"(~Pa&~Qa)", 2},
      {"~(~Pa&Qa)", 3},
      {"(" + all + "Px", 1},
      {"(" + all + "(" + all + "~Px", 3},
      {"~(" + all + "(Px\xDA~Qx)", 4},
      // A numbered variable's prefix is one level too, whatever its digits.
      {"(\x22x1)Px1", 1},
      {"(\x22x1)($y23)(\x22z456)~Pz456", 4},
      {"(($y23)Py23&(\x22x1)~Qx1)", 3},
      {"(\x22x1Px1", 1},  // ill-formed: no prefix without its ")"
      {"(Pa&Qa))))", 1},  // ill-formed: closers without openers change nothing
      {"a=b", 0},
  };
  for (const Row& r : rows) EXPECT_EQ(NestingDepth(r.formula), r.depth) << r.formula;
}

// Many shallow formulas side by side, or joined in a balanced tree, are as
// deep as one of them, or as the tree: the length of a line is no depth.
TEST(NestingDepth, LongLinesOfShallowFormulasStayShallow) {
  EXPECT_EQ(NestingDepth("(" + Repeat("~Pa&", 20000) + "Qa)"), 2u);
  EXPECT_EQ(NestingDepth("(" + Repeat("(~Pa\xDAQa)&", 20000) + "Qa)"), 3u);
  // 2^14 formulas ~(Pa|Qa), each 2 deep, joined pairwise 14 times.
  std::vector<std::string> level(std::size_t{1} << 14, "~(Pa\xDAQa)");
  while (level.size() > 1) {
    std::vector<std::string> next;
    for (std::size_t i = 0; i < level.size(); i += 2) next.push_back("(" + level[i] + "&" + level[i + 1] + ")");
    level = std::move(next);
  }
  EXPECT_GT(level[0].size(), 150000u);
  EXPECT_EQ(NestingDepth(level[0]), 16u);
}

TEST(NestingDepth, TheMessageNamesLineDepthAndBound) {
  EXPECT_EQ(NestingTooDeepMessage(3, 20001),
            "Formula on line 3 nested too deeply: 20001 levels, at most 100");
}

}  // namespace
