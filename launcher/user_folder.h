// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The player's folder: where it is, what the install ships into it, and a scratch copy for replays.
// The install's VAR_OZOR.DB is never copied: the programs read it where it is installed.
// Errors come back as one line of text without the program's name; the caller prints "snapfit: " and it.
#include <filesystem>
#include <string>

namespace launcher {

struct InstallPaths {
    std::filesystem::path shipped_data;  // the folder holding the current VAR_OZOR.DB (absolute)
    std::filesystem::path fresh_scores;  // the folder holding a never-played QOB_ZANH.DB
};

// Where the shipped files are, relative to the folder of the launcher's executable.
struct InstallLayout {
    std::filesystem::path shipped_data;
    std::filesystem::path fresh_scores;
};

// The layout this library was built for: `launcher_folder` is the build tree's (everything in bin/,
// the fresh scores in shipped/), `launcher_folder_installed` an install's (bin/snapfit, share/snapfit).
// So the executable that `cmake --install` copies links the second, the one run from bin/ the first.
const InstallLayout& install_layout();

// The shipped files, found through the real location of the running executable (symlinks resolved).
bool find_install(InstallPaths& out, std::string& error);
// The same for a given executable (resolved first) and layout.
bool find_install(const std::filesystem::path& executable, const InstallLayout& layout, InstallPaths& out,
                  std::string& error);

// ${XDG_DATA_HOME:-~/.local/share}/snapfit; a relative or empty XDG_DATA_HOME is ignored.
bool player_folder(std::filesystem::path& out, std::string& error);
// The same rule over given values; nullptr is an unset variable.
bool player_folder(const char* xdg_data_home, const char* home, std::filesystem::path& out,
                   std::string& error);

// Gives the programs of this process the install's VAR_OZOR.DB by its bare name, read-only, in any
// folder they play in (pc::share_file), and puts a fresh QOB_ZANH.DB into the folder only when
// there is none; safe when several launchers run it at once. A copy of VAR_OZOR.DB that an earlier
// launcher left there goes. An unreadable VAR_OZOR.DB, or a score file the game could not write,
// is an error.
bool prepare_user_folder(const std::filesystem::path& folder, const InstallPaths& install,
                         std::string& error);

// A private scratch folder holding a copy of the folder's QOB_ZANH.DB, removed on destruction. It
// is made under $TMPDIR when that is an absolute path, else under /tmp, named "snapfit-replay-"
// with the launcher's process id, and locked while it is in use.
class ScratchFolder {
  public:
    ScratchFolder() = default;
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();

    // A folder without a score file is an error here.
    bool make(const std::filesystem::path& from, std::string& error);
    // A folder without a score file gets the install's fresh one.
    bool make(const std::filesystem::path& from, const InstallPaths& install, std::string& error);
    // The install's files alone, whatever any player's folder holds: the data file, shared where
    // it is installed, and a never-played score file.
    bool make(const InstallPaths& install, std::string& error);
    const std::filesystem::path& path() const { return path_; }

  private:
    bool make_of(const std::filesystem::path& scores, std::string& error);
    void remove();
    std::filesystem::path path_;
    int lock_ = -1;  // the folder, flock'ed while it is in use
};

// Removes the scratch folders that launchers killed before they could remove them left in the
// temporary folder: this user's, whose launcher process is gone and whose lock is free.
void remove_dead_scratch_folders();

}  // namespace launcher
