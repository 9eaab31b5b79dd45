// The clauses of the data compiled to bit tests over the model number, so
// that the model search tests a number with a few AND-and-compare steps
// instead of re-reading every clause text. The compiler walks each clause
// with the same text operations as the clause-form evaluator, so a compiled
// clause is true in exactly the models in which the evaluator finds it true;
// a clause whose ground form grows too large becomes a circuit of small ones
// (or, past the circuit's limit, is left to the evaluator).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model_eval.h"
#include "node_list.h"

// A disjunction of ground literals, false exactly when (m & Care) == Want:
// Care holds the literals' bits, Want the bit values that make every literal
// false (1 for an atom, 0 for a negated atom). Care 0 is the empty clause.
struct TGroundClause {
  std::uint64_t Care;
  std::uint64_t Want;
  bool operator==(const TGroundClause&) const = default;
};

// A conjunction of ground clauses; empty means true.
using TGroundCnf = std::vector<TGroundClause>;

// Whether every clause of Cnf is true in the model number Model.
inline bool CnfHolds(const TGroundCnf& Cnf, std::uint64_t Model) {
  for (const TGroundClause& c : Cnf)
    if ((Model & c.Care) == c.Want) return false;
  return true;
}

inline constexpr std::size_t kMaxGroundClauses = 4096;

// Ground form of Formula (Positive) or of its negation; absent when it would
// exceed MaxClauses clauses. Sentential letters are those of Letters.
std::optional<TGroundCnf> CompileFormula(const std::string& Formula, bool Positive,
                                         const TNodeList& Predicates, const TNodeList& Constants,
                                         std::int32_t ConstantCount,
                                         std::size_t MaxClauses = kMaxGroundClauses,
                                         const TNodeList& Letters = NoSententialLetters());

// A formula whose ground form is too large, kept as its connectives over
// parts that each compile: a conjunction (All) or disjunction (Any) of
// parts, or one ground form. A wide disjunction of conjunctions thus tests a
// model in a few steps a part, where its clause form would double with every
// part.
struct TGroundCircuit {
  enum class TKind : std::uint8_t { Cnf, All, Any };
  TKind Kind = TKind::Cnf;
  TGroundCnf Cnf;
  std::vector<TGroundCircuit> Parts;

  bool Holds(std::uint64_t Model) const;
};

// The most atoms a circuit may hold (its quantifiers' instances counted):
// the circuit is kept in memory, the text needs none.
inline constexpr std::size_t kMaxCircuitAtoms = std::size_t{1} << 18;

// The circuit of Formula, each part's ground form within MaxClauses clauses;
// true in exactly the models in which the clause-form evaluator finds
// Formula true. Absent when it would hold more than kMaxCircuitAtoms atoms.
std::optional<TGroundCircuit> CompileCircuit(const std::string& Formula,
                                             const TNodeList& Predicates,
                                             const TNodeList& Constants,
                                             std::int32_t ConstantCount,
                                             std::size_t MaxClauses = kMaxGroundClauses,
                                             const TNodeList& Letters = NoSententialLetters());

// How a long compilation lets the user stop it: Interrupted, when given, is
// asked whether to stop every kWorkBetweenLooks units of work, a subformula
// being one unit and every kBytesPerUnit bytes of its text one more (each
// subformula's text is read and copied); once it said yes, the compilation
// ends as soon as it can.
struct TCompileWatch {
  static constexpr std::uint64_t kWorkBetweenLooks = 4096;
  static constexpr std::uint64_t kBytesPerUnit = 256;
  const std::function<bool()>& Interrupted;
  std::uint64_t Work = 0;
  bool Stopped = false;

  // Counts one subformula of TextBytes bytes; true once the compilation is
  // to stop.
  bool Visit(std::size_t TextBytes);
};

// Every clause of a list, compiled; a clause whose ground form has more than
// MaxClauses clauses is compiled to a circuit instead, and one whose circuit
// would be too large is evaluated from its text. The lists must outlive the
// program.
class TClauseProgram {
 public:
  // Interrupted, when given, is asked now and then during a long
  // compilation whether to stop (TCompileWatch); a program it stopped is
  // Stopped() and must not be asked whether a model holds.
  TClauseProgram(const TNodeList& Formulas, const TNodeList& Predicates,
                 const TNodeList& Constants, std::int32_t ConstantCount,
                 std::size_t MaxClauses = kMaxGroundClauses,
                 const TNodeList& Letters = NoSententialLetters(),
                 const std::function<bool()>& Interrupted = {});

  // Whether every clause is true in Model.
  bool Holds(std::int64_t Model) const {
    const auto m = static_cast<std::uint64_t>(Model);
    if ((m & UnitCare_) != UnitNeed_) return false;
    if (!CnfHolds(Clauses_, m)) return false;
    return (Circuits_.empty() && Texts_.empty()) || RestHolds(Model);
  }

  bool Stopped() const { return Stopped_; }
  std::size_t CircuitCount() const { return Circuits_.size(); }
  std::size_t TextCount() const { return Texts_.size(); }

 private:
  bool RestHolds(std::int64_t Model) const;

  const TNodeList& Predicates_;
  const TNodeList& Constants_;
  std::int32_t ConstantCount_;
  const TNodeList& Letters_;
  // The one-literal clauses together: the bits they fix and the values they need.
  std::uint64_t UnitCare_ = 0;
  std::uint64_t UnitNeed_ = 0;
  // The longer clauses, shortest first: a short clause fails in more models.
  TGroundCnf Clauses_;
  std::vector<TGroundCircuit> Circuits_;
  std::vector<std::string> Texts_;
  bool Stopped_ = false;
};
