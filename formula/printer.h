// Display forms of formulas, abnormality expansion, symbol collection and the
// small counting helpers.
#pragma once

#include <cstdint>
#include <string>

#include "node_list.h"

// Short display form; every caller passes Ctx = 14.
std::string FormatFormula(std::uint8_t Ctx, const std::string& F);
std::string ExpandAbnormalities(const std::string& F);
std::int32_t CountDisjuncts(const std::string& F);
// Replaces a list of string nodes by numbered candidate items in the same order.
void MakeFormulaItems(TNodeList& List);
void CollectSymbols(const TNodeList& Formulas, TNodeList& Predicates, TNodeList& Constants,
                    std::int64_t& PredicateCount, std::int64_t& ConstantCount);
// Adds to Letters, in order of first occurrence, the sentential letters of
// the formulas (p to u with their index digits) that it does not hold yet,
// and counts them in LetterCount, as CollectSymbols does for predicates.
void CollectSententialLetters(const TNodeList& Formulas, TNodeList& Letters,
                              std::int64_t& LetterCount);
// Base^Exp in unsigned 64-bit arithmetic, returned modulo 2^64 (exact for
// 2^0 .. 2^62); 1 when Exp <= 0. Callers must refuse exponents whose result
// does not fit in a signed 64-bit integer (above 62 for base 2).
std::int64_t PowerInt64(std::int64_t Base, std::int64_t Exp);
