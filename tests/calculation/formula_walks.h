// Every walk that check data and calculate make over a formula text (a data
// line, a clause of its clause form, a candidate's matrix or a
// generalisation's), each on its own, for the tests that run them on deep
// lines: on a small stack, or counting how deep they recurse.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "clause_compiler.h"
#include "generalization_disjunctions.h"
#include "instance_work.h"
#include "list_algorithms.h"
#include "model_eval.h"
#include "nodes.h"
#include "node_list.h"
#include "printer.h"
#include "rewriting.h"
#include "syntax.h"
#include "truth_test.h"
#include "walk_depth.h"

namespace formula_walks {

// The names a text is read over: at most 64 models.
struct TNames {
  const TNodeList& Predicates;
  const TNodeList& Constants;
  std::int32_t ConstantCount() const { return static_cast<std::int32_t>(CountNodes(Constants)); }
};

struct TWalk {
  const char* Name;
  void (*Run)(const std::string& Text, const TNames& Names);
  // Levels the walk puts above the text: the abnormality sign "!" that it
  // writes before the text.
  std::size_t AddedLevels;
  // Whether it writes the quantifiers out over the constants, which costs
  // the text's instance count (InstanceWork).
  bool Evaluates;
};

inline constexpr std::array<std::int64_t, 3> kModels{0, 21, 63};

// The levels of TGroundCircuit::Holds, which recurses once a gate but holds
// no walk level of its own (the model search calls it for every model).
inline void WalkGates(const TGroundCircuit& Circuit) {
  if (Circuit.Kind == TGroundCircuit::TKind::Cnf) return;
  const TWalkLevel level;
  for (const TGroundCircuit& part : Circuit.Parts) WalkGates(part);
}

inline const std::array kWalks{
    TWalk{"syntax check",
          [](const std::string& T, const TNames&) {
            (void)CheckFormula(T, symbols::DataSymbols, false);
          },
          0, false},
    TWalk{"instance count",
          [](const std::string& T, const TNames& N) {
            (void)InstanceWork(T, static_cast<std::uint64_t>(N.ConstantCount()));
          },
          0, false},
    TWalk{"clause-form evaluator",
          [](const std::string& T, const TNames& N) {
            for (const std::int64_t m : kModels)
              (void)EvalFormulaInModel(T, N.Predicates, N.Constants, m, N.ConstantCount());
          },
          0, true},
    TWalk{"full evaluator",
          [](const std::string& T, const TNames& N) {
            for (const std::int64_t m : kModels)
              (void)EvalFormulaInModelB(N.Predicates, N.Constants, m, N.ConstantCount(), T);
          },
          0, true},
    TWalk{"abnormality evaluator",
          [](const std::string& T, const TNames& N) {
            for (const std::int64_t m : kModels)
              (void)EvalFormulaInModelB(N.Predicates, N.Constants, m, N.ConstantCount(), "!" + T);
          },
          1, true},
    TWalk{"compiler",
          [](const std::string& T, const TNames& N) {
            (void)CompileFormula(T, true, N.Predicates, N.Constants, N.ConstantCount());
            (void)CompileFormula(T, false, N.Predicates, N.Constants, N.ConstantCount());
          },
          0, true},
    TWalk{"circuit",
          [](const std::string& T, const TNames& N) {
            // With no room for clauses every connective is a gate.
            for (const std::size_t room : {kMaxGroundClauses, std::size_t{0}})
              if (const auto circuit =
                      CompileCircuit(T, N.Predicates, N.Constants, N.ConstantCount(), room)) {
                for (const std::int64_t m : kModels) (void)circuit->Holds(static_cast<std::uint64_t>(m));
                WalkGates(*circuit);
              }
          },
          0, true},
    TWalk{"truth test",
          [](const std::string& T, const TNames& N) {
            for (const std::string& text : {T, "!" + T})
              (void)TTruthTest(text, N.Predicates, N.Constants, N.ConstantCount()).Holds(5);
          },
          1, true},
    TWalk{"printer",
          [](const std::string& T, const TNames&) {
            (void)FormatFormula(14, T);
            (void)ExpandAbnormalities("!" + T);
          },
          0, false},
    TWalk{"disjuncts",
          [](const std::string& T, const TNames&) {
            (void)CountDisjuncts(T);
            TNodeList literals;
            SplitDisjunction(T, literals);
          },
          0, false},
    TWalk{"implication form",
          [](const std::string& T, const TNames&) { (void)MakeImplicationForm(T); }, 0, false},
    TWalk{"containment",
          [](const std::string& T, const TNames&) {
            // In a text that holds none of its literals every disjunct is read.
            (void)FormulaContains(T, std::string());
            (void)FormulaContains(T, T);
          },
          0, false},
};

}  // namespace formula_walks
