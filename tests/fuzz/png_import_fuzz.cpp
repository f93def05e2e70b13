// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// libFuzzer target: arbitrary bytes as a PNG for dbtool import, as they are and with every
// chunk's CRC made right (else nearly every change to a header is refused by its CRC). A PNG
// that is taken must give a well-formed bitmap the loader can hold, and export and import it
// again unchanged.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "library/resource/container.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/dbtool/png_io.h"

namespace {

uint32_t be32_at(const dbtool::Bytes& b, size_t at) {
    return static_cast<uint32_t>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
}

// Rewrites the CRC of each whole chunk after the signature; false if none needed it.
bool fix_crcs(dbtool::Bytes& png) {
    bool changed = false;
    size_t at = 8;
    while (at + 12 <= png.size()) {
        const uint32_t length = be32_at(png, at);
        if (length > png.size() - at - 12) break;
        const size_t crc_at = at + 8 + length;
        const uint32_t crc = static_cast<uint32_t>(::crc32(0, png.data() + at + 4, length + 4));
        if (be32_at(png, crc_at) != crc) {
            for (int i = 0; i < 4; ++i) png[crc_at + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
            changed = true;
        }
        at = crc_at + 4;
    }
    return changed;
}

void import_pass(const dbtool::Bytes& png) {
    dbtool::Bytes bitmap;
    std::string error;
    if (!dbtool::decode_png(png, bitmap, error)) {
        fuzz::expect(!error.empty(), "a refused PNG without a reason");
        return;
    }
    fuzz::expect(dbtool::is_bitmap(bitmap), "a PNG taken as something that is no bitmap");
    fuzz::expect(bitmap.size() < lib::size_limit, "a PNG taken beyond the loader's limit");
    fuzz::expect(bitmap[0] | bitmap[1], "a PNG taken with no width");
    fuzz::expect(bitmap[2] | bitmap[3], "a PNG taken with no height");
    dbtool::Bytes again;
    fuzz::expect(dbtool::export_png(bitmap, "again.png", error), "a taken bitmap that does not export");
    fuzz::expect(dbtool::import_png("again.png", again, error), "an exported PNG that does not import");
    fuzz::expect(again == bitmap, "a bitmap changed by export and import");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::enter_work_folder(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dbtool::Bytes png(data, data + size);
    import_pass(png);
    if (fix_crcs(png)) import_pass(png);
    return 0;
}
