// The demonstration player's search written the straightforward way, self-contained: every sequence of up to
// three moves played on a copy of the Board, every position judged by a flood fill from each of its 49
// cells. The reference that the fast search must agree with, in the tests and in the benchmark.
#pragma once

#include <string>

std::string ReferenceFindDemoPlan(); // reads the Board, changes nothing
