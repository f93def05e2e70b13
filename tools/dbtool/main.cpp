// dbtool: builds and inspects the data files.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/dbtool/commands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return dbtool::run(args);
}
