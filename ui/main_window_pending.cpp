// Handlers of the data, calculation and browsing actions that the main window
// binds but whose work is not written yet: check data and the entry box, the
// examples file, calculate, saving, and browsing the results by level, step,
// strategy and view. Each does nothing until its action is written.
#include "main_window.h"

