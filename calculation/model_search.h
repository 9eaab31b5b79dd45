// Enumeration of every model of the clause-form data: all model numbers
// 0 .. 2^(p*c + l) - 1 in increasing order (l sentential letters), each kept
// when every clause holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "clock.h"
#include "list_algorithms.h"
#include "model_eval.h"

// 2^(p*c + l) model numbers fit a signed 64-bit count only up to 62 atoms,
// the sentential letters counted with the atoms of the predicates.
inline constexpr std::int64_t kMaxModelAtoms = 62;

// What FindModels returns, without enumerating, appending or calling back,
// for data with more than kMaxModelAtoms atoms. It is negative, so no caller
// can take it for a count of models (0 would read "no consistent models");
// callers refuse such data beforehand with ModelSearchTooLarge and show
// ModelSearchTooLargeMessage.
inline constexpr std::int64_t kModelSearchRefused = -2;

// Whether data with these counts has more atoms than the search can number.
// A constant count of 0 counts as 1, the constant "a" that the search adds.
bool ModelSearchTooLarge(std::int64_t PredicateCount, std::int64_t ConstantCount,
                         std::int64_t LetterCount = 0);
// The refusal, naming the number of atoms.
std::string ModelSearchTooLargeMessage(std::int64_t PredicateCount, std::int64_t ConstantCount,
                                       std::int64_t LetterCount = 0);
// The refusal for the formulas of a data list when their predicates,
// constants and sentential letters make too many atoms; nothing when the
// search can number them.
std::optional<std::string> ModelSearchRefusal(const TNodeList& Data);

// Appends a model node (Flag 1, N = the model number) to Models for every
// model of Formulas and returns how many it appended. When Constants is
// empty the constant "a" is appended to it and ConstantCount becomes 1.
// Letters are the sentential letters of the data, which own the bits after
// the atoms of the predicates (model_eval.h).
// Exactly one callback runs for every model number, before it is tested:
// OnClockMoved when the time of day has gone back or moved more than 1e-6
// day since the last such call (or the start), OnTick otherwise. The clock is
// sampled every few numbers, often enough to keep that interval; the numbers
// between samples get OnTick. Stop is read after each OnClockMoved: once it
// is set the search ends there, with the models found so far (62 atoms are
// 2^62 numbers; the user's Stop must not wait for them all). A compilation
// of the clauses that takes long samples the clock too, every few thousand
// subformulas, and calls OnClockMoved and reads Stop in the same way before
// any number is tested.
inline constexpr bool kSearchToTheEnd = false;
std::int64_t FindModels(const TNodeList& Formulas, const TNodeList& Predicates,
                        TNodeList& Constants, std::int64_t PredicateCount,
                        std::int64_t& ConstantCount, TNodeList& Models,
                        const TProgressProc& OnClockMoved, const TProgressProc& OnTick,
                        IClock& Clock, const TNodeList& Letters = NoSententialLetters(),
                        const bool& Stop = kSearchToTheEnd);

// The same search keeping no model: only how many there are (billions of
// models take no memory).
std::int64_t CountModelsOf(const TNodeList& Formulas, const TNodeList& Predicates,
                           TNodeList& Constants, std::int64_t PredicateCount,
                           std::int64_t& ConstantCount, const TProgressProc& OnClockMoved,
                           const TProgressProc& OnTick, IClock& Clock,
                           const TNodeList& Letters = NoSententialLetters(),
                           const bool& Stop = kSearchToTheEnd);
