// Whole headless calculations for the driver, loop and step tests: data in
// the readable notation, option sets by name, and readers of the result
// lists and the recorded step codes.
#pragma once

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "calculation_report.h"
#include "dab_search.h"
#include "headless_calculation.h"
#include "list_algorithms.h"
#include "under_sanitizer.h"

// The level options and strategies most tests vary; the rest as the dialog
// starts, the structure view off.
struct Method {
  bool First = true, Between = true, IL = true;
  bool Rel = true, MA = true;
  bool FullDabs = false, MAD = false, MADVisible = false;
  bool Structure = false;

  // Minimal Abnormality works with Dabs when cbmad is checked or not shown.
  bool UseDabs() const { return MAD || !MADVisible; }

  TCalculationOptions Options() const {
    TCalculationOptions o;
    o.cbxil1 = First;
    o.cbAllexil = Between;
    o.cbIL = IL;
    o.cbreliability = Rel;
    o.cbminimalabnormality = MA;
    o.cbfulldab = FullDabs;
    o.cbmad = MAD;
    o.cbmadVisible = MADVisible;
    o.cbstructuur = Structure;
    return o;
  }
};

inline std::vector<std::string> Lines(std::initializer_list<const char*> Readable) {
  std::vector<std::string> v;
  for (const char* l : Readable) v.push_back(BytesFromReadable(l));
  return v;
}

inline std::unique_ptr<HeadlessCalculation> Checked(const std::vector<std::string>& Data,
                                                    const Method& M) {
  auto c = std::make_unique<HeadlessCalculation>(M.Options());
  if (!c->CheckData(Data)) return nullptr;
  return c;
}

inline std::unique_ptr<HeadlessCalculation> Calculated(const std::vector<std::string>& Data,
                                                       const Method& M) {
  auto c = Checked(Data, M);
  if (c) c->Calculate();
  return c;
}

inline std::string Report(const HeadlessCalculation& C) {
  std::ostringstream out;
  PrintCalculation(out, C.Results);
  return out.str();
}

// Nodes of a list as a vector.
template <class T = TNode>
std::vector<T*> Nodes(const TNodeList& L) {
  std::vector<T*> v;
  for (TNode* n : L) v.push_back(static_cast<T*>(n));
  return v;
}

// Number of step entries of every level element.
inline std::vector<std::int64_t> StepCounts(const TNodeList& PerLevel) {
  std::vector<std::int64_t> v;
  for (TListNode* level : Nodes<TListNode>(PerLevel)) v.push_back(CountNodes(level->Items));
  return v;
}

using LevelStep = std::pair<std::int32_t, std::int32_t>;  // (X, Y)

// (X, Y) at every code 11, in order, and whether that step was calculated
// (a code 15 before the next code 11, 99 or 10).
struct StepRecord {
  LevelStep At;
  bool Calculated;
};
inline std::vector<StepRecord> StepsOf(const HeadlessProgressView& View) {
  std::vector<StepRecord> v;
  for (const RecordedStep& s : View.Steps()) {
    if (s.Code == 11) v.push_back({{s.State.LevelBound, s.State.ActiveLevel}, false});
    if (s.Code == 15 && !v.empty()) v.back().Calculated = true;
  }
  return v;
}

inline std::vector<std::int32_t> Codes(const HeadlessProgressView& View) {
  std::vector<std::int32_t> v;
  for (const RecordedStep& s : View.Steps()) v.push_back(s.Code);
  return v;
}

// A data set of three predicates over two constants with several models.
inline std::vector<std::string> ThreePredicateData() {
  return Lines({"Pa", "(~Qa|Ra)", "(Pb|Qb)", "~Rb"});
}
