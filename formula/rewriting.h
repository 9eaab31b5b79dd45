// Rewriting of data lines into the simplified clause form that the model
// search evaluates and the data view shows as "Simpledata".
#pragma once

#include <cstdint>
#include <string>

#include "node_list.h"

std::int64_t OperandStart(const std::string& S, std::int64_t P);
std::int64_t OperandEnd(const std::string& S, std::int64_t P);

// String rewritings, applied to every clause text by the passes.
void EliminateEquivalence(std::string& S);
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

void NormaliseData(TNodeList& Simple, const TNodeList& Data);
