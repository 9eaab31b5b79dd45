// The three builds' profiles by name, for test tables.
#pragma once

#include <QTest>
#include <string>

#include "build_profile.h"
#include "hil_build_profiles.h"

Q_DECLARE_METATYPE(std::string)

inline const BuildProfile& Build(const std::string& Name) {
  if (Name == "HIL-") return HilMinusBuildProfile();
  if (Name == "HIL") return HilBuildProfile();
  return CilBuildProfile();
}

// The name qvcalc's --build takes for a build of the table.
inline std::string QvcalcBuild(const std::string& Name) {
  return Name == "HIL-" ? "hilm" : Name == "HIL" ? "hil" : "cil";
}
