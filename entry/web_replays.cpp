// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "entry/web_replays.h"

#include <emscripten.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/web/web_replays.h"
#include "launcher/replay_format.h"
#include "library/resource/entries.h"

namespace {

namespace fs = std::filesystem;

std::string g_answer;

std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool write_bytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

namespace entry {

std::string keep_page_replay(const host::ProgramEnd& game) {
    if (!launcher::has_person(game.matches)) return {};
    const std::string date = launcher::replay_date_now();
    if (host::hand_replay_to_page(launcher::replay_file_name(date, game.matches),
                                  launcher::replay_text(date, game)))
        return {};
    return "The game's replay is not kept: it could not be made.";
}

}  // namespace entry

extern "C" {

// What the page keeps of its replays, laid out by the page in `folder` under the site's lock:
// the table (QOB_ZANH.DB) as stored, "places" and the replays it names. A new replay (`fresh`,
// a file elsewhere; empty for none) joins them under a name no other there has. Writes "places"
// as it is to be and returns the new replay's name in the folder. A table that cannot be read
// leaves "places" as it was. Synchronous: the page calls it while the program sleeps.
EMSCRIPTEN_KEEPALIVE const char* snapfit_replays_tidy(const char* folder, const char* fresh) {
    const fs::path dir(folder);
    g_answer.clear();
    if (fresh != nullptr && *fresh != '\0') {
        const std::string base = fs::path(fresh).filename().string();
        std::string name = base;
        for (int n = 2; fs::exists(dir / name); ++n) name = launcher::numbered_replay_name(base, n);
        if (write_bytes(dir / name, read_bytes(fresh))) g_answer = name;
    }
    std::ifstream places_in(dir / launcher::places_name);
    launcher::Places places = launcher::read_places(places_in);
    std::vector<launcher::TablePlace> table;
    if (launcher::score_table_of(read_bytes(dir / lib::entries::score_file), table))
        places = launcher::choose_places(
            table, launcher::replay_headers_of(dir, launcher::replay_names_in(dir)), places);
    write_bytes(dir / launcher::places_name, launcher::places_text(places));
    return g_answer.c_str();
}

// Whether a file the page is to watch is a replay: empty when it is, else why not.
EMSCRIPTEN_KEEPALIVE const char* snapfit_check_replay(const char* path, const char* shown_name) {
    std::ifstream in(path);
    launcher::ReplayHeader h;
    g_answer.clear();
    if (!launcher::read_replay_header(in, shown_name, h, g_answer) && g_answer.empty())
        g_answer = std::string(shown_name) + " cannot be read";
    return g_answer.c_str();
}
}
