// The clause-form passes as they were first written. The first five worked
// on the text before they worked on a group tree: every step finds the first
// sign from the start of the text and builds the whole text anew, so a pass
// takes time quadratic in its text. They are the reference that the program's
// passes must match byte for byte (the rewriting test and the rewriting fuzz
// target compare them).
#pragma once

#include <string>

#include "list_algorithms.h"
#include "nodes.h"
#include "rewriting.h"
#include "syntax.h"

namespace reference {

inline void EliminateEquivalence(std::string& S) {
  const std::string sign(1, kEquivalence);
  for (std::int64_t p = PosFrom(sign, S); p != 0; p = PosFrom(sign, S)) {
    const std::int64_t s = OperandStart(S, p);
    const std::int64_t e = OperandEnd(S, p);
    const std::string A = Slice(S, s, p - 1);
    const std::string B = Slice(S, p + 1, e);
    const bool OwnPair = At(S, s - 1) == '(' && At(S, e + 1) == ')';
    const std::int64_t From = OwnPair ? s - 1 : s;
    const std::int64_t To = OwnPair ? e + 1 : e;
    S = Slice(S, 1, From - 1) + "((" + B + kImplication + A + ")&(" + A + kImplication + B + "))" +
        Slice(S, To + 1, Length(S));
  }
}

inline void EliminateImplication(std::string& S) {
  const std::string sign(1, kImplication);
  for (std::int64_t p = PosFrom(sign, S); p != 0; p = PosFrom(sign, S)) {
    const std::int64_t s = OperandStart(S, p);
    const std::int64_t e = OperandEnd(S, p);
    S = Slice(S, 1, s - 1) + Slice(S, p + 1, e) + kDisjunction + "~" + Slice(S, s, p - 1) +
        Slice(S, e + 1, Length(S));
  }
}

inline void PushNegationOverOr(std::string& S) {
  const std::string sign(1, kDisjunction);
  std::int64_t i = 1;
  while ((i = PosFrom(sign, S, i)) != 0) {
    const std::int64_t s = OperandStart(S, i);
    if (s <= 2 || At(S, s - 2) != '~' || At(S, s - 1) != '(') {
      ++i;
      continue;
    }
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

inline void RemoveDoubleNegation(std::string& S) {
  for (std::int64_t p = PosFrom("~~", S); p != 0; p = PosFrom("~~", S))
    S.erase(static_cast<std::size_t>(p - 1), 2);
}

inline void SplitIntoClauses(std::string F, TNodeList& Work) {
  if (MainOperatorCode(F) == kCodeConjunction) {
    reference::SplitIntoClauses(LeftOperand(F), Work);
    reference::SplitIntoClauses(RightOperand(F), Work);
    return;
  }
  for (std::int64_t p = PosFrom("&", F); p != 0; p = PosFrom("&", F)) {
    const std::int64_t s = OperandStart(F, p) - 1;
    F = Slice(F, 1, s - 1) + "~(~" + Slice(F, s + 1, p - 1) + kDisjunction + "~" + Slice(F, p + 1, Length(F));
  }
  reference::RemoveDoubleNegation(F);
  Work.Append(new TStringNode(std::move(F)));
}

inline void RewriteEach(TNodeList& List, void (*Rewrite)(std::string&)) {
  for (TNode* n : List) Rewrite(As<TStringNode>(n)->Text);
}

inline void ToClauseList(TNodeList& List) {
  TNodeList Result;
  for (TNode* n : List) {
    TNodeList Work;
    reference::SplitIntoClauses(As<TStringNode>(n)->Text, Work);
    CopyStringList(Work, Result);
  }
  AssignStringList(List, Result);
}

// The last two passes as they were written before they split each clause
// once and skipped repeated passes: every clause's pass splits every other
// clause again, and every clause is compared with every later one.
inline void SimplifyAgainst(TNodeList& List, TNode* K) {
  TNodeList KLits;
  SplitDisjunction(As<TStringNode>(K)->Text, KLits);
  for (TNode* D : List) {
    if (D == K) continue;
    std::string& d = As<TStringNode>(D)->Text;
    TNodeList DLits;
    SplitDisjunction(d, DLits);
    if (AllStringsIn(KLits, DLits)) {
      d = As<TStringNode>(K)->Text;
    } else if (ResolveUnit(KLits, DLits) && !DLits.Empty()) {
      d = JoinDisjunction(DLits);
    }
  }
}

inline void SimplifyClauses(TNodeList& List) {
  reference::RewriteEach(List, StripOuterParens);
  for (TNode* K : List) reference::SimplifyAgainst(List, K);
}

inline void RemoveDuplicateStrings(TNodeList& List) {
  for (TNode* n = List.First(); n != nullptr; n = List.Next(n)) {
    for (TNode* m = List.Next(n); m != nullptr;) {
      if (As<TStringNode>(m)->Text == As<TStringNode>(n)->Text) {
        List.DeleteAndNext(m);
      } else {
        m = List.Next(m);
      }
    }
  }
}

// The whole rewriting with the reference passes.
inline void NormaliseData(TNodeList& Simple, const TNodeList& Data) {
  AssignStringList(Simple, Data);
  if (Data.Empty()) return;
  reference::RewriteEach(Simple, reference::EliminateEquivalence);
  reference::RewriteEach(Simple, reference::EliminateImplication);
  reference::RewriteEach(Simple, reference::PushNegationOverOr);
  reference::ToClauseList(Simple);
  reference::RewriteEach(Simple, reference::RemoveDoubleNegation);
  reference::SimplifyClauses(Simple);
  reference::RemoveDuplicateStrings(Simple);
}

}  // namespace reference
