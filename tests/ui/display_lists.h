// Result lists for the display tests: hand-made Dab tries, choice sets and
// generalisations, a real headless calculation on small data, a recorder of
// grid rows and a clock that leaves the refresh window at every reading.
#pragma once

#include <QTest>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "clock.h"
#include "dab_rows.h"
#include "headless_calculation.h"
#include "result_lists.h"

// Three predicates over two constants: three levels, Dab steps of 1, 17 and 31
// Dabs at level 1, choice sets at every step.
inline const std::vector<std::string> kThreeLevelData{"(Pa\xC9Qa)", "Pb", "~Qb", "Ra"};

struct DabRow {
  std::string Nr, Full, Short, Level;
  bool operator==(const DabRow&) const = default;
};

inline char* toString(const DabRow& r) {
  return QTest::toString(QString::fromLatin1(r.Nr + " | " + r.Full + " | " + r.Short + " | " +
                                             r.Level));
}

// Every reading is a refresh interval and a bit after the one before.
class TickingClock final : public IClock {
 public:
  double TimeOfDay() override { return t_ += 2e-6; }
  double MonotonicSeconds() override { return t_ * 86400.0; }

 private:
  double t_ = 0.25;
};

// A listing work that records rows and messages; Showing runs OnShowing.
struct RecordingWork {
  TCalculationState State;
  IClock* Clock;
  std::vector<DabRow> Rows;
  std::vector<std::string> Messages;
  std::function<void()> OnShowing;
  int Showings = 0;
  TListingWork Work;

  explicit RecordingWork(IClock& C)
      : Clock(&C),
        Work{State, C,
             [this](const std::string& Nr, const std::string& Full, const std::string& Short,
                    const std::string& Level) { Rows.push_back({Nr, Full, Short, Level}); },
             [this] {
               ++Showings;
               if (OnShowing) OnShowing();
             },
             [] {}, [this](const std::string& M) { Messages.push_back(M); }} {}
};

// Builds result lists by hand. Abnormality nodes live as long as the builder.
struct HandLists {
  ResultLists R;
  std::vector<std::unique_ptr<TNamedValues>> Abnormalities;

  HandLists() { R.ModelCount = 4; }

  TNamedValues* A(const std::string& Text, std::int32_t Level) {
    Abnormalities.push_back(std::make_unique<TNamedValues>(Text, Level,
                                                           std::int64_t(Abnormalities.size() + 1)));
    return Abnormalities.back().get();
  }
  static TDabTreeNode* Node(TNamedValues* A, std::initializer_list<TDabTreeNode*> Children = {}) {
    auto* n = new TDabTreeNode(A);
    for (TDabTreeNode* c : Children) n->Children.Append(c);
    return n;
  }
  static TModelNode* Group(std::initializer_list<TDabTreeNode*> Roots) {
    auto* g = new TModelNode(1, 1);
    for (TDabTreeNode* r : Roots) g->Children.Append(r);
    return g;
  }
  static TChoiceSet* Set(std::int64_t Number, std::initializer_list<TNamedValues*> Members) {
    auto* s = new TChoiceSet(Number);
    for (TNamedValues* m : Members) s->Members.Append(new TRefNode(m));
    return s;
  }
  static TListNode* Holder(std::initializer_list<TNode*> Items) {
    auto* h = new TListNode;
    for (TNode* i : Items) h->Items.Append(i);
    return h;
  }
  static TListNode* Counts(std::initializer_list<std::int64_t> Values) {
    auto* h = new TListNode;
    for (std::int64_t v : Values) h->Items.Append(new TCountNode(v));
    return h;
  }
};

// The data above calculated headless with every option of Options.
inline std::unique_ptr<HeadlessCalculation> Calculated(
    const TCalculationOptions& Options, const std::vector<std::string>& Data = kThreeLevelData,
    const CalculationVariant& Variant = CilVariant(), const StepCodeTable& Steps = CilStepCodes(),
    const std::function<void(HeadlessCalculation&)>& Prepare = {}) {
  auto calc = std::make_unique<HeadlessCalculation>(Options, Variant, Steps);
  if (!calc->CheckData(Data)) return nullptr;
  if (Prepare) Prepare(*calc);
  calc->Calculate();
  return calc;
}
