/*
 * Enumerates model numbers in increasing order and keeps those at which every compiled clause
 * holds, after refusing data whose atom count would push 2^atoms past a signed 64-bit count.
 * FindModels and CountModelsOf share one search template and differ only in what they do with a
 * model: append a node, or nothing. A TClockSampler paces the callbacks by reading the clock once
 * per stride of numbers and resizing the stride from the spacing between reads. The same sampler
 * also interrupts the clause compilation, so Stop is honoured both before and during the walk.
 */
#include "model_search.h"

#include <functional>
#include <limits>

#include "clause_compiler.h"
#include "heap_budget.h"
#include "printer.h"
#include "refresh_throttle.h"

namespace {

// The clock is read once per stride of model numbers; the stride doubles
// or halves so that samples come about every eighth of the refresh interval.
constexpr double kSampleSpacing = kRefreshInterval / 8;
// At most 2^20 numbers pass between two clock reads, however fast each number is tested.
constexpr std::int64_t kMaxStride = std::int64_t{1} << 20;

// T0_ is the start of the current refresh interval and Last_ the previous read; a refresh resets
// only T0_, while every read moves Last_ so the next spacing can be measured.
class TClockSampler {
 public:
  explicit TClockSampler(IClock& Clock) : Clock_(Clock), T0_(Clock.TimeOfDay()), Last_(T0_) {}

  std::int64_t Stride() const { return Stride_; }

  // Reads the clock; true, with the reference moved to now, when the clock
  // went back or moved more than the refresh interval.
  bool Moved() {
    const double now = Clock_.TimeOfDay();
    Adapt(now - Last_);
    Last_ = now;
    // A time below T0_ counts as a move, so the reference restarts at once instead of waiting for
    // the clock to pass T0_ again.
    if (now < T0_ || now > T0_ + kRefreshInterval) {
      T0_ = now;
      SampleAvailableMemory();  // as at every refresh (refresh_throttle.h)
      return true;
    }
    return false;
  }

 private:
  void Adapt(double Spacing) {
    if (Spacing < 0) return;  // past midnight: no measure
    // Reads closer than half the target spacing double the stride, e.g. 8 becomes 16, then 32,
    // until the spacing lies between half and twice the target or the stride reaches kMaxStride.
    if (Spacing < kSampleSpacing / 2 && Stride_ < kMaxStride)
      Stride_ *= 2;
    else if (Spacing > kSampleSpacing * 2 && Stride_ > 1)
      Stride_ /= 2;
  }

  IClock& Clock_;
  double T0_;
  double Last_;
  std::int64_t Stride_ = 1;
};

std::int64_t AtomCount(std::int64_t PredicateCount, std::int64_t ConstantCount,
                       std::int64_t LetterCount) {
  // Without predicates the constants give no atoms; only the letters count.
  return (PredicateCount > 0 ? PredicateCount * ConstantCount : 0) + LetterCount;
}

}  // namespace

bool ModelSearchTooLarge(std::int64_t PredicateCount, std::int64_t ConstantCount,
                         std::int64_t LetterCount) {
  const std::int64_t c = ConstantCount > 0 ? ConstantCount : 1;
  // Checked first so that kMaxModelAtoms - LetterCount below cannot go negative.
  if (LetterCount > kMaxModelAtoms) return true;
  // Dividing instead of multiplying keeps p*c from overflowing: with c = 20 and 2 letters,
  // (62-2)/20 = 3, so 3 predicates (62 atoms) pass and 4 are refused.
  return PredicateCount > (kMaxModelAtoms - LetterCount) / c;
}

std::string ModelSearchTooLargeMessage(std::int64_t PredicateCount, std::int64_t ConstantCount,
                                       std::int64_t LetterCount) {
  const std::int64_t c = ConstantCount > 0 ? ConstantCount : 1;
  const std::int64_t most = std::numeric_limits<std::int64_t>::max();
  // exact holds when p*c + l fits in int64; otherwise the message shows the factors, as "p x c +
  // l", instead of an overflowed sum.
  const bool exact =
      PredicateCount <= most / c && PredicateCount * c <= most - LetterCount;
  std::string atoms = exact ? std::to_string(PredicateCount * c + LetterCount)
                            : std::to_string(PredicateCount) + " x " + std::to_string(c);
  if (!exact && LetterCount > 0) atoms += " + " + std::to_string(LetterCount);
  const std::string letters =
      LetterCount > 0 ? " + " + std::to_string(LetterCount) + " sentential letters" : "";
  return "Too many atoms for the model search: " + atoms + " (" + std::to_string(PredicateCount) +
         " predicates x " + std::to_string(c) + " constants" + letters + ", at most " +
         std::to_string(kMaxModelAtoms) + " atoms)";
}

// Counts symbols as the search does and applies the same test, so refused data is turned away
// before any search starts.
std::optional<std::string> ModelSearchRefusal(const TNodeList& Data) {
  TNodeList predicates;
  TNodeList constants;
  TNodeList letters;
  std::int64_t predicateCount = 0;
  std::int64_t constantCount = 0;
  std::int64_t letterCount = 0;
  CollectSymbols(Data, predicates, constants, predicateCount, constantCount);
  CollectSententialLetters(Data, letters, letterCount);
  if (!ModelSearchTooLarge(predicateCount, constantCount, letterCount)) return std::nullopt;
  return ModelSearchTooLargeMessage(predicateCount, constantCount, letterCount);
}

namespace {

// The search of FindModels, handing each model number to KeepModel.
template <class Keep>
std::int64_t SearchModelNumbers(const TNodeList& Formulas, const TNodeList& Predicates,
                                TNodeList& Constants, std::int64_t PredicateCount,
                                std::int64_t& ConstantCount, const TProgressProc& OnClockMoved,
                                const TProgressProc& OnTick, IClock& Clock,
                                const TNodeList& Letters, const bool& Stop, Keep&& KeepModel) {
  TClockSampler sampler(Clock);
  // The constant is added before the size check, so the check sees c = 1, just as
  // ModelSearchTooLarge treats a count of zero.
  if (Constants.Empty()) {
    Constants.Append(new TStringNode("a"));
    ConstantCount += 1;
  }
  const std::int64_t letterCount = CountNodes(Letters);
  // No callback or compilation happens for refused data; past this check at most 62 atoms remain,
  // so total fits.
  if (ModelSearchTooLarge(PredicateCount, ConstantCount, letterCount)) return kModelSearchRefused;
  const std::int64_t total =
      PowerInt64(2, AtomCount(PredicateCount, ConstantCount, letterCount));
  // A long compilation refreshes as the numbers do, and a Stop ends it.
  const std::function<bool()> interrupted = [&] {
    if (!sampler.Moved()) return false;
    OnClockMoved();
    return Stop;
  };
  const TClauseProgram program(Formulas, Predicates, Constants,
                               static_cast<std::int32_t>(ConstantCount), kMaxGroundClauses,
                               Letters, interrupted);
  std::int64_t found = 0;
  // A stopped compilation tests no number and reports 0 models.
  if (program.Stopped()) return found;
  const auto test = [&](std::int64_t Number) {
    if (!program.Holds(Number)) return;
    KeepModel(Number);
    ++found;
  };
  std::int64_t m = 0;
  while (m < total) {
    // One number with a clock sample, then the rest of the stride without.
    if (sampler.Moved()) {
      OnClockMoved();
      // Stop is read through a reference, so a flag set during OnClockMoved ends the loop here,
      // and the models found so far are kept.
      if (Stop) break;
    } else {
      OnTick();
    }
    test(m++);
    // Comparing the remaining count avoids overflowing m + stride. With stride 4 and m = 1, end is
    // 4: numbers 1 to 3 get OnTick and 4 opens the next sample. With total 6 and m = 5, end is 6.
    const std::int64_t end = total - m > sampler.Stride() - 1 ? m + sampler.Stride() - 1 : total;
    for (; m < end; ++m) {
      OnTick();
      test(m);
    }
  }
  return found;
}

}  // namespace

std::int64_t FindModels(const TNodeList& Formulas, const TNodeList& Predicates,
                        TNodeList& Constants, std::int64_t PredicateCount,
                        std::int64_t& ConstantCount, TNodeList& Models,
                        const TProgressProc& OnClockMoved, const TProgressProc& OnTick,
                        IClock& Clock, const TNodeList& Letters, const bool& Stop) {
  return SearchModelNumbers(Formulas, Predicates, Constants, PredicateCount, ConstantCount,
                            OnClockMoved, OnTick, Clock, Letters, Stop,
                            [&Models](std::int64_t Number) {
                              // Each kept number becomes a node with Flag 1, so the returned count
                              // equals the number of nodes appended.
                              Models.Append(new TModelNode(1, Number));
                            });
}

std::int64_t CountModelsOf(const TNodeList& Formulas, const TNodeList& Predicates,
                           TNodeList& Constants, std::int64_t PredicateCount,
                           std::int64_t& ConstantCount, const TProgressProc& OnClockMoved,
                           const TProgressProc& OnTick, IClock& Clock, const TNodeList& Letters,
                           const bool& Stop) {
  // The empty keeper keeps only the count, so memory does not grow with the number of models.
  return SearchModelNumbers(Formulas, Predicates, Constants, PredicateCount, ConstantCount,
                            OnClockMoved, OnTick, Clock, Letters, Stop, [](std::int64_t) {});
}
