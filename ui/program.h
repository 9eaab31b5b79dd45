// The program's forms and the state they share, created in start-up order:
// main window, progress window, method dialog, Dab-number dialog.
#pragma once

#include <memory>
#include <string>

#include "build_profile.h"
#include "calculation_state.h"
#include "result_lists.h"

class IDesktop;
class TfrmQV;
class Tfrmdabnumber;
class Tfrmmethode;
class Tfrmwachten;

class TProgram {
 public:
  // ProgramFolder holds the settings file; it ends in a separator. Profile
  // is the build's and must outlive the program.
  TProgram(IDesktop& Desktop, const std::string& ProgramFolder,
           const BuildProfile& Profile = CilBuildProfile());
  ~TProgram();
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  TfrmQV& Main() { return *main_; }
  Tfrmwachten& Progress() { return *progress_; }
  Tfrmmethode& Method() { return *method_; }
  Tfrmdabnumber& DabNumber() { return *dabnumber_; }

  TCalculationState State;
  ResultLists Results;

 private:
  std::unique_ptr<TfrmQV> main_;
  std::unique_ptr<Tfrmwachten> progress_;
  std::unique_ptr<Tfrmmethode> method_;
  std::unique_ptr<Tfrmdabnumber> dabnumber_;
};
