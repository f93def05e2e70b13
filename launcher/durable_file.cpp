// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "launcher/durable_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "files/file_replacement.h"

namespace launcher {

// Takes an exclusive flock on a lock file, clears a folder of entries picked by name, and writes
// files through files::replace_file. Both public writers go through write_durably and differ only
// in whether an existing target may be replaced; it turns the error number into a message. No
// writer here checks for the lock, so a caller that needs it must hold a FolderLock around its own
// calls.
FolderLock::FolderLock(const std::filesystem::path& folder, const char* lock_name)
    : fd_(::open((folder / lock_name).c_str(),
                 O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644)) {
    const std::string lock = (folder / lock_name).string();
    struct stat st {};
    if (!fd_.ok() || ::fstat(fd_.get(), &st) != 0) {
        problem_ = "cannot lock " + lock + ": " + std::strerror(errno);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        problem_ = "cannot lock " + lock + ": not a regular file";
        return;
    }
    int r;
    // The call waits while another holder has the lock. A signal can cut that wait short with
    // EINTR, which is no refusal, so it is tried again.
    do r = ::flock(fd_.get(), LOCK_EX);
    while (r != 0 && errno == EINTR);
    if (r != 0) problem_ = "cannot lock " + lock + ": " + std::strerror(errno);
}

void remove_entries(const std::filesystem::path& folder, bool (*dead)(const std::string&)) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // unlink does not remove directories, and its result is dropped: an entry that stays does
        // not stop the walk.
        if (dead(it->path().filename().string())) ::unlink(it->path().c_str());
    }
}

void set_write_watch(std::function<bool(const char*)> w) {
    files::set_replace_watch(std::move(w));
}

namespace {

bool write_durably(const std::filesystem::path& folder, const std::string& name, const std::string& bytes,
                   bool replace, bool& taken, std::string& error) {
    const std::string target = (folder / name).string();
    const int e = files::replace_file(target, bytes.data(), bytes.size(), files::new_file_mode(),
                                      files::FileSync::data_and_folder, replace);
    taken = !replace && e == EEXIST;
    // A taken name and a write stopped by the watch both give false with error left alone; taken
    // tells them apart.
    if (e == 0 || e == files::replace_killed || taken) return e == 0;
    error = "cannot write " + target + ": " + std::strerror(e);
    return false;
}

}  // namespace

bool write_file_durably(const std::filesystem::path& folder, const std::string& name,
                        const std::string& bytes, std::string& error) {
    bool taken = false;
    return write_durably(folder, name, bytes, /*replace=*/true, taken, error);
}

bool write_new_file_durably(const std::filesystem::path& folder, const std::string& name,
                            const std::string& bytes, bool& taken, std::string& error) {
    return write_durably(folder, name, bytes, /*replace=*/false, taken, error);
}

}  // namespace launcher
