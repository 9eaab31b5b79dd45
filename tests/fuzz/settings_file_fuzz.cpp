// The settings file "qvsf.dat": any bytes read by the method dialog of one of
// the three builds (the first byte chooses), then written back and read
// again, which must give the same boxes without a message.
#include <QCheckBox>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "build_profile.h"
#include "fuzz_input.h"
#include "hil_build_profiles.h"
#include "method_dialog.h"
#include "program.h"
#include "qt_fuzz_application.h"
#include "scripted_desktop.h"

namespace {

std::vector<bool> States(Tfrmmethode& Method) {
  std::vector<bool> states;
  for (QCheckBox* box : Method.Records()) states.push_back(box->isChecked());
  for (QCheckBox* box : Method.Records()) states.push_back(box->isVisibleTo(&Method));
  return states;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  StartQtApplication();
  const std::string& path = FuzzFolder();
  FuzzInput in(Data, Size);
  const std::uint8_t build = in.Byte() % 3;
  const BuildProfile& profile =
      build == 0 ? CilBuildProfile() : build == 1 ? HilMinusBuildProfile() : HilBuildProfile();
  std::ofstream(path + "qvsf.dat", std::ios::binary | std::ios::trunc) << in.Rest();
  // A program of its own for every input: the dialog reads the file as it
  // is created, over the dialog's own defaults.
  ScriptedDesktop desktop;
  TProgram program(desktop, path, profile);
  Tfrmmethode& method = program.Method();
  const std::vector<bool> loaded = States(method);
  desktop.Messages.clear();
  method.SaveSettings();
  method.LoadSettings();
  Require(desktop.Messages.empty());
  Require(States(method) == loaded);
  return 0;
}
