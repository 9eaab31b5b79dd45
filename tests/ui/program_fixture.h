// A program started in a temporary folder (which holds its settings file),
// with a scripted desktop.
#pragma once

#include <QCheckBox>
#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "method_dialog.h"
#include "program.h"
#include "scripted_desktop.h"

// The method dialog's boxes in settings-file order: '1' checked, '0' not.
inline std::string BoxStates(const Tfrmmethode& m) {
  std::string out;
  for (QCheckBox* box : m.Records()) out.push_back(box->isChecked() ? '1' : '0');
  return out;
}

struct ProgramFixture {
  QTemporaryDir Folder;
  ScriptedDesktop Desktop;
  std::unique_ptr<TProgram> Program;

  std::string FolderPath() const { return Folder.path().toStdString() + "/"; }
  std::string SettingsPath() const { return FolderPath() + "qvsf.dat"; }

  void WriteSettings(const std::string& bytes) const {
    std::ofstream(SettingsPath(), std::ios::binary) << bytes;
  }
  std::string ReadSettings() const {
    std::ifstream in(SettingsPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // Starts the program; Settings, when given, is written as the settings file first.
  // Profile is the build's.
  TProgram& Start(std::optional<std::string> Settings = std::nullopt,
                  const BuildProfile& Profile = CilBuildProfile()) {
    if (Settings) WriteSettings(*Settings);
    Program = std::make_unique<TProgram>(Desktop, FolderPath(), Profile);
    return *Program;
  }
};
