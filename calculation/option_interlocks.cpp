/*
 * Applies the options that one option's change brings with it. Dependent options are set through
 * SetOption, which returns before following when a value is unchanged, so every chain of changes
 * ends.
 */
#include "option_interlocks.h"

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
  // Example: unchecking IL checks the first level. Its follow-up then sees cbxil1 set and does
  // nothing, so the chain stops.
  if (option == Checked) return;
  option = Checked;
  FollowInterlocks(Options, Record);
}
