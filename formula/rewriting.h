// Rewriting of data lines into the simplified clause form that the model
// search evaluates and the data view shows as "Simpledata".
#pragma once

#include <cstdint>
#include <string>

#include "node_list.h"

std::int64_t OperandStart(const std::string& S, std::int64_t P);
std::int64_t OperandEnd(const std::string& S, std::int64_t P);

// String rewritings, applied to every clause text by the passes. Each is
// linear in its text (and, for the equivalences, in what it writes).
void EliminateEquivalence(std::string& S);
// The same, unless the text would grow longer than MaxLength: then false,
// with S as it was and no more work done than reading S.
bool EliminateEquivalence(std::string& S, std::int64_t MaxLength);
void EliminateImplication(std::string& S);
void PushNegationOverOr(std::string& S);
void RemoveDoubleNegation(std::string& S);

// Appends the disjuncts of F to Literals as string nodes.
void SplitDisjunction(const std::string& F, TNodeList& Literals);
std::string JoinDisjunction(const TNodeList& Literals);
bool ResolveUnit(TNodeList& KLits, TNodeList& DLits);
// Appends the clauses of F to Work.
void SplitIntoClauses(std::string F, TNodeList& Work);

// The seven passes, in the order NormaliseData runs them.
void EliminateEquivalences(TNodeList& List);
void EliminateImplications(TNodeList& List);
void PushNegationsOverOr(TNodeList& List);
void ToClauseList(TNodeList& List);
void RemoveDoubleNegations(TNodeList& List);
void SimplifyClauses(TNodeList& List);
void RemoveDuplicateStrings(TNodeList& List);

// Nested equivalences double the clause form at every level. Data whose
// equivalences, written out, pass this many bytes are refused: the rewriting,
// the subsumption and the model count of check data then still take well
// under a second.
inline constexpr std::int64_t kMaxClauseFormLength = std::int64_t{1} << 19;

// Simple := the clause form of Data. 0 when done; otherwise the number (from
// 1) of the formula of Data at which the clause form passed
// kMaxClauseFormLength, with Simple empty.
std::size_t NormaliseData(TNodeList& Simple, const TNodeList& Data);
// The refusal, for the line of the entry box that holds that formula.
std::string ClauseFormTooLargeMessage(std::size_t Line);
