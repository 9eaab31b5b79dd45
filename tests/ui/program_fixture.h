// A program started in a temporary folder (which holds its settings file),
// with a scripted desktop.
#pragma once

#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "program.h"
#include "scripted_desktop.h"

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
