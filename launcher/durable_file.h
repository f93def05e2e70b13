#pragma once
// A file written whole or not at all: a temporary beside it, synced, renamed over it, and the
// folder synced, so that a crash leaves the old file or the new one.
#include <filesystem>
#include <string>

namespace launcher {

bool write_file_durably(const std::filesystem::path& folder, const std::string& name,
                        const std::string& bytes, std::string& error);

}  // namespace launcher
