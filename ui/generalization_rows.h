// The rows of the generalisation grid, computed from the result lists: the
// generalisations of one level and strategy that pass the filter boxes, with
// their conditions, and the implication and equivalence rows. No widgets.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calculation_state.h"
#include "clock.h"
#include "list_algorithms.h"
#include "result_lists.h"

struct TKorvexRow {
  std::string Nr, Gen, Condition, DabOrSet;
  bool NotDerivable = false;
  bool FromPart = false;
  std::int32_t Step = 0, Depth = 0, Level = 0;
  bool operator==(const TKorvexRow&) const = default;
};

// What the controls of the main window select for the generalisation grid.
struct TKorvexView {
  bool Reliability = true;  // strategy radio
  std::int32_t Level = 1;   // level bar position
  bool Derivable = true;    // cbafleidbaar
  bool NotDerivable = true; // cbnietafleidbaar
  bool FromPart = true;     // cbgeel
  bool Implications = true; // cbimp
  bool Disjunctions = true; // cbdiv
  bool OwnConditionsHidden = false;  // cbuc
};

struct TKorvexWork {
  TCalculationState& State;
  IClock& Clock;
  std::function<void(const TKorvexRow&)> AddRow;
  // Counts a work item, refreshes the check bar and handles input; called
  // for the item at hand when the clock has left the refresh window (the
  // listing counts the others itself).
  TProgressProc Showing;
  // The check bar and its label shown or hidden around the row loop.
  std::function<void(bool)> ShowCheckBar;
};

// The rows of one level's generalisations that the filter boxes let
// through, laid out once: a row's texts are made when it is asked for, so
// that a level of hundreds of thousands of generalisations is shown at once.
// Refers to the generalisations, which must outlive it.
class TKorvexRowPlan {
 public:
  explicit TKorvexRowPlan(bool OwnConditionsHidden) : ownConditionsHidden_(OwnConditionsHidden) {}

  std::size_t Size() const { return entries_.size(); }
  TKorvexRow Row(std::size_t Index) const;
  // The number column of row Index: its generalisation's position in the level.
  std::string Nr(std::size_t Index) const;

  // The rows of G at position Running: its own row and, with Implications,
  // its implication row and the equivalence row with its converse partner.
  void Add(const TGeneralization& G, std::int64_t Running, bool Implications);

 private:
  enum class Kind : std::uint8_t { Own, Implication, Equivalence };
  struct Entry {
    const TGeneralization* G;
    std::int64_t Running;
    Kind What;
  };
  std::vector<Entry> entries_;
  bool ownConditionsHidden_;
};

// What a fill writes besides the rows: the models label, and the planned rows.
struct TKorvexFill {
  std::string ModelsLabel;
  bool LabelWritten = false;
  // The rows of the level's generalisations; null when there are none to list.
  std::unique_ptr<TKorvexRowPlan> Plan;
};

// The rows of the grid for the view: the rows of the level's generalisations
// in the fill's plan, every other row through Work.AddRow (the rows of a
// missing level or of no model search, which come without a plan, and the
// stop row, which follows the plan's rows). Reads StopFlag, which the caller
// cleared: a stop ends the plan with a row "STOPPED BY USER".
TKorvexFill PlanKorvexRows(const ResultLists& Results, const TKorvexView& View,
                           TKorvexWork& Work);

// Every row of the grid for the view through Work.AddRow, in grid order.
TKorvexFill ListKorvexRows(const ResultLists& Results, const TKorvexView& View,
                           TKorvexWork& Work);

// Whether the filter boxes let G through.
bool GeneralizationShown(const TGeneralization& G, const TKorvexView& View);

// The condition text of G: its groups in braces, or empty without groups.
// A group without items shows G's own condition unless OwnConditionsHidden.
std::string ConditionText(const TGeneralization& G, bool OwnConditionsHidden = false);
// The condition column of G in the grid and in the exported generalisation
// tables: its condition text; without groups the existence condition of a
// generalisation that is not derivable, the placeholder's own text, or for a
// derivable one "Error 442 - no condition found".
std::string ConditionCell(const TGeneralization& G, bool OwnConditionsHidden);
// The existence condition: the existential closure of each plain component's
// matrix, joined by the disjunction byte.
void BuildExistenceCondition(const TGeneralization& G, std::string& C);
// The own abnormalities of G's plain components, joined by ";".
void AppendOwnCondition(const TGeneralization& G, std::string& C);
// The equivalence row of G and its converse partner P; Nr and DabOrSet are
// those of G's row.
TKorvexRow EquivalenceRow(const TGeneralization& G, const TGeneralization& P,
                          const std::string& Nr, const std::string& DabOrSet);
