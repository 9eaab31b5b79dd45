// qvproject-hil: the HIL build of the program.
#include "hil_build_profiles.h"
#include "program_main.h"

int main(int argc, char** argv) { return RunProgram(argc, argv, HilBuildProfile()); }
