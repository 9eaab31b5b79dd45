/*
 * Creates the forms in start-up order and destroys the method dialog first, so the main window
 * still exists while its settings are written. The progress window reads options through a lambda,
 * which gives the defaults until the method dialog exists.
 */
#include "program.h"

#include "dab_number_dialog.h"
#include "main_window.h"
#include "method_dialog.h"
#include "progress_window.h"

TProgram::TProgram(IDesktop& Desktop, const std::string& ProgramFolder,
                   const BuildProfile& Profile) {
  main_ = std::make_unique<TfrmQV>(Desktop, State, Results, Profile);
  // method_ is still null here, so options read at this point are the defaults.
  progress_ = std::make_unique<Tfrmwachten>(
      Desktop, State, [this] { return method_ ? method_->Options() : TCalculationOptions{}; },
      main_.get(), Profile.StepCodes());
  main_->Attach(progress_.get(), nullptr);
  method_ = std::make_unique<Tfrmmethode>(*main_, Desktop, ProgramFolder);
  main_->Attach(progress_.get(), method_.get());
  dabnumber_ = std::make_unique<Tfrmdabnumber>(*main_, Desktop, State);
  main_->AttachDabNumber(dabnumber_.get());
}

TProgram::~TProgram() {
  // The method dialog goes first: its destruction writes the settings file.
  method_.reset();
  dabnumber_.reset();
  progress_.reset();
  main_.reset();
}
