// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/resource/container.h"

#include <cstring>

namespace lib {

namespace {
// Joining single bytes works at odd addresses and on either host byte order: bytes 34 12 (hex)
// give 0x1234.
uint16_t word_at(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void put_word(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
}
}  // namespace

DirectoryEntry read_directory_entry(const uint8_t* p) {
    DirectoryEntry e;
    e.unpacked_size = word_at(p);
    e.stored_size = word_at(p + 2);
    // The offset is two words, low word first: 0x5678 then 0x0001 give 0x15678. The high word is
    // widened before the shift so that it does not shift into the sign bit of an int.
    e.offset = word_at(p + 4) | (static_cast<uint32_t>(word_at(p + 6)) << 16);
    return e;
}

void write_directory_entry(uint8_t* p, const DirectoryEntry& e) {
    put_word(p, e.unpacked_size);
    put_word(p + 2, e.stored_size);
    put_word(p + 4, static_cast<uint16_t>(e.offset & 0xFFFF));
    put_word(p + 6, static_cast<uint16_t>(e.offset >> 16));
}

const char* fault_text(ResourceFault f) {
    switch (f) {
        case ResourceFault::none:
            return "no fault";
        case ResourceFault::missing:
            return "the file is missing";
        case ResourceFault::unreadable:
            return "the file cannot be read";
        case ResourceFault::read_only:
            return "the file cannot be opened for writing";
        case ResourceFault::short_file:
            return "the file is shorter than its directory says";
        case ResourceFault::bad_index:
            return "an entry number is beyond the entry count";
        case ResourceFault::bad_sizes:
            return "an entry has impossible sizes";
        case ResourceFault::malformed_stream:
            return "a packed entry is malformed";
        case ResourceFault::in_place_breach:
            return "a packed entry cannot be expanded in place";
        case ResourceFault::arena_overflow:
            return "the entries do not fit in the load memory";
        case ResourceFault::not_plain:
            return "the entry to rewrite is stored packed";
        case ResourceFault::wrong_file:
            return "the entry to rewrite belongs to another file's directory";
        case ResourceFault::overlaps:
            return "the entry to rewrite overlaps the directory or another entry";
        case ResourceFault::write_failed:
            return "writing to the file failed";
        case ResourceFault::bad_picture:
            return "a picture is damaged";
        case ResourceFault::disk_full:
            return "the disk is full";
        case ResourceFault::locked:
            return "another program kept the file locked";
    }
    return "unknown fault";
}

ResourceFault check_entry_sizes(const DirectoryEntry& e) {
    // 32767 passes here. An entry above the 30000-byte arena can therefore pass too, and is
    // refused only when memory is reserved for it.
    if (e.unpacked_size >= size_limit || e.stored_size >= size_limit) return ResourceFault::bad_sizes;
    if (e.stored_size > e.unpacked_size) return ResourceFault::bad_sizes;
    return ResourceFault::none;
}

bool entry_overlaps(const uint8_t* directory, uint16_t count, uint16_t n) {
    const DirectoryEntry e = read_directory_entry(directory + static_cast<size_t>(n) * directory_entry_size);
    // Ranges are half open and held in 64 bits, so an offset near 4 GB plus a size cannot wrap to
    // a small number. Entries that merely touch share nothing.
    const uint64_t begin = e.offset, end = begin + e.stored_size;
    auto shares = [&](uint64_t b, uint64_t size) { return size > 0 && begin < b + size && b < end; };
    // This needs its own test: an empty range lying strictly inside another would satisfy both
    // comparisons in shares.
    if (e.stored_size == 0) return false;
    // With 3 entries the count and directory fill bytes 0 to 25, so data at offset 26 is clear of
    // them and data at 25 is not.
    if (shares(0, count_field_size + static_cast<uint64_t>(count) * directory_entry_size)) return true;
    for (uint16_t k = 0; k < count; ++k) {
        if (k == n) continue;
        const DirectoryEntry o =
            read_directory_entry(directory + static_cast<size_t>(k) * directory_entry_size);
        if (shares(o.offset, o.stored_size)) return true;
    }
    return false;
}

ResourceFault resource_unpack(uint8_t* block, uint16_t stored, uint16_t unpacked) {
    if (stored > unpacked) return ResourceFault::bad_sizes;
    if (stored == unpacked) return ResourceFault::none;
    const uint32_t u = unpacked;
    // The packed bytes move to the end of the entry's size (not of its rounded block).
    std::memmove(block + (u - stored), block, stored);
    // Reading starts u - stored bytes ahead of writing. With stored 5 and unpacked 10, the bytes
    // 1B 00 09 41 42 move to 5..9; the token is read up to 9, its nine 41s fill 0..8, and the
    // literal 42 lands at 9.
    uint32_t in = u - stored;
    uint32_t out = 0;
    while (in < u) {
        if (block[in] == run_marker) {
            // A marker among the last three bytes has no room for its count and value, and reading
            // them would pass the end of the entry.
            if (u - in < run_token_size) return ResourceFault::malformed_stream;
            // Every 0x1B in this position opens a token, so a literal 0x1B has to be stored as a
            // run of one. A count of 0 is accepted and writes nothing.
            const uint32_t count = (static_cast<uint32_t>(block[in + 1]) << 8) | block[in + 2];
            const uint8_t value = block[in + 3];
            in += run_token_size;
            if (out + count > u) return ResourceFault::malformed_stream;
            // The token's bytes are all taken; its output must not reach bytes not yet read.
            if (out + count > in) return ResourceFault::in_place_breach;
            std::memset(block + out, value, count);
            out += count;
        } else {
            // No check is needed here: the run checks keep out <= in, and a literal moves both on
            // by one.
            block[out] = block[in];
            ++out;
            ++in;
        }
    }
    // The input ends exactly at u by now, but the output may have stopped short of it, which
    // leaves stale bytes at the end.
    return out == u ? ResourceFault::none : ResourceFault::malformed_stream;
}

}  // namespace lib
