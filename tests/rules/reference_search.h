// The demonstration player's search written the straightforward way, move by move on the Board itself with a
// flood fill of every cell: the reference that the fast search must agree with, in the tests and benchmarks.
#pragma once

#include <string>

std::string ReferenceFindDemoPlan();
