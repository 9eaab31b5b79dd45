// The application object's services: its title and the folder of the program.
#pragma once

#include <string>

// The title the program gives itself (shown on the task bar); kept apart from
// the window captions so that Qt does not append it to them.
void SetApplicationTitle(const std::string& title);
const std::string& ApplicationTitle();

// The folder of the program file, ending in a separator.
std::string ProgramFolder();
