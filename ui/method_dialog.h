// The method dialog: the thirteen calculation options with their
// interlocks, the data of the last check, and the buttons that start a
// calculation or close the dialog. The options persist in the settings file
// beside the program: read when the dialog is created, written when it goes.
#pragma once

#include <QDialog>
#include <array>
#include <string>
#include <string_view>

#include "options.h"

class IDesktop;
class QCheckBox;
class QLabel;
class QPushButton;
class TRichEdit;
class TfrmQV;

// Modal results of the dialog.
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

class Tfrmmethode final : public QDialog {
  Q_OBJECT
 public:
  // SettingsFolder is the folder of the program file, ending in a separator.
  Tfrmmethode(TfrmQV& Main, IDesktop& Desktop, std::string SettingsFolder);
  ~Tfrmmethode() override;

  // The options as they stand, with whether cbmad is shown.
  TCalculationOptions Options() const;
  // The check boxes in the order of the settings file.
  std::array<QCheckBox*, TCalculationOptions::kCount> Records() const;
  std::string SettingsPath() const { return settingsFolder_ + "qvsf.dat"; }

  void LoadSettings();
  void SaveSettings();
  void ApplySplitButtons();
  void ApplyButtonCaptions();
  void SetLogicCaptions();
  void SetModelsText(std::string_view Text);

  void btnstartClick();
  void btcancelClick();
  void cbminimalabnormalityClick();
  void cbreliabilityClick();
  void cbxil1Click();
  void cbILClick();
  void cbcheckmodelsClick();
  void cbhideClick();
  void cbsplitClick();
  void cbfulldabClick();

  // True while the dialog was opened by "Meth&od", without blocking.
  bool MethodOpenedModeless = false;

  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  TRichEdit* redata;
  QLabel* lbldata;
  QLabel* lblmodels;
  QPushButton* btnstart;
  QPushButton* btcancel;
  QCheckBox* cbxil1;
  QCheckBox* cbAllexil;
  QCheckBox* cbIL;
  QCheckBox* cbminimalabnormality;
  QCheckBox* cbreliability;
  QCheckBox* cbcheckmodels;
  QCheckBox* cbsort;
  QCheckBox* cbhide;
  QCheckBox* cbsplit;
  QCheckBox* cbfulldab;
  QCheckBox* cbmad;
  QCheckBox* cbstructuur;
  QCheckBox* cbsu;

 public slots:
  // Esc and the close button: Cancel.
  void reject() override;

 private:
  void FormCreate();
  // Applies the settings file to the boxes; false when it was missing, empty
  // or shorter than the thirteen records (the message is shown).
  bool ReadSettings();
  // A box of an interlocked option was set: the others follow the rule.
  void FollowBox(int Record);
  // Sets every box, its visibility and whether the levels in between can be
  // chosen, to the options; the boxes' handlers add nothing meanwhile.
  void ShowOptions(const TCalculationOptions& Shown);

  TfrmQV& main_;
  IDesktop& desktop_;
  std::string settingsFolder_;
  bool showingOptions_ = false;
};
