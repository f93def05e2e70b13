/*
 * Returns the process's working directory, or a fixed placeholder text when getcwd fails, as on a
 * path too long for the buffer.
 */
#include "platform/current_folder.h"

#include <unistd.h>

#include <array>

namespace pc {

std::string current_folder() {
    std::array<char, 4096> buf{};
    if (::getcwd(buf.data(), buf.size()) == nullptr) return "(the current folder)";
    return buf.data();
}

}  // namespace pc
