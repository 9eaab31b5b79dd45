// Handlers of the data, calculation and browsing actions that the main window
// binds but whose work is not written yet: check data and the entry box, the
// examples file, calculate, saving, and browsing the results by level, step,
// strategy and view. Each does nothing until its action is written.
#include "main_window.h"

void TfrmQV::LaadExercises() {}
void TfrmQV::Button1Click() {}
void TfrmQV::btnChangeClick() {}
void TfrmQV::btnCalculateClick() {}
void TfrmQV::sb_niveauScroll() {}
void TfrmQV::sb_niveau_mindabmaScroll() {}
void TfrmQV::pcMainChange() {}
void TfrmQV::cbILClick() {}
void TfrmQV::ReliabilityClick() {}
void TfrmQV::Minimal_abnormalityClick() {}
void TfrmQV::cbgeelClick() {}
void TfrmQV::cbimpClick() {}
void TfrmQV::cbdivClick() {}
void TfrmQV::cbucClick() {}
void TfrmQV::rbabnClick() {}
void TfrmQV::rbsetsClick() {}
void TfrmQV::cbsdClick() {}
void TfrmQV::FillKorvexGrid() {}
void TfrmQV::FillMinDabGrid() {}
void TfrmQV::UpdateLevelScrollBars() {}
void TfrmQV::ShowLevelResults() {}
