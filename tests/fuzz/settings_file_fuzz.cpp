// The settings file "qvsf.dat": any bytes read as a program of one of the
// three builds reads them at start (the first byte chooses), without the
// window. The interlocks hold; a whole file gives the options the records
// name; written back at exit and read again, by the same program or by the
// next one started, the options stay as they were. The dialog's own reading
// of the file is tested on every thirteen-record file in
// tests/ui/settings_records_test.cpp.
#include <cstdint>
#include <string>

#include "build_profile.h"
#include "fuzz_input.h"
#include "hil_build_profiles.h"
#include "settings_read_rule.h"
#include "settings_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  FuzzInput in(Data, Size);
  const std::uint8_t build = in.Byte() % 3;
  const BuildProfile& profile =
      build == 0 ? CilBuildProfile() : build == 1 ? HilMinusBuildProfile() : HilBuildProfile();
  const bool hideMad = profile.HideMadWhenFullDabs;
  const std::string bytes = in.Rest();
  const TCalculationOptions defaults;

  const SettingsRead read = ApplySettingsRecords(bytes, defaults, hideMad);
  const TCalculationOptions& o = read.Options;
  Require(o.cbxil1 || o.cbIL);
  Require(o.cbminimalabnormality || o.cbreliability);
  Require(read.Complete == (bytes.size() >= TCalculationOptions::kCount));
  if (read.Complete) Require(SameOptions(o, ExpectedSettingsRead(bytes, defaults, hideMad)));

  const std::string saved = SettingsRecords(o);
  Require(saved.size() == TCalculationOptions::kCount);
  for (const TCalculationOptions& start : {o, defaults}) {
    const SettingsRead again = ApplySettingsRecords(saved, start, hideMad);
    Require(again.Complete && SameOptions(again.Options, o));
  }
  return 0;
}
