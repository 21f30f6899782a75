// Program entry.
#include "app/program.h"

int main(int argc, char** argv) { return GameEntry(argc, argv); }
