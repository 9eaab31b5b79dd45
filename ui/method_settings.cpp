// The settings file "qvsf.dat": thirteen one-byte records, one per option,
// in the order of Tfrmmethode::Records; 0 is unchecked, any other value
// checked; bytes after the thirteenth are ignored.
#include <QCheckBox>

#include "byte_file.h"
#include "desktop.h"
#include "main_window.h"
#include "method_dialog.h"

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
    desktop_.ShowMessage(kNotFound);
    return false;
  }
  if (file.Eof()) {
    desktop_.ShowMessage(kBadFile);
    return false;
  }
  const auto records = Records();
  for (std::size_t k = 1; k <= records.size(); ++k) {
    std::uint8_t b = 0;
    if (file.Read(b) != ioOk) {
      desktop_.ShowMessage(kBadFile);
      return false;
    }
    records[k - 1]->setChecked(b != 0);
    // The HIL- build offers no Dabs in the M.A. method beside full Dabs
    // loaded as set; checking full Dabs showed the box just now.
    if (k == 10 && b != 0 && main_.Profile().HideMadWhenFullDabs) cbmad->hide();
    if (k <= 12 && file.Eof()) {
      desktop_.ShowMessage(kBadFile);
      return false;
    }
    if (k == 3 && !cbxil1->isChecked()) cbIL->setChecked(true);
    if (k == 5 && !cbminimalabnormality->isChecked()) cbreliability->setChecked(true);
  }
  return true;
}

void Tfrmmethode::SaveSettings() {
  TByteFile file;
  if (file.Rewrite(SettingsPath()) != ioOk) {
    desktop_.ShowMessage(kNotFound);
    return;
  }
  for (QCheckBox* box : Records()) {
    if (file.Write(box->isChecked() ? 1 : 0) != ioOk) {
      desktop_.ShowMessage(kBadFile);
      return;
    }
  }
  // The records are only on the disk once the file is closed.
  if (file.Close() != ioOk) desktop_.ShowMessage(kBadFile);
}
