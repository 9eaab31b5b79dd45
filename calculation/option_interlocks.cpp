#include "option_interlocks.h"

const std::array<OptionRecord, TCalculationOptions::kCount>& OptionRecords() {
  using O = TCalculationOptions;
  static const std::array<OptionRecord, O::kCount> records{{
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

void FollowInterlocks(TCalculationOptions& Options, int Record) {
  switch (Record) {
    case kMinimalAbnormalityRecord:
      if (!Options.cbminimalabnormality) SetOption(Options, kReliabilityRecord, true);
      break;
    case kReliabilityRecord:
      if (!Options.cbreliability) SetOption(Options, kMinimalAbnormalityRecord, true);
      break;
    case kFirstLevelRecord:
      if (!Options.cbxil1) {
        SetOption(Options, kBetweenLevelsRecord, false);
        SetOption(Options, kILRecord, true);
      }
      break;
    case kILRecord:
      if (!Options.cbIL) SetOption(Options, kFirstLevelRecord, true);
      break;
    case kFullDabsRecord:
      Options.cbmadVisible = Options.cbfulldab;
      break;
    default:
      break;
  }
}

void SetOption(TCalculationOptions& Options, int Record, bool Checked) {
  bool& option = Options.*OptionRecords()[Record].Field;
  if (option == Checked) return;
  option = Checked;
  FollowInterlocks(Options, Record);
}
