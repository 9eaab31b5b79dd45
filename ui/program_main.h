// The body of every build's main: the application, the program with the
// build's profile, the icon and the event loop.
#pragma once

#include <functional>

struct BuildProfile;
class TProgram;

// Started, when given, runs once the main window is shown, before the memory
// budget is installed and the event loop entered: the memory tests' child
// program drives the program from there.
int RunProgram(int argc, char** argv, const BuildProfile& Profile,
               const std::function<void(TProgram&)>& Started = {});
