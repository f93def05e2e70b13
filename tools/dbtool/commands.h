// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The command line of dbtool: each command prints what it did or what is wrong, and gives an
// exit status (0 done, 1 a check failed or a file is wrong, 2 a usage error).
#include <string>
#include <vector>

namespace dbtool {

int run(const std::vector<std::string>& args);

}  // namespace dbtool
