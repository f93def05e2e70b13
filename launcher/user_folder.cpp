// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "launcher/user_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "files/fd.h"
#include "files/file_replacement.h"
#include "files/temporaries.h"
#include "hosts/core/player_folder.h"
#include "launcher/durable_file.h"
#include "pc/shared_files.h"

#if !defined(SNAPFIT_FOLDER_DATA) || !defined(SNAPFIT_FOLDER_FRESH)
#error "SNAPFIT_FOLDER_DATA and SNAPFIT_FOLDER_FRESH give the layout of the install"
#endif

namespace launcher {
namespace {

namespace fs = std::filesystem;

const char* const data_name = "VAR_OZOR.DB";
const char* const scores_name = "QOB_ZANH.DB";
// Held while a launcher sets up the folder; only ever locked, never written.
const char* const lock_name = ".snapfit.lock";
// A replay's scratch folder: this prefix, the launcher's process id, "-" and six characters.
const std::string scratch_prefix = "snapfit-replay-";
const std::string scratch_suffix = "-XXXXXX";
// What read_regular gives for a folder, a named pipe, a device: never read, as they may never end.
constexpr int not_regular = -1;

std::string text_of(int error_number) {
    if (error_number == not_regular) return "not a regular file";
    return std::generic_category().message(error_number);
}

using files::Fd;

// Opens a regular file (links followed) for reading without ever waiting on it: a named pipe
// would block a plain open. 0, not_regular, or the errno.
int open_regular(const fs::path& path, Fd& fd) {
    fd.reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.ok()) return errno;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return not_regular;
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    return 0;
}

// Up to limit bytes of fd (all of them without a limit). 0, or the errno.
int read_up_to(int fd, std::string& bytes, size_t limit = SIZE_MAX) {
    bytes.clear();
    char buffer[65536];
    while (bytes.size() < limit) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return 0;
}

// A regular file's bytes. 0, not_regular, or the errno.
int read_regular(const fs::path& path, std::string& bytes) {
    Fd fd;
    if (const int e = open_regular(path, fd)) return e;
    return read_up_to(fd.get(), bytes);
}

// What a file made with open() would get (mkstemp's files are the user's alone), but always
// readable and writable by the user, as the game writes its scores in place.
mode_t mode_for_new_files() {
    return files::new_file_mode() | 0600;
}

// Writes bytes to fd with the mode of a new file, and makes them durable.
int fill_and_close(Fd& fd, const std::string& bytes) {
    if (const int e = files::write_all(fd.get(), bytes.data(), bytes.size())) return e;
    if (::fchmod(fd.get(), mode_for_new_files()) != 0) return errno;
    if (::fsync(fd.get()) != 0) return errno;
    return fd.close();
}

// A finished copy of bytes under a unique name in folder; 0 and its path, or the errno.
int make_temporary(const fs::path& folder, const std::string& name, const std::string& bytes,
                   fs::path& temp) {
    std::string made;
    int e = 0;
    Fd fd(files::create_temporary(AT_FDCWD, folder.string() + "/", name, files::TemporaryKind::replacement,
                                  O_WRONLY, 0600, made, e));
    if (!fd.ok()) return e;
    temp = made;
    e = fill_and_close(fd, bytes);
    if (e != 0) ::unlink(temp.c_str());
    return e;
}

bool is_temporary(const std::string& entry) {
    return files::is_temporary(entry, files::TemporaryKind::replacement, data_name) ||
           files::is_temporary(entry, files::TemporaryKind::replacement, scores_name);
}

// A game's temporary beside its score table.
bool is_score_temporary(const std::string& entry) {
    return files::is_temporary(entry, files::TemporaryKind::program, scores_name);
}

// Temporaries are only made under the lock, so with the lock held any that are left belong to a
// launcher that was killed while it worked.
void remove_dead_temporaries(const fs::path& folder) {
    remove_entries(folder, is_temporary);
}

// A game makes its temporary beside the table only while it holds the table's lock, and renames
// it over the table before it lets go: with that lock held here, on the file the name gives now,
// any temporary left is a killed game's. A game saving now holds the lock, and its temporary
// stays. A linked table's temporaries lie beside its target, and are left alone.
void remove_dead_score_temporaries(const fs::path& folder) {
    const fs::path table = folder / scores_name;
    struct stat named {
    }, held{};
    if (::lstat(table.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return;
    const Fd fd(::open(table.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.ok() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;
    if (::fstat(fd.get(), &held) != 0 || ::lstat(table.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
        held.st_ino != named.st_ino)
        return;  // replaced meanwhile: its lock is another one
    remove_entries(folder, is_score_temporary);
}

// Earlier launchers kept a copy of the shipped VAR_OZOR.DB in the player's folder and refreshed
// it at every start; the programs now read the installed one, so the copy only takes room. A
// folder by that name is no copy, and stays.
void remove_old_data_copy(const fs::path& folder) {
    const fs::path copy = folder / data_name;
    struct stat st {};
    if (::lstat(copy.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(copy.c_str());
}

std::string unreadable_shipped(const fs::path& path, int error_number) {
    return "cannot read " + path.string() + ": " + text_of(error_number) + "; reinstall or rebuild Snapfit";
}

// Reads a file the install ships.
bool read_shipped(const fs::path& path, std::string& bytes, std::string& error) {
    if (const int e = read_regular(path, bytes)) {
        error = unreadable_shipped(path, e);
        return false;
    }
    return true;
}

// The programs read the installed data where it is, by its bare name, in any folder.
bool share_installed_data(const InstallPaths& install, std::string& error) {
    const fs::path data = install.shipped_data / data_name;
    if (Fd fd; const int e = open_regular(data, fd)) {
        error = unreadable_shipped(data, e);
        return false;
    }
    pc::share_file(data_name, data.string());
    return true;
}

// The player's score file stays, whatever it is (a file, a symlink); a fresh one appears whole or not
// at all.
bool make_scores_if_none(const fs::path& folder, const InstallPaths& install, std::string& error) {
    const fs::path target = folder / scores_name;
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) return true;
    if (const int e = errno; e != ENOENT) {
        error = "cannot look at the score file " + target.string() + ": " + text_of(e);
        return false;
    }
    std::string fresh;
    if (!read_shipped(install.fresh_scores / scores_name, fresh, error)) return false;
    fs::path temp;
    int e = make_temporary(folder, scores_name, fresh, temp);
    if (e == 0) {
        // link() never replaces: if another launcher's file got there first, that one stays.
        if (::link(temp.c_str(), target.c_str()) != 0 && errno != EEXIST) e = errno;
        ::unlink(temp.c_str());
    }
    if (e == 0) e = files::sync_folder(folder.string());
    if (e != 0) {
        error = "cannot make a score file in " + folder.string() + ": " + text_of(e);
        return false;
    }
    return true;
}

// Copies a regular file a piece at a time into a new file. 0, not_regular, or the errno.
int copy_into_new(const fs::path& from, const fs::path& to) {
    Fd in;
    if (const int e = open_regular(from, in)) return e;
    Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.ok()) return errno;
    std::string piece;
    for (;;) {
        if (const int e = read_up_to(in.get(), piece, 65536)) return e;
        if (piece.empty()) return out.close();
        if (const int e = files::write_all(out.get(), piece.data(), piece.size())) return e;
    }
}

fs::path temporary_base() {
    const char* tmpdir = std::getenv("TMPDIR");
    if (tmpdir != nullptr && tmpdir[0] == '/') return tmpdir;
    return "/tmp";
}

// Without a trailing separator, so that the paths read and compare as written.
fs::path folder_path(const fs::path& p) {
    const fs::path normal = p.lexically_normal();
    return normal.has_filename() || normal == normal.root_path() ? normal : normal.parent_path();
}

}  // namespace

const InstallLayout& install_layout() {
    static const InstallLayout layout{SNAPFIT_FOLDER_DATA, SNAPFIT_FOLDER_FRESH};
    return layout;
}

bool find_install(InstallPaths& out, std::string& error) {
    return find_install("/proc/self/exe", install_layout(), out, error);
}

bool find_install(const fs::path& executable, const InstallLayout& layout, InstallPaths& out,
                  std::string& error) {
    std::error_code ec;
    const fs::path real = fs::canonical(executable, ec);
    if (ec) {
        error = "cannot find where the launcher is (" + executable.string() + ": " + ec.message() + ")";
        return false;
    }
    const fs::path here = real.parent_path();
    InstallPaths found{folder_path(here / layout.shipped_data), folder_path(here / layout.fresh_scores)};
    for (const fs::path& file : {found.shipped_data / data_name, found.fresh_scores / scores_name}) {
        if (!fs::is_regular_file(file, ec)) {
            error = file.string() + " is missing; reinstall or rebuild Snapfit";
            return false;
        }
    }
    out = std::move(found);
    return true;
}

bool player_folder(fs::path& out, std::string& error) {
    return player_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), out, error);
}

bool player_folder(const char* xdg_data_home, const char* home, fs::path& out, std::string& error) {
    // The XDG rules: a relative XDG_DATA_HOME is invalid and ignored.
    const std::string folder = host::player_folder(xdg_data_home, home);
    if (folder.empty()) {
        error = "neither an absolute XDG_DATA_HOME nor HOME is set, so there is no folder for the scores";
        return false;
    }
    out = folder_path(fs::path(folder));
    return true;
}

bool prepare_user_folder(const fs::path& folder, const InstallPaths& install, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!ec && !fs::is_directory(folder, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        error = "cannot make the folder " + folder.string() + ": " + ec.message();
        return false;
    }
    if (!share_installed_data(install, error)) return false;

    // One launcher at a time sets up the folder. Where no lock can be had (a read-only folder, a file
    // system without locks, anything but a regular file by that name) the steps below are still
    // atomic; only the clean-up of dead launchers' temporaries waits for a lock.
    const FolderLock lock(folder, lock_name);
    if (lock.held()) remove_dead_temporaries(folder);
    remove_dead_score_temporaries(folder);
    remove_old_data_copy(folder);
    return make_scores_if_none(folder, install, error);
}

ScratchFolder::~ScratchFolder() {
    remove();
}

void ScratchFolder::remove() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
    path_.clear();
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
}

bool ScratchFolder::make(const fs::path& from, std::string& error) {
    return make_of(from / scores_name, error);
}

bool ScratchFolder::make(const fs::path& from, const InstallPaths& install, std::string& error) {
    fs::path scores = from / scores_name;
    if (::access(scores.c_str(), F_OK) != 0 && errno == ENOENT) scores = install.fresh_scores / scores_name;
    return make_of(scores, error);
}

bool ScratchFolder::make(const InstallPaths& install, std::string& error) {
    // The install's data, read where it is installed, as in a player's session.
    if (!share_installed_data(install, error)) return false;
    return make_of(install.fresh_scores / scores_name, error);
}

bool ScratchFolder::make_of(const fs::path& scores, std::string& error) {
    remove();
    const fs::path base = temporary_base();
    std::string pattern = (base / (scratch_prefix + std::to_string(::getpid()) + scratch_suffix)).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        const int e = errno;
        error = "cannot make a scratch folder in " + base.string() + ": " + text_of(e);
        return false;
    }
    path_ = pattern;
    // Until the lock is taken the folder is known as this launcher's by its process id.
    lock_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (lock_ >= 0) ::flock(lock_, LOCK_EX | LOCK_NB);
    if (const int e = copy_into_new(scores, path_ / scores_name)) {
        error = "cannot copy " + scores.string() + " to a scratch folder: " + text_of(e);
        remove();
        return false;
    }
    return true;
}

namespace {

// The process id in a scratch folder's name, or 0 when the name is none of theirs.
pid_t scratch_owner(const std::string& entry) {
    if (!entry.starts_with(scratch_prefix)) return 0;
    const size_t dash = entry.find('-', scratch_prefix.size());
    if (dash == std::string::npos || dash == scratch_prefix.size() ||
        entry.size() != dash + scratch_suffix.size())
        return 0;
    pid_t pid = 0;
    for (size_t i = scratch_prefix.size(); i < dash; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(entry[i])) || pid > 99999999) return 0;
        pid = pid * 10 + (entry[i] - '0');
    }
    return pid;
}

// Whether a scratch folder's launcher is gone: no such process (one that has its number now
// keeps the folder until the next start), and the folder's lock is free.
bool abandoned(const fs::path& folder, pid_t owner) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    if (::kill(owner, 0) == 0 || errno != ESRCH) return false;
    const Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return fd.ok() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
}

}  // namespace

void remove_dead_scratch_folders() {
    std::error_code ec;
    for (fs::directory_iterator it(temporary_base(), ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t owner = scratch_owner(it->path().filename().string());
        if (owner > 0 && abandoned(it->path(), owner)) {
            std::error_code gone;
            fs::remove_all(it->path(), gone);
        }
    }
}

}  // namespace launcher
