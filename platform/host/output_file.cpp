/*
 * Opens a file for output in the way its kind asks for: as a new file, in place, or as a temporary
 * beside the target that is renamed over it at the end. Each way that succeeds ends in
 * open_stream, which turns the descriptor into the FILE that callers write to. finish must follow
 * the last write, since it flushes, closes and does the rename. discard, or a finish that fails,
 * removes the temporary or the newly made file.
 */
#include "platform/host/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

namespace pc {

namespace {

// O_EXCL makes the open fail if the name is already taken, even by a symbolic link, so an existing
// file is never written through it.
constexpr int create_flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

// "a/b.wav" gives "a", "/b.wav" gives "/", and a bare "b.wav" gives ".".
std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "<folder>/.<name>.XXXXXX" made new, with the permissions a plain create would give.
int make_temporary(const std::string& target, std::string& temp) {
    static std::minstd_rand random(std::random_device{}());
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const std::string stem = folder_of(target) + "/." + name_of(target) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = stem;
        // sizeof counts the terminating null too, hence the - 1.
        for (int i = 0; i < 6; ++i) temp += letters[random() % (sizeof letters - 1)];
        const int fd = ::open(temp.c_str(), create_flags, 0666);
        // Only a name clash is worth another try. Any other error returns at once, with errno left
        // for the caller's message.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Non-blocking mode is wanted for the open alone; left on, a write to a full pipe would fail with
// EAGAIN when it should wait.
void set_blocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// The file a path names, links followed, if it is the one open at fd; else the path itself.
std::string file_behind(const std::string& path, int fd) {
    // A rename onto a symbolic link would replace the link itself, so the real path is used.
    // Device and inode are compared in case the name has come to mean another file since fd was
    // opened.
    char real[PATH_MAX];
    struct stat held {
    }, named{};
    if (::realpath(path.c_str(), real) != nullptr && ::fstat(fd, &held) == 0 && ::stat(real, &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino)
        return real;
    return path;
}

}  // namespace

bool OutputFile::open(const std::string& path, Kind kind, bool seekable, std::string& error) {
    discard();
    path_ = path;
    error_number_ = 0;
    exists_ = false;
    auto refuse = [&](int e) {
        error = "cannot write '" + path + "': " + std::strerror(e);
        return false;
    };
    if (path.empty()) return refuse(ENOENT);
    if (kind == Kind::new_only) {
        const int fd = ::open(path.c_str(), create_flags, 0666);
        if (fd < 0) {
            // An existing file returns false with error untouched; exists_ tells this case from a
            // real failure.
            exists_ = errno == EEXIST;
            return exists_ ? false : refuse(errno);
        }
        // Set before open_stream, so that a failure there removes the new file as well.
        remove_path_ = path;
        return open_stream(fd, seekable, error);
    }
    // A look at what is there that never waits: a named pipe without a reader fails at once.
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == ENXIO) {
        error = "cannot write '" + path + "': it is a named pipe that no program reads";
        return false;
    }
    if (fd < 0 && errno != ENOENT) return refuse(errno);
    if (fd < 0 && kind == Kind::whole) return open_beside(-1, error);
    if (fd < 0) {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0) return refuse(errno);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return refuse(e);
    }
    // A terminal, pipe or device can be neither cut nor replaced, so it is written directly
    // whatever the kind.
    if (!S_ISREG(st.st_mode)) return open_stream(fd, seekable, error);
    // This comes before the ftruncate, so the old contents stay whole until finish renames the new
    // file over them.
    if (kind == Kind::whole) return open_beside(fd, error);
    if (::ftruncate(fd, 0) != 0) {
        const int e = errno;
        ::close(fd);
        return refuse(e);
    }
    return open_stream(fd, seekable, error);
}

// target_fd is the existing file, or -1 if there is none. It is closed here or passed on to
// open_stream.
bool OutputFile::open_beside(int target_fd, std::string& error) {
    target_ = target_fd >= 0 ? file_behind(path_, target_fd) : path_;
    std::string temp;
    const int fd = make_temporary(target_, temp);
    if (fd < 0) {
        const int e = errno;
        if (target_fd >= 0) {
            // A folder that takes no new file, around a file that may be written: in place.
            target_.clear();
            if (::ftruncate(target_fd, 0) == 0) return open_stream(target_fd, false, error);
            ::close(target_fd);
        }
        error = "cannot write '" + path_ + "': " + std::strerror(e);
        return false;
    }
    if (target_fd >= 0) {
        // The file that replaces the old one has its permissions.
        struct stat st {};
        // The mode given at creation was narrowed by the umask; fchmod sets the old file's bits
        // exactly.
        if (::fstat(target_fd, &st) == 0) ::fchmod(fd, st.st_mode & 07777);
        ::close(target_fd);
    }
    temp_ = temp;
    return open_stream(fd, false, error);
}

bool OutputFile::open_stream(int fd, bool seekable, std::string& error) {
    // A seek by 0 moves nothing but fails on a pipe, which shows up before anything is written.
    if (seekable && ::lseek(fd, 0, SEEK_CUR) < 0) {
        ::close(fd);
        remove_unfinished();
        error = "cannot write '" + path_ +
                "': it is a pipe or a terminal, and this file's header is written last; give a file";
        return false;
    }
    set_blocking(fd);
    // From here the FILE owns the descriptor; only if fdopen fails must it be closed by hand.
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        const int e = errno;
        ::close(fd);
        remove_unfinished();
        error = "cannot write '" + path_ + "': " + std::strerror(e);
        return false;
    }
    return true;
}

// The first error is kept, as later ones are often its consequences.
void OutputFile::fail(int error_number) {
    if (error_number_ == 0) error_number_ = error_number != 0 ? error_number : EIO;
}

bool OutputFile::finish(std::string& error) {
    if (file_ == nullptr) return error_number_ == 0;
    errno = 0;
    if (std::fflush(file_) != 0 || std::ferror(file_)) fail(errno);
    // Runs even after a failed flush, because the stream has to be released either way.
    if (std::fclose(file_) != 0) fail(errno);
    file_ = nullptr;
    if (error_number_ != 0) {
        remove_unfinished();
        error = "writing '" + path_ + "' failed: " + std::strerror(error_number_);
        return false;
    }
    // Reached only after a good flush and close, so a failed write leaves the old file as it was.
    if (!temp_.empty() && ::rename(temp_.c_str(), target_.c_str()) != 0) {
        const int e = errno;
        remove_unfinished();
        error = "cannot put the file at '" + path_ + "': " + std::strerror(e);
        return false;
    }
    // Both names are forgotten, or a later discard would delete the finished file.
    temp_.clear();
    remove_path_.clear();
    return true;
}

void OutputFile::discard() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    remove_unfinished();
}

void OutputFile::remove_unfinished() {
    if (!temp_.empty()) ::unlink(temp_.c_str());
    if (!remove_path_.empty()) ::unlink(remove_path_.c_str());
    temp_.clear();
    remove_path_.clear();
}

}  // namespace pc
