// The "Stop?" question of the progress window's Stop button and the main
// window's CANCEL button.
#pragma once

#include "calculation_state.h"
#include "message_box.h"

inline constexpr const char* kStopQuestion = "Stop?";

// Asks "Stop?" (Yes/No) and stores the answer in the stop flag: No clears a
// flag that was set before. Returns the flag.
bool AskStop(TCalculationState& State, IMessageBox& Messages);
