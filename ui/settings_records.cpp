#include "settings_records.h"

#include "option_interlocks.h"

SettingsRead ApplySettingsRecords(const std::string& Bytes, const TCalculationOptions& Start,
                                  bool HideMadWhenFullDabs) {
  SettingsRead read{Start, false};
  TCalculationOptions& o = read.Options;
  if (Bytes.empty()) return read;
  for (int k = 0; k < TCalculationOptions::kCount; ++k) {
    const bool set = Bytes[static_cast<std::size_t>(k)] != 0;
    SetOption(o, k, set);
    // The HIL- build offers no Dabs in the M.A. method beside full Dabs
    // loaded as set; checking full Dabs showed the box just now.
    if (k == kFullDabsRecord && set && HideMadWhenFullDabs) o.cbmadVisible = false;
    // The file ends before the last record: what was read stays.
    if (k + 1 < TCalculationOptions::kCount && Bytes.size() == static_cast<std::size_t>(k) + 1)
      return read;
    // Once both records of a pair are read, one level and one strategy stay
    // checked whatever the interlocks left.
    if (k == kILRecord && !o.cbxil1) SetOption(o, kILRecord, true);
    if (k == kReliabilityRecord && !o.cbminimalabnormality) SetOption(o, kReliabilityRecord, true);
  }
  read.Complete = true;
  return read;
}

std::string SettingsRecords(const TCalculationOptions& Options) {
  std::string bytes;
  for (bool checked : Options.ToRecords()) bytes.push_back(checked ? '\1' : '\0');
  return bytes;
}
