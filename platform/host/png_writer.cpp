/*
 * Writes RGB pixels to a PNG file through libpng, and renders a screen state to 320 by 200 pixels
 * for that same writer. A failure returns false with a message, and a file already opened by then
 * is closed but not deleted.
 */
#include "platform/host/png_writer.h"

#include <png.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace host {

bool write_png_rgb(const std::string& path, const uint8_t* rgb, int width, int height, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        error = "out of memory writing '" + path + "'";
        return false;
    }
    // Row y starts at byte y * width * 3, so row 2 of a 320-pixel picture is at 1920. The vector
    // is built before setjmp so that a jump back does not skip its construction.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(rgb + static_cast<size_t>(y) * width * 3);
    // libpng reports an error by jumping back here, so this must precede the calls that write.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        error = "libpng failed writing '" + path + "'";
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only now, so a full disk can first show here.
    if (std::fclose(f) != 0) {
        error = "cannot finish '" + path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

bool write_screen_png(const std::string& path, const pc::ScreenState& screen, std::string& error) {
    std::array<uint8_t, 320 * 200 * 3> rgb{};
    pc::render_rgb(screen, rgb);
    return write_png_rgb(path, rgb.data(), 320, 200, error);
}

}  // namespace host
