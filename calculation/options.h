// The thirteen method options, as a snapshot taken when a calculation starts.
// The field names are those of the method dialog's check boxes; the order is
// the order of the settings file.
#pragma once

#include <array>
#include <cstdint>

struct TCalculationOptions {
  bool cbxil1 = true;                // the first level
  bool cbAllexil = true;             // the levels between the first level and IL
  bool cbIL = true;                  // IL, the top level
  bool cbminimalabnormality = true;  // Minimal Abnormality strategy
  bool cbreliability = true;         // Reliability strategy
  bool cbcheckmodels = true;         // count models while checking data
  bool cbsort = true;                // kept only
  bool cbhide = true;                // hide the main window while calculating
  bool cbsplit = true;               // split the calculate and Method buttons
  bool cbfulldab = false;            // use full Dabs
  bool cbmad = false;                // use Dabs in the Minimal Abnormality method
  bool cbstructuur = true;           // show the structure view of the progress window
  bool cbsu = false;                 // save only used Dabs and sets
  bool cbmadVisible = true;          // whether the cbmad box is shown (its visibility is read too)

  static constexpr int kCount = 13;
  // Records in settings-file order.
  std::array<bool, kCount> ToRecords() const;
};

// The options by record number, 0 to 12 in settings-file order, with the
// names of their boxes.
struct OptionRecord {
  const char* Name;
  bool TCalculationOptions::*Field;
};

inline const std::array<OptionRecord, TCalculationOptions::kCount>& OptionRecords() {
  using O = TCalculationOptions;
  static constexpr std::array<OptionRecord, O::kCount> records{{
      {"cbxil1", &O::cbxil1},
      {"cbAllexil", &O::cbAllexil},
      {"cbIL", &O::cbIL},
      {"cbminimalabnormality", &O::cbminimalabnormality},
      {"cbreliability", &O::cbreliability},
      {"cbcheckmodels", &O::cbcheckmodels},
      {"cbsort", &O::cbsort},
      {"cbhide", &O::cbhide},
      {"cbsplit", &O::cbsplit},
      {"cbfulldab", &O::cbfulldab},
      {"cbmad", &O::cbmad},
      {"cbstructuur", &O::cbstructuur},
      {"cbsu", &O::cbsu},
  }};
  return records;
}

inline std::array<bool, TCalculationOptions::kCount> TCalculationOptions::ToRecords() const {
  std::array<bool, kCount> records{};
  for (std::size_t k = 0; k < records.size(); ++k) records[k] = this->*OptionRecords()[k].Field;
  return records;
}
