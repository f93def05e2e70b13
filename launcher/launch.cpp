// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "launcher/launch.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "hosts/core/host_common.h"
#include "hosts/core/key_script.h"
#include "hosts/core/player_folder.h"
#include "launcher/replays.h"
#include "launcher/user_folder.h"

namespace launcher {

namespace {

namespace fs = std::filesystem;

int fail(const std::string& message, int status = 1) {
    std::fprintf(stderr, "snapfit: %s\n", message.c_str());
    return status;
}

// The programs open their files in the folder they play in; the files named on the command line
// are the caller's, so they are made absolute before the session moves there.
void make_absolute(std::string& file, const fs::path& caller) {
    if (!file.empty() && file[0] != '/') file = (caller / file).string();
}

// A game without a person in it (the demonstration) leaves no replay. What went wrong is said on
// stderr; a replay not kept is also returned for the player, in a line that the window's small
// font draws across its picture (the reason without the file's name, no apostrophe).
std::string keep_game(const fs::path& folder, const host::ProgramEnd& game) {
    if (!has_person(game.matches)) return {};
    std::string error;
    std::string note;
    if (!ReplayFolder(folder).keep(replay_date_now(), game, error, &note).empty()) {
        if (!note.empty()) std::fprintf(stderr, "snapfit: %s\n", note.c_str());
        return {};
    }
    std::fprintf(stderr, "snapfit: the game's replay is not kept: %s\n", error.c_str());
    const size_t colon = error.rfind(": ");
    return "the replay is not kept: " + (colon == std::string::npos ? error : error.substr(colon + 2));
}

}  // namespace

void survive_file_size_limit() {
    std::signal(SIGXFSZ, SIG_IGN);
}

int launch(host::HostOptions opts, const Play& play,
           const std::function<void(const host::HostOptions&, const std::string&)>& tell) {
    const auto fail = [&](const std::string& message, int status = 1) {
        launcher::fail(message, status);
        if (tell) tell(opts, message);
        return status;
    };
    // Before anything is made that the default action of a signal would leave behind: from here
    // SIGINT and SIGTERM ask the session to close, and the scratch folder goes on the way out.
    host::install_close_signals();
    survive_file_size_limit();
    std::error_code ec;
    const fs::path caller = fs::current_path(ec);
    if (ec) return fail("cannot tell which folder it was started in: " + ec.message());
    make_absolute(opts.keys_file, caller);
    make_absolute(opts.record_file, caller);
    make_absolute(opts.wav_file, caller);
    for (host::SnapRequest& s : opts.snaps) make_absolute(s.file, caller);

    std::string error;
    // A script that cannot be played is said before anything is set up for it.
    if (host::KeyScript script;
        !opts.keys_file.empty() && !host::load_key_script(opts.keys_file, script, error))
        return fail(error, 2);
    InstallPaths install;
    fs::path folder;
    if (!find_install(install, error) || !player_folder(folder, error) ||
        !prepare_user_folder(folder, install, error))
        return fail(error);
    // Absolute, as the session moves below: a relative HOME would then name another folder. The
    // hosts find the screenshots and the gamepad mappings there, and the replays are kept there.
    folder = (caller / folder).lexically_normal();
    host::keep_player_folder(folder.string());
    remove_dead_scratch_folders();

    ScratchFolder scratch;
    fs::path play_in = folder;
    if (!opts.keys_file.empty()) {
        if (!scratch.make(folder, install, error)) return fail(error);
        play_in = scratch.path();
        std::fprintf(stderr, "snapfit: a replay plays on a scratch copy of the scores; %s is not changed\n",
                     (folder / "QOB_ZANH.DB").c_str());
    }
    if (::chdir(play_in.c_str()) != 0)
        return fail("cannot enter " + play_in.string() + ": " + std::strerror(errno));
    GameEnded keep_replay;
    if (opts.keys_file.empty())
        keep_replay = [folder](const host::ProgramEnd& game) { return keep_game(folder, game); };
    return play(opts, keep_replay);
}

}  // namespace launcher
