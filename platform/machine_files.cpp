// DOS file handles: open by bare name, read, write, seek, commit, close; and the few services
// that replace a file whole: a temporary beside it, the rename over it, the folder's commit and
// the file's lock.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>

#include "platform/machine.h"
#include "platform/regular_file.h"

namespace pc {

namespace {

constexpr int first_handle = 5;  // DOS hands out 5 and up; 0-4 are the standard devices
// Counted from the start of dos_open_locked, however often it has to reopen the file. With a try
// every 2 ms that makes about 5,000 tries at most.
constexpr auto lock_patience = std::chrono::seconds(10);
constexpr auto lock_retry = std::chrono::milliseconds(2);

// The programs open their files in the current folder and nowhere else.
bool bare_name(const std::string& name) {
    // Whole names are compared with the two dot names, so "..x" passes while ".." and "a/b" do
    // not.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

// DOS callers get two codes; the exact errno stays readable in last_errno_ through refuse.
int dos_error_of(int error_number) {
    if (error_number == ENOENT) return dos_file_not_found;
    return dos_access_denied;
}

// The file a name gives, links followed; empty when there is none.
std::string real_path(const std::string& name) {
    char buf[PATH_MAX];
    if (::realpath(name.c_str(), buf) == nullptr) return {};
    return buf;
}

// "/a/b.dat" gives "/a" and "/b.dat" gives "/". A path without a slash, the empty one included,
// gives the current folder.
std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool same_file(int fd, const std::string& name) {
    struct stat held {
    }, now{};
    // Inode numbers are unique only within one device, so both are compared. A name that no longer
    // exists counts as a different file.
    return ::fstat(fd, &held) == 0 && ::stat(name.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
           held.st_ino == now.st_ino;
}

// A file system without flock: the file is then used unlocked, since the rename over it
// still keeps it whole.
bool lock_unsupported(int error_number) {
    return error_number == ENOLCK || error_number == EINVAL || error_number == EOPNOTSUPP;
}

}  // namespace

// Null covers handles out of range and closed ones. The pointer leads into files_, so it must not
// be used for the old file once the slot has been cleared.
Machine::FileSlot* Machine::slot_of(int handle) {
    const int slot = handle - first_handle;
    if (slot < 0 || slot >= max_handles || files_[static_cast<size_t>(slot)].fd < 0) return nullptr;
    return &files_[static_cast<size_t>(slot)];
}

// Owns fd from here on, whether it succeeds or not: it is stored in the lowest free slot, or
// closed when the table is full. Callers must not close it again.
int Machine::take_slot(int fd, std::string path, std::string replaces) {
    for (int i = 0; i < max_handles; ++i) {
        FileSlot& f = files_[static_cast<size_t>(i)];
        if (f.fd >= 0) continue;
        f = FileSlot{fd, std::move(path), std::move(replaces)};
        last_errno_ = 0;
        return i + first_handle;
    }
    ::close(fd);
    return -dos_too_many_files;
}

FileFate Machine::watch(FileService s) {
    // A kill lasts: the service it hits sees kill, and each later one sees fail without the hook
    // being asked.
    if (files_killed_) return FileFate::fail;
    const FileFate f = file_watch_ ? file_watch_(s) : FileFate::go;
    if (f == FileFate::kill) files_killed_ = true;
    return f;
}

int Machine::refuse(int error_number, int dos_error) {
    last_errno_ = error_number;
    return -dos_error;
}

int Machine::dos_open(const std::string& name, OpenMode mode) {
    if (!bare_name(name)) return refuse(ENOENT, dos_path_not_found);
    if (watch(FileService::open) != FileFate::go) return refuse(EIO, dos_access_denied);
    int error_number = 0;
    const int fd = open_regular(name, mode == OpenMode::read_write ? O_RDWR : O_RDONLY, error_number);
    if (fd < 0) return refuse(error_number, dos_error_of(error_number));
    // The resolved path is kept so that dos_commit_folder can find the folder later. The empty
    // third field marks a plain file, which dos_rename_over and dos_discard_temp refuse.
    return take_slot(fd, real_path(name), {});
}

// Opens for writing and holds an exclusive flock, which goes when the descriptor is closed. The
// lock belongs to the opened file and not to its name, so after getting it the name is checked
// again and the work starts over if it now leads elsewhere.
int Machine::dos_open_locked(const std::string& name) {
    if (!bare_name(name)) return refuse(ENOENT, dos_path_not_found);
    const auto give_up = std::chrono::steady_clock::now() + lock_patience;
    for (;;) {
        if (watch(FileService::open) != FileFate::go) return refuse(EIO, dos_access_denied);
        int error_number = 0;
        const int fd = open_regular(name, O_RDWR, error_number);
        if (fd < 0) return refuse(error_number, dos_error_of(error_number));
        if (watch(FileService::lock) != FileFate::go) {
            if (!files_killed_) ::close(fd);
            return refuse(EIO, dos_access_denied);
        }
        // LOCK_NB returns at once when another holder has the lock, which lets the loop keep its
        // own time limit; a plain LOCK_EX could wait forever.
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            if (lock_unsupported(errno)) return take_slot(fd, real_path(name), {});
            if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= give_up) {
                ::close(fd);
                return refuse(EWOULDBLOCK, dos_lock_violation);
            }
            std::this_thread::sleep_for(lock_retry);
        }
        // Another program may have put a new file in the name's place while this one waited
        // on the old: that one is the file to lock now.
        if (same_file(fd, name)) return take_slot(fd, real_path(name), {});
        ::close(fd);
    }
}

long Machine::dos_read(int handle, void* dst, size_t n) {
    FileSlot* f = slot_of(handle);
    if (f == nullptr) return -dos_invalid_handle;
    if (watch(FileService::read) != FileFate::go) return refuse(EIO, dos_access_denied);
    size_t done = 0;
    auto* p = static_cast<uint8_t*>(dst);
    while (done < n) {
        const ssize_t r = ::read(f->fd, p + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        // Bytes read before the error are not reported, though the file position has moved past
        // them.
        if (r < 0) return refuse(errno, dos_access_denied);
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    return static_cast<long>(done);
}

long Machine::dos_write(int handle, const void* src, size_t n) {
    FileSlot* f = slot_of(handle);
    if (f == nullptr) return -dos_invalid_handle;
    const FileFate fate = watch(FileService::write);
    // A plain failure writes nothing, unlike a kill: with n = 101 that one writes 50 bytes and
    // then reports the error.
    if (fate == FileFate::fail) return refuse(EIO, dos_access_denied);
    // A kill lands half-way through the write.
    const size_t want = fate == FileFate::kill ? n / 2 : n;
    size_t done = 0;
    const auto* p = static_cast<const uint8_t*>(src);
    while (done < want) {
        const ssize_t r = ::write(f->fd, p + done, want - done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return refuse(errno, dos_access_denied);
        done += static_cast<size_t>(r);
    }
    if (fate == FileFate::kill) return refuse(EIO, dos_access_denied);
    return static_cast<long>(done);
}

int Machine::dos_seek(int handle, uint32_t offset) {
    FileSlot* f = slot_of(handle);
    if (f == nullptr) return -dos_invalid_handle;
    if (watch(FileService::seek) != FileFate::go) return refuse(EIO, dos_access_denied);
    if (::lseek(f->fd, static_cast<off_t>(offset), SEEK_SET) < 0) return refuse(errno, dos_access_denied);
    return 0;
}

int Machine::dos_commit(int handle) {
    FileSlot* f = slot_of(handle);
    if (f == nullptr) return -dos_invalid_handle;
    if (watch(FileService::commit) != FileFate::go) return refuse(EIO, dos_access_denied);
    if (::fsync(f->fd) != 0 && errno != EINVAL && errno != EROFS) return refuse(errno, dos_access_denied);
    return 0;
}

int Machine::dos_close(int handle) {
    FileSlot* f = slot_of(handle);
    if (f == nullptr) return -dos_invalid_handle;
    // On a plain fail the descriptor is still closed and the slot freed, and only the result is an
    // error, so the handle must not be used again.
    const FileFate fate = watch(FileService::close);
    // A killed program's handles stay as they were until the machine goes.
    if (files_killed_) return refuse(EIO, dos_access_denied);
    ::close(f->fd);
    *f = FileSlot{};
    return fate == FileFate::go ? 0 : refuse(EIO, dos_access_denied);
}

int Machine::dos_create_temp(const std::string& name) {
    if (!bare_name(name)) return refuse(ENOENT, dos_path_not_found);
    if (watch(FileService::create_temp) != FileFate::go) return refuse(EIO, dos_access_denied);
    // Links are resolved first, so the later rename replaces the file itself and not a link to it.
    const std::string target = real_path(name);
    struct stat st {};
    if (target.empty() || ::stat(target.c_str(), &st) != 0) return refuse(ENOENT, dos_file_not_found);
    if (!S_ISREG(st.st_mode)) return refuse(EINVAL, dos_access_denied);
    // The temporary lies in the target's own folder because rename cannot cross file systems.
    // mkostemp writes the six final characters into this string, so afterwards it holds the real
    // name.
    std::string temp = target + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return refuse(errno, dos_access_denied);
    // The new file is to be the old one: the same permissions (owner, group, others).
    if (::fchmod(fd, st.st_mode & 07777) != 0) {
        // Saved because close and unlink may overwrite errno.
        const int e = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return refuse(e, dos_access_denied);
    }
    const int h = take_slot(fd, temp, target);
    // take_slot has already closed the descriptor; what is left to remove is the name.
    if (h < 0) ::unlink(temp.c_str());
    return h;
}

int Machine::dos_rename_over(int handle) {
    FileSlot* f = slot_of(handle);
    if (f == nullptr || f->replaces.empty()) return -dos_invalid_handle;
    if (watch(FileService::rename_over) != FileFate::go) return refuse(EIO, dos_access_denied);
    // The swap is atomic: the name gives either the old file or the new one. Nothing is synced
    // here, so dos_commit belongs before this call and dos_commit_folder after it. If it fails,
    // replaces stays set and the temporary can still be discarded.
    if (::rename(f->path.c_str(), f->replaces.c_str()) != 0) return refuse(errno, dos_access_denied);
    f->path = f->replaces;
    // The handle stays open as a plain file. Clearing this keeps a later dos_discard_temp from
    // deleting the file that was just put in place.
    f->replaces.clear();
    return 0;
}

int Machine::dos_commit_folder(int handle) {
    FileSlot* f = slot_of(handle);
    if (f == nullptr) return -dos_invalid_handle;
    if (watch(FileService::commit_folder) != FileFate::go) return refuse(EIO, dos_access_denied);
    // A rename is recorded in the folder, not in the file, so the folder itself has to be synced,
    // which needs a descriptor of its own.
    const int fd = ::open(folder_of(f->path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return refuse(errno, dos_access_denied);
    const int r = ::fsync(fd);
    const int e = errno;
    ::close(fd);
    if (r != 0 && e != EINVAL && e != EROFS) return refuse(e, dos_access_denied);
    return 0;
}

int Machine::dos_discard_temp(int handle) {
    FileSlot* f = slot_of(handle);
    // An empty replaces means path is a real file, which must not be unlinked. A temporary closed
    // with dos_close instead stays on disk.
    if (f == nullptr || f->replaces.empty()) return -dos_invalid_handle;
    if (watch(FileService::discard_temp) != FileFate::go) return refuse(EIO, dos_access_denied);
    ::close(f->fd);
    ::unlink(f->path.c_str());
    *f = FileSlot{};
    return 0;
}

}  // namespace pc
