// Formulas are byte strings with no parse tree: every operation finds the main
// operator by scanning and cuts operands out as new strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bytes.h"

// Logic signs as bytes.
inline constexpr char kNegation = '~';
// A second negation sign that data may hold (pasted, or from the examples
// file); check data writes it as kNegation.
inline constexpr char kSecondNegation = '\xAC';
inline constexpr char kConjunction = '&';
inline constexpr char kDisjunction = '\xDA';
inline constexpr char kImplication = '\xC9';
inline constexpr char kEquivalence = '\xBA';
inline constexpr char kUniversal = '\x22';
inline constexpr char kExistential = '$';

// Main-operator codes.
enum : std::uint8_t {
  kCodeNone = 0,
  kCodeNegation = 1,
  kCodeImplication = 2,
  kCodeConjunction = 3,
  kCodeDisjunction = 4,
  kCodeEquivalence = 5,
  kCodeNegationBF = 6,
  kCodeNegationE0 = 7,
  kCodeConjunctionA1 = 8,
  kCodeConjunctionC0 = 9,
  kCodeArrowAE = 10,
  kCodeArrowAB = 11,
  kCodeUniversal = 12,
  kCodeExistential = 13,
  kCodeAtom = 14,
  kCodeIdentity = 15,
  kCodeNegationAC = 31,
  kCodeAbnormality = 32,
};

namespace symbols {
extern const ByteSet BinaryConnectives;
extern const ByteSet SententialLetters;
extern const ByteSet QuantifierSigns;
extern const ByteSet VariableLetters;
extern const ByteSet ConstantLetters;
extern const ByteSet IndexDigits;
extern const ByteSet IdentitySign;
extern const ByteSet DataSymbols;
extern const ByteSet DataSymbolsPlain;
extern const ByteSet DataSymbolsArrows;
extern const ByteSet LogicSigns;
extern const ByteSet SymbolFontSigns;
}  // namespace symbols

// Number of consecutive digits from position P+1.
std::int32_t CountIndexDigits(std::string_view S, std::int64_t P);
std::int32_t MainOperatorPos(const std::string& S, std::uint8_t DepthStart);
bool HasOuterParens(const std::string& S);
void StripOuterParens(std::string& S);
void AddOuterParens(std::string& S);
std::uint8_t MainOperatorCode(const std::string& S);
// Operands come back without their own outer pair.
std::string LeftOperand(const std::string& S);
std::string RightOperand(const std::string& S);
std::string UnaryOperand(const std::string& S);
// A run of negations at the head of a formula, read as the recursion over
// StripOuterParens, MainOperatorCode and UnaryOperand reads it, without a
// call each: the clause form writes negations that the line did not hold, so
// a walk that recursed on them would go deeper than the line's nesting.
// Formula must outlive the run.
class TNegationRun {
 public:
  explicit TNegationRun(const std::string& Formula);
  // Whether the text reached is a negation, and Next reads its operand.
  bool AtNegation() const { return Code_ == kCodeNegation; }
  void Next();
  // The text reached, as the recursion would hand it to its next call;
  // the same without its outer pair; its main operator.
  const std::string& Text() const { return *Text_; }
  const std::string& Stripped() const { return Stripped_; }
  std::uint8_t Code() const { return Code_; }
  // Whether an odd number of negations was read.
  bool Negated() const { return Negated_; }

 private:
  const std::string* Text_;
  std::string Operand_;  // of the last negation read
  std::string Stripped_;
  std::uint8_t Code_;
  bool Negated_ = false;
};
// LeftOperand and RightOperand of S together, as views into S: no copies.
std::pair<std::string_view, std::string_view> OperandViews(std::string_view S);
// The operands of a chain of one binary connective: while the text's main
// operator has code Code, its right operand is one operand and its left
// operand is read in the same way; the text where that stops is the first
// operand. The operands come in order from the left, each as the recursion
// over MainOperatorCode, LeftOperand and RightOperand would meet it, with
// StripOuterParens applied to each level first when StripEachLevel (as the
// evaluators and the clause compiler do). Linear in S however long the chain:
// a clause that unit resolution wrote out again is nested to the left once
// for each of its literals.
std::vector<std::string> ChainOperands(const std::string& S, std::uint8_t Code, bool StripEachLevel);
std::int32_t SubformulaEnd(const std::string& S, std::int64_t P);
std::int32_t SubformulaEndIn(std::string_view S, std::int64_t P);
bool IsWff(const std::string& S);
bool IsBinaryWff(const std::string& S);
bool CheckFormula(const std::string& F, const ByteSet& Allowed, bool NoOuterParens);
// Whether S is one sentential letter: a letter p to u and its index digits.
bool IsSententialLetter(const std::string& S);
// Scope with the free occurrences of the variable V replaced by Term: whole
// tokens only (x is not the x of x1), and none inside an inner quantifier
// that binds V again. Replaced, when given, receives how many there were.
std::string ReplaceFreeVariable(const std::string& Scope, const std::string& V,
                                const std::string& Term, std::int64_t* Replaced = nullptr);
// The scope of a quantified formula with the free occurrences of its
// variable replaced by Term (ReplaceFreeVariable); F itself when it is not
// quantified. Replaced as there (0 for F itself): an instance without a
// replacement is the same for every term.
std::string SubstituteVariable(const std::string& F, const std::string& Term,
                               std::int64_t* Replaced = nullptr);
