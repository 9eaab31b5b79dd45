// A control's own Visible and Enabled flags. Qt's isVisible() and isEnabled()
// fold in every ancestor; the windows' handlers mean the control's own flag.
#pragma once

#include <QWidget>

inline bool OwnVisible(const QWidget* w) { return !w->isHidden(); }
inline bool OwnEnabled(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }
