// Temporary stand-in for the player's folder module (see user_folder.h).
#include "launcher/user_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace launcher {

namespace fs = std::filesystem;

bool find_install(InstallPaths& out, std::string& error) {
    std::error_code ec;
    const fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) {
        error = "cannot find where snapfit is installed: " + ec.message();
        return false;
    }
    out.shipped_data = exe.parent_path() / SNAPFIT_FOLDER_DATA;
    out.fresh_scores = exe.parent_path() / SNAPFIT_FOLDER_FRESH;
    return true;
}

bool user_folder(fs::path& out, std::string& error) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        out = fs::path(xdg) / "snapfit";
        return true;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        error = "neither XDG_DATA_HOME nor HOME is set, so there is no folder for the scores";
        return false;
    }
    out = fs::path(home) / ".local/share/snapfit";
    return true;
}

bool prepare_user_folder(const fs::path& folder, const InstallPaths& install, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path tmp = folder / ("VAR_OZOR.DB." + std::to_string(::getpid()));
    fs::copy_file(install.shipped_data / "VAR_OZOR.DB", tmp, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(tmp, folder / "VAR_OZOR.DB", ec);
    if (ec) {
        error = "cannot put VAR_OZOR.DB into " + folder.string() + ": " + ec.message();
        return false;
    }
    if (!fs::exists(folder / "QOB_ZANH.DB")) {
        fs::copy_file(install.fresh_scores / "QOB_ZANH.DB", folder / "QOB_ZANH.DB", ec);
        fs::permissions(folder / "QOB_ZANH.DB", fs::perms::owner_write, fs::perm_options::add, ec);
    }
    return true;
}

bool ScratchFolder::make(const fs::path& from, std::string& error) {
    std::string pattern = (fs::temp_directory_path() / "snapfit-replay-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = "cannot make a scratch folder";
        return false;
    }
    path_ = pattern;
    std::error_code ec;
    for (const char* f : {"VAR_OZOR.DB", "QOB_ZANH.DB"}) fs::copy_file(from / f, path_ / f, ec);
    return true;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
}

}  // namespace launcher
