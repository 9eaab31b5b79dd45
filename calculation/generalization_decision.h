// Deciding a level's generalisations at one step: blocked by a Dab or a
// choice set, derivable (true in every model the strategy still selects), or
// left open for the next step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "calculation_context.h"
#include "nodes.h"

// The blocking test of a strategy: > 0 means blocked, and the value is the
// Dab or choice-set number to record.
class TConditionFunc {
 public:
  virtual ~TConditionFunc() = default;
  virtual std::int64_t operator()(const TNodeList& Components, bool Top) = 0;
  // The Dabs or sets it reads hold a stop placeholder of an earlier phase.
  virtual bool HoldsStopTrace() const = 0;
};

// Reliability: blocked when the own abnormalities of all plain components lie
// in U and a Dab path of the step qualifies for one of them.
class FindDabForCandidate final : public TConditionFunc {
 public:
  FindDabForCandidate(CalculationContext& Context, const TNodeList& U, const TNodeList& Dabs);
  std::int64_t operator()(const TNodeList& Components, bool Top) override;
  bool HoldsStopTrace() const override;
  std::int64_t DabNumberOfReferences(const TNodeList& Components);

 private:
  CalculationContext& Context_;
  const TNodeList& Dabs_;
  std::unordered_set<const TNode*> U_;
  std::unique_ptr<std::unordered_map<const TNamedValues*, std::int64_t>> Numbers_;  // one walk, on demand
};

// Minimal Abnormality: the Number of the first choice set holding every own
// abnormality of the plain components.
class FindChoiceSetForCandidate final : public TConditionFunc {
 public:
  explicit FindChoiceSetForCandidate(const TNodeList& ChoiceSets);
  std::int64_t operator()(const TNodeList& Components, bool Top) override;
  bool HoldsStopTrace() const override { return StopTrace_; }

 private:
  bool StopTrace_ = false;
  bool SetContainsReferences(std::size_t Set, const TNodeList& Components) const;
  std::vector<std::int64_t> Numbers_;
  std::vector<std::unordered_set<const TNode*>> Members_;
};

// Decides every open generalisation of Level <= LevelBound in list order.
// ModelTotal is the strategy's model count of the level (a progress total).
// Stop placeholders are never decided; when the list or the condition's
// Dabs or sets hold one, the stop is raised again and nothing is decided.
void DecideGeneralizations(CalculationContext& Context, const TNodeList& Models,
                           TNodeList& Generalizations, std::int64_t ModelTotal,
                           TConditionFunc& Condition);
// Which generalisations one found derivable marks derivable from a part:
// every open or blocked one that follows from it, or only those of its level.
enum class FromPartRule { AnyLevel, SameLevel };
void DecideGeneralizations(CalculationContext& Context, const TNodeList& Models,
                           TNodeList& Generalizations, std::int64_t ModelTotal,
                           TConditionFunc& Condition, FromPartRule Rule);

// Number (walk order of the Dab grid) of the first path that qualifies for A:
// one that contains it, and with full Dabs off holds no abnormality of a level
// above A's. 0 when none, or when a stop ends the walk first.
std::int64_t DabNumberOfAbnormality(CalculationContext& Context, const TNamedValues* A,
                                    const TNodeList& Dabs);
// The same for every abnormality on the paths, in one walk of the trie.
std::unordered_map<const TNamedValues*, std::int64_t> DabNumbersOfAbnormalities(
    CalculationContext& Context, const TNodeList& Dabs);

// The own abnormalities of G's plain components, in component order, into
// Group (a new group appended to G's Conditions when Group is null).
void CollectCondition(TRefListNode* Group, TGeneralization& G);
bool CandidateHoldsInModel(const TNodeList& Components, const TModelRecord& M);
// The generalisation with components A follows from the one with components B.
bool ReferencesInclude(const TNodeList& A, const TNodeList& B);
// Every disjunct of F occurs in T, not behind a "~" (first occurrence only).
bool DisjunctsOccurIn(const std::string& T, const std::string& F);
