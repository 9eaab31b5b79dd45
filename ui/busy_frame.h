// The frame of a main-window action: panels disabled and the busy cursor
// for its length, enabled and the normal cursor again when it ends.
#pragma once

#include "long_work.h"
#include "main_window.h"

class TBusyFrame {
 public:
  explicit TBusyFrame(TfrmQV& Main) : main_(Main) {
    main_.EnableMainWindow(false);
    main_.SetCalcCursor(crHourGlass);
  }
  ~TBusyFrame() {
    main_.EnableMainWindow(true);
    main_.SetCalcCursor(crDefault);
  }
  TBusyFrame(const TBusyFrame&) = delete;
  TBusyFrame& operator=(const TBusyFrame&) = delete;

 private:
  TfrmQV& main_;
};
