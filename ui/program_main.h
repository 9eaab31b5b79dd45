// The body of every build's main: the application, the program with the
// build's profile, the icon and the event loop.
#pragma once

struct BuildProfile;

int RunProgram(int argc, char** argv, const BuildProfile& Profile);
