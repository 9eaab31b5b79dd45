// Truth of a formula in a numbered model. A model over p predicates and c
// constants is a 64-bit number whose bit (i-1)*c + (j-1) belongs to the atom
// of predicate i and constant j; the atom is true when that bit is 0. The
// sentential letters of the data own the bits after those: the k-th letter
// bit p*c + (k-1), true when it is 0, so data without letters keep their
// numbers. An identity between two closed terms holds when both are the same
// constant: two constants name two objects, in every model.
// Evaluation re-reads the formula text at every level; there is no tree.
#pragma once

#include <cstdint>
#include <string>

#include "node_list.h"

// Highest bit of a model number that an atom may own: 2^(p*c) must stay a
// positive signed 64-bit number.
inline constexpr std::int64_t kMaxModelBit = 62;

// Bit of the atom at the start of Atom (predicate letter with its digits,
// then one constant with its digits; further terms are ignored), or -1 when
// the predicate or constant is not listed or the bit lies above kMaxModelBit.
// Such an atom reads a bit that is 0 in every model number, so it is true.
std::int64_t AtomBit(const std::string& Atom, const TNodeList& Predicates,
                     const TNodeList& Constants, std::int64_t ConstantCount);

// The letter list of data without sentential letters.
const TNodeList& NoSententialLetters();

// Bit of the sentential letter Letter (a letter p to u with its digits), the
// k-th of Letters: p*c + (k-1), p being the length of Predicates. -1 when the
// letter is not listed or the bit lies above kMaxModelBit: like such an
// atom, it is true.
std::int64_t LetterBit(const std::string& Letter, const TNodeList& Predicates,
                       std::int64_t ConstantCount, const TNodeList& Letters);

// Whether the identity T1=T2 holds: its two terms are the same name.
bool IdentityHolds(const std::string& Identity);

// Whether bit Bit of Model is not 1, read as (Model div 2^Bit) mod 2.
bool BitReadsTrue(std::int64_t Model, std::int64_t Bit);

// Clause-form evaluator: negation, conjunction, disjunction, both quantifiers,
// atoms, identities and sentential letters (those of Letters); every other
// main operator (implication, equivalence, abnormality) is false.
bool EvalFormulaInModel(const std::string& Formula, const TNodeList& Predicates,
                        const TNodeList& Constants, std::int64_t Model,
                        std::int32_t ConstantCount,
                        const TNodeList& Letters = NoSententialLetters());

// Full evaluator: the clause-form connectives plus the abnormality "!A".
// Other main operators are false. The formula comes before the letters.
bool EvalFormulaInModelB(const TNodeList& Predicates, const TNodeList& Constants,
                         std::int64_t Model, std::int32_t ConstantCount,
                         const std::string& Formula,
                         const TNodeList& Letters = NoSententialLetters());

// The steps of the evaluators, open for tests.
bool EvalAtomInModel(const std::string& Atom, const TNodeList& Predicates,
                     const TNodeList& Constants, std::int64_t Model, std::int32_t ConstantCount);
// Universal quantifier of the clause-form evaluator: instances for the
// constants from the last to the first, stopping at the first false one.
bool EvalForAllInModel(const std::string& Formula, const TNodeList& Predicates,
                       const TNodeList& Constants, std::int64_t Model, std::int32_t ConstantCount,
                       const TNodeList& Letters = NoSententialLetters());
// Existential quantifier of the clause-form evaluator, read as the full
// evaluator reads it: last constant first, stopping at the first true instance.
bool EvalExistsInModel(const std::string& Formula, const TNodeList& Predicates,
                       const TNodeList& Constants, std::int64_t Model, std::int32_t ConstantCount,
                       const TNodeList& Letters = NoSententialLetters());
// Both quantifiers of the full evaluator; Code is 12 (universal) or 13.
bool EvalQuantifierInModel(std::uint8_t Code, const std::string& Formula,
                           const TNodeList& Predicates, const TNodeList& Constants,
                           std::int64_t Model, std::int32_t ConstantCount,
                           const TNodeList& Letters = NoSententialLetters());
// A with the free occurrences of the variable x replaced by the name of the
// K-th constant (from 1); A unchanged when Constants has fewer than K nodes.
std::string SubstituteConstantForX(const std::string& A, const TNodeList& Constants, std::int64_t K);
