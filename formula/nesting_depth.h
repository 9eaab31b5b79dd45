// How deeply a formula nests, read without recursion. The syntax check, the
// rewriting and the printers recurse once a level, so check data refuses a
// line nested deeper than the stack can follow before any of them sees it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxNestingDepth = 10000;

// The largest number of levels open at any byte: every "(" of a compound,
// every negation sign and every quantifier prefix opens one; a ")" closes
// its compound, and a binary operator or ")" closes the negations and
// prefixes whose operand has ended. Also defined for ill-formed text.
std::size_t NestingDepth(std::string_view Formula);

// "Formula on line N nested too deeply: D levels, at most 10000".
std::string NestingTooDeepMessage(std::size_t Line, std::size_t Depth);
