#include "model_eval.h"
#include "nodes.h"

#include <vector>

#include "list_algorithms.h"
#include "syntax.h"
#include "walk_depth.h"

namespace {

// 1-based position of the first node whose text equals Name, 0 when none.
std::int64_t NamePosition(const TNodeList& List, const std::string& Name) {
  std::int64_t k = 1;
  for (TNode* n : List) {
    if (As<TStringNode>(n)->Text == Name) return k;
    ++k;
  }
  return 0;
}

// The constant names from the last to the first, the order of quantifier instances.
std::vector<const std::string*> ConstantsLastFirst(const TNodeList& Constants) {
  std::vector<const std::string*> names;
  for (TNode* n : Constants) names.push_back(&As<TStringNode>(n)->Text);
  return {names.rbegin(), names.rend()};
}

using TEvalFn = bool (*)(const std::string&, const TNodeList&, const TNodeList&, std::int64_t,
                         std::int32_t, const TNodeList&);

// Instances of a quantified formula, last constant first; stops at the first
// instance whose value is Decisive and answers whether one was found.
bool AnyInstanceIs(bool Decisive, TEvalFn Eval, const std::string& Formula,
                   const TNodeList& Predicates, const TNodeList& Constants, std::int64_t Model,
                   std::int32_t ConstantCount, const TNodeList& Letters) {
  for (const std::string* name : ConstantsLastFirst(Constants)) {
    std::int64_t replaced = 0;
    const std::string instance = SubstituteVariable(Formula, *name, &replaced);
    if (Eval(instance, Predicates, Constants, Model, ConstantCount, Letters) == Decisive)
      return true;
    // A quantifier whose variable is not free in its scope has one instance
    // for every constant: the first answers for all of them.
    if (replaced == 0) return false;
  }
  return false;
}

bool EvalB(const std::string& Formula, const TNodeList& Predicates, const TNodeList& Constants,
           std::int64_t Model, std::int32_t ConstantCount, const TNodeList& Letters) {
  return EvalFormulaInModelB(Predicates, Constants, Model, ConstantCount, Formula, Letters);
}

// A chain of conjunctions or disjunctions, ((A op B) op C) ..., read part by
// part from the left as the recursion over its left operands reads it, and
// stopped at the first part that decides it, without descending once a
// level: the clause form holds such chains as long as a clause has literals.
bool EvalChain(TEvalFn Eval, std::uint8_t Code, const std::string& Formula,
               const TNodeList& Predicates, const TNodeList& Constants, std::int64_t Model,
               std::int32_t ConstantCount, const TNodeList& Letters) {
  const bool decisive = Code == kCodeDisjunction;
  for (const std::string& part : ChainOperands(Formula, Code, true))
    if (Eval(part, Predicates, Constants, Model, ConstantCount, Letters) == decisive)
      return decisive;
  return !decisive;
}

bool EvalAbnormality(const std::string& Formula, const TNodeList& Predicates,
                     const TNodeList& Constants, std::int64_t Model, std::int32_t ConstantCount,
                     const TNodeList& Letters) {
  const std::string a = Formula.substr(1);
  bool someTrue = false;
  bool someFalse = false;
  for (std::int64_t k = 1; k <= ConstantCount && !(someTrue && someFalse); ++k) {
    const std::string instance = SubstituteConstantForX(a, Constants, k);
    if (!someTrue) someTrue = EvalB(instance, Predicates, Constants, Model, ConstantCount, Letters);
    if (!someFalse)
      someFalse = EvalB("~" + instance, Predicates, Constants, Model, ConstantCount, Letters);
  }
  return someTrue && someFalse;
}

// The truth of the formulas that no connective splits: atoms, identities and
// sentential letters; false for any other text.
bool EvalAtomicInModel(std::uint8_t Code, const std::string& S, const TNodeList& Predicates,
                       const TNodeList& Constants, std::int64_t Model, std::int32_t ConstantCount,
                       const TNodeList& Letters) {
  if (Code == kCodeAtom) return EvalAtomInModel(S, Predicates, Constants, Model, ConstantCount);
  if (Code == kCodeIdentity) return IdentityHolds(S);
  if (Code == kCodeNone && IsSententialLetter(S))
    return BitReadsTrue(Model, LetterBit(S, Predicates, ConstantCount, Letters));
  return false;
}

// One level of an evaluator: the run of negations at the head of Formula
// read in a loop (TNegationRun), and Eval(code, text, stripped text) of what
// stands under it, turned over when the run is odd.
template <class EvalFn>
bool UnderNegations(const std::string& Formula, EvalFn&& Eval) {
  const TWalkLevel level;
  TNegationRun run(Formula);
  while (run.AtNegation()) run.Next();
  return run.Negated() != Eval(run.Code(), run.Text(), run.Stripped());
}

}  // namespace

const TNodeList& NoSententialLetters() {
  static const TNodeList none;
  return none;
}

std::int64_t LetterBit(const std::string& Letter, const TNodeList& Predicates,
                       std::int64_t ConstantCount, const TNodeList& Letters) {
  const std::int64_t k = NamePosition(Letters, Letter);
  const std::int64_t p = CountNodes(Predicates);
  if (k == 0 || ConstantCount < 0) return -1;
  if (ConstantCount > 0 && p > kMaxModelBit / ConstantCount) return -1;
  const std::int64_t bit = p * ConstantCount + (k - 1);
  return bit <= kMaxModelBit ? bit : -1;
}

bool IdentityHolds(const std::string& Identity) {
  const std::string left = LeftOperand(Identity);
  return !left.empty() && left == RightOperand(Identity);
}

std::int64_t AtomBit(const std::string& Atom, const TNodeList& Predicates,
                     const TNodeList& Constants, std::int64_t ConstantCount) {
  const std::int64_t predEnd = 1 + CountIndexDigits(Atom, 1);
  const std::int64_t constStart = predEnd + 1;
  const std::int64_t constEnd = constStart + CountIndexDigits(Atom, constStart);
  const std::int64_t i = NamePosition(Predicates, Slice(Atom, 1, predEnd));
  const std::int64_t j = NamePosition(Constants, Slice(Atom, constStart, constEnd));
  if (i == 0 || j == 0 || ConstantCount < 0) return -1;
  if (ConstantCount > 0 && i - 1 > kMaxModelBit / ConstantCount) return -1;
  const std::int64_t bit = (i - 1) * ConstantCount + (j - 1);
  return bit <= kMaxModelBit ? bit : -1;
}

bool BitReadsTrue(std::int64_t Model, std::int64_t Bit) {
  if (Bit < 0 || Bit > kMaxModelBit) return true;
  return (Model / (std::int64_t{1} << Bit)) % 2 != 1;
}

bool EvalAtomInModel(const std::string& Atom, const TNodeList& Predicates,
                     const TNodeList& Constants, std::int64_t Model, std::int32_t ConstantCount) {
  return BitReadsTrue(Model, AtomBit(Atom, Predicates, Constants, ConstantCount));
}

bool EvalForAllInModel(const std::string& Formula, const TNodeList& Predicates,
                       const TNodeList& Constants, std::int64_t Model, std::int32_t ConstantCount,
                       const TNodeList& Letters) {
  return !AnyInstanceIs(false, EvalFormulaInModel, Formula, Predicates, Constants, Model,
                        ConstantCount, Letters);
}

bool EvalExistsInModel(const std::string& Formula, const TNodeList& Predicates,
                       const TNodeList& Constants, std::int64_t Model, std::int32_t ConstantCount,
                       const TNodeList& Letters) {
  return AnyInstanceIs(true, EvalFormulaInModel, Formula, Predicates, Constants, Model,
                       ConstantCount, Letters);
}

bool EvalQuantifierInModel(std::uint8_t Code, const std::string& Formula,
                           const TNodeList& Predicates, const TNodeList& Constants,
                           std::int64_t Model, std::int32_t ConstantCount,
                           const TNodeList& Letters) {
  if (Code == kCodeUniversal)
    return !AnyInstanceIs(false, EvalB, Formula, Predicates, Constants, Model, ConstantCount,
                          Letters);
  return AnyInstanceIs(true, EvalB, Formula, Predicates, Constants, Model, ConstantCount, Letters);
}

std::string SubstituteConstantForX(const std::string& A, const TNodeList& Constants,
                                   std::int64_t K) {
  if (K < 1) return A;
  const TNode* node = Constants.First();
  for (std::int64_t k = 1; node && k < K; ++k) node = Constants.Next(node);
  if (!node) return A;
  return ReplaceFreeVariable(A, "x", static_cast<const TStringNode*>(node)->Text);
}

bool EvalFormulaInModel(const std::string& Formula, const TNodeList& Predicates,
                        const TNodeList& Constants, std::int64_t Model,
                        std::int32_t ConstantCount, const TNodeList& Letters) {
  return UnderNegations(Formula, [&](std::uint8_t code, const std::string& text,
                                     const std::string& s) {
    switch (code) {
      case kCodeConjunction:
      case kCodeDisjunction:
        return EvalChain(EvalFormulaInModel, code, text, Predicates, Constants, Model,
                         ConstantCount, Letters);
      case kCodeUniversal:
        return EvalForAllInModel(s, Predicates, Constants, Model, ConstantCount, Letters);
      case kCodeExistential:
        return EvalExistsInModel(s, Predicates, Constants, Model, ConstantCount, Letters);
      default:
        return EvalAtomicInModel(code, s, Predicates, Constants, Model, ConstantCount, Letters);
    }
  });
}

bool EvalFormulaInModelB(const TNodeList& Predicates, const TNodeList& Constants,
                         std::int64_t Model, std::int32_t ConstantCount,
                         const std::string& Formula, const TNodeList& Letters) {
  return UnderNegations(Formula, [&](std::uint8_t code, const std::string& text,
                                     const std::string& s) {
    switch (code) {
      case kCodeConjunction:
      case kCodeDisjunction:
        return EvalChain(EvalB, code, text, Predicates, Constants, Model, ConstantCount, Letters);
      case kCodeUniversal:
      case kCodeExistential:
        return EvalQuantifierInModel(code, s, Predicates, Constants, Model, ConstantCount,
                                     Letters);
      case kCodeAbnormality:
        return EvalAbnormality(s, Predicates, Constants, Model, ConstantCount, Letters);
      default:
        return EvalAtomicInModel(code, s, Predicates, Constants, Model, ConstantCount, Letters);
    }
  });
}
