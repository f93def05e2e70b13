// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The page's side of the replays: a game's replay handed to the page (its "Download replay" link,
// and the places' replays in the browser's storage), and the replay the page asks to watch.
#include <optional>
#include <string>

namespace host {

// Hands the page the replay of a game just played, and waits until the page has kept what it
// keeps of it (under the site's lock on the scores) before the session goes on. False when it
// could not be made for the page.
bool hand_replay_to_page(const std::string& name, const std::string& text);

// The replay file the next session watches, when the page asks for one (a file picked or dropped).
std::optional<std::string> replay_to_watch();

}  // namespace host
