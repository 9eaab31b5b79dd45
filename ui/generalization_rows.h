// The rows of the generalisation grid, computed from the result lists: the
// generalisations of one level and strategy that pass the filter boxes, with
// their conditions, and the implication and equivalence rows. No widgets.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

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
  // Refreshes the check bar and handles input; called when the clock has
  // left the refresh window.
  TProgressProc Showing;
  // The check bar and its label shown or hidden around the row loop.
  std::function<void(bool)> ShowCheckBar;
};

// What a fill writes besides the rows: the models label.
struct TKorvexFill {
  std::string ModelsLabel;
  bool LabelWritten = false;
};

// Every row of the grid for the view. Reads StopFlag, which the caller
// cleared: a stop ends the listing with a row "STOPPED BY USER".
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
