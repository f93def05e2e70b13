// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// An upload read as a replay before it is taken: what can be told without playing it. The
// header is never believed here; it only names the game, and the verifier holds it against
// what the keys give.
#include <cstddef>
#include <string>

#include "hall/store.h"
#include "launcher/replay_format.h"

namespace hall {

using launcher::max_replay_bytes;

// A submission of the upload's bytes (received at received_ms), or false with the reason, in
// words a player understands.
bool read_upload(const std::string& bytes, int64_t received_ms, Submission& out, std::string& reason);

// The SHA-256 of the bytes, in hex.
std::string sha256_hex(const std::string& bytes);

}  // namespace hall
