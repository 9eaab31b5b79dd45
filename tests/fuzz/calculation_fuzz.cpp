// The path of qvcalc: check data on lines, then a whole headless calculation
// of one of the three builds, printed as qvcalc prints it. The first bytes
// choose the build, the thirteen method options (as the method dialog's
// interlocks leave them) and whether cbmad counts as shown; the rest are the
// data lines, of which only data with at most four predicates, three
// constants and nine atoms are calculated. A calculation that runs long is
// stopped as a user would stop it, which also runs the stop paths.
#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>

#include "calculation_report.h"
#include "fuzz_input.h"
#include "headless_calculation.h"
#include "hil_variant.h"
#include "hilm_variant.h"
#include "nodes.h"
#include "option_interlocks.h"
#include "printer.h"

namespace {

constexpr std::int64_t kMaxPredicates = 4;
constexpr std::int64_t kMaxConstants = 3;
// Most data over twelve atoms are calculated within a second, but some have
// millions of minimal Dabs at the upper levels (seconds to minutes, gigabytes
// under the sanitizers) and would end as timeouts or out-of-memory reports;
// nine atoms keep most inputs small, and the stop below ends the others.
constexpr std::int64_t kMaxAtoms = 9;

// The calculation's clock: every read moves it on by a fixed step, so the
// refreshes, and with them the chances to stop, come at the same points of
// the work on every run of an input, whatever the machine's speed.
class WorkClock final : public IClock {
 public:
  double TimeOfDay() override {
    clock_.Advance(kStep);
    return clock_.TimeOfDay();
  }
  double MonotonicSeconds() override {
    clock_.Advance(kStep);
    return clock_.MonotonicSeconds();
  }
  double Elapsed() { return clock_.MonotonicSeconds() - start_; }

 private:
  static constexpr double kStep = 0.001;  // seconds
  ManualClock clock_;
  double start_ = clock_.MonotonicSeconds();
};

// Stop is pressed after 15 s of the work clock: the seed data end before
// (the largest reads it 12,000 times), while data with millions of Dabs
// would run for minutes. The work between two reads differs a hundred times
// from one part of the calculation to another, so half a second of real time
// stops it as well: an input then ends within a second or two under the
// sanitizers, and the fuzzer, which mutates such inputs into more of their
// kind, keeps its pace.
constexpr double kWorkSeconds = 15.0;
constexpr double kRealSeconds = 0.5;

TCalculationOptions Options(FuzzInput& In) {
  const unsigned bits = In.Byte() | (unsigned{In.Byte()} << 8);
  TCalculationOptions o;
  for (int k = 0; k < TCalculationOptions::kCount; ++k) SetOption(o, k, (bits >> k) & 1);
  o.cbmadVisible = (bits >> 13) & 1;
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  FuzzInput in(Data, Size);
  const std::uint8_t build = in.Byte() % 3;
  const TCalculationOptions options = Options(in);
  const CalculationVariant& variant =
      build == 0 ? CilVariant() : build == 1 ? HilMinusVariant() : HilVariant();
  const StepCodeTable& steps =
      build == 0 ? CilStepCodes() : build == 1 ? HilMinusStepCodes() : HilStepCodes();
  HeadlessCalculation calc(options, variant, steps);
  if (!calc.CheckData(in.Lines())) return 0;

  TNodeList predicates, constants, letters;
  std::int64_t predicateCount = 0, constantCount = 0, letterCount = 0;
  CollectSymbols(calc.Results.DataList, predicates, constants, predicateCount, constantCount);
  // Each sentential letter doubles the models as an atom does.
  CollectSententialLetters(calc.Results.DataList, letters, letterCount);
  if (predicateCount > kMaxPredicates || constantCount > kMaxConstants ||
      predicateCount * constantCount + letterCount > kMaxAtoms)
    return 0;
  WorkClock clock;
  calc.ClockOverride = &clock;
  calc.View.SetRecording(false);
  const auto start = std::chrono::steady_clock::now();
  calc.View.StopWhen([&clock, start] {
    const std::chrono::duration<double> real = std::chrono::steady_clock::now() - start;
    return clock.Elapsed() > kWorkSeconds || real.count() > kRealSeconds;
  });
  calc.Calculate();
  std::ostringstream out;
  ReportOptions report;
  report.SingleDabList = build != 0;
  PrintCalculation(out, calc.Results, report);
  return 0;
}
