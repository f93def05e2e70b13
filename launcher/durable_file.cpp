#include "launcher/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace launcher {

namespace {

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

}  // namespace

bool write_file_durably(const std::filesystem::path& folder, const std::string& name,
                        const std::string& bytes, std::string& error) {
    // The temporary's name starts with a dot, so nothing that lists the folder's files takes it for one.
    std::string temp = (folder / ("." + name + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    int e = fd < 0 ? errno : 0;
    if (fd >= 0) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (e == 0) e = write_all(fd, bytes);
        if (e == 0 && ::fchmod(fd, 0666 & ~mask) != 0) e = errno;
        if (e == 0 && ::fsync(fd) != 0) e = errno;
        if (::close(fd) != 0 && e == 0) e = errno;
        if (e == 0 && ::rename(temp.c_str(), (folder / name).c_str()) != 0) e = errno;
        if (e != 0) ::unlink(temp.c_str());
    }
    if (e == 0) e = sync_folder(folder);
    if (e == 0) return true;
    error = "cannot write " + (folder / name).string() + ": " + std::strerror(e);
    return false;
}

}  // namespace launcher
