/*
 * Asks the Yes/No stop question and stores the answer in State's stop flag.
 */
#include "stop_question.h"

bool AskStop(TCalculationState& State, IMessageBox& Messages) {
  State.StopFlag = Messages.AskYesNo(kStopQuestion, kStopQuestion);
  return State.StopFlag;
}
