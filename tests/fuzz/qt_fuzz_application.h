// The Qt application the window and rich-text targets need, made once on the
// offscreen platform.
#pragma once

#include <QApplication>
#include <QByteArray>

inline void StartQtApplication() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
  static QApplication app(argc, argv);
}
