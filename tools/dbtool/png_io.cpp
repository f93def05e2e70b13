// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "tools/dbtool/png_io.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "files/regular_file.h"
#include "pc/cga_colours.h"
#include "tools/dbtool/icon_art.h"

namespace dbtool {

namespace {

// The CGA colour numbers the game's palette gives pixel values 0-3.
constexpr std::array<uint8_t, 4> game_colours = {1, 10, 12, 14};

// Reads a 16-bit word, low byte first, whatever the machine's byte order. It does not check the
// length, so the caller must know that at + 1 lies inside b.
uint16_t word_at(const Bytes& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// libpng's output into memory; the file is then written whole, or not at all.
void append_to(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}
void flush_nothing(png_structp) {}

// Replaces save_file()'s message by one that says the output could not be written, built from the
// error number that save_file() hands back.
bool write_output(const std::string& path, const Bytes& bytes, std::string& error) {
    int error_number = 0;
    if (save_file(path, bytes, error, &error_number)) return true;
    error = path + ": cannot be written: " + files::open_error_text(error_number);
    return false;
}

// The read position in a PNG held in memory. It refers to the caller's bytes without copying them,
// so they must outlive the decoding; at never passes their end.
struct Input {
    const Bytes& bytes;
    size_t at = 0;
};
void read_from(png_structp png, png_bytep data, png_size_t size) {
    auto* in = static_cast<Input*>(png_get_io_ptr(png));
    // Compared with what is left, not by adding to at, so that a huge size cannot wrap. png_error
    // does not return: it jumps to the setjmp point in decode_png(), whose caller gets the general
    // message there instead of this text.
    if (size > in->bytes.size() - in->at) png_error(png, "the file ends early");
    std::copy_n(in->bytes.data() + in->at, size, data);
    in->at += size;
}

// Whether every chunk before the picture's data lies within the file. The library makes room
// for such a chunk as its length claims before it reads it: a few bytes can claim gigabytes.
bool header_chunks_fit(const Bytes& b) {
    // Starts behind the 8-byte PNG signature, which is left for libpng to check. The loop
    // condition guarantees a whole length and type field, so the subtraction below cannot wrap.
    for (size_t at = 8; at + 8 <= b.size();) {
        const uint32_t length =
            static_cast<uint32_t>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
        if (length > b.size() - at - 8) return false;
        if (std::equal(b.begin() + static_cast<std::ptrdiff_t>(at + 4),
                       b.begin() + static_cast<std::ptrdiff_t>(at + 8), "IDAT"))
            break;
        // The 12 bytes are the chunk's length, type and checksum fields. With the usual first
        // chunk of 13 bytes at 8, the next one starts at 8 + 12 + 13 = 33.
        at += 12 + size_t{length};
    }
    return true;
}

}  // namespace

// A bitmap has three words in front, width in bytes, height and their product, and then exactly
// that many bytes. One of 4 bytes by 10 lines has the size word 40 and 46 bytes in all. The
// product of two 16-bit values fits 32 bits, so it cannot wrap into a false match. Six zero bytes
// pass as well, so code that needs pixels must test for an empty picture itself.
bool is_bitmap(const Bytes& b) {
    if (b.size() < 6) return false;
    const uint32_t w = word_at(b, 0), h = word_at(b, 2), size = word_at(b, 4);
    return w * h == size && b.size() == 6 + size;
}

bool export_png(const Bytes& bitmap, const std::string& path, std::string& error) {
    if (!is_bitmap(bitmap)) {
        error = "the entry is not a bitmap";
        return false;
    }
    const uint32_t w = word_at(bitmap, 0), h = word_at(bitmap, 2);
    if (w == 0 || h == 0) {
        error = "the bitmap is empty";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    // Declared before setjmp so that the jump back after a libpng error does not skip its
    // construction or destructor; the early return then frees it as usual.
    Bytes out;
    // libpng reports errors by jumping back here, so everything it is asked to do has to come
    // after this point.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = path + ": PNG write failed";
        return false;
    }
    png_set_write_fn(png, &out, append_to, flush_nothing);
    // Bitmap bytes are already 2-bit pixels, leftmost in the high bits, as PNG packs them.
    png_set_IHDR(png, info, w * 4, h, 2, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::array<png_color, 4> palette{};
    for (size_t i = 0; i < 4; ++i) {
        const uint32_t rgb = pc::cga_rgb[game_colours[i]];
        palette[i] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                      static_cast<png_byte>(rgb)};
    }
    png_set_PLTE(png, info, palette.data(), 4);
    png_write_info(png, info);
    // A row of w * 4 pixels at 2 bits each is exactly w bytes, so the rows are passed straight
    // from the entry, starting behind its 6 header bytes.
    for (uint32_t y = 0; y < h; ++y) png_write_row(png, bitmap.data() + 6 + y * w);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return write_output(path, out, error);
}

bool export_icon(const Bytes& bitmap, uint32_t side, const std::string& path, std::string& error) {
    std::vector<uint8_t> rgba;
    if (!draw_icon(bitmap, side, rgba, error)) return false;
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = side;
    img.height = side;
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call has no buffer and only works out the size needed; the second writes into a
    // buffer of that size and sets size to what it used, hence the resize after it.
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
        error = path + ": " + img.message;
        return false;
    }
    Bytes out(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, rgba.data(), 0, nullptr)) {
        error = path + ": " + img.message;
        return false;
    }
    out.resize(size);
    return write_output(path, out, error);
}

// Writes the same pixels as export_icon(), but as source text. The numbers are plain decimals, 24
// to a line, which is six pixels: a side of 16 gives 1024 numbers on 43 lines. The comma after the
// last one is allowed in an initializer.
bool export_icon_header(const Bytes& bitmap, uint32_t side, const std::string& path, std::string& error) {
    std::vector<uint8_t> rgba;
    if (!draw_icon(bitmap, side, rgba, error)) return false;
    std::string text =
        "#pragma once\n// Made by dbtool icon from the game data file; not edited by hand.\n"
        "#include <cstdint>\n\nnamespace icon {\ninline constexpr int side = " +
        std::to_string(side) + ";\n// RGBA, row after row.\ninline constexpr uint8_t rgba[] = {";
    for (size_t i = 0; i < rgba.size(); ++i)
        text += (i % 24 == 0 ? "\n" : "") + std::to_string(rgba[i]) + ",";
    text += "\n};\n}  // namespace icon\n";
    return write_output(path, Bytes(text.begin(), text.end()), error);
}

bool import_png(const std::string& path, Bytes& bitmap, std::string& error) {
    Bytes bytes;
    int error_number = 0;
    if (!files::read_regular(path, bytes, error_number)) {
        error = path + ": cannot be read: " + files::open_error_text(error_number);
        return false;
    }
    if (!decode_png(bytes, bitmap, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Turns an indexed PNG into an entry's bitmap. Only the pixel indices count: the PNG's palette is
// not looked at, so a picture with the same four colours in another order imports with its colours
// exchanged. On failure bitmap may be partly filled and must not be used.
bool decode_png(const Bytes& bytes, Bytes& bitmap, std::string& error) {
    if (!header_chunks_fit(bytes)) {
        error = "not a readable PNG";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    // Outside the setjmp region for the same reason as the output buffer in export_png(): a jump
    // must not pass over a live vector made after that point.
    Bytes row;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "not a readable PNG";
        return false;
    }
    Input in{bytes};
    png_set_read_fn(png, &in, read_from);
    png_read_info(png, info);
    const uint32_t w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const int type = png_get_color_type(png, info);
    // For a picture that libpng can read but that does not fit an entry. It frees the libpng
    // structures, so they must not be used after it.
    auto refuse = [&](const std::string& why) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = why;
        return false;
    };
    if (type != PNG_COLOR_TYPE_PALETTE) return refuse("not an indexed-colour PNG");
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
        return refuse("interlaced PNGs are not taken");
    // A bitmap's width is stored in whole bytes of four pixels, so a width such as 10 could not be
    // expressed.
    if (w % 4 != 0) return refuse("the width is not a multiple of 4 pixels");
    const uint32_t bw = w / 4;
    // In 64 bits: a width and a height of PNG's own range multiply past 32.
    if (bw == 0 || h == 0 || uint64_t{bw} * h + 6 >= lib::size_limit)
        return refuse("the picture is empty or too large");
    png_set_packing(png);  // one byte per pixel, whatever the bit depth
    png_read_update_info(png, info);
    // One byte per pixel is enough only because the row is unpacked to bytes and any other colour
    // type has been refused above.
    row.resize(w);
    // The zero fill is needed: the pixels are joined into their bytes with OR below.
    bitmap.assign(6 + bw * h, 0);
    const uint32_t size = bw * h;
    const uint8_t header[6] = {static_cast<uint8_t>(bw),   static_cast<uint8_t>(bw >> 8),
                               static_cast<uint8_t>(h),    static_cast<uint8_t>(h >> 8),
                               static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8)};
    std::copy(header, header + 6, bitmap.begin());
    for (uint32_t y = 0; y < h; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (uint32_t x = 0; x < w; ++x) {
            // Indices above 3 do not fit two bits and would spill into the neighbouring pixels of
            // the byte.
            if (row[x] > 3)
                return refuse("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") uses colour " +
                              std::to_string(row[x]) + "; only 0-3 are taken");
            // The leftmost pixel goes into the high bits: the indices 1, 2, 3, 0 are shifted by 6,
            // 4, 2 and 0 and give 0x6C.
            bitmap[6 + y * bw + x / 4] |= static_cast<uint8_t>(row[x] << (6 - 2 * (x % 4)));
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace dbtool
