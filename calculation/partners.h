// Converse partners of derivable generalisations, and the comma-joined text
// of a reference list.
#pragma once

#include <string>

#include "nodes.h"

// Links each derivable plain generalisation whose implication form is A
// implies B to the first earlier derivable one whose form is B implies A.
void PairMirrorGeneralizations(TNodeList& Generalizations);

// The texts of the records the list refers to, separated by ",".
void JoinReferenceTexts(const TNodeList& List, std::string& S);
