/*
 * Computes where a window opens: the client size is the wanted size cut to the area less the frame
 * margins, then raised to the minimum; the frame is centred on the area and pulled back inside it.
 */
#include "window_placement.h"

#include <QWidget>
#include <algorithm>

TWindowPlacement PlaceInside(const QRect& Available, QSize Wanted, QSize Minimum,
                             const QMargins& Frame) {
  const QSize room = Available.size().shrunkBy(Frame);
  // Minimum wins over room, so a window can be bigger than the area.
  const QSize client = Wanted.boundedTo(room).expandedTo(Minimum);
  const QRect frame({0, 0}, client.grownBy(Frame));
  // Example: an area of 1920x1040 at 0,0, wanted 800x600 with the default margins: the frame is
  // 808x636 and lands at 556,202.
  const QPoint centred = Available.center() - frame.center();
  return {KeptInside(frame.translated(centred), Available), client};
}

QPoint KeptInside(const QRect& Frame, const QRect& Available) {
  // The max is taken last, so a frame wider than the area starts at the area's left edge.
  const int x = std::max(Available.left(), std::min(Frame.left(), Available.right() + 1 - Frame.width()));
  const int y = std::max(Available.top(), std::min(Frame.top(), Available.bottom() + 1 - Frame.height()));
  return {x, y};
}

void OpenInside(QWidget& Window, const QRect& Available, QSize Wanted) {
  if (!Available.isValid()) {
    Window.resize(Wanted);
    return;
  }
  const TWindowPlacement p = PlaceInside(Available, Wanted, Window.minimumSizeHint());
  Window.resize(p.ClientSize);
  Window.move(p.FramePosition);
}
