// Cursor codes as the windows pass them (negative numbers name the stock
// cursors), and their mapping onto the widgets.
#pragma once

#include <QWidget>

namespace Cursors {
inline constexpr int Default = 0;
inline constexpr int HourGlass = -11;
inline constexpr int AppStart = -19;
}  // namespace Cursors

// Sets the widget's own cursor; Cursors::Default gives back the parent's.
void SetControlCursor(QWidget* w, int code);
// The code of the widget's own cursor (Cursors::Default when it has none).
int ControlCursor(const QWidget* w);
