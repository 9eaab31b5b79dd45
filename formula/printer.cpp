/*
 * Turns formula strings into display and expanded forms and gathers facts about them, reading
 * positions 1-based through At, Slice and PosFrom. FormatFormula and CountDisjuncts recurse on the
 * main operator after StripOuterParens. ExpandAbnormalities rewrites each '!' in place.
 * MakeFormulaItems turns string nodes into numbered candidate items. The collectors append each
 * new symbol name once and count it.
 */
#include "printer.h"

#include "bytes.h"
#include "nodes.h"
#include "rewriting.h"
#include "syntax.h"
#include "walk_depth.h"

namespace {

// The sign of a binary connective code, 0 for any other code.
char BinarySign(std::uint8_t Code) {
  switch (Code) {
    case kCodeImplication: return kImplication;
    case kCodeConjunction: return kConjunction;
    case kCodeDisjunction: return kDisjunction;
    case kCodeEquivalence: return kEquivalence;
    default: return 0;
  }
}

// "($x)" + A + "&($x)~" + A: both existential closures of an abnormal formula.
std::string ExpandedAbnormality(const std::string& A) {
  const std::string Exists = std::string("(") + kExistential + "x)";
  return Exists + A + kConjunction + Exists + kNegation + A;
}

bool InRange(unsigned char C, unsigned char Lo, unsigned char Hi) { return C >= Lo && C <= Hi; }

// The name that starts at position I: the letter and its index digits.
std::string NameAt(const std::string& S, std::int64_t I) {
  return Slice(S, I, I + CountIndexDigits(S, I));
}

void AddNameIfAbsent(const std::string& Name, TNodeList& List, std::int64_t& Count) {
  // A linear scan; a name already present is neither added nor counted.
  for (TNode* Node : List) {
    if (As<TStringNode>(Node)->Text == Name) return;
  }
  List.Append(new TStringNode(Name));
  ++Count;
}

}  // namespace

std::string FormatFormula(std::uint8_t Ctx, const std::string& F) {
  const TWalkLevel level;
  std::string T = F;
  StripOuterParens(T);
  const std::uint8_t Code = MainOperatorCode(T);
  if (Code == kCodeNegation || Code == kCodeAtom) return T;
  if (const char Sign = BinarySign(Code)) {
    // Each operand is formatted with this connective as its context, which decides whether its own
    // binary form gets a pair.
    std::string R = FormatFormula(Code, LeftOperand(T)) + Sign + FormatFormula(Code, RightOperand(T));
    // Chains of one connective and the top level need no pair.
    if (Ctx != Code && Ctx != kCodeAtom) R = "(" + R + ")";
    return R;
  }
  // A text starting with '!' is an abnormality; its formula is formatted afresh under kCodeNone
  // rather than the caller's context.
  if (Length(T) > 1 && At(T, 1) == '!') return "!" + FormatFormula(kCodeNone, T.substr(1));
  return T;
}

std::string ExpandAbnormalities(const std::string& F) {
  std::string T = F;
  std::int64_t P = PosFrom("!", T);
  while (P > 0) {
    const std::int64_t E = OperandEnd(T, P);
    std::string A = Slice(T, P + 1, E);
    // The abnormality of ~A is that of A.
    if (MainOperatorCode(A) == kCodeNegation) A.erase(0, 1);
    // An abnormality spanning the whole text is replaced without an added pair; elsewhere the
    // expansion is wrapped so its conjunction stays one operand.
    if (P == 1 && E == Length(T)) {
      T = ExpandedAbnormality(A);
    } else {
      T = Slice(T, 1, P - 1) + "(" + ExpandedAbnormality(A) + ")" + Slice(T, E + 1, Length(T));
    }
    // Resuming at P+1 rescans the inserted expansion, so a '!' inside A is expanded in both of its
    // copies.
    P = PosFrom("!", T, P + 1);
  }
  return T;
}

std::int32_t CountDisjuncts(const std::string& F) {
  const TWalkLevel level;
  std::string T = F;
  StripOuterParens(T);
  // Anything that is not a disjunction counts once; a disjunction whose left operand is a
  // disjunction of two letters counts 2 + 1 = 3.
  if (MainOperatorCode(T) != kCodeDisjunction) return 1;
  return CountDisjuncts(LeftOperand(T)) + CountDisjuncts(RightOperand(T));
}

void MakeFormulaItems(TNodeList& List) {
  TNodeList Items;
  std::int64_t Index = 0;
  for (TNode* Node : List) {
    const std::string& S = As<TStringNode>(Node)->Text;
    auto* Item = new TFormulaItem(S, CountDisjuncts(S), true);
    Item->Index = ++Index;
    Items.Append(Item);
  }
  List = std::move(Items);
}

void CollectSymbols(const TNodeList& Formulas, TNodeList& Predicates, TNodeList& Constants,
                    std::int64_t& PredicateCount, std::int64_t& ConstantCount) {
  for (TNode* Node : Formulas) {
    const std::string& S = As<TStringNode>(Node)->Text;
    std::int64_t I = 1;
    while (I <= Length(S)) {
      const unsigned char C = At(S, I);
      if (InRange(C, 'P', 'W') || InRange(C, 'a', 'g')) {
        const std::string Name = NameAt(S, I);
        if (InRange(C, 'P', 'W')) {
          AddNameIfAbsent(Name, Predicates, PredicateCount);
        } else {
          AddNameIfAbsent(Name, Constants, ConstantCount);
        }
        // Skipping the whole name keeps its index digits from being read again.
        I += Length(Name);
      } else {
        ++I;
      }
    }
  }
}

void CollectSententialLetters(const TNodeList& Formulas, TNodeList& Letters,
                              std::int64_t& LetterCount) {
  for (TNode* Node : Formulas) {
    const std::string& S = As<TStringNode>(Node)->Text;
    for (std::int64_t I = 1; I <= Length(S); ++I) {
      if (!InRange(At(S, I), 'p', 'u')) continue;
      const std::string Name = NameAt(S, I);
      AddNameIfAbsent(Name, Letters, LetterCount);
      // One less, because the loop's own increment then steps past the name's last character.
      I += Length(Name) - 1;
    }
  }
}

std::int64_t PowerInt64(std::int64_t Base, std::int64_t Exp) {
  // Unsigned arithmetic wraps without undefined behaviour; the result equals
  // the signed product modulo 2^64, which is exact while it fits.
  std::uint64_t Result = 1;
  std::uint64_t Factor = static_cast<std::uint64_t>(Base);
  // Square-and-multiply: for 2^5 the bits 101 give Result 2, then Factor 4 and 16, and finally
  // Result 2*16 = 32.
  while (Exp > 0) {
    if (Exp & 1) Result *= Factor;
    Factor *= Factor;
    Exp >>= 1;
  }
  return static_cast<std::int64_t>(Result);
}
