#pragma once
// Temporary stand-in for the player's folder module, which is being built at the same time;
// the real one replaces this file.
#include <filesystem>
#include <string>

namespace launcher {

struct InstallPaths {
    std::filesystem::path shipped_data;  // the folder holding the current VAR_OZOR.DB
    std::filesystem::path fresh_scores;  // the folder holding a never-played QOB_ZANH.DB
};

bool find_install(InstallPaths& out, std::string& error);
bool user_folder(std::filesystem::path& out, std::string& error);
bool prepare_user_folder(const std::filesystem::path& folder, const InstallPaths& install,
                         std::string& error);

class ScratchFolder {
  public:
    ScratchFolder() = default;
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();
    bool make(const std::filesystem::path& from, std::string& error);
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace launcher
