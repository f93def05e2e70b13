// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// snapfit --submit: sends a replay to a hall of fame and prints the hall's verdict once it has
// played the replay itself. The hall is --hall URL, or "hall = URL" in
// ${XDG_CONFIG_HOME:-~/.config}/snapfit/snapfit.conf.
#include <istream>
#include <string>

namespace entry {

// file: the replay (read whole); hall: the URL given, or empty for the configured one.
// 0 verified, 1 refused, 2 nothing sent (no such file, no hall named), 3 the hall not reached
// or not answering as a hall does.
int submit_replay(const std::string& file, const std::string& hall);

// The hall a snapfit.conf names ("hall = URL"; "#" starts a comment), or empty.
std::string configured_hall(std::istream& conf);

}  // namespace entry
