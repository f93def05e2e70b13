#include "launcher/user_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "platform/host/player_folder.h"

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
// A temporary copy is "." + the file's name + "." + six characters from mkstemp.
const std::string temp_suffix = ".XXXXXX";

std::string text_of(int error_number) {
    return std::generic_category().message(error_number);
}

class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { close(); }
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    // The close's own result: a write can first fail here (on some file systems).
    int close() {
        int result = 0;
        if (fd_ >= 0 && ::close(fd_) != 0) result = errno;
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

// 0, or the errno of the failure.
int read_all(const fs::path& path, std::string& bytes) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.ok()) return errno;
    bytes.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        bytes.append(buffer, static_cast<size_t>(n));
    }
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

// What a file made with open() would get (mkstemp's files are the user's alone), but always
// readable and writable by the user, as the game writes its scores in place.
mode_t mode_for_new_files() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return (0666 & ~mask) | 0600;
}

// Writes bytes to fd with the mode of a new file, and makes them durable.
int fill_and_close(Fd& fd, const std::string& bytes) {
    if (const int e = write_all(fd.get(), bytes)) return e;
    if (::fchmod(fd.get(), mode_for_new_files()) != 0) return errno;
    if (::fsync(fd.get()) != 0) return errno;
    return fd.close();
}

// A finished copy of bytes under a unique name in folder; 0 and its path, or the errno.
int make_temporary(const fs::path& folder, const std::string& name, const std::string& bytes,
                   fs::path& temp) {
    std::string pattern = (folder / ("." + name + temp_suffix)).string();
    Fd fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.ok()) return errno;
    temp = pattern;
    if (const int e = fill_and_close(fd, bytes)) {
        ::unlink(temp.c_str());
        return e;
    }
    return 0;
}

// So that a rename or link in the folder survives a crash.
int sync_folder(const fs::path& folder) {
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.ok()) return errno;
    if (::fsync(fd.get()) != 0) return errno;
    return 0;
}

// One launcher at a time sets up the folder (a lock needs only a file that can be read). Where no lock can be
// had (a read-only folder, a file system without locks) the steps below are still atomic; only the clean-up
// of dead launchers' temporaries waits for a lock.
class FolderLock {
  public:
    explicit FolderLock(const fs::path& folder)
        : fd_(::open((folder / lock_name).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644)) {
        if (!fd_.ok()) return;
        int r;
        do r = ::flock(fd_.get(), LOCK_EX);
        while (r != 0 && errno == EINTR);
        held_ = r == 0;
    }
    bool held() const { return held_; }

  private:
    Fd fd_;
    bool held_ = false;
};

bool is_temporary(const std::string& entry) {
    for (const std::string name : {data_name, scores_name}) {
        const std::string prefix = "." + name + ".";
        if (entry.size() == prefix.size() + temp_suffix.size() - 1 && entry.starts_with(prefix)) return true;
    }
    return false;
}

// Temporaries are only made under the lock, so with the lock held any that are left belong to a
// launcher that was killed while it worked.
void remove_dead_temporaries(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (is_temporary(it->path().filename().string())) ::unlink(it->path().c_str());
    }
}

bool put_current_data(const fs::path& folder, const std::string& data, std::string& error) {
    const fs::path target = folder / data_name;
    std::string current;
    if (read_all(target, current) == 0 && current == data) return true;
    fs::path temp;
    int e = make_temporary(folder, data_name, data, temp);
    if (e == 0 && ::rename(temp.c_str(), target.c_str()) != 0) {
        e = errno;
        ::unlink(temp.c_str());
    }
    if (e == 0) e = sync_folder(folder);
    if (e != 0) {
        error = "cannot put " + std::string(data_name) + " into " + folder.string() + ": " + text_of(e);
        return false;
    }
    return true;
}

// Reads a file the install ships.
bool read_shipped(const fs::path& path, std::string& bytes, std::string& error) {
    if (const int e = read_all(path, bytes)) {
        error = "cannot read " + path.string() + ": " + text_of(e) + "; reinstall or rebuild Snapfit";
        return false;
    }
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
    if (e == 0) e = sync_folder(folder);
    if (e != 0) {
        error = "cannot make a score file in " + folder.string() + ": " + text_of(e);
        return false;
    }
    return true;
}

int copy_into_new(const fs::path& from, const fs::path& to) {
    std::string bytes;
    if (const int e = read_all(from, bytes)) return e;
    Fd fd(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.ok()) return errno;
    if (const int e = write_all(fd.get(), bytes)) return e;
    return fd.close();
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
    const std::string folder = pc::player_folder(xdg_data_home, home);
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
    std::string data;
    if (!read_shipped(install.shipped_data / data_name, data, error)) return false;

    const FolderLock lock(folder);
    if (lock.held()) remove_dead_temporaries(folder);
    return put_current_data(folder, data, error) && make_scores_if_none(folder, install, error);
}

ScratchFolder::~ScratchFolder() {
    remove();
}

void ScratchFolder::remove() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
    path_.clear();
}

bool ScratchFolder::make(const fs::path& from, std::string& error) {
    return make(from, nullptr, error);
}

bool ScratchFolder::make(const fs::path& from, const InstallPaths& install, std::string& error) {
    return make(from, &install.fresh_scores, error);
}

bool ScratchFolder::make(const fs::path& from, const fs::path* fresh_scores, std::string& error) {
    remove();
    const fs::path base = temporary_base();
    std::string pattern = (base / "snapfit-replay-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        const int e = errno;
        error = "cannot make a scratch folder in " + base.string() + ": " + text_of(e);
        return false;
    }
    path_ = pattern;
    struct Copy {
        fs::path from;
        const char* name;
    };
    Copy data{from / data_name, data_name};
    Copy scores{from / scores_name, scores_name};
    if (fresh_scores != nullptr && ::access(scores.from.c_str(), F_OK) != 0 && errno == ENOENT) {
        scores.from = *fresh_scores / scores_name;
    }
    for (const Copy& copy : {data, scores}) {
        if (const int e = copy_into_new(copy.from, path_ / copy.name)) {
            error = "cannot copy " + copy.from.string() + " to a scratch folder: " + text_of(e);
            remove();
            return false;
        }
    }
    return true;
}

}  // namespace launcher
