// The path of qvcalc: check data on lines, then a whole headless calculation
// of one of the three builds, printed as qvcalc prints it. The first bytes
// choose the build, the thirteen method options and whether cbmad counts as
// shown; the rest are the data lines, of which only data with at most four
// predicates, three constants and nine atoms are calculated.
#include <array>
#include <cstdint>
#include <sstream>
#include <string>

#include "calculation_report.h"
#include "fuzz_input.h"
#include "headless_calculation.h"
#include "hil_variant.h"
#include "hilm_variant.h"
#include "nodes.h"
#include "printer.h"

namespace {

constexpr std::int64_t kMaxPredicates = 4;
constexpr std::int64_t kMaxConstants = 3;
// Most data over twelve atoms are calculated within a second, but some have
// millions of minimal Dabs at the upper levels (seconds to minutes, gigabytes
// under the sanitizers) and would end as timeouts or out-of-memory reports;
// nine atoms keep every input small.
constexpr std::int64_t kMaxAtoms = 9;

TCalculationOptions Options(FuzzInput& In) {
  const unsigned bits = In.Byte() | (unsigned{In.Byte()} << 8);
  std::array<bool TCalculationOptions::*, TCalculationOptions::kCount> fields{
      &TCalculationOptions::cbxil1,    &TCalculationOptions::cbAllexil,
      &TCalculationOptions::cbIL,      &TCalculationOptions::cbminimalabnormality,
      &TCalculationOptions::cbreliability, &TCalculationOptions::cbcheckmodels,
      &TCalculationOptions::cbsort,    &TCalculationOptions::cbhide,
      &TCalculationOptions::cbsplit,   &TCalculationOptions::cbfulldab,
      &TCalculationOptions::cbmad,     &TCalculationOptions::cbstructuur,
      &TCalculationOptions::cbsu};
  TCalculationOptions o;
  for (std::size_t i = 0; i < fields.size(); ++i) o.*fields[i] = (bits >> i) & 1;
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
  calc.Calculate();
  std::ostringstream out;
  ReportOptions report;
  report.SingleDabList = build != 0;
  PrintCalculation(out, calc.Results, report);
  return 0;
}
