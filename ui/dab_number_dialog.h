// The Dab-number dialog of "Show 1": which Dab or choice set to list, by
// running number or by level, that one or all below it, or only those that
// the shown generalisations use. The boxes and the entry keep their states
// from one use to the next.
#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>

#include "calculation_state.h"

class IDesktop;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TfrmQV;

inline constexpr const char* kNumberAboveZero = "A number >0 should be used";

// The whole number of an entry: an optional sign and digits between blanks,
// within the signed 64-bit range; nothing otherwise.
std::optional<std::int64_t> WholeNumber(const std::string& Text);

class Tfrmdabnumber final : public QDialog {
  Q_OBJECT
 public:
  Tfrmdabnumber(TfrmQV& Main, IDesktop& Desktop, TCalculationState& State);

  // Shows the dialog modally; the answer, the wanted number or 0 for cancel,
  // is handed over in State.ProgressTotal and returned.
  std::int64_t ShowModal();

  void Button1Click();
  void Button2Click();
  void cbsuClick();

  QLabel* Label1;
  QLineEdit* dabnumber;
  QCheckBox* btnall;
  QCheckBox* cblevel;
  QCheckBox* cbsu;
  QPushButton* Button1;
  QPushButton* Button2;

 public slots:
  // Esc: the CANCEL button.
  void reject() override;

 private:
  IDesktop& desktop_;
  TCalculationState& state_;
};
