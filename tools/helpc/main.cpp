// main.cpp -- the helpc command (see helpc.h).
#include "tools/helpc/helpc.h"

int main(int argc, char** argv) { return RunHelpc(argc, argv); }
