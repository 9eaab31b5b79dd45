#include "clause_compiler.h"

#include <algorithm>
#include <bit>

#include "model_eval.h"
#include "nodes.h"
#include "syntax.h"
#include "walk_depth.h"

namespace {

// Largest product of two clause sets that a disjunction may expand.
constexpr std::size_t kMaxProduct = std::size_t{1} << 16;
// Subsumption is quadratic; above this size duplicates are only merged.
constexpr std::size_t kMaxSubsumptionSize = 1024;

const TGroundCnf kTrue{};
const TGroundCnf kFalse{TGroundClause{0, 0}};

bool Subsumes(const TGroundClause& X, const TGroundClause& Y) {
  return (X.Care & ~Y.Care) == 0 && (Y.Want & X.Care) == X.Want;
}

// Shortest clause first, then by Care and Want. Each length is counted once:
// a comparison that counted both would take most of a compilation's time.
void SortShorterFirst(TGroundCnf& Cnf) {
  struct TKeyed {
    int Length;
    TGroundClause Clause;
  };
  std::vector<TKeyed> keyed;
  keyed.reserve(Cnf.size());
  for (const TGroundClause& c : Cnf) keyed.push_back({std::popcount(c.Care), c});
  std::sort(keyed.begin(), keyed.end(), [](const TKeyed& A, const TKeyed& B) {
    if (A.Length != B.Length) return A.Length < B.Length;
    if (A.Clause.Care != B.Clause.Care) return A.Clause.Care < B.Clause.Care;
    return A.Clause.Want < B.Clause.Want;
  });
  for (std::size_t i = 0; i < keyed.size(); ++i) Cnf[i] = keyed[i].Clause;
}

std::optional<TGroundCnf> Simplify(TGroundCnf Cnf, std::size_t MaxClauses) {
  for (const TGroundClause& c : Cnf)
    if (c.Care == 0) return kFalse;
  SortShorterFirst(Cnf);
  Cnf.erase(std::unique(Cnf.begin(), Cnf.end()), Cnf.end());
  if (Cnf.size() <= kMaxSubsumptionSize) {
    // Sorted by size, so a clause can only be subsumed by an earlier one.
    TGroundCnf kept;
    for (const TGroundClause& c : Cnf) {
      bool subsumed = false;
      for (const TGroundClause& k : kept)
        if (Subsumes(k, c)) {
          subsumed = true;
          break;
        }
      if (!subsumed) kept.push_back(c);
    }
    Cnf = std::move(kept);
  }
  if (Cnf.size() > MaxClauses) return std::nullopt;
  return Cnf;
}

TGroundCnf And(TGroundCnf A, const TGroundCnf& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

std::optional<TGroundCnf> Or(const TGroundCnf& A, const TGroundCnf& B, std::size_t MaxClauses) {
  if (A.empty() || B.empty()) return kTrue;
  if (A.size() > kMaxProduct / B.size()) return std::nullopt;
  TGroundCnf r;
  r.reserve(A.size() * B.size());
  for (const TGroundClause& a : A)
    for (const TGroundClause& b : B) {
      if ((a.Care & b.Care) & (a.Want ^ b.Want)) continue;  // a literal and its negation
      r.push_back({a.Care | b.Care, a.Want | b.Want});
    }
  return Simplify(std::move(r), MaxClauses);
}

// Conjunction (Join true) or disjunction of two ground forms; absent when
// it would exceed MaxClauses.
std::optional<TGroundCnf> CombineForms(bool Join, const TGroundCnf& A, const TGroundCnf& B,
                                       std::size_t MaxClauses) {
  return Join ? Simplify(And(A, B), MaxClauses) : Or(A, B, MaxClauses);
}

// The same of two parts, either of which may already be absent; folded left
// to right.
std::optional<TGroundCnf> Combine(bool Join, const std::optional<TGroundCnf>& A,
                                  const std::optional<TGroundCnf>& B, std::size_t MaxClauses) {
  if (!A || !B) return std::nullopt;
  return CombineForms(Join, *A, *B, MaxClauses);
}

using TKind = TGroundCircuit::TKind;

TGroundCircuit Leaf(TGroundCnf Cnf) {
  TGroundCircuit c;
  c.Cnf = std::move(Cnf);
  return c;
}

// One ground form for the conjunction (Join) or disjunction of A and B, or
// absent when it would exceed MaxClauses or outgrow the two apart: a
// circuit tests its parts one by one, and a disjunction's ground form can
// take many more clauses than its parts.
std::optional<TGroundCnf> Merged(bool Join, const TGroundCnf& A, const TGroundCnf& B,
                                 std::size_t MaxClauses) {
  std::optional<TGroundCnf> r = CombineForms(Join, A, B, MaxClauses);
  if (r && r->size() > A.size() + B.size()) return std::nullopt;
  return r;
}

// The conjunction (Join) or disjunction of two circuits: one ground form
// while it stays small, else a gate. A gate of the same kind takes the other
// side in, so a long chain of one connective is one flat gate; a ground form
// joining it merges with the gate's last part where that stays small. The
// order of a gate's parts does not change what it holds.
TGroundCircuit Joined(bool Join, TGroundCircuit A, TGroundCircuit B, std::size_t MaxClauses) {
  const TKind kind = Join ? TKind::All : TKind::Any;
  if (A.Kind == TKind::Cnf && B.Kind == TKind::Cnf)
    if (std::optional<TGroundCnf> r = Merged(Join, A.Cnf, B.Cnf, MaxClauses))
      return Leaf(std::move(*r));
  if (A.Kind != kind) std::swap(A, B);
  if (A.Kind != kind) {
    TGroundCircuit gate;
    gate.Kind = kind;
    gate.Parts.push_back(std::move(A));
    gate.Parts.push_back(std::move(B));
    return gate;
  }
  if (B.Kind == kind) {
    for (TGroundCircuit& part : B.Parts) A.Parts.push_back(std::move(part));
    return A;
  }
  TGroundCircuit& last = A.Parts.back();
  if (last.Kind == TKind::Cnf && B.Kind == TKind::Cnf)
    if (std::optional<TGroundCnf> r = Merged(Join, last.Cnf, B.Cnf, MaxClauses)) {
      last.Cnf = std::move(*r);
      return A;
    }
  A.Parts.push_back(std::move(B));
  return A;
}

// The forms the compiler's walk can build: Ground makes a constant's form,
// Atom an atomic formula's. Ground forms: absent once one would exceed
// MaxClauses, and a quantifier's instances stop there.
struct TCnfForms {
  using TForm = std::optional<TGroundCnf>;
  std::size_t MaxClauses;

  TForm Ground(TGroundCnf Cnf) { return Cnf; }
  TForm Atom(TGroundCnf Cnf) { return Cnf; }
  TForm Join(bool Conjunction, const TForm& A, const TForm& B) {
    return Combine(Conjunction, A, B, MaxClauses);
  }
  bool Abandoned() const { return false; }
  bool Stops(const TForm& R) const { return !R; }
};

// Circuits of ground forms: given up once they hold more than
// kMaxCircuitAtoms atoms (what the walk makes after that is dropped).
struct TCircuitForms {
  using TForm = TGroundCircuit;
  std::size_t MaxClauses;
  std::size_t Atoms = 0;

  TForm Ground(TGroundCnf Cnf) { return Leaf(std::move(Cnf)); }
  TForm Atom(TGroundCnf Cnf) {
    ++Atoms;
    return Leaf(std::move(Cnf));
  }
  TForm Join(bool Conjunction, TForm A, TForm B) {
    return Joined(Conjunction, std::move(A), std::move(B), MaxClauses);
  }
  bool Abandoned() const { return Atoms > kMaxCircuitAtoms; }
  bool Stops(const TForm&) const { return Abandoned(); }
};

class TCompiler {
 public:
  TCompiler(const TNodeList& Predicates, const TNodeList& Constants, std::int32_t ConstantCount,
            const TNodeList& Letters, TCompileWatch* Watch = nullptr)
      : Predicates_(Predicates), Constants_(Constants), ConstantCount_(ConstantCount),
        Letters_(Letters), Watch_(Watch) {}

  // Mirrors EvalFormulaInModel step by step; Positive false compiles the
  // negation. Forms says what is built of the parts. A run of negations
  // turns Positive over without a call each (TNegationRun); every negation
  // still counts as a visit.
  template <class Forms>
  typename Forms::TForm Compile(Forms& F, const std::string& Formula, bool Positive) const {
    const TWalkLevel level;
    TNegationRun run(Formula);
    for (;; run.Next()) {
      if (F.Abandoned() || (Watch_ && Watch_->Visit(run.Text().size()))) return F.Ground(kTrue);
      if (!run.AtNegation()) break;
    }
    if (run.Negated()) Positive = !Positive;
    const std::string& s = run.Stripped();
    switch (run.Code()) {
      case kCodeConjunction:
        return Chain(F, run.Text(), kCodeConjunction, Positive, Positive);
      case kCodeDisjunction:
        return Chain(F, run.Text(), kCodeDisjunction, !Positive, Positive);
      case kCodeUniversal:
        return Instances(F, s, Positive, Positive);
      case kCodeExistential:
        return Instances(F, s, !Positive, Positive);
      default:
        return F.Atom(Atomic(s, Positive));
    }
  }

 private:
  // A chain of one connective, ((A op B) op C) ..., its parts joined from
  // the left as the recursion over its left operands joins them, without
  // descending once a level: the clause form holds such chains as long as
  // a clause has literals.
  template <class Forms>
  typename Forms::TForm Chain(Forms& F, const std::string& Formula, std::uint8_t Code, bool Join,
                              bool Positive) const {
    const std::vector<std::string> parts = ChainOperands(Formula, Code, true);
    typename Forms::TForm r = Compile(F, parts.front(), Positive);
    for (std::size_t i = 1; i < parts.size(); ++i)
      r = F.Join(Join, std::move(r), Compile(F, parts[i], Positive));
    return r;
  }

  // All instances joined by conjunction (Join) or disjunction; the empty
  // conjunction is true, the empty disjunction false, as the evaluators read them.
  template <class Forms>
  typename Forms::TForm Instances(Forms& F, const std::string& S, bool Join,
                                  bool Positive) const {
    typename Forms::TForm r = F.Ground(Join ? kTrue : kFalse);
    for (TNode* n : Constants_) {
      if (F.Stops(r) || (Watch_ && Watch_->Stopped)) break;
      std::int64_t replaced = 0;
      const std::string instance = SubstituteVariable(S, As<TStringNode>(n)->Text, &replaced);
      r = F.Join(Join, std::move(r), Compile(F, instance, Positive));
      // A variable not free in the scope gives the same instance for every
      // constant, and joining it again adds nothing.
      if (replaced == 0) break;
    }
    return r;
  }

  // Atoms, identities and letters: one clause at most, or a constant; any
  // other text is false, as the evaluator reads it.
  TGroundCnf Atomic(const std::string& S, bool Positive) const {
    switch (MainOperatorCode(S)) {
      case kCodeAtom:
        return Literal(AtomBit(S, Predicates_, Constants_, ConstantCount_), Positive);
      case kCodeIdentity:
        return IdentityHolds(S) == Positive ? kTrue : kFalse;
      default:
        if (IsSententialLetter(S))
          return Literal(LetterBit(S, Predicates_, ConstantCount_, Letters_), Positive);
        return Positive ? kFalse : kTrue;
    }
  }

  // An atom or a sentential letter, read from its bit.
  static TGroundCnf Literal(std::int64_t Bit, bool Positive) {
    if (Bit < 0) return Positive ? kTrue : kFalse;  // reads a bit that is always 0
    const std::uint64_t mask = std::uint64_t{1} << Bit;
    // An atom is false when its bit is 1, its negation when the bit is 0.
    return {TGroundClause{mask, Positive ? mask : 0}};
  }

  const TNodeList& Predicates_;
  const TNodeList& Constants_;
  std::int32_t ConstantCount_;
  const TNodeList& Letters_;
  TCompileWatch* Watch_;
};

std::optional<TGroundCnf> CompileWatched(const std::string& Formula, bool Positive,
                                         const TNodeList& Predicates, const TNodeList& Constants,
                                         std::int32_t ConstantCount, std::size_t MaxClauses,
                                         const TNodeList& Letters, TCompileWatch* Watch) {
  TCnfForms forms{MaxClauses};
  const std::optional<TGroundCnf> r = TCompiler(Predicates, Constants, ConstantCount, Letters, Watch)
                                          .Compile(forms, Formula, Positive);
  return r ? Simplify(*r, MaxClauses) : std::nullopt;
}

std::optional<TGroundCircuit> CircuitWatched(const std::string& Formula,
                                             const TNodeList& Predicates,
                                             const TNodeList& Constants,
                                             std::int32_t ConstantCount, std::size_t MaxClauses,
                                             const TNodeList& Letters, TCompileWatch* Watch) {
  TCircuitForms forms{MaxClauses};
  TGroundCircuit circuit = TCompiler(Predicates, Constants, ConstantCount, Letters, Watch)
                               .Compile(forms, Formula, true);
  if (forms.Abandoned()) return std::nullopt;
  return circuit;
}

}  // namespace

bool TCompileWatch::Visit(std::size_t TextBytes) {
  if (Stopped) return true;
  Work += 1 + TextBytes / kBytesPerUnit;
  if (Work < kWorkBetweenLooks) return false;
  Work = 0;
  if (Interrupted) Stopped = Interrupted();
  return Stopped;
}

std::optional<TGroundCnf> CompileFormula(const std::string& Formula, bool Positive,
                                         const TNodeList& Predicates, const TNodeList& Constants,
                                         std::int32_t ConstantCount, std::size_t MaxClauses,
                                         const TNodeList& Letters) {
  return CompileWatched(Formula, Positive, Predicates, Constants, ConstantCount, MaxClauses,
                        Letters, nullptr);
}

bool TGroundCircuit::Holds(std::uint64_t Model) const {
  if (Kind == TKind::Cnf) return CnfHolds(Cnf, Model);
  // A gate tests its ground parts itself, without a call each: the model
  // search asks every model. It holds no walk level either (that cost 3 %
  // of a wide circuit's test); tests/calculation/formula_walks.h counts one
  // for each gate on the deepest path instead.
  const bool any = Kind == TKind::Any;
  for (const TGroundCircuit& part : Parts) {
    const bool holds = part.Kind == TKind::Cnf ? CnfHolds(part.Cnf, Model) : part.Holds(Model);
    if (holds == any) return any;
  }
  return !any;
}

std::optional<TGroundCircuit> CompileCircuit(const std::string& Formula,
                                             const TNodeList& Predicates,
                                             const TNodeList& Constants,
                                             std::int32_t ConstantCount, std::size_t MaxClauses,
                                             const TNodeList& Letters) {
  return CircuitWatched(Formula, Predicates, Constants, ConstantCount, MaxClauses, Letters,
                        nullptr);
}

TClauseProgram::TClauseProgram(const TNodeList& Formulas, const TNodeList& Predicates,
                               const TNodeList& Constants, std::int32_t ConstantCount,
                               std::size_t MaxClauses, const TNodeList& Letters,
                               const std::function<bool()>& Interrupted)
    : Predicates_(Predicates), Constants_(Constants), ConstantCount_(ConstantCount),
      Letters_(Letters) {
  TCompileWatch watch{Interrupted};
  TGroundCnf all;
  for (TNode* n : Formulas) {
    const std::string& text = As<TStringNode>(n)->Text;
    std::optional<TGroundCnf> cnf = CompileWatched(text, true, Predicates, Constants,
                                                   ConstantCount, MaxClauses, Letters, &watch);
    if (watch.Stopped) break;
    if (cnf) {
      all.insert(all.end(), cnf->begin(), cnf->end());
      continue;
    }
    std::optional<TGroundCircuit> circuit = CircuitWatched(
        text, Predicates, Constants, ConstantCount, MaxClauses, Letters, &watch);
    if (watch.Stopped) break;
    if (circuit)
      Circuits_.push_back(std::move(*circuit));
    else
      Texts_.push_back(text);
  }
  if (watch.Stopped) {
    Stopped_ = true;
    return;
  }
  bool never = false;
  for (const TGroundClause& c : all) {
    if (std::popcount(c.Care) != 1) {
      Clauses_.push_back(c);
      continue;
    }
    const std::uint64_t need = c.Want ^ c.Care;  // the value that makes the literal true
    if ((UnitCare_ & c.Care) && (UnitNeed_ & c.Care) != need) never = true;
    UnitCare_ |= c.Care;
    UnitNeed_ |= need;
  }
  if (never) Clauses_.push_back({0, 0});
  SortShorterFirst(Clauses_);
  Clauses_.erase(std::unique(Clauses_.begin(), Clauses_.end()), Clauses_.end());
}

bool TClauseProgram::RestHolds(std::int64_t Model) const {
  for (const TGroundCircuit& c : Circuits_)
    if (!c.Holds(static_cast<std::uint64_t>(Model))) return false;
  for (const std::string& f : Texts_)
    if (!EvalFormulaInModel(f, Predicates_, Constants_, Model, ConstantCount_, Letters_))
      return false;
  return true;
}
