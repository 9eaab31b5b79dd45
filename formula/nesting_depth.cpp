/*
 * Finds the deepest nesting of a formula in one pass, with a stack of open levels instead of
 * recursion. A level is either a compound opened by "(", or a prefix, meaning a negation sign or a
 * quantifier prefix, which stays open until its operand ends. A ")" or a binary operator first
 * pops the prefixes on top, and a ")" then pops its compound. The depth is sampled after each
 * byte; "~~(P&Q)" reaches 3.
 */
#include "nesting_depth.h"

#include <vector>

#include "syntax.h"

namespace {

enum class Level : char { Compound, Prefix };

bool IsNegationSign(char C) { return C == kNegation || C == kSecondNegation; }

bool IsBinaryOperator(char C) {
  return C == kConjunction || C == kDisjunction || C == kImplication || C == kEquivalence ||
         C == '=';
}

// The length of the quantifier prefix "(", quantifier, variable letter,
// index digits, ")" starting at I; 0 when none starts there. The digits of
// a numbered variable (x1) belong to the prefix, as the syntax check reads it.
std::size_t QuantifierPrefixLength(std::string_view S, std::size_t I) {
  // There must be room for "(", quantifier, letter and ")", so a prefix needs at least four bytes
  // from I.
  if (I + 3 >= S.size() || S[I] != '(' || (S[I + 1] != kUniversal && S[I + 1] != kExistential) ||
      !symbols::VariableLetters.Contains(static_cast<unsigned char>(S[I + 2])))
    return 0;
  std::size_t close = I + 3;
  while (close < S.size() && symbols::IndexDigits.Contains(static_cast<unsigned char>(S[close]))) ++close;
  // A prefix with index digits "12" after the letter spans six bytes. Without a closing ")" it is
  // no prefix, and its "(" counts as a compound.
  return close < S.size() && S[close] == ')' ? close - I + 1 : 0;
}

void CloseEndedPrefixes(std::vector<Level>& Open) {
  while (!Open.empty() && Open.back() == Level::Prefix) Open.pop_back();
}

}  // namespace

std::size_t NestingDepth(std::string_view Formula) {
  std::vector<Level> open;
  std::size_t deepest = 0;
  for (std::size_t i = 0; i < Formula.size(); ++i) {
    const char c = Formula[i];
    if (IsNegationSign(c)) {
      open.push_back(Level::Prefix);
    } else if (const std::size_t prefix = QuantifierPrefixLength(Formula, i)) {
      open.push_back(Level::Prefix);
      // This skips the rest of the prefix so its own parentheses are not read as a compound. The
      // loop's ++i steps past the ")".
      i += prefix - 1;
    } else if (c == '(') {
      open.push_back(Level::Compound);
    } else if (c == ')') {
      CloseEndedPrefixes(open);
      // A ")" with nothing open is ignored, so ill-formed text still gets a depth.
      if (!open.empty()) open.pop_back();
    } else if (IsBinaryOperator(c)) {
      CloseEndedPrefixes(open);
    }
    if (open.size() > deepest) deepest = open.size();
  }
  return deepest;
}

std::string NestingTooDeepMessage(std::size_t Line, std::size_t Depth) {
  return "Formula on line " + std::to_string(Line) + " nested too deeply: " +
         std::to_string(Depth) + " levels, at most " + std::to_string(kMaxNestingDepth);
}
