// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "entry/replay_main.h"
#include "entry/hall_submit.h"
#include "entry/replay_verify.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "entry/session.h"
#include "hosts/core/host_options.h"
#include "hosts/headless/headless_host.h"
#include "launcher/launch.h"
#include "launcher/user_folder.h"

namespace entry {

namespace {

namespace fs = std::filesystem;

int say(int status, const std::string& message) {
    std::fprintf(stderr, "snapfit: %s\n", message.c_str());
    return status;
}

int list_replays() {
    fs::path folder;
    std::string error;
    if (!launcher::player_folder(folder, error)) return say(1, error);
    const launcher::ReplayFolder replays(folder);
    const std::vector<fs::path> files = replays.list();
    if (files.empty()) {
        std::printf("No replays in %s yet.\n", replays.path().c_str());
        return 0;
    }
    for (const fs::path& f : files) {
        launcher::ReplayHeader h;
        if (!launcher::read_replay_header(f, h, error)) continue;
        std::string players;
        for (const std::string& p : h.players) players += (players.empty() ? "" : ", ") + p;
        std::string scores;
        for (const std::string& m : h.matches)
            scores += "  " + m.substr(m.find(": ") + 2, m.find(';') - m.find(": ") - 2);
        std::printf("%s  %-20s level %d %s  %s\n", h.date.c_str(), players.c_str(), h.level, scores.c_str(),
                    f.c_str());
    }
    return 0;
}

// "--watch N" (and "--submit N") is the replay of place N on the table; anything else names a file.
bool watched_file(const std::string& what, std::string& file, std::string& error) {
    if (!what.empty() && what.size() <= 2 && what.find_first_not_of("0123456789") == std::string::npos) {
        fs::path folder;
        if (!launcher::player_folder(folder, error)) return false;
        const fs::path p = launcher::ReplayFolder(folder).of_place(std::atoi(what.c_str()));
        if (p.empty()) {
            error = "no replay is kept for place " + what + " on the table";
            return false;
        }
        file = p.string();
        return true;
    }
    file = what;
    return true;
}

int verify_command(const std::string& file, bool json) {
    host::HostOptions opts;
    opts.headless = true;
    opts.keys_file = file;
    launcher::ReplayHeader header;
    std::string error;
    // A file that is not a replay is said before anything is set up.
    if (!launcher::read_replay_header(file, header, error)) return say(2, error);
    // The game plays in a scratch copy of the player's folder, so nothing of the player's changes.
    launcher::InstallPaths install;
    fs::path folder;
    launcher::ScratchFolder scratch;
    if (!launcher::find_install(install, error) || !launcher::player_folder(folder, error) ||
        !launcher::prepare_user_folder(folder, install, error) || !scratch.make(folder, install, error))
        return say(1, error);
    const fs::path absolute = fs::absolute(file);
    if (::chdir(scratch.path().c_str()) != 0) return say(1, "cannot enter " + scratch.path().string());
    Verdict v;
    if (!verify_replay(absolute.string(), v, error)) return say(2, error);
    std::printf("%s\n", (json ? verdict_json(file, v) : verdict_line(v)).c_str());
    return v.mismatch.empty() ? 0 : 1;
}

}  // namespace

const char* replay_help() {
    return "\nReplays (every game a person plays is kept in the player's folder, replays/):\n"
           "  snapfit --replays              list them, newest first\n"
           "  snapfit --watch FILE|N [OPTION]...  play one in the window (N: the replay of\n"
           "                                 place N on the high-score table), on scratch scores\n"
           "  snapfit --verify FILE [--json] play one headless and say whether it gives what\n"
           "                                 its header says (exit 0) or not (1)\n"
           "  snapfit --submit FILE|N [--hall URL]  send one to a hall of fame and print its\n"
           "                                 verdict (the hall may be set once in\n"
           "                                 ~/.config/snapfit/snapfit.conf: hall = URL)\n";
}

std::optional<int> replay_command(std::vector<std::string>& args) {
    if (args.size() < 2) return std::nullopt;
    const std::string& command = args[1];
    if (command == "--replays") {
        if (args.size() != 2) return say(2, "--replays takes nothing else");
        return list_replays();
    }
    if (command == "--verify") {
        const bool json = args.size() == 4 && args[3] == "--json";
        if (args.size() != 3 && !json) return say(2, "--verify takes a replay file, and --json after it");
        return verify_command(args[2], json);
    }
    if (command == "--submit") {
        const bool hall = args.size() == 5 && args[3] == "--hall";
        if (args.size() != 3 && !hall)
            return say(2, "--submit takes a replay file or a place on the table, and --hall URL");
        std::string file;
        std::string error;
        if (!watched_file(args[2], file, error)) return say(2, error);
        return submit_replay(file, hall ? args[4] : std::string());
    }
    if (command == "--watch") {
        if (args.size() < 3) return say(2, "--watch takes a replay file or a place on the table (1 to 10)");
        std::string file;
        std::string error;
        if (!watched_file(args[2], file, error)) return say(1, error);
        // The rest of the line is the window's own options.
        std::vector<std::string> session{args[0], "--skip-title", "--keys", file};
        session.insert(session.end(), args.begin() + 3, args.end());
        args = session;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace entry
