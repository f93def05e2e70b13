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
#include "hosts/core/host_common.h"
#include "hosts/core/host_options.h"
#include "hosts/headless/headless_host.h"
#include "launcher/launch.h"
#include "launcher/user_folder.h"

namespace entry {

namespace {

namespace fs = std::filesystem;

// Hands back the status it was given, so a caller can report and return in one statement.
int say(int status, const std::string& message) {
    std::fprintf(stderr, "snapfit: %s\n", message.c_str());
    return status;
}

// A scratch folder with the install's own files, the folder the game verifies replays in: a
// verdict owes nothing to any player's files.
bool enter_scratch(launcher::ScratchFolder& scratch, std::string& error) {
    launcher::InstallPaths install;
    if (!launcher::find_install(install, error)) return false;
    // What verifications killed outright left.
    launcher::remove_dead_scratch_folders();
    if (!scratch.make(install, error)) return false;
    if (::chdir(scratch.path().c_str()) == 0) return true;
    error = "cannot enter " + scratch.path().string();
    return false;
}

// The player's replays, each as playing it gives it: its date, the players, the level and the
// scores the game showed, and whether that is what its header says.
int list_replays() {
    fs::path folder;
    std::string error;
    if (!launcher::player_folder(folder, error)) return say(1, error);
    const launcher::ReplayFolder replays(fs::absolute(folder));
    const std::vector<fs::path> files = replays.list();
    if (files.empty()) {
        std::printf("No replays in %s yet.\n", replays.path().c_str());
        return 0;
    }
    host::install_close_signals();
    launcher::ScratchFolder scratch;
    for (const fs::path& f : files) {
        // Each on a fresh table, as --verify plays it: a score the last one saved changes nothing.
        if (!enter_scratch(scratch, error)) return say(unfinished, error);
        Verdict v;
        if (!verify_replay(f.string(), v, error, (scratch.path() / "replay.keys").string())) continue;
        if (host::close_signal_received()) return say(unfinished, "the list was interrupted");
        std::string players = "?";
        std::string level = "?";
        std::string scores;
        if (!v.played.empty()) {
            players.clear();
            for (const auto& p : v.played.front().players) players += (players.empty() ? "" : ", ") + p.name;
            level = std::to_string(v.played.front().level);
        }
        for (const std::string& m : launcher::match_lines(v.played))
            scores += "  " + m.substr(m.find(": ") + 2, m.find(';') - m.find(": ") - 2);
        std::printf("%s  %-20s level %s %s  %s%s\n", visible(v.header.date).c_str(), players.c_str(),
                    level.c_str(), scores.c_str(), f.c_str(),
                    v.mismatch.empty() ? "" : "  (does not match its header)");
    }
    return 0;
}

// "--watch N" (and "--submit N") is the replay of place N on the table; anything else names a file.
bool watched_file(const std::string& what, std::string& file, std::string& error) {
    // Only one or two digits count as a place: "7" and "10" do, "123" is a file name. A file
    // really named 7 can be given as ./7.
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
    // From here SIGINT and SIGTERM stop the verification, which then says it did not finish.
    host::install_close_signals();
    launcher::survive_file_size_limit();
    std::error_code ec;
    const fs::path absolute = fs::absolute(file, ec);
    if (file.empty() || ec) return say(not_a_replay, "--verify takes a replay file, and --json after it");
    launcher::ScratchFolder scratch;
    std::string error;
    // Without its scratch folder nothing was played: no verdict, whatever the replay holds.
    if (!enter_scratch(scratch, error)) return say(unfinished, error + "; nothing is verified");
    return report_verdict(absolute.string(), file, json, (scratch.path() / "replay.keys").string());
}

}  // namespace

const char* replay_help() {
    return "\nReplays (every game a person plays is kept in the player's folder, replays/):\n"
           "  snapfit --replays              list them, newest first\n"
           "  snapfit --watch FILE|N [OPTION]...  play one in the window (N: the replay of\n"
           "                                 place N on the high-score table), on scratch scores\n"
           "  snapfit --verify FILE [--json] play one headless and say whether it gives what\n"
           "                                 its header says (exit 0) or not (1); 2: not a\n"
           "                                 replay, 3: the verification did not finish\n"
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
