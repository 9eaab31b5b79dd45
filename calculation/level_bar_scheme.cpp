/*
 * Maps the level loops' work onto the overall bar. HalfUnits counts every unit for L levels (lead
 * units, one per outer pass, one per calculated step) in halves, and turns a half position into a
 * bar position by linear interpolation from Start to End. LeadPart, PassPart and StepPart each
 * find where their unit starts and ask for a part of it.
 */
#include "level_bar_scheme.h"

#include <algorithm>

#include "level_steps.h"

namespace {

// Positions are counted in half units: H of 2 * Units halves.
class HalfUnits {
 public:
  HalfUnits(const LevelBarScheme& Scheme, const TCalculationOptions& Options, std::int32_t L)
      : scheme_(Scheme),
        halves_(2 * (Scheme.LeadUnits + std::max(L, 0) +
                     CalculatedStepsBefore(Options, L, L + 1, 1))) {}

  BarPart Part(std::int64_t From, std::int64_t Halves) const {
    const std::int32_t from = At(From);
    // Width is the difference of two interpolated ends, so adjacent parts meet exactly and floored
    // remainders never add up. With Start 30, End 595 and 10 halves (L 2, all steps: 0 lead + 2
    // passes + 3 steps), halves 0..2 give {30, 113} and halves 2..4 give {143, 113}.
    return {from, At(From + Halves) - from};
  }

 private:
  std::int32_t At(std::int64_t H) const {
    // With no units there is nothing to divide by, and every position falls on Start.
    if (halves_ <= 0) return scheme_.Start;
    H = std::clamp<std::int64_t>(H, 0, halves_);
    return static_cast<std::int32_t>(scheme_.Start +
                                     (std::int64_t{scheme_.End} - scheme_.Start) * H / halves_);
  }

  const LevelBarScheme& scheme_;
  const std::int64_t halves_;
};

}  // namespace

bool BothStrategies(const TCalculationOptions& Options) {
  return Options.cbminimalabnormality && Options.cbreliability;
}

BarPart LeadPart(const LevelBarScheme& Scheme, const TCalculationOptions& Options,
                 std::int32_t L) {
  return HalfUnits(Scheme, Options, L).Part(0, 2 * std::int64_t{Scheme.LeadUnits});
}

BarPart PassPart(const LevelBarScheme& Scheme, const TCalculationOptions& Options,
                 std::int32_t L, std::int32_t X) {
  const std::int64_t unit =
      Scheme.LeadUnits + std::max(X - 1, 0) + CalculatedStepsBefore(Options, L, X, 1);
  return HalfUnits(Scheme, Options, L).Part(2 * unit, 2);
}

BarPart StepPart(const LevelBarScheme& Scheme, const TCalculationOptions& Options,
                 std::int32_t L, std::int32_t X, std::int32_t Y, bool MinimalAbnormalityHalf) {
  // The preparations of passes 1 .. X come before every step of pass X.
  const std::int64_t unit =
      Scheme.LeadUnits + std::max(X, 0) + CalculatedStepsBefore(Options, L, X, Y);
  const HalfUnits halves(Scheme, Options, L);
  if (!StepCalculated(Options, L, X, Y)) return halves.Part(2 * unit, 0);
  if (!BothStrategies(Options)) return halves.Part(2 * unit, 2);
  return halves.Part(2 * unit + (MinimalAbnormalityHalf ? 1 : 0), 1);
}
