// Everything a calculation reaches outside its own lists: the shared state,
// the option snapshot, the progress display, the clock and the message box.
// The windows pass real ones; tests and benchmarks pass headless ones.
#pragma once

#include <cstdint>

#include "calculation_state.h"
#include "clock.h"
#include "message_box.h"
#include "options.h"

// Receives the step codes by which long work names its current phase. The
// implementation computes what the code shows and may process pending window
// messages, which is where a Stop can arrive (it sets State.StopFlag).
class IStepReporter {
 public:
  virtual ~IStepReporter() = default;
  virtual void ShowStep(std::int32_t Code) = 0;
};

class TMemoryReserve;

struct CalculationContext {
  TCalculationState& State;
  TCalculationOptions Options;
  IClock& Clock;
  IMessageBox& Messages;
  IStepReporter& Steps;
  // The block given back when memory runs out; none in tools that keep none.
  TMemoryReserve* Reserve = nullptr;
};
