// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The hall as an HTML page that works without JavaScript, in the colours of the game's own
// high-score screen: the tables over all levels and per level, each entry with its replay to
// watch (when the hall serves the game's page) and to download.
#include <optional>
#include <string>
#include <vector>

#include "hall/store.h"

namespace hall {

struct ShownTable {
    std::optional<int> level;  // none: over all levels
    TablePage page;
};

// tables: what to show; one table alone pages on ("Next"). watch: whether "Watch" can be offered.
std::string hall_html(const std::vector<ShownTable>& tables, bool paged, bool watch);

// A page that says what went wrong, in the same colours.
std::string message_html(int status, const std::string& text);

std::string html_escape(const std::string& text);

}  // namespace hall
