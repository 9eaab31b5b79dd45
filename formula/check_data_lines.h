// What check data makes of the lines of the entry box, the same for the main
// window and the headless calculation: every non-empty line tested, then the
// data list and its clause form.
#pragma once

#include <string>
#include <vector>

#include "node_list.h"

// Data := the non-empty lines as check data accepts them, Simple := their
// clause form, and the answer is empty. For an ill-formed line, or data whose
// clause form grows too large, or a line nested deeper than the checks can
// follow, or one whose instances over the constants of the data pass
// kMaxInstanceWork, the answer is the message to show and both lists are
// empty. Line numbers count the empty lines too.
std::string CheckDataLines(const std::vector<std::string>& Lines, TNodeList& Data, TNodeList& Simple);
