// One formula of the truth lists (an abnormality "!A" or the universal
// closure of a candidate) compiled once to ground clauses, so that the test
// in each model is a few AND-and-compare steps over the model number instead
// of a walk over the text. The compiled test is true in exactly the models in
// which EvalFormulaInModelB finds the text true; a formula whose ground form
// grows too large, or that holds an abnormality below its main operator, is
// evaluated from its text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "clause_compiler.h"
#include "model_eval.h"
#include "node_list.h"

class TTruthTest {
 public:
  TTruthTest(const std::string& Formula, const TNodeList& Predicates, const TNodeList& Constants,
             std::int32_t ConstantCount, const TNodeList& Letters = NoSententialLetters());

  bool Holds(std::int64_t Model) const;

 private:
  enum class TKind { Cnf, Abnormality, Text };

  bool CompileAbnormality(const std::string& Matrix);

  TKind Kind_ = TKind::Text;
  // Cnf: the formula itself. Abnormality: one conjunction for each instance
  // in SomeTrue_, one for each negated instance in SomeFalse_; the formula is
  // true when one of each holds.
  TGroundCnf Cnf_;
  std::vector<TGroundCnf> SomeTrue_;
  std::vector<TGroundCnf> SomeFalse_;
  std::string Text_;
  const TNodeList& Predicates_;
  const TNodeList& Constants_;
  std::int32_t ConstantCount_;
  const TNodeList& Letters_;
};
