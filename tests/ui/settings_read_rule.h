// What reading a whole settings file leaves, worked out record by record
// from the interlocks rather than by following the clicks: the checker of
// the settings-file reader's tests and fuzz target.
#pragma once

#include <string>

#include "options.h"

// Of two options of which at least one stays checked, the one read later
// is as read, and the earlier one is checked whenever the later one is not.
inline bool EarlierOfPair(bool Earlier, bool Later) { return Earlier || !Later; }

// Options after a file of at least thirteen Bytes is read over Start, whose
// own options obey the interlocks. HideMad: the build hides "Dabs in the
// M.A. method" when full Dabs are read as set.
inline TCalculationOptions ExpectedSettingsRead(const std::string& Bytes,
                                                const TCalculationOptions& Start, bool HideMad) {
  auto set = [&Bytes](int k) { return Bytes.at(static_cast<std::size_t>(k)) != 0; };
  TCalculationOptions o;
  // The first level and IL: at least one stays; the levels in between are as read.
  o.cbxil1 = EarlierOfPair(set(0), set(2));
  o.cbAllexil = set(1);
  o.cbIL = set(2);
  // Minimal Abnormality and Reliability: at least one stays.
  o.cbminimalabnormality = EarlierOfPair(set(3), set(4));
  o.cbreliability = set(4);
  o.cbcheckmodels = set(5);
  o.cbsort = set(6);
  o.cbhide = set(7);
  o.cbsplit = set(8);
  o.cbfulldab = set(9);
  o.cbmad = set(10);
  o.cbstructuur = set(11);
  o.cbsu = set(12);
  // The box of Dabs in the M.A. method follows full Dabs when they change.
  o.cbmadVisible = o.cbfulldab != Start.cbfulldab ? o.cbfulldab : Start.cbmadVisible;
  if (HideMad && o.cbfulldab) o.cbmadVisible = false;
  return o;
}

// The options a reader cares about, with the visibility of cbmad.
inline bool SameOptions(const TCalculationOptions& A, const TCalculationOptions& B) {
  return A.ToRecords() == B.ToRecords() && A.cbmadVisible == B.cbmadVisible;
}
