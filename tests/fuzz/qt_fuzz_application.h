// The Qt application the window and rich-text targets need, made once on the
// offscreen platform, and a folder for the files they read.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>
#include <string>

inline void StartQtApplication() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
  static QApplication app(argc, argv);
}

// A folder of the process's own, ending in a separator.
inline const std::string& FuzzFolder() {
  static QTemporaryDir folder;
  static const std::string path = folder.path().toStdString() + "/";
  return path;
}
