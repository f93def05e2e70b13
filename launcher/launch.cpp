#include "launcher/launch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "launcher/user_folder.h"

namespace launcher {

namespace {

namespace fs = std::filesystem;

int fail(const std::string& message) {
    std::fprintf(stderr, "snapfit: %s\n", message.c_str());
    return 1;
}

// The programs open their files in the folder they play in; the files named on the command line
// are the caller's, so they are made absolute before the session moves there.
void make_absolute(std::string& file, const fs::path& caller) {
    if (!file.empty() && file[0] != '/') file = (caller / file).string();
}

}  // namespace

int launch(pc::HostOptions opts, const std::function<int(const pc::HostOptions&)>& play) {
    std::string error;
    InstallPaths install;
    fs::path folder;
    if (!find_install(install, error) || !player_folder(folder, error) ||
        !prepare_user_folder(folder, install, error))
        return fail(error);

    std::error_code ec;
    const fs::path caller = fs::current_path(ec);
    if (ec) return fail("cannot tell which folder it was started in: " + ec.message());
    make_absolute(opts.keys_file, caller);
    make_absolute(opts.record_file, caller);
    make_absolute(opts.wav_file, caller);
    for (pc::SnapRequest& s : opts.snaps) make_absolute(s.file, caller);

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
    return play(opts);
}

}  // namespace launcher
