/*
 * Estimates how many subformulas writing a line out over the constants visits. It uses a recursive
 * walk that splits operands as the compiler does. All arithmetic saturates at the largest
 * std::uint64_t, so deeply nested quantifiers cap the count instead of wrapping. InstanceWork and
 * the message both lift a zero constant count to 1.
 */
#include "instance_work.h"

#include <limits>

#include "syntax.h"
#include "walk_depth.h"

namespace {

constexpr std::uint64_t kSaturated = std::numeric_limits<std::uint64_t>::max();

// For example, A = max - 1 and B = 5 give max instead of wrapping to 3.
std::uint64_t Add(std::uint64_t A, std::uint64_t B) { return A > kSaturated - B ? kSaturated : A + B; }

std::uint64_t Times(std::uint64_t A, std::uint64_t B) {
  // A zero factor is tested first, so the division is never by zero and the product is 0.
  return B != 0 && A > kSaturated / B ? kSaturated : A * B;
}

// The walk reads the formula as the compiler does, operand by operand.
std::uint64_t Work(const std::string& Formula, std::uint64_t Constants) {
  const TWalkLevel level;
  // Each negation of a run counts one, without a call each.
  TNegationRun run(Formula);
  std::uint64_t negations = 0;
  for (; run.AtNegation(); run.Next()) ++negations;
  const std::string& s = run.Stripped();
  std::uint64_t work = 1;
  switch (run.Code()) {
    case kCodeConjunction:
    case kCodeDisjunction:
    case kCodeImplication:
    case kCodeEquivalence: {
      const std::uint64_t sides = Add(Work(LeftOperand(s), Constants), Work(RightOperand(s), Constants));
      // For an equivalence of two atoms, sides is 2, doubled to 4, plus 1 for the connective: 5.
      work = Add(1, run.Code() == kCodeEquivalence ? Times(2, sides) : sides);
      break;
    }
    case kCodeUniversal:
    case kCodeExistential: {
      std::int64_t replaced = 0;
      // A count of zero means the variable is not free in the scope, so the scope is visited once.
      // With 3 constants, a quantifier over an atom counts 1 + 3·1 = 4, and one wrapped around
      // that counts 1 + 3·4 = 13.
      const std::string scope = SubstituteVariable(s, "a", &replaced);
      work = Add(1, Times(replaced > 0 ? Constants : 1, Work(scope, Constants)));
      break;
    }
    default:
      break;
  }
  return Add(negations, work);
}

}  // namespace

std::uint64_t InstanceWork(const std::string& Formula, std::uint64_t ConstantCount) {
  return Work(Formula, ConstantCount > 0 ? ConstantCount : 1);
}

std::string TooManyInstancesMessage(std::size_t Line, std::uint64_t Work,
                                    std::uint64_t ConstantCount) {
  return "Formula on line " + std::to_string(Line) + " has too many instances: " +
         std::to_string(Work) + " parts over " + std::to_string(ConstantCount > 0 ? ConstantCount : 1) +
         " constants, at most " + std::to_string(kMaxInstanceWork);
}
