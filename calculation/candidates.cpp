#include "candidates.h"

#include <string>

#include "list_algorithms.h"
#include "syntax.h"

namespace {

// The working set of one CreatePossibleGeneralizations call.
struct TGeneralizationWork {
  TNodeList& Result;
  std::int64_t Mode;
};

const std::string& TextOf(TNode* Node) { return As<TStringNode>(Node)->Text; }

void CopyBuiltFormulas(TGeneralizationWork& W, const TNodeList& Built) {
  for (TNode* n : Built) W.Result.Append(new TStringNode(TextOf(n)));
}

// Built holds the texts of Depth literals on this branch; the first
// Remaining nodes of Work are the predicates still free to follow them.
void BuildLiteralDisjunctions(TGeneralizationWork& W, TNodeList& Built, TNodeList& Work,
                              std::int64_t Depth, std::int64_t Length, std::int64_t Remaining) {
  if (Depth == Length) {
    CopyBuiltFormulas(W, Built);
    return;
  }
  if (Depth > Length) return;
  TNodeList out;
  TNodeList rest;
  // Too few predicates left to reach Length ends the branch.
  while (Depth + Remaining >= Length && Remaining > 0) {
    TNode* first = Work.First();
    if (!first) break;
    const std::string b = TextOf(first);
    if (Built.Empty()) {
      out.Append(new TStringNode(b + "x"));
      if (!(Length == 1 && W.Mode == 0)) out.Append(new TStringNode("~" + b + "x"));
    } else {
      for (TNode* n : Built) {
        const std::string& a = TextOf(n);
        out.Append(new TStringNode("(" + a + kDisjunction + b + "x)"));
        out.Append(new TStringNode("(" + a + kDisjunction + "~" + b + "x)"));
      }
    }
    Work.Delete(first);
    Remaining -= 1;
    AssignStringList(rest, Work);
    BuildLiteralDisjunctions(W, out, rest, Depth + 1, Length, Remaining);
    rest.Clear();
    out.Clear();
  }
}

// Copies of the first Count texts of Src. The builder only ever takes the
// first n nodes of its work list (the predicate names), so copying the texts
// behind them, as a copy of the whole growing result would, changes nothing.
void CopyHead(const TNodeList& Src, std::int64_t Count, TNodeList& Dest) {
  for (TNode* n : Src) {
    if (Count-- <= 0) break;
    Dest.Append(new TStringNode(TextOf(n)));
  }
}

}  // namespace

void CreatePossibleGeneralizations(const TNodeList& Predicates, TNodeList& Result,
                                   std::int64_t PredicateCount, std::int64_t Mode) {
  std::int64_t n = PredicateCount;
  if (n == 0) n = CountNodes(Predicates);
  if (n == 0) return;
  // The names stand at the head of Result while the texts are built behind them.
  AssignStringList(Result, Predicates);
  TGeneralizationWork work{Result, Mode};
  for (std::int64_t length = 1; length <= n; ++length) {
    TNodeList names;
    TNodeList built;
    CopyHead(Result, n, names);
    BuildLiteralDisjunctions(work, built, names, 0, length, n);
  }
  for (TNode* name : Predicates) {
    TNode* first = Result.First();
    if (first == Result.Last) break;
    if (TextOf(first) == TextOf(name)) Result.Delete(first);
  }
}
