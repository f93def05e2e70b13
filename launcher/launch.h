// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// What snapfit does before its session: set up the player's folder, make the caller's file names
// absolute, and move to the folder the session plays in — the player's own, or for a replay
// (--keys) a scratch copy, so that a replay never changes the player's scores.
#include <functional>
#include <string>

#include "hosts/core/host_options.h"
#include "hosts/core/program.h"

namespace launcher {

using host::GameEnded;

// Runs play in the session's folder; gives play's status, or with a message on stderr 2 when
// the key script cannot be played and 1 when the folder cannot be set up, which tell (if any)
// also gets, for a player without a terminal. SIGINT and SIGTERM ask the session to close from
// the start, so that they leave nothing behind. A live session (no --keys) is handed a keeper
// that leaves each game a person played as a replay in the
// player's folder; a replay is handed none.
using Play = std::function<int(const host::HostOptions&, const GameEnded& after_game)>;
int launch(host::HostOptions opts, const Play& play,
           const std::function<void(const host::HostOptions&, const std::string&)>& tell = {});

// A limit on the size of a file (ulimit -f) is a full disk like any other: a write past it fails
// (EFBIG), is said and survived, instead of the signal ending the process.
void survive_file_size_limit();

}  // namespace launcher
