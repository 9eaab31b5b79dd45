// What writing a formula out over the constants costs: the clause compiler
// and the evaluators take a quantified formula once for every constant, so
// nested quantifiers multiply. Check data refuses a line whose count passes
// the bound before the model search compiles it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The formulas the compiler may visit for one line: at this many a line
// compiles in well under a second.
inline constexpr std::uint64_t kMaxInstanceWork = std::uint64_t{1} << 20;

// The number of subformulas that the compiler visits when it writes
// Formula out over ConstantCount constants (at least 1): each connective,
// atom and quantifier counts one; a quantifier visits its scope once for
// every constant, or once when its variable is not free there; both sides of
// an equivalence count twice, as its clause form holds them twice. Saturates
// at the largest std::uint64_t. Formula must nest no deeper than
// kMaxNestingDepth levels.
std::uint64_t InstanceWork(const std::string& Formula, std::uint64_t ConstantCount);

// "Formula on line N has too many instances: W parts over C constants, at most L".
std::string TooManyInstancesMessage(std::size_t Line, std::uint64_t Work,
                                    std::uint64_t ConstantCount);
