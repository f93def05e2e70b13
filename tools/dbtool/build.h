// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Both data files made from the pictures that art/ draws.
#include <string>

#include "tools/dbtool/data_file.h"

namespace dbtool {

DataFile game_data_from_art();
DataFile score_file_from_art();

// Entries that must stay plain because the programs rewrite them in place: the score file's
// name and score tables.
bool stays_plain(const std::string& file_name, size_t n);

// Writes VAR_OZOR.DB into folder, replacing any; false with a message.
bool build_game_data(const std::string& folder, std::string& error);
// Writes a fresh QOB_ZANH.DB into folder unless one is there already (it may hold scores).
// created tells which happened.
bool build_score_file(const std::string& folder, bool& created, std::string& error);

}  // namespace dbtool
