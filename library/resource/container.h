// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The container format both data files share, as plain data: the directory entries, the
// size rules the programs rely on, and the in-place expansion of a packed entry. The loader
// and dbtool both use this; it touches no file.
#include <cstddef>
#include <cstdint>

namespace lib {

// Offset 0: the entry count (2 bytes); offset 2: count directory entries of 8 bytes.
inline constexpr uint16_t count_field_size = 2;
inline constexpr uint16_t directory_entry_size = 8;
// The byte that opens a run token: 0x1B, count high byte, count low byte, value.
inline constexpr uint8_t run_marker = 0x1B;
inline constexpr uint16_t run_token_size = 4;
// Sizes are compared as signed 16-bit numbers, so none reaches this.
inline constexpr uint32_t size_limit = 32768;
// The load arena of each program; no entry can be larger.
inline constexpr uint16_t arena_size = 30000;

struct DirectoryEntry {
    uint16_t unpacked_size = 0;  // bytes the entry occupies once loaded
    uint16_t stored_size = 0;    // bytes of entry data in the file
    uint32_t offset = 0;         // from the first byte of the file
    bool packed() const { return stored_size < unpacked_size; }
};

// All multi-byte fields are little-endian.
DirectoryEntry read_directory_entry(const uint8_t* p);
void write_directory_entry(uint8_t* p, const DirectoryEntry& e);

// Everything that can be wrong with a data file or with a use of it.
enum class ResourceFault : uint8_t {
    none,
    missing,           // no such file in the folder
    unreadable,        // it exists but cannot be opened or read
    read_only,         // it cannot be opened for writing
    short_file,        // the file ends before its directory or an entry's data
    bad_index,         // an entry number at or beyond the entry count
    bad_sizes,         // a size of 32,768 or more, or stored size above unpacked size
    malformed_stream,  // a packed stream that does not give exactly the unpacked size
    in_place_breach,   // a packed stream that would overwrite bytes it has not read yet
    arena_overflow,    // a block that would pass the end of the arena or the caller's buffer
    not_plain,         // resource_store on an entry the file stores packed
    wrong_file,        // resource_store on a file other than the one whose directory is held
    overlaps,          // resource_store on an entry that overlaps the directory or another entry
    write_failed,      // a write or the flush to disk failed
    bad_picture,       // a picture larger than its entry, its place on the screen or its buffer
    disk_full,         // a write, the flush to disk or the new file found no room
    locked,            // another program held the file's lock for all of the wait
};

// A short phrase for a message: "the file is missing".
const char* fault_text(ResourceFault f);

// The size rules of one directory entry: bad_sizes or none.
ResourceFault check_entry_sizes(const DirectoryEntry& e);

// Whether entry n's stored bytes share a byte with the entry count, the directory or another
// entry's stored bytes (the directory holds count entries). Empty entries share nothing.
bool entry_overlaps(const uint8_t* directory, uint16_t count, uint16_t n);

// Expands, inside block, the stored packed bytes at its start into unpacked bytes. The
// stream is checked before every token is written out: a stream that runs short, runs over,
// ends inside a token or would overtake its own unread bytes gives its fault, and nothing
// outside block[0 .. unpacked-1] is ever touched. stored == unpacked is a plain entry: nothing
// to do. stored > unpacked is bad_sizes.
ResourceFault resource_unpack(uint8_t* block, uint16_t stored, uint16_t unpacked);

}  // namespace lib
