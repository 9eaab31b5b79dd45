#include "rewriting.h"

#include "list_algorithms.h"
#include "nodes.h"
#include "syntax.h"

namespace {

// The characters an operand may be made of; any other sign ends the scan.
constexpr ByteSet OperandChars = [] {
  ByteSet s{'(', ')', '~'};
  s.AddRange('0', '9').AddRange('P', 'U').AddRange('a', 'e').AddRange('x', 'z');
  // Sentential letters and identities are operands as much as atoms are.
  s.AddRange('p', 'u').Add('=');
  return s;
}();

const std::string kEquivalenceSign(1, kEquivalence);
const std::string kImplicationSign(1, kImplication);
const std::string kDisjunctionSign(1, kDisjunction);

std::string& TextOf(TNode* Node) { return As<TStringNode>(Node)->Text; }

void RewriteEach(TNodeList& List, void (*Rewrite)(std::string&)) {
  for (TNode* n : List) Rewrite(TextOf(n));
}

void CollectDisjuncts(const std::string& F, TNodeList& Literals) {
  if (MainOperatorCode(F) == kCodeDisjunction) {
    CollectDisjuncts(LeftOperand(F), Literals);
    CollectDisjuncts(RightOperand(F), Literals);
    return;
  }
  // Whatever is not a disjunction counts as one literal, quantified formulas,
  // identities and sentential letters included: dropping them would make a
  // clause look empty, and an empty clause subsumes everything. A binary
  // compound keeps its pair so that joining literals again stays well-formed.
  std::string L = F;
  AddOuterParens(L);
  Literals.Append(new TStringNode(std::move(L)));
}

// Deletes every literal of DLits whose text is N; true when any was deleted.
bool DeleteLiteral(const std::string& N, TNodeList& DLits) {
  bool Removed = false;
  for (TNode* n = DLits.First(); n != nullptr;) {
    if (TextOf(n) == N) {
      DLits.DeleteAndNext(n);
      Removed = true;
    } else {
      n = DLits.Next(n);
    }
  }
  return Removed;
}

// Subsumption and unit resolution of every other clause against K.
void SimplifyAgainst(TNodeList& List, TNode* K) {
  TNodeList KLits;
  SplitDisjunction(TextOf(K), KLits);
  for (TNode* D : List) {
    if (D == K) continue;
    TNodeList DLits;
    SplitDisjunction(TextOf(D), DLits);
    if (AllStringsIn(KLits, DLits)) {
      TextOf(D) = TextOf(K);  // a copy of K, which the duplicate removal deletes
    } else if (ResolveUnit(KLits, DLits) && !DLits.Empty()) {
      TextOf(D) = JoinDisjunction(DLits);  // never write an empty clause
    }
  }
}

}  // namespace

std::int64_t OperandStart(const std::string& S, std::int64_t P) {
  if (P <= 0) return P;
  std::int64_t i = P;
  std::int64_t depth = 0;
  for (;;) {
    --i;
    const unsigned char c = At(S, i);
    if (c == ')') ++depth;
    if (c == '(') --depth;
    if (depth < 0 || i <= 1 || (depth == 0 && !OperandChars.Contains(c))) break;
  }
  return (i == 1 && depth == 0) ? 1 : i + 1;
}

std::int64_t OperandEnd(const std::string& S, std::int64_t P) {
  const std::int64_t n = Length(S);
  if (n <= P) return n;
  std::int64_t i = P;
  std::int64_t depth = 0;
  for (;;) {
    ++i;
    const unsigned char c = At(S, i);
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if ((depth == 0 && !OperandChars.Contains(c)) || depth < 0 || i >= n) break;
  }
  return (i == n && depth == 0) ? n : i - 1;
}

void EliminateEquivalence(std::string& S) {
  for (std::int64_t p = PosFrom(kEquivalenceSign, S); p != 0; p = PosFrom(kEquivalenceSign, S)) {
    const std::int64_t s = OperandStart(S, p);
    const std::int64_t e = OperandEnd(S, p);
    const std::string A = Slice(S, s, p - 1);
    const std::string B = Slice(S, p + 1, e);
    // The conjunction gets a pair of its own, which takes the place of the
    // equivalence's pair when it has one; anything after the equivalence then
    // stays outside the conjunction, where it belongs.
    const bool OwnPair = At(S, s - 1) == '(' && At(S, e + 1) == ')';
    const std::int64_t From = OwnPair ? s - 1 : s;
    const std::int64_t To = OwnPair ? e + 1 : e;
    S = Slice(S, 1, From - 1) + "((" + B + kImplication + A + ")&(" + A + kImplication + B + "))" +
        Slice(S, To + 1, Length(S));
  }
}

void EliminateImplication(std::string& S) {
  for (std::int64_t p = PosFrom(kImplicationSign, S); p != 0; p = PosFrom(kImplicationSign, S)) {
    const std::int64_t s = OperandStart(S, p);
    const std::int64_t e = OperandEnd(S, p);
    S = Slice(S, 1, s - 1) + Slice(S, p + 1, e) + kDisjunction + "~" + Slice(S, s, p - 1) +
        Slice(S, e + 1, Length(S));
  }
}

void PushNegationOverOr(std::string& S) {
  std::int64_t i = 1;
  while ((i = PosFrom(kDisjunctionSign, S, i)) != 0) {
    const std::int64_t s = OperandStart(S, i);
    if (s <= 2 || At(S, s - 2) != '~' || At(S, s - 1) != '(') {
      ++i;
      continue;
    }
    // The left operand starts right after "~(": that pair is the disjunction's.
    const std::int64_t e = OperandEnd(S, i);
    const std::string A = Slice(S, s, i - 1);
    const std::string B = Slice(S, i + 1, e);
    const std::string Pre = Slice(S, 1, s - 3);
    const std::string Rest = Length(S) - 1 > e ? Slice(S, e + 2, Length(S)) : std::string();
    if (Pre.empty() && Rest.empty()) {
      S = "~" + A + "&~" + B;
    } else {
      S = Pre + "(~" + A + "&~" + B + ")" + Rest;
    }
    i = 1;
  }
}

void RemoveDoubleNegation(std::string& S) {
  for (std::int64_t p = PosFrom("~~", S); p != 0; p = PosFrom("~~", S))
    S.erase(static_cast<std::size_t>(p - 1), 2);
}

void SplitDisjunction(const std::string& F, TNodeList& Literals) { CollectDisjuncts(F, Literals); }

std::string JoinDisjunction(const TNodeList& Literals) {
  std::string R;
  for (TNode* n : Literals) {
    const std::string& X = TextOf(n);
    if (n == Literals.First()) {
      R = X;
    } else if (n == Literals.Last) {
      R += kDisjunction + X;
    } else {
      R = "(" + R + kDisjunction + X + ")";
    }
  }
  return R;
}

bool ResolveUnit(TNodeList& KLits, TNodeList& DLits) {
  if (KLits.Empty()) return false;
  std::string N;
  if (KLits.AtMostOne()) {
    const std::string& L = TextOf(KLits.First());
    N = MainOperatorCode(L) == kCodeNegation ? UnaryOperand(L) : "~" + L;
    AddOuterParens(N);  // written as the literals of a clause are
  } else {
    N = "~(" + JoinDisjunction(KLits) + ")";
  }
  if (MainOperatorCode(N) != kCodeDisjunction) return DeleteLiteral(N, DLits);
  // K denies every disjunct of N; resolve only when D holds them all.
  TNodeList NLits;
  SplitDisjunction(N, NLits);
  if (!AllStringsIn(NLits, DLits)) return false;
  DeleteStringsIn(NLits, DLits);
  return true;
}

void SplitIntoClauses(std::string F, TNodeList& Work) {
  if (MainOperatorCode(F) == kCodeConjunction) {
    SplitIntoClauses(LeftOperand(F), Work);
    SplitIntoClauses(RightOperand(F), Work);
    return;
  }
  // An inner conjunction (A&B) becomes ~(~AÚ~B): its "(" turns into "~(~" and
  // its ")" closes the negated disjunction.
  for (std::int64_t p = PosFrom("&", F); p != 0; p = PosFrom("&", F)) {
    const std::int64_t s = OperandStart(F, p) - 1;
    F = Slice(F, 1, s - 1) + "~(~" + Slice(F, s + 1, p - 1) + kDisjunction + "~" + Slice(F, p + 1, Length(F));
  }
  RemoveDoubleNegation(F);
  Work.Append(new TStringNode(std::move(F)));
}

void EliminateEquivalences(TNodeList& List) { RewriteEach(List, EliminateEquivalence); }
void EliminateImplications(TNodeList& List) { RewriteEach(List, EliminateImplication); }
void PushNegationsOverOr(TNodeList& List) { RewriteEach(List, PushNegationOverOr); }
void RemoveDoubleNegations(TNodeList& List) { RewriteEach(List, RemoveDoubleNegation); }

void ToClauseList(TNodeList& List) {
  TNodeList Result;
  for (TNode* n : List) {
    TNodeList Work;
    SplitIntoClauses(TextOf(n), Work);
    CopyStringList(Work, Result);
  }
  AssignStringList(List, Result);
}

void SimplifyClauses(TNodeList& List) {
  // Stripped first, so that copies and comparisons never see a clause with
  // and without its pair side by side.
  RewriteEach(List, StripOuterParens);
  for (TNode* K : List) SimplifyAgainst(List, K);
}

void RemoveDuplicateStrings(TNodeList& List) {
  for (TNode* n = List.First(); n != nullptr; n = List.Next(n)) {
    for (TNode* m = List.Next(n); m != nullptr;) {
      if (TextOf(m) == TextOf(n)) {
        List.DeleteAndNext(m);
      } else {
        m = List.Next(m);
      }
    }
  }
}

void NormaliseData(TNodeList& Simple, const TNodeList& Data) {
  AssignStringList(Simple, Data);
  if (Data.Empty()) return;
  EliminateEquivalences(Simple);
  EliminateImplications(Simple);
  PushNegationsOverOr(Simple);
  ToClauseList(Simple);
  RemoveDoubleNegations(Simple);
  SimplifyClauses(Simple);
  RemoveDuplicateStrings(Simple);
}
