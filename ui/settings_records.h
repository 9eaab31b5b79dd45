// The records of the settings file "qvsf.dat", without the dialog: one byte
// per option in settings-file order, 0 unchecked and any other value
// checked; bytes after the thirteenth are ignored. Reading applies them one
// by one as clicks on the boxes, so the interlocks follow each record.
#pragma once

#include <string>

#include "options.h"

struct SettingsRead {
  TCalculationOptions Options;
  // False when the file was empty or ended before the thirteenth record:
  // the records before the end are applied, the rest keep their values.
  bool Complete = false;
};

// The file's Bytes applied to the options as they stand (Start). In the
// build whose HideMadWhenFullDabs is set, a set record of full Dabs hides
// the box "Dabs in the M.A. method" again, after the interlock showed it.
SettingsRead ApplySettingsRecords(const std::string& Bytes, const TCalculationOptions& Start,
                                  bool HideMadWhenFullDabs);

// The thirteen bytes that store the options.
std::string SettingsRecords(const TCalculationOptions& Options);
