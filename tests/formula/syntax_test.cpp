// Formula syntax and well-formedness.
#include "syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "logic_notation.h"

namespace {

bool Check(const std::string& s) { return CheckFormula(F(s), symbols::DataSymbols, false); }

TEST(SyntaxTest, WellFormedLines) {
  for (const char* s : {"Pa", "P1a2", "~~Pa", "a=b", "~a=b", "(Pa&Qb)", "Pa&Qb", "((Pa|Qb)>Rc)",
                        "(@x)(Px>Qx)", "($y)Py", "Pab", "p", "(@x1)Px1", "^Pa", "(Pa%~Qb)",
                        "(@x)(@y)(Pxy|Qa)", "(@x)p"})  // the last: a vacuous prefix is deleted
    EXPECT_TRUE(Check(s)) << s;
}

// The cases include an unparenthesised chain of three, a pair around an atom, a free variable, a
// prefix whose variable differs from the one in its scope, and strings cut off after a prefix or
// an operator.
TEST(SyntaxTest, IllFormedLines) {
  for (const char* s : {"Pa&Qb&Rc", "(Pa&Qb&Rc)", "(Pa)", "~(Pa)", "Px", "(@x)Px&Qx", "P", "1Pa",
                        "(Pa&)", "Pa#", "(@x1)Px", "Pa!", "x=", "(@x)x=", "(@x)", "(@x)Pa1b=",
                        // out-of-range cases: prefixes running past the end
                        "", "(@x1", "(@x", "(@", "@", "(@x)(", "~", "(@x)~"})
    EXPECT_FALSE(Check(s)) << s;
  EXPECT_FALSE(CheckFormula(F("Pa&Qb"), symbols::DataSymbols, true));  // no pair added
  // The allowed set decides which operator bytes pass: the same formula fails under DataSymbols
  // and passes under DataSymbolsArrows.
  EXPECT_FALSE(CheckFormula(F("(Pa}Qb)"), symbols::DataSymbols, false));  // 0xAE not allowed
  EXPECT_TRUE(CheckFormula(F("(Pa}Qb)"), symbols::DataSymbolsArrows, false));
  EXPECT_FALSE(CheckFormula("P1a", symbols::DataSymbolsPlain, false));  // no digits there
}

// An empty string gives 0 at any depth. "Pa|Qb|Rc" gives 6, the later of its two operators, so an
// unparenthesised chain reads as left-nested, as LeftOperand("Pa&Qb&Rc") == "Pa&Qb" below
// confirms.
TEST(SyntaxTest, MainOperatorPosAndCode) {
  struct Row { const char* s; int depth; int pos; };
  for (auto [s, depth, pos] : std::vector<Row>{
           {"(Pa|Qb)", 0, 1}, {"(Pa|Qb)", 1, 4}, {"Pa|Qb|Rc", 0, 6}, {"", 0, 0}, {"", 1, 0},
           {"a=b", 0, 2}, {"x1=b2", 0, 3}, {"(@x)Px", 0, 2}, {"(@x)(Px|Qx)", 0, 2}, {"~Pa", 0, 1},
           {"p", 0, 1}, {"(a=b)", 1, 1},
           // 3+ term characters without "=": the ordinary scan, which ends at 1
           {"ab1", 0, 1}, {"xyz", 1, 1}})
    EXPECT_EQ(MainOperatorPos(F(s), static_cast<std::uint8_t>(depth)), pos) << s << " " << depth;

  // A redundant pair around an atom or an identity, as in "(Pa)" and "(a=b)", yields kCodeNone
  // rather than the code of what it encloses.
  struct Code { const char* s; int code; };
  for (auto [s, code] : std::vector<Code>{
           {"(a=b)", kCodeNone}, {"a=b", kCodeIdentity}, {"", kCodeNone}, {"p", kCodeNone},
           {"~Pa", kCodeNegation}, {"(Pa>Qb)", kCodeImplication}, {"Pa&Qb", kCodeConjunction},
           {"(Pa|Qb)", kCodeDisjunction}, {"(Pa%Qb)", kCodeEquivalence}, {"(@x)Px", kCodeUniversal},
           {"($x)Px", kCodeExistential}, {"Pa", kCodeAtom}, {"^Pa", kCodeNegationAC},
           {"!Pa", kCodeAbnormality}, {"(Pa}Qb)", kCodeArrowAE}, {"(Pa)", kCodeNone}})
    EXPECT_EQ(MainOperatorCode(F(s)), code) << s;
  // Strings holding single high operator bytes are written as they are, not passed through F.
  EXPECT_EQ(MainOperatorCode("(Pa\xA1Qb)"), kCodeConjunctionA1);
  EXPECT_EQ(MainOperatorCode("(Pa\xC0Qb)"), kCodeConjunctionC0);
  EXPECT_EQ(MainOperatorCode("(Pa\xABQb)"), kCodeArrowAB);
  EXPECT_EQ(MainOperatorCode("\xBFPa"), kCodeNegationBF);
  EXPECT_EQ(MainOperatorCode("\xE0Pa"), kCodeNegationE0);
}

// HasOuterParens is false for "(@x)Px" because its opening parenthesis belongs to the quantifier
// prefix, not to a pair around the whole formula.
TEST(SyntaxTest, ParensAndOperands) {
  EXPECT_FALSE(HasOuterParens(""));
  EXPECT_TRUE(HasOuterParens("(Pa&Qb)"));
  EXPECT_FALSE(HasOuterParens(F("(@x)Px")));
  std::string s = "((Pa))";
  StripOuterParens(s);
  EXPECT_EQ(s, "(Pa)");  // one pair only
  s = "Pa&Qb";
  AddOuterParens(s);
  EXPECT_EQ(s, "(Pa&Qb)");
  AddOuterParens(s);  // main operator is now "(": unchanged
  EXPECT_EQ(s, "(Pa&Qb)");
  // Only a binary main operator gets a pair: an empty string, an atom and a negation come back
  // unchanged.
  for (std::string t : {"", "Pa", "~(Pa&Qb)"}) {
    std::string u = t;
    AddOuterParens(u);
    EXPECT_EQ(u, t);
  }
  EXPECT_EQ(LeftOperand(F("((Pa|Qb)|Rc)")), F("Pa|Qb"));
  EXPECT_EQ(RightOperand(F("((Pa|Qb)|Rc)")), "Rc");
  EXPECT_EQ(LeftOperand("Pa&Qb&Rc"), "Pa&Qb");
  EXPECT_EQ(UnaryOperand(F("~(Pa|Qb)")), F("Pa|Qb"));
  // Empty input gives empty operands rather than failing.
  EXPECT_EQ(UnaryOperand(""), "");
  EXPECT_EQ(LeftOperand(""), "");
  EXPECT_EQ(RightOperand(""), "");
}

// Positions are 1-based: in "P12a" the digits after position 1 are the two at positions 2 and 3,
// while in "P12" nothing follows position 3. Negative and maximal positions give 0 without
// overflowing.
TEST(SyntaxTest, DigitsAndSubformulaEnd) {
  EXPECT_EQ(CountIndexDigits("P12a", 1), 2);
  EXPECT_EQ(CountIndexDigits("P12", 3), 0);
  EXPECT_EQ(CountIndexDigits("12", -3), 0);
  EXPECT_EQ(CountIndexDigits("12", std::numeric_limits<std::int64_t>::max()), 0);

  // The rows give the position of the subformula's last character, for example 7 for the closing
  // parenthesis of "(Pa&Qb)x" read from 1. The result is 0 for an unclosed pair, a capital letter
  // without a term, a start on a term or an operator, or a position outside the string.
  struct Row { const char* s; std::int64_t p; int end; };
  for (auto [s, p, end] : std::vector<Row>{
           {"x=b1", 1, 4}, {"a1=b22&p", 1, 6}, {"~(@x)Px&Qa", 1, 7}, {"(Pa&Qb)x", 1, 7},
           {"(Pa", 1, 0}, {"Pa", 2, 0}, {"P", 1, 0}, {"P&", 1, 0}, {"p12&q", 1, 3},
           {"P1a2b&", 1, 5}, {"&", 1, 0}, {"", 1, 0}, {"Pa", 0, 0}, {"Pa", -5, 0}, {"Pa", 100, 0},
           {"Pa~", 3, 0}, {"~(@x)", 1, 0},
           // the second term is not examined: "=" last gives Length + 1
           {"x=", 1, 3}})
    EXPECT_EQ(SubformulaEnd(F(s), p), end) << s << " at " << p;
  EXPECT_EQ(SubformulaEnd("Pa", std::numeric_limits<std::int64_t>::max()), 0);
  EXPECT_EQ(SubformulaEnd("Pa", std::numeric_limits<std::int64_t>::min()), 0);
}

// Unlike CheckFormula with false, IsWff demands the outer pair: "(p&p)" passes and "p&p" fails,
// and so does a redundant pair as in "(p)".
TEST(SyntaxTest, IsWffSkeletons) {
  for (const char* s : {"p", "~p", "~~p", "(p&p)", "((p&p)&~p)", "(p}p)"}) EXPECT_TRUE(IsWff(F(s))) << s;
  for (const char* s : {"", "~", "pp", "(p)", "p&p", "(p&p&p)", "(p}(p}p))", "(p&", "P"})
    EXPECT_FALSE(IsWff(F(s))) << s;
  // A negation of a binary formula is not itself binary.
  EXPECT_TRUE(IsBinaryWff("(p&p)"));
  EXPECT_FALSE(IsBinaryWff("~(p&p)"));
}

// "o" and "v" are rejected while "p" and "u" are accepted, and digits may follow the letter but
// not another letter.
TEST(SyntaxTest, IsSententialLetter) {
  for (const char* s : {"p", "u", "q1", "r123"}) EXPECT_TRUE(IsSententialLetter(s)) << s;
  for (const char* s : {"", "P", "a", "x", "v", "o", "pq", "p1a", "~p", "(p)", "1p", "a=a"})
    EXPECT_FALSE(IsSententialLetter(s)) << s;
}

// The leading prefix is dropped, one outer pair of its scope is removed, and the free occurrences
// of its variable are replaced. A formula without a leading prefix, or a cut-off prefix, comes
// back unchanged. A variable is matched with all its digits, so x never matches x1.
TEST(SyntaxTest, SubstituteVariable) {
  struct Row { const char* f; const char* term; const char* r; };
  for (auto [f, term, r] : std::vector<Row>{
           {"(@x)(Px|~Qx)", "b", "Pb|~Qb"}, {"~Pa", "b", "~Pa"}, {"($y)Py", "c2", "Pc2"},
           {"(@x)(Px1|Px)", "b", "Px1|Pb"}, {"(@x1)(Px1|Px12|Px)", "c", "Pc|Px12|Px"},
           {"(@x)Pxx", "x", "Pxx"}, {"(@x)Px", "xx", "Pxx"},  // a term holding x terminates
           // Only the free occurrences: an inner prefix of the same variable
           // binds its own scope, whatever quantifier it is.
           {"(@x)(@x)Px", "a", "(@x)Px"}, {"($x)(($x)~Qx%Qx)", "a", "($x)~Qx%Qa"},
           {"(@x)((@x1)Px1|Px)", "b", "(@x1)Px1|Pb"},
           {"(@x)((@y)(Py|Px)|(@x)(Qx&x=a))", "c", "(@y)(Py|Pc)|(@x)(Qx&x=a)"},
           {"(@x)(~~(@x)Px|(x=b&~($x)~x=x))", "a", "~~(@x)Px|(a=b&~($x)~x=x)"},
           {"(@y2)((@y)Py2|($y2)Py2)", "d", "(@y)Pd|($y2)Py2"},
           {"(@x", "b", "(@x"}, {"@", "b", "@"}, {"", "b", ""}})
    EXPECT_EQ(SubstituteVariable(F(f), term), F(r)) << f;
  // A prefix without a scope binds nothing; the count is of replacements.
  std::int64_t replaced = -1;
  EXPECT_EQ(ReplaceFreeVariable(F("Px|(@x)"), "x", "a", &replaced), F("Pa|(@x)"));
  EXPECT_EQ(replaced, 1);
  // The inner prefix of x hides every occurrence, so nothing is replaced.
  EXPECT_EQ(SubstituteVariable(F("(@x)(@x)(Px|x=x)"), "b", &replaced), F("(@x)(Px|x=x)"));
  EXPECT_EQ(replaced, 0);
  // "x=x" gives two replacements and "x1=x" one, making 3; x1 itself is left alone.
  EXPECT_EQ(SubstituteVariable(F("(@x)(x=x|(@x1)x1=x)"), "b", &replaced), F("b=b|(@x1)x1=b"));
  EXPECT_EQ(replaced, 3);
  // x is no part of x1 or x2, and a prefix of x hides it in its scope.
  for (const auto& [scope, count] : std::vector<std::pair<const char*, std::int64_t>>{
           {"(@x1)Px1|Qx", 1}, {"(@x1)Px1|Qx2", 0}, {"~($x)(Px&(@y)Qx)", 0}}) {
    // Only the count is checked here; the returned string is discarded.
    ReplaceFreeVariable(F(scope), "x", "a", &replaced);
    EXPECT_EQ(replaced, count) << scope;
  }
}

// Every operation on many random strings: no crash, no sanitizer report;
// positions within the string or just past it (or 0), operands shorter than
// it, index-digit counts within what follows the position.
TEST(SyntaxTest, FuzzAllOperations) {
  // Every fifth string uses raw bytes 0 to 255 instead of this alphabet, to reach bytes no allowed
  // set contains.
  std::string alphabet = "\x22$&()0123456789=PQRSTUabcdepqrstuxyz~\xAC\xBA\xC9\xDA";
  alphabet += "\xA1\xAB\xAE\xBF\xC0\xE0!";
  // A fixed seed makes every run draw the same 30000 strings, so a failure can be repeated.
  std::mt19937 rng(1103);
  const ByteSet* sets[] = {&symbols::DataSymbols, &symbols::DataSymbolsPlain,
                           &symbols::DataSymbolsArrows, &symbols::LogicSigns};
  for (int n = 0; n < 30000; ++n) {
    const int len = static_cast<int>(rng() % 20);
    std::string s;
    for (int k = 0; k < len; ++k)
      s += (n % 5 == 0) ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
    const std::int64_t L = Length(s);

    // Depth 255 is the largest value the uint8_t parameter can hold.
    for (std::uint8_t depth : {0, 1, 2, 255}) {
      const std::int32_t pos = MainOperatorPos(s, depth);
      EXPECT_TRUE(L == 0 ? pos == 0 : (pos >= 1 && pos <= L)) << s;
    }
    std::string t = s;
    StripOuterParens(t);
    EXPECT_LE(Length(t), L);
    t = s;
    AddOuterParens(t);
    EXPECT_TRUE(t == s || t == "(" + s + ")");
    (void)HasOuterParens(s);
    (void)MainOperatorCode(s);
    // The max with 1 lets an empty string pass with an empty operand, since 0 < 1; any other
    // operand must be strictly shorter than its formula.
    EXPECT_LT(Length(LeftOperand(s)), std::max<std::int64_t>(L, 1));
    EXPECT_LT(Length(RightOperand(s)), std::max<std::int64_t>(L, 1));
    EXPECT_LT(Length(UnaryOperand(s)), std::max<std::int64_t>(L, 1));
    // OperandViews must return the same operands as the two separate calls.
    const auto [left, right] = OperandViews(s);
    EXPECT_EQ(left, LeftOperand(s)) << s;
    EXPECT_EQ(right, RightOperand(s)) << s;
    // Positions run from two before the start to two past the end, so out-of-range handling is
    // exercised on both sides.
    for (std::int64_t p = -2; p <= L + 2; ++p) {
      const std::int32_t e = SubformulaEnd(s, p);
      EXPECT_TRUE(e == 0 || (e >= 1 && e <= L + 1)) << s << " at " << p;
      // For p at or beyond L the bound is 0, so no digit is counted outside the string.
      EXPECT_LE(CountIndexDigits(s, p), std::max<std::int64_t>(0, L - p));
    }
    (void)IsWff(s);
    (void)IsBinaryWff(s);
    // All four sets, with both values of the flag, are tried; any acceptance must be of a
    // non-empty string.
    for (const ByteSet* set : sets)
      for (bool noOuter : {false, true})
        if (CheckFormula(s, *set, noOuter)) {
          EXPECT_FALSE(s.empty());
        }
    (void)SubstituteVariable(s, "b");
    (void)SubstituteVariable(s, "x");
    (void)SubstituteVariable(s, "xx1");
    // Whole quantified formulas too, so that the substitution paths are taken.
    const std::string q = F("(@x)") + s;
    // The check applies only when the prefix is read as the main operator, that is, when s forms a
    // scope the prefix governs.
    if (MainOperatorCode(q) == kCodeUniversal) {
      std::string scope = s;
      StripOuterParens(scope);
      // Substituting x for x leaves every occurrence as it was, so the result must equal the scope
      // with one outer pair stripped.
      EXPECT_EQ(SubstituteVariable(q, "x"), scope) << s;  // x for x: the scope itself
    }
    (void)CheckFormula(q, symbols::DataSymbols, false);
  }
}

// The recursion over left operands that ChainOperands reads in one pass.
void ChainByRecursion(const std::string& X, std::uint8_t Code, bool Strip,
                      std::vector<std::string>& Out) {
  // The copy is needed because stripping must not change X, which is pushed unstripped when the
  // chain ends.
  std::string s = X;
  if (Strip) StripOuterParens(s);
  if (MainOperatorCode(s) != Code) {
    // X, not s, is pushed, so a final left operand keeps a pair that Strip removed; this gives
    // "(~Pa)" in the third expectation below.
    Out.push_back(X);
    return;
  }
  // Recursing on the left before pushing the right operand yields the operands in left-to-right
  // order; right operands are never split further.
  ChainByRecursion(LeftOperand(s), Code, Strip, Out);
  Out.push_back(RightOperand(s));
}

TEST(SyntaxTest, ChainOperandsReadsAsTheRecursion) {
  // "(Rc|Sd)" stays whole, because only left operands are followed.
  EXPECT_EQ(ChainOperands(F("((Pa|Qb)|(Rc|Sd))|~Pe"), kCodeDisjunction, false),
            (std::vector<std::string>{"Pa", "Qb", F("Rc|Sd"), "~Pe"}));
  // With Strip, the left operand "((Pa&Qb))" loses one pair, and "(Pa&Qb)" still has the
  // conjunction code, so the chain continues into it.
  EXPECT_EQ(ChainOperands(F("(((Pa&Qb))&Rc)"), kCodeConjunction, true),
            (std::vector<std::string>{"Pa", "Qb", "Rc"}));
  // The first operand as the level above handed it on, its own pair kept.
  EXPECT_EQ(ChainOperands(F("(((~Pa))&Rc)"), kCodeConjunction, true),
            (std::vector<std::string>{"(~Pa)", "Rc"}));
  EXPECT_EQ(ChainOperands("Pa", kCodeConjunction, true), (std::vector<std::string>{"Pa"}));
  // Random texts, well-formed or not, and long left-nested chains.
  std::string alphabet = "\x22$&()0123456789=PQRSTUabcdepqrstuxyz~\xBA\xC9\xDA";
  std::mt19937 rng(2111);
  for (int n = 0; n < 40000; ++n) {
    std::string s;
    // Every fourth input is a left-nested chain of 1 to 30 links mixing "&" with another operator
    // byte. Half of these have their outer pair cut off.
    if (n % 4 == 0) {
      const int k = 1 + static_cast<int>(rng() % 30);
      s = std::string(static_cast<std::size_t>(k), '(') + "Pa";
      for (int i = 0; i < k; ++i)
        s += std::string(rng() % 2 ? "\xDA" : "&") + (rng() % 3 ? "Qb" : "(Rc\xDA~Sd)") + ")";
      if (rng() % 2) s = s.substr(1, s.size() - 2);
    } else {
      const int len = static_cast<int>(rng() % 24);
      for (int k = 0; k < len; ++k) s += alphabet[rng() % alphabet.size()];
    }
    for (const std::uint8_t code : {kCodeDisjunction, kCodeConjunction})
      for (const bool strip : {false, true}) {
        std::vector<std::string> want;
        ChainByRecursion(s, code, strip, want);
        // ASSERT stops at the first mismatch, so one failing input does not flood the output.
        ASSERT_EQ(ChainOperands(s, code, strip), want) << s << " " << int(code) << strip;
      }
  }
}

}  // namespace
