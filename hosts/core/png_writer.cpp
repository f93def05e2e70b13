// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/core/png_writer.h"

#include <png.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "hosts/core/output_file.h"

namespace host {

namespace {

// libpng says why it stopped through this; the errno of a failed write is the useful part.
void png_failed(png_structp png, png_const_charp) {
    // The error pointer is the OutputFile that write_png_rgb gave to png_create_write_struct.
    auto* out = static_cast<OutputFile*>(png_get_error_ptr(png));
    out->fail(errno);
    // libpng forbids its error handler to return, so control jumps back to the setjmp in
    // write_png_rgb.
    png_longjmp(png, 1);
}

// With no handler of its own, libpng would print its warnings to stderr.
void png_warned(png_structp, png_const_charp) {}

}  // namespace

bool write_png_rgb(OutputFile& out, const uint8_t* rgb, int width, int height, std::string& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, png_failed, png_warned);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        out.fail(ENOMEM);
        return out.finish(error);
    }
    // Built before the setjmp, so that a jump back neither skips the vector's destructor nor finds
    // it half filled. Rows are packed without padding: at width 320, row 2 starts at byte 2 * 320
    // * 3 = 1920.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(rgb + static_cast<size_t>(y) * width * 3);
    // The first pass returns 0 and goes on; a libpng error in the calls below comes back here with
    // a nonzero value. png and info are not changed in between, so both are still valid to
    // destroy.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.fail(EIO);  // kept only when the write itself gave no errno
        return out.finish(error);
    }
    // libpng only borrows the stream; out still owns it and ends it in finish().
    png_init_io(png, out.file());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out.finish(error);
}

bool write_png_rgb(const std::string& path, const uint8_t* rgb, int width, int height, std::string& error) {
    OutputFile out;
    return out.open(path, OutputFile::Kind::whole, /*seekable=*/false, error) &&
           write_png_rgb(out, rgb, width, height, error);
}

bool write_screen_png(OutputFile& out, const pc::ScreenState& screen, std::string& error) {
    // Three bytes a pixel, 192000 in all, the packed layout write_png_rgb expects.
    std::array<uint8_t, 320 * 200 * 3> rgb{};
    pc::render_rgb(screen, rgb);
    return write_png_rgb(out, rgb.data(), 320, 200, error);
}

bool write_screen_png(const std::string& path, const pc::ScreenState& screen, std::string& error) {
    OutputFile out;
    // When open fails, the && skips the writing and error keeps the message from open.
    return out.open(path, OutputFile::Kind::whole, /*seekable=*/false, error) &&
           write_screen_png(out, screen, error);
}

}  // namespace host
