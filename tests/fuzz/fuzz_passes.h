// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The passes each fuzz input goes through, beside the loader's own (resource_fuzz.cpp).
#include <cstddef>
#include <cstdint>

namespace fuzz {

// The input as VAR_OZOR.DB: the game from its start to the first piece in play, and the title
// through its animations, the menu and every instruction page. Either may stop on a damaged
// file; neither may touch memory outside its buffers.
void game_pass(const uint8_t* data, size_t size);
void title_pass(const uint8_t* data, size_t size);

// The input as QOB_ZANH.DB: two people's scores recorded and the table shown over its picture
// (and cleared, for an input of odd length); then the file read back. Only the two tables may
// have changed, and a sound file holds what the insertion gives.
void score_pass(const uint8_t* data, size_t size);

// Entry n of the file name rewritten with resource_store, the current file being name: the
// count, the directory and every other entry must stay as they were.
void store_pass(const char* name, uint16_t n, const uint8_t* replacement);

}  // namespace fuzz
