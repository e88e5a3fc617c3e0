// main.cpp -- the progrc command (command.cpp does the work).
#include <iostream>

#include "tools/progrc/progrc.h"

int main(int argc, char** argv) {
    std::string errors;
    int code = RunProgrc(std::vector<std::string>(argv + 1, argv + argc), &errors);
    std::cerr << errors;
    return code;
}
