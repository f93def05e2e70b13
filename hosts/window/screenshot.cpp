// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/window/screenshot.h"

#include <filesystem>
#include <system_error>

#include "hosts/core/png_writer.h"

namespace host {

std::string screenshot_name(std::time_t when, int n) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = std::string("snapfit-") + stamp;
    if (n > 1) name += "-" + std::to_string(n);
    return name + ".png";
}

bool save_screenshot(const pc::ScreenState& screen, const std::string& folder, std::time_t when,
                     std::string& path, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the folder " + folder + ": " + ec.message();
        return false;
    }
    // Made new, never through a link: anything already at a name, a planted link included, is
    // passed over for the next.
    for (int n = 1; n < 100; ++n) {
        path = folder + "/" + screenshot_name(when, n);
        OutputFile out;
        if (out.open(path, OutputFile::Kind::new_only, /*seekable=*/false, error))
            return write_screen_png(out, screen, error);
        if (!out.exists()) return false;
    }
    error = "too many screenshots in one second in " + folder;
    return false;
}

}  // namespace host
