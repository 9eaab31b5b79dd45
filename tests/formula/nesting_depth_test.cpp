// The nesting depth that check data reads without recursion: compounds,
// negations and quantifier prefixes each open a level until their operand ends.
#include <gtest/gtest.h>

#include <string>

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
      {"(Pa&Qa))))", 1},  // ill-formed: closers without openers change nothing
      {"a=b", 0},
  };
  for (const Row& r : rows) EXPECT_EQ(NestingDepth(r.formula), r.depth) << r.formula;
}

TEST(NestingDepth, LongLinesOfShallowFormulasStayShallow) {
  std::string line = "~Pa";
  for (int i = 0; i < 20000; ++i) line = "(" + line + "&~Qa)";
  EXPECT_EQ(NestingDepth(line), 20001u);
  EXPECT_EQ(NestingDepth("(" + Repeat("~Pa&", 1) + "Qa)"), 2u);
}

TEST(NestingDepth, TheMessageNamesLineDepthAndBound) {
  EXPECT_EQ(NestingTooDeepMessage(3, 20001),
            "Formula on line 3 nested too deeply: 20001 levels, at most 10000");
}

}  // namespace
