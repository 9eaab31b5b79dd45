/*
 * Decides once, in the constructor, how a formula will be tested, and then answers for each model
 * number by that choice. A formula whose main operator is the abnormality sign becomes two lists
 * of ground clause sets, one for its instances and one for their negations. Any other formula
 * becomes a single clause set. It stays with the text evaluator when an abnormality sign lies
 * below the main operator or when CompileFormula gives no result. Holds dispatches on Kind_ and
 * falls through to EvalFormulaInModelB for the Text kind.
 */
#include "truth_test.h"

#include <algorithm>
#include <optional>

#include "model_eval.h"
#include "syntax.h"

namespace {

bool AnyHolds(const std::vector<TGroundCnf>& Cnfs, std::uint64_t Model) {
  return std::any_of(Cnfs.begin(), Cnfs.end(),
                     [Model](const TGroundCnf& c) { return CnfHolds(c, Model); });
}

// The clause-form evaluator and the full one differ only on the abnormality
// sign, so a text without it compiles to what the full evaluator reads.
bool HoldsAbnormalitySign(const std::string& S) {
  return S.find('!') != std::string::npos;
}

}  // namespace

TTruthTest::TTruthTest(const std::string& Formula, const TNodeList& Predicates,
                       const TNodeList& Constants, std::int32_t ConstantCount,
                       const TNodeList& Letters)
    : Text_(Formula), Predicates_(Predicates), Constants_(Constants),
      ConstantCount_(ConstantCount), Letters_(Letters) {
  std::string s = Formula;
  StripOuterParens(s);
  // substr(1) drops the leading sign and keeps its matrix. The return comes whether or not that
  // compiles, so an abnormality is never compiled as a plain clause set; on failure Kind_ stays
  // Text.
  if (MainOperatorCode(s) == kCodeAbnormality) {
    if (CompileAbnormality(s.substr(1))) Kind_ = TKind::Abnormality;
    return;
  }
  if (HoldsAbnormalitySign(Formula)) return;
  std::optional<TGroundCnf> cnf = CompileFormula(Formula, true, Predicates, Constants,
                                                 ConstantCount, kMaxGroundClauses, Letters);
  // An empty optional, for instance when the ground form passes kMaxGroundClauses, leaves Kind_ at
  // Text and Cnf_ unused.
  if (!cnf) return;
  Cnf_ = std::move(*cnf);
  Kind_ = TKind::Cnf;
}

// Mirrors the evaluator's abnormality: some instance true and some instance
// false, over the constants 1 to ConstantCount.
bool TTruthTest::CompileAbnormality(const std::string& Matrix) {
  // With ConstantCount_ 3 this compiles three instances, each twice, giving SomeTrue_ and
  // SomeFalse_ three entries each. On a false return Kind_ stays Text, so lists left partly filled
  // are never read.
  for (std::int64_t k = 1; k <= ConstantCount_; ++k) {
    const std::string instance = SubstituteConstantForX(Matrix, Constants_, k);
    if (HoldsAbnormalitySign(instance)) return false;
    std::optional<TGroundCnf> yes = CompileFormula(instance, true, Predicates_, Constants_,
                                                   ConstantCount_, kMaxGroundClauses, Letters_);
    std::optional<TGroundCnf> no = CompileFormula("~" + instance, true, Predicates_, Constants_,
                                                  ConstantCount_, kMaxGroundClauses, Letters_);
    if (!yes || !no) return false;
    SomeTrue_.push_back(std::move(*yes));
    SomeFalse_.push_back(std::move(*no));
  }
  return true;
}

bool TTruthTest::Holds(std::int64_t Model) const {
  // CnfHolds reads the model number as a bit pattern, so the same bits are reinterpreted as
  // unsigned.
  const auto m = static_cast<std::uint64_t>(Model);
  switch (Kind_) {
    case TKind::Cnf:
      return CnfHolds(Cnf_, m);
    case TKind::Abnormality:
      // When there are no constants both lists are empty, and AnyHolds over an empty list is
      // false, so such an abnormality holds in no model.
      return AnyHolds(SomeTrue_, m) && AnyHolds(SomeFalse_, m);
    case TKind::Text:
      break;
  }
  return EvalFormulaInModelB(Predicates_, Constants_, Model, ConstantCount_, Text_, Letters_);
}
