// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// dbtool: builds and inspects the data files.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/dbtool/commands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return dbtool::run(args);
}
