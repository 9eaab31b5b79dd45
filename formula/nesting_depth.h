// How deeply a formula nests, read without recursion. The syntax check, the
// rewriting, the clause compiler, the evaluators and the printers read a
// formula level by level, recursing once a level and re-reading the text of
// each, so check data refuses a deeper line before any of them sees it. A
// run of negations costs them no recursion, so over the clause form, which
// writes negations the line did not hold, they recurse no deeper than over
// the line but for one level for each equivalence nested in another
// (tests/calculation/walk_depth_test.cpp counts their levels).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A person's formulas are seldom deeper than a few dozen levels. At this
// bound every walk over a line and its clause form keeps well within a
// thread's stack (tests/calculation/deep_line_stack_test.cpp runs each shape
// on 2 MB, 8 MB under the sanitizers), and re-reading the text at each level
// costs at most this many passes over it.
inline constexpr std::size_t kMaxNestingDepth = 100;

// The largest number of levels open at any byte: every "(" of a compound,
// every negation sign and every quantifier prefix opens one; a ")" closes
// its compound, and a binary operator or ")" closes the negations and
// prefixes whose operand has ended. Also defined for ill-formed text.
std::size_t NestingDepth(std::string_view Formula);

// "Formula on line N nested too deeply: D levels, at most 100".
std::string NestingTooDeepMessage(std::size_t Line, std::size_t Depth);
