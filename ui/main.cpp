// qvproject-cil: the CIL build of the program.
#include "build_profile.h"
#include "program_main.h"

int main(int argc, char** argv) { return RunProgram(argc, argv, CilBuildProfile()); }
