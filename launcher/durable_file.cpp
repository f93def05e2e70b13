#include "launcher/durable_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace launcher {

namespace {

std::function<bool(const char*)>& watch() {
    static std::function<bool(const char*)> w;
    return w;
}

// Whether the call may run; a killed write stops everything that follows.
bool go(const char* call) {
    return !watch() || watch()(call);
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& folder, const char* lock_name)
    : fd_(::open((folder / lock_name).c_str(),
                 O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644)) {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return;
    int r;
    do r = ::flock(fd_, LOCK_EX);
    while (r != 0 && errno == EINTR);
    held_ = r == 0;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

int write_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        done += static_cast<size_t>(n);
    }
    return 0;
}

int sync_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int e = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return e;
}

void set_write_watch(std::function<bool(const char*)> w) {
    watch() = std::move(w);
}

bool write_file_durably(const std::filesystem::path& folder, const std::string& name,
                        const std::string& bytes, std::string& error) {
    // The temporary's name starts with a dot, so nothing that lists the folder's files takes it for one.
    std::string temp = (folder / ("." + name + ".XXXXXX")).string();
    const int killed = -1;
    if (!go("mkostemp")) return false;
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    int e = fd < 0 ? errno : 0;
    if (fd >= 0) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (e == 0) e = go("write") ? write_all(fd, bytes) : killed;
        if (e == 0) e = !go("fchmod") ? killed : ::fchmod(fd, 0666 & ~mask) != 0 ? errno : 0;
        if (e == 0) e = !go("fsync") ? killed : ::fsync(fd) != 0 ? errno : 0;
        if (e == killed) return false;
        if (!go("close")) return false;
        if (::close(fd) != 0 && e == 0) e = errno;
        if (e == 0)
            e = !go("rename") ? killed : ::rename(temp.c_str(), (folder / name).c_str()) != 0 ? errno : 0;
        if (e == killed) return false;
        if (e != 0) ::unlink(temp.c_str());
    }
    if (e == 0) e = !go("fsync folder") ? killed : sync_folder(folder);
    if (e == killed) return false;
    if (e == 0) return true;
    error = "cannot write " + (folder / name).string() + ": " + std::strerror(e);
    return false;
}

}  // namespace launcher
