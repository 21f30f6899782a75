// Program entry: run from the program's own folder, where its asset files lie.
#include "app/program.h"
#include "platform/runtime.h"

int main(int, char** argv) {
    RtEnterProgramFolder(argv[0]);
    return GameMain();
}
