// What writing a line out over its constants costs, read without writing it
// out: quantifiers multiply their scope by the constants, but only when their
// variable is free there.
#include "instance_work.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "logic_notation.h"

namespace {

std::string Repeat(const std::string& Piece, int Times) {
  std::string out;
  for (int i = 0; i < Times; ++i) out += Piece;
  return out;
}

TEST(InstanceWork, CountsEverySubformulaOnceForEveryInstance) {
  struct Row { const char* formula; std::uint64_t constants, work; };
  for (const Row& r : {
           Row{"Pa", 3, 1}, Row{"~~Pa", 3, 3}, Row{"(Pa&Qb)", 3, 3}, Row{"(Pa>~Qb)", 1, 4},
           // Both sides of an equivalence twice, as its clause form has them.
           Row{"(Pa%Qb)", 3, 5}, Row{"((Pa%Qb)|Rc)", 1, 7},
           Row{"(@x)Px", 3, 4}, Row{"($x)~Px", 2, 5}, Row{"(@x)(@y)(Px|Qy)", 2, 15},
           // A variable not free in the scope: one instance.
           Row{"(@x)Pa", 5, 2}, Row{"(@x)(@x)Px", 3, 5}, Row{"(@x1)Px", 4, 2},
           Row{"(@x)((@x)Px|Qx)", 2, 1 + 2 * (1 + 3 + 1)},
           // No constants: the model search adds one.
           Row{"(@x)Px", 0, 2}}) {
    EXPECT_EQ(InstanceWork(F(r.formula), r.constants), r.work) << r.formula;
  }
}

TEST(InstanceWork, NestedVariablesMultiplyAndSaturate) {
  // 24 variables, each used: 2^24 instances of the innermost atom.
  std::string nested, matrix = "Px1";
  for (int i = 1; i <= 24; ++i) nested += "(@x" + std::to_string(i) + ")";
  for (int i = 2; i <= 24; ++i) matrix = "(" + matrix + "|Px" + std::to_string(i) + ")";
  EXPECT_GT(InstanceWork(F(nested + matrix), 2), std::uint64_t{1} << 24);
  // The same variable 28 times: the outer 27 are not free in their scopes.
  EXPECT_EQ(InstanceWork(F(Repeat("(@x)", 28) + "Px"), 2), 27u + 3u);
  // x and y bound again and again: only the innermost two multiply.
  EXPECT_EQ(InstanceWork(F(Repeat("(@x)($y)", 40) + "(Px|Qy)"), 62), 79u + 62u * (1 + 62u * 3));
  // 62 constants to the 24th power passes every count.
  EXPECT_EQ(InstanceWork(F(nested + matrix), 62), std::numeric_limits<std::uint64_t>::max());
}

TEST(InstanceWork, TheMessageNamesLineWorkConstantsAndBound) {
  EXPECT_EQ(TooManyInstancesMessage(3, 16777217, 2),
            "Formula on line 3 has too many instances: 16777217 parts over 2 constants, at "
            "most 1048576");
}

}  // namespace
