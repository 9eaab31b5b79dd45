// Where a window opens: inside the free area of its screen (the screen less
// its panels and docks), at the size it wants when that fits, smaller when
// not, but never below its minimum; centred there.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The title bar and borders that the window manager puts around a window.
// They are known only once the window is shown; until then this much room
// is left for them (a title bar of up to 32 pixels, borders of up to 4).
inline constexpr QMargins kFrameAllowance{4, 32, 4, 4};

struct TWindowPlacement {
  QPoint FramePosition;  // the top-left corner of the frame, as move() takes it
  QSize ClientSize;      // as resize() takes it
  // The frame around the client area, for the frame margins Frame.
  QRect FrameRect(const QMargins& Frame = kFrameAllowance) const {
    return {FramePosition, ClientSize.grownBy(Frame)};
  }
};

// The placement of a window that wants Wanted and needs at least Minimum
// (client sizes), with the frame margins Frame, in the area Available. A
// window whose minimum does not fit keeps its top-left corner (and so its
// title bar) inside the area.
TWindowPlacement PlaceInside(const QRect& Available, QSize Wanted, QSize Minimum,
                             const QMargins& Frame = kFrameAllowance);

// Frame's top-left corner moved the least that puts Frame inside Available,
// or at Available's top-left corner when it is bigger.
QPoint KeptInside(const QRect& Frame, const QRect& Available);

// Sizes and moves Window (not shown yet) by PlaceInside with its minimum size
// hint; an invalid Available (no screen) only gives it the size it wants.
void OpenInside(QWidget& Window, const QRect& Available, QSize Wanted);
