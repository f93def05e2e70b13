// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Checks every limit the programs rely on in the two data files. Each check is one function
// in a table (verify.cpp); a new rule is one more function and one more row.
#include <string>
#include <vector>

#include "tools/dbtool/data_file.h"

namespace dbtool {

// The two files with every entry expanded. An entry that does not expand stays empty and
// its fault is in problems already.
struct VerifyInput {
    DataFile game;
    DataFile scores;
    std::vector<Bytes> game_entries;
    std::vector<Bytes> score_entries;
};

struct Problem {
    std::string check;  // the rule's name
    std::string what;
};

using Check = void (*)(const VerifyInput&, std::vector<Problem>&);
struct NamedCheck {
    const char* name;
    Check check;
};
const std::vector<NamedCheck>& verify_checks();

// Expands every entry (reporting those that fail) and runs every check.
std::vector<Problem> verify(const DataFile& game, const DataFile& scores);

}  // namespace dbtool
