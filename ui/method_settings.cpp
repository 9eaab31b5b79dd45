// The settings file "qvsf.dat" of the method dialog: its records
// (settings_records.h) read into the boxes and written from them.
#include <QCheckBox>

#include "byte_file.h"
#include "desktop.h"
#include "main_window.h"
#include "method_dialog.h"
#include "settings_records.h"

namespace {
constexpr const char* kNotFound = "QV - Error : settings - file not found";
constexpr const char* kBadFile = "QV - Error : Bad settings-file";
}  // namespace

void Tfrmmethode::LoadSettings() {
  const bool complete = ReadSettings();
  // A missing or short file leaves the boxes as they now stand, and the main
  // window's buttons must follow cbsplit all the same: otherwise Method stays
  // hidden while the buttons are split, and the dialog cannot be reached.
  ApplySplitButtons();
  if (complete) ApplyButtonCaptions();
}

bool Tfrmmethode::ReadSettings() {
  TByteFile file;
  if (file.Reset(SettingsPath()) != ioOk) {
    desktop_.ShowMessage(this, kNotFound);
    return false;
  }
  std::string bytes;
  std::uint8_t b = 0;
  while (bytes.size() < TCalculationOptions::kCount && file.Read(b) == ioOk) bytes.push_back(b);
  const SettingsRead read =
      ApplySettingsRecords(bytes, Options(), main_.Profile().HideMadWhenFullDabs);
  ShowOptions(read.Options);
  if (!read.Complete) desktop_.ShowMessage(this, kBadFile);
  return read.Complete;
}

void Tfrmmethode::SaveSettings() {
  TByteFile file;
  if (file.Rewrite(SettingsPath()) != ioOk) {
    desktop_.ShowMessage(this, kNotFound);
    return;
  }
  for (const char record : SettingsRecords(Options())) {
    if (file.Write(static_cast<std::uint8_t>(record)) != ioOk) {
      desktop_.ShowMessage(this, kBadFile);
      return;
    }
  }
  // The records are only on the disk once the file is closed.
  if (file.Close() != ioOk) desktop_.ShowMessage(this, kBadFile);
}
