#include "rewriting.h"

#include <algorithm>
#include <functional>
#include <unordered_set>
#include <vector>

#include "group_tree.h"
#include "list_algorithms.h"
#include "nodes.h"
#include "syntax.h"
#include "walk_depth.h"

namespace {

using symbols::BinaryConnectives;
using symbols::QuantifierSigns;

// The characters an operand may be made of; any other sign ends the scan.
constexpr ByteSet OperandChars = [] {
  ByteSet s{'(', ')', '~'};
  s.AddRange('0', '9').AddRange('P', 'U').AddRange('a', 'e').AddRange('x', 'z');
  // Sentential letters and identities are operands as much as atoms are.
  s.AddRange('p', 'u').Add('=');
  return s;
}();

std::string& TextOf(TNode* Node) { return As<TStringNode>(Node)->Text; }

void RewriteEach(TNodeList& List, void (*Rewrite)(std::string&)) {
  for (TNode* n : List) Rewrite(TextOf(n));
}

void CollectDisjuncts(const std::string& F, TNodeList& Literals) {
  const TWalkLevel level;
  if (MainOperatorCode(F) == kCodeDisjunction) {
    // A clause that unit resolution wrote out again is nested to the left
    // once for each literal: its chain is read in one pass.
    for (const std::string& part : ChainOperands(F, kCodeDisjunction, false))
      CollectDisjuncts(part, Literals);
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

// The clauses of SimplifyClauses with the literals of each one's text, split
// again only when the text changes.
struct TClauses {
  std::vector<TNode*> Nodes;
  std::vector<TNodeList> Literals;
};

void SetText(TClauses& C, std::size_t D, std::string Text) {
  TextOf(C.Nodes[D]) = std::move(Text);
  C.Literals[D].Clear();
  SplitDisjunction(TextOf(C.Nodes[D]), C.Literals[D]);
}

// Subsumption and unit resolution of every other clause against clause K.
// Each clause's outcome depends only on K and itself.
void SimplifyAgainst(TClauses& C, std::size_t K) {
  const std::string& k = TextOf(C.Nodes[K]);
  TNodeList& KLits = C.Literals[K];
  for (std::size_t D = 0; D < C.Nodes.size(); ++D) {
    if (D == K) continue;
    TNodeList& DLits = C.Literals[D];
    if (AllStringsIn(KLits, DLits)) {
      // A copy of K, which the duplicate removal deletes.
      if (TextOf(C.Nodes[D]) != k) {
        TextOf(C.Nodes[D]) = k;
        AssignStringList(DLits, KLits);
      }
    } else if (ResolveUnit(KLits, DLits)) {
      // Never write an empty clause; the literals are split again either way.
      SetText(C, D, DLits.Empty() ? TextOf(C.Nodes[D]) : JoinDisjunction(DLits));
    }
  }
}

// ---------------------------------------------------------------------------
// The passes on the group tree. Each rewrites one level of the text at a time,
// innermost groups first: a group's contents are rewritten the same wherever
// the group stands, so rewriting it before the levels around it, and sharing
// it between copies, gives the text that rewriting the whole string from its
// first sign on gives. Operand runs, the pairs an equivalence takes over and
// the quirks at the text's two ends are those of OperandStart and OperandEnd.
// That holds for every line check data accepts and what the earlier passes
// make of it; a text whose parentheses do not pair, or a pair holding two
// signs side by side, which no checked line gives, may come out otherwise.

bool IsOperand(const TUnit& U) {
  return U.IsGroup() ||
         (U.Char != '(' && U.Char != ')' && OperandChars.Contains(static_cast<unsigned char>(U.Char)));
}

bool IsParenthesisByte(const TUnit& U) { return U.Is('(') || U.Is(')'); }

bool IsBinaryConnective(const TUnit& U) {
  return !U.IsGroup() && BinaryConnectives.Contains(static_cast<unsigned char>(U.Char));
}

// The first unit of the operand left of the sign at P. At the top level the
// text's first byte joins a run that reaches it, whatever byte it is.
std::size_t RunStart(const TUnits& U, std::size_t P, bool Top) {
  for (std::size_t j = P; j > 0; --j) {
    if (Top && j == 1) return IsParenthesisByte(U[0]) ? 1 : 0;
    if (!IsOperand(U[j - 1])) return j;
  }
  return 0;
}

// One past the last unit of the operand right of the sign at P; the text's
// last byte joins a run that reaches it in the same way.
std::size_t RunEnd(const TUnits& U, std::size_t P, bool Top) {
  for (std::size_t j = P + 1; j < U.size(); ++j) {
    if (Top && j + 1 == U.size()) return IsParenthesisByte(U[j]) ? j : j + 1;
    if (!IsOperand(U[j])) return j;
  }
  return U.size();
}

std::size_t FirstByte(const TUnits& U, char C, std::size_t From = 0) {
  for (std::size_t j = From; j < U.size(); ++j)
    if (U[j].Is(C)) return j;
  return U.size();
}

TUnits Joined(std::initializer_list<std::pair<TUnits::const_iterator, TUnits::const_iterator>> Parts) {
  TUnits r;
  for (const auto& [from, to] : Parts) r.insert(r.end(), from, to);
  return r;
}

TUnits Bytes(const char* S) {
  TUnits r;
  for (; *S; ++S) r.push_back(TUnit{*S, nullptr});
  return r;
}

void EliminateEquivalencesAt(TGroupTree& Tree, TUnits& U, bool Top) {
  const TWalkLevel level;
  static const TUnits implication = Bytes("\xC9");
  for (std::size_t p = FirstByte(U, kEquivalence); p < U.size(); p = FirstByte(U, kEquivalence)) {
    const std::size_t s = RunStart(U, p, Top);
    const std::size_t e = RunEnd(U, p, Top);
    const auto a = std::make_pair(U.cbegin() + static_cast<std::ptrdiff_t>(s), U.cbegin() + static_cast<std::ptrdiff_t>(p));
    const auto b = std::make_pair(a.second + 1, U.cbegin() + static_cast<std::ptrdiff_t>(e));
    const auto imp = std::make_pair(implication.cbegin(), implication.cend());
    TUnits ba = Joined({b, imp, a});
    TUnits ab = Joined({a, imp, b});
    // A right operand that took in the text's last byte may hold that sign.
    if (std::any_of(b.first, b.second, [](const TUnit& u) { return u.Is(kEquivalence); })) {
      EliminateEquivalencesAt(Tree, ba, false);
      EliminateEquivalencesAt(Tree, ab, false);
    }
    TUnits conjunction{Tree.Group(std::move(ba)), TUnit{'&', nullptr}, Tree.Group(std::move(ab))};
    if (!Top && s == 0 && e == U.size()) {
      U = std::move(conjunction);  // the equivalence's own pair closes the conjunction
    } else {
      U.erase(U.begin() + static_cast<std::ptrdiff_t>(s), U.begin() + static_cast<std::ptrdiff_t>(e));
      U.insert(U.begin() + static_cast<std::ptrdiff_t>(s), Tree.Group(std::move(conjunction)));
    }
  }
}

void EliminateImplicationsAt(TUnits& U, bool Top) {
  static const TUnits orNot = Bytes("\xDA~");
  for (std::size_t p = FirstByte(U, kImplication); p < U.size();) {
    const std::size_t s = RunStart(U, p, Top);
    const std::size_t e = RunEnd(U, p, Top);
    const auto a = std::make_pair(U.cbegin() + static_cast<std::ptrdiff_t>(s), U.cbegin() + static_cast<std::ptrdiff_t>(p));
    const auto b = std::make_pair(a.second + 1, U.cbegin() + static_cast<std::ptrdiff_t>(e));
    TUnits r = Joined({{U.cbegin(), a.first}, b, {orNot.cbegin(), orNot.cend()}, a, {b.second, U.cend()}});
    U = std::move(r);
    p = FirstByte(U, kImplication, s);  // nothing before s holds the sign
  }
}

// The disjunction sign a negation before the group is pushed into: the first
// sign of the group's level, when it is a disjunction and the only sign there.
std::size_t PushableDisjunction(const TUnits& C) {
  const auto first = std::find_if_not(C.begin(), C.end(), IsOperand);
  if (first == C.end() || !first->Is(kDisjunction) ||
      std::find_if_not(first + 1, C.end(), IsOperand) != C.end())
    return C.size();
  return static_cast<std::size_t>(first - C.begin());
}

void PushNegationsAt(TGroupTree& Tree, TUnits& U, bool Top) {
  const TWalkLevel level;
  static const TUnits andNot = Bytes("&~");
  static const TUnits negation = Bytes("~");
  for (std::size_t j = 0; j + 1 < U.size(); ++j) {
    if (!U[j].Is('~') || !U[j + 1].IsGroup()) continue;
    const TUnits& C = U[j + 1].Group->Units;
    const std::size_t k = PushableDisjunction(C);
    if (k == C.size()) continue;
    const auto split = C.cbegin() + static_cast<std::ptrdiff_t>(k);
    TUnits r = Joined({{negation.cbegin(), negation.cend()}, {C.cbegin(), split},
                       {andNot.cbegin(), andNot.cend()}, {split + 1, C.cend()}});
    // Only the two operands now stand after a new "~"; the rest of the level
    // was pushed when the group was built.
    PushNegationsAt(Tree, r, false);
    if (Top && U.size() == 2) {
      U = std::move(r);  // the whole text was the negated disjunction: no pair
      return;
    }
    U[j] = Tree.Group(std::move(r));
    U.erase(U.begin() + static_cast<std::ptrdiff_t>(j) + 1);
  }
}

// An inner conjunction (A&B) becomes ~(~AÚ~B): its "(" turns into "~(~" and
// its ")" closes the negated disjunction.
void DenyInnerConjunctionsAt(TGroupTree& Tree, TUnits& U, bool) {
  static const TUnits orNot = Bytes("\xDA~");
  static const TUnits negation = Bytes("~");
  for (std::size_t j = 0; j < U.size(); ++j) {
    if (!U[j].IsGroup()) continue;
    const TUnits& C = U[j].Group->Units;
    const auto first = std::find_if_not(C.begin(), C.end(), IsOperand);
    if (first == C.end() || !first->Is('&')) continue;
    TUnits r = Joined({{negation.cbegin(), negation.cend()}, {C.cbegin(), first},
                       {orNot.cbegin(), orNot.cend()}, {first + 1, C.cend()}});
    U[j] = Tree.Group(std::move(r));
    U.insert(U.begin() + static_cast<std::ptrdiff_t>(j), TUnit{'~', nullptr});
    ++j;
  }
}

// The byte at the second position of the level's text, 0 when none.
unsigned char SecondByte(const TUnits& U) {
  if (U.empty()) return 0;
  if (U[0].IsGroup()) return U[0].Group->Units.empty() ? ')' : static_cast<unsigned char>(U[0].Group->Units[0].Char);
  return U.size() > 1 ? static_cast<unsigned char>(U[1].Char) : 0;
}

std::size_t LastConnective(const TUnits& U) {
  for (std::size_t j = U.size(); j-- > 0;)
    if (IsBinaryConnective(U[j])) return j;
  return U.size();
}

// The main operator of the level's text as MainOperatorPos finds it at
// depth 0, when it is a binary connective; U.size() otherwise.
std::size_t MainConnective(const TUnits& U) {
  const std::size_t j = LastConnective(U);
  // The scan from the end stops at a quantifier sign in second place.
  if (j == 0 && QuantifierSigns.Contains(SecondByte(U))) return U.size();
  return j;
}

// Whether the level's text is one group, the pair that StripOuterParens removes.
bool IsOneGroup(const TUnits& U) {
  return U.size() == 1 && U[0].IsGroup() && !QuantifierSigns.Contains(SecondByte(U));
}

TUnits WithoutOuterPair(TUnits U) { return IsOneGroup(U) ? U[0].Group->Units : U; }

// The conjuncts of F at the top, left to right, each without its pair, as
// the recursion over MainOperatorCode, LeftOperand and RightOperand splits
// them; what is no conjunction is one clause as it stands.
std::vector<TUnits> TopConjuncts(TUnits F) {
  std::vector<TUnits> clauses;
  std::vector<TUnits> todo{std::move(F)};
  while (!todo.empty()) {
    TUnits u = std::move(todo.back());
    todo.pop_back();
    const bool pair = IsOneGroup(u);
    const TUnits& t = pair ? u[0].Group->Units : u;
    const std::size_t k = pair ? LastConnective(t) : MainConnective(t);
    if (k == t.size() || !t[k].Is('&')) {
      clauses.push_back(std::move(u));
      continue;
    }
    const auto split = t.cbegin() + static_cast<std::ptrdiff_t>(k);
    TUnits right = WithoutOuterPair(TUnits(split + 1, t.cend()));
    TUnits left = WithoutOuterPair(TUnits(t.cbegin(), split));
    todo.push_back(std::move(right));
    todo.push_back(std::move(left));
  }
  return clauses;
}

// S with Rewrite applied to every level of it, when S holds Sign at all.
void RewriteLevels(std::string& S, char Sign,
                   const std::function<void(TGroupTree&, TUnits&, bool)>& Rewrite) {
  if (S.find(Sign) == std::string::npos) return;
  TGroupTree tree;
  const TUnits top = tree.Parse(S, [&](TUnits& U, bool Top) { Rewrite(tree, U, Top); });
  S = TGroupTree::Text(top);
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

void EliminateEquivalence(std::string& S) { EliminateEquivalence(S, kMaxTreeLength); }

bool EliminateEquivalence(std::string& S, std::int64_t MaxLength) {
  if (S.find(kEquivalence) == std::string::npos) return Length(S) <= MaxLength;
  TGroupTree tree;
  const TUnits top =
      tree.Parse(S, [&](TUnits& U, bool Top) { EliminateEquivalencesAt(tree, U, Top); });
  // The tree shares the copies of each operand, so its length is known
  // before a byte of the text is written.
  if (TGroupTree::Length(top) > MaxLength) return false;
  S = TGroupTree::Text(top);
  return true;
}

void EliminateImplication(std::string& S) {
  RewriteLevels(S, kImplication, [](TGroupTree&, TUnits& U, bool Top) { EliminateImplicationsAt(U, Top); });
}

void PushNegationOverOr(std::string& S) { RewriteLevels(S, kDisjunction, PushNegationsAt); }

void RemoveDoubleNegation(std::string& S) {
  // Deleting the first "~~" again and again leaves one "~" of every odd run.
  std::string out;
  out.reserve(S.size());
  for (std::size_t i = 0; i < S.size();) {
    if (S[i] != '~') {
      out += S[i++];
      continue;
    }
    const std::size_t run = S.find_first_not_of('~', i);
    const std::size_t end = run == std::string::npos ? S.size() : run;
    if ((end - i) % 2 == 1) out += '~';
    i = end;
  }
  S = std::move(out);
}

void SplitDisjunction(const std::string& F, TNodeList& Literals) { CollectDisjuncts(F, Literals); }

std::string JoinDisjunction(const TNodeList& Literals) {
  // Left-nested: every literal but the first and the last closes a pair
  // opened before the first, so the pairs are all written at the start and
  // the text is built once, not copied for every literal.
  std::size_t count = 0, bytes = 0;
  for (TNode* n : Literals) {
    ++count;
    bytes += TextOf(n).size() + 3;
  }
  std::string R;
  if (count == 0) return R;
  R.reserve(bytes);
  R.assign(count > 2 ? count - 2 : 0, '(');
  std::size_t k = 0;
  for (TNode* n : Literals) {
    if (k > 0) R += kDisjunction;
    R += TextOf(n);
    if (k > 0 && k + 1 < count) R += ')';
    ++k;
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
  TGroupTree tree;
  for (const TUnits& clause : TopConjuncts(tree.Parse(F))) {
    std::string text = TGroupTree::Text(clause);
    RewriteLevels(text, '&', DenyInnerConjunctionsAt);
    RemoveDoubleNegation(text);
    Work.Append(new TStringNode(std::move(text)));
  }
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
  TClauses C;
  for (TNode* n : List) {
    C.Nodes.push_back(n);
    C.Literals.emplace_back();
    SplitDisjunction(TextOf(n), C.Literals.back());
  }
  // A text's second pass changes nothing. A clause's literals only ever
  // become fewer, so a clause that holds all the text's literals now held
  // them at the first pass and became a copy of the text there; a later copy
  // of another text with just these literals would have made the clause
  // whose pass it is one too. A clause that holds the denied literal now held
  // nothing else at the first pass, which left it as it was. Data of many
  // equal clauses (a long conjunction) so take one pass for each text, not
  // one for each clause.
  std::unordered_set<std::string> passed;
  for (std::size_t K = 0; K < C.Nodes.size(); ++K)
    if (passed.insert(TextOf(C.Nodes[K])).second) SimplifyAgainst(C, K);
}

void RemoveDuplicateStrings(TNodeList& List) {
  std::unordered_set<std::string> seen;
  for (TNode* n = List.First(); n != nullptr;) {
    if (seen.insert(TextOf(n)).second) {
      n = List.Next(n);
    } else {
      List.DeleteAndNext(n);
    }
  }
}

std::string ClauseFormTooLargeMessage(std::size_t Line) {
  return "Data too large at line " + std::to_string(Line) + ": the clause form passes " +
         std::to_string(kMaxClauseFormLength) + " characters";
}

std::size_t NormaliseData(TNodeList& Simple, const TNodeList& Data) {
  AssignStringList(Simple, Data);
  if (Data.Empty()) return 0;
  // Only the equivalences copy their operands; the later passes add a few
  // bytes for each sign. The whole data share one allowance.
  std::int64_t room = kMaxClauseFormLength;
  std::size_t line = 0;
  for (TNode* n : Simple) {
    ++line;
    if (!EliminateEquivalence(TextOf(n), room)) {
      Simple.Clear();
      return line;
    }
    room -= Length(TextOf(n));
  }
  EliminateImplications(Simple);
  PushNegationsOverOr(Simple);
  ToClauseList(Simple);
  RemoveDoubleNegations(Simple);
  SimplifyClauses(Simple);
  RemoveDuplicateStrings(Simple);
  return 0;
}
