// The listing of "Show 1": below the rows already in the Dab grid, only the
// Dab or choice set asked for in the Dab-number dialog, all up to it, those
// of a level, or those that the shown generalisations use. No widgets.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "dab_rows.h"

// The dialog's answer.
struct TShowOneRequest {
  std::int64_t Wanted = 0;
  bool All = false;       // btnall: every number below the wanted one as well
  bool ByLevel = false;   // cblevel: the wanted number is a level
  bool UsedOnly = false;  // cbsu: the numbers the shown generalisations use
};

// What the controls of the main window select.
struct TShowOneView {
  bool Reliability = true;   // strategy radio
  bool AbnChecked = false;   // rbabn
  bool ViewShown = false;    // gbview's own visibility
  bool ILChecked = false;    // cbIL
  std::int32_t Level = 1;    // level bar position
  std::int32_t Step = 1;     // step bar position
  bool SingleDabList = false;  // one Dab set for every level and step
};

// Clears the stop flag and lists. The walk ends by itself, at the stop flag
// (a number passed, "CANCEL" answered Yes, a trie node without abnormality)
// or at a missing level or step, which writes one error row. ShowCheckBar
// shows the check bar and its label when a step is walked. Returns what the
// user is to be told once the rows are in sight: when no Dab or set of the
// step has the wanted number (or no Dab the wanted level), that and how many
// the step holds; else nothing (empty).
std::string ShowOneListing(const ResultLists& Results, const TShowOneView& View,
                    const TShowOneRequest& Request, TListingWork& Work,
                    const std::function<void(bool)>& ShowCheckBar);
