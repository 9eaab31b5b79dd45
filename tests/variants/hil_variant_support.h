// Whole headless calculations of the HIL- and HIL builds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../calculation/calculation_test_support.h"
#include "hil_variant.h"
#include "hilm_variant.h"

// Builds headless calculations with either the HIL- or the HIL variant and its step codes, checks
// the data first, and reads back results. CheckedAs returns null when the data check fails, and
// CalculatedAs then skips Calculate and passes the null on. The report and Dab readers expect the
// results of a finished calculation.
enum class HilBuild { HilMinus, Hil };

inline const char* NameOf(HilBuild B) { return B == HilBuild::HilMinus ? "HIL-" : "HIL"; }

inline std::unique_ptr<HeadlessCalculation> CheckedAs(HilBuild B,
                                                      const std::vector<std::string>& Data,
                                                      const Method& M) {
  auto c = B == HilBuild::HilMinus
               ? std::make_unique<HeadlessCalculation>(M.Options(), HilMinusVariant(),
                                                       HilMinusStepCodes())
               : std::make_unique<HeadlessCalculation>(M.Options(), HilVariant(), HilStepCodes());
  // A failed data check yields nullptr, so callers must test the pointer before they use it.
  if (!c->CheckData(Data)) return nullptr;
  return c;
}

inline std::unique_ptr<HeadlessCalculation> CalculatedAs(HilBuild B,
                                                         const std::vector<std::string>& Data,
                                                         const Method& M) {
  auto c = CheckedAs(B, Data, M);
  if (c) c->Calculate();
  return c;
}

inline std::string HilReport(const HeadlessCalculation& C) {
  std::ostringstream out;
  ReportOptions options;
  options.SingleDabList = true;
  PrintCalculation(out, C.Results, options);
  return out.str();
}

// The calculation's one Dab list as paths of abnormality texts.
inline std::vector<std::vector<std::string>> CalculationDabs(const ResultLists& R) {
  std::vector<std::vector<std::string>> v;
  // With no Dab list the result is an empty vector; otherwise only the first list is read.
  if (R.RelDabLists.Empty()) return v;
  for (const auto& path : DabPathsInOrder(As<TListNode>(R.RelDabLists.First())->Items)) {
    std::vector<std::string> p;
    for (TNamedValues* a : path) p.push_back(ReadableText(a->Text));
    v.push_back(p);
  }
  return v;
}

inline std::int64_t CalculationDabCountOf(const ResultLists& R) {
  // -1 marks that no Dab count was recorded; otherwise the value of the first count node is
  // returned.
  return R.RelDabCounts.Empty() ? -1 : *As<TCountNode>(R.RelDabCounts.First())->Count;
}
