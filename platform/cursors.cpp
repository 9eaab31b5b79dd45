/*
 * Maps cursor codes onto Qt shapes and back; other codes unset the widget's own cursor, and no own
 * cursor or another shape reads as Default.
 */
#include "cursors.h"

void SetControlCursor(QWidget* w, int code) {
  switch (code) {
    case Cursors::HourGlass: w->setCursor(Qt::WaitCursor); break;
    case Cursors::AppStart: w->setCursor(Qt::BusyCursor); break;
    default: w->unsetCursor(); break;
  }
}

int ControlCursor(const QWidget* w) {
  if (!w->testAttribute(Qt::WA_SetCursor)) return Cursors::Default;
  switch (w->cursor().shape()) {
    case Qt::WaitCursor: return Cursors::HourGlass;
    case Qt::BusyCursor: return Cursors::AppStart;
    default: return Cursors::Default;
  }
}
