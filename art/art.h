// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The pictures of both data files, drawn by code. dbtool packs what these functions return.
#include <cstdint>
#include <vector>

namespace art {

// One entry of a data file: its bytes exactly as the programs load them (for a picture, the
// 6-byte bitmap header and then the pixels).
using Entry = std::vector<uint8_t>;

// VAR_OZOR.DB, entry 0 first (152 entries).
std::vector<Entry> game_data_entries();

// A fresh QOB_ZANH.DB: entry 0 the full-screen picture under the table, entries 1 (120 bytes)
// and 2 (20 bytes) the empty name and score tables.
std::vector<Entry> score_file_entries();

}  // namespace art
