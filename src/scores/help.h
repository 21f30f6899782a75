// The help screen: the rules, the points per block size and the merging pairs.
#pragma once

#include <string>

std::string BuildHelpText();
void ShowHelp();
