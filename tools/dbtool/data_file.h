// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// A whole data file held in memory: its entries in directory order, each as stored, with
// the packer that chooses how an entry is stored and the writer that lays the file out.
#include <cstdint>
#include <string>
#include <vector>

#include "library/resource/container.h"

namespace dbtool {

using Bytes = std::vector<uint8_t>;

struct StoredEntry {
    uint16_t unpacked_size = 0;
    Bytes data;           // the stored bytes: plain, or a packed stream
    uint32_t offset = 0;  // where the file had it (for listing); the writer lays out afresh
    bool packed() const { return data.size() < unpacked_size; }
};

struct DataFile {
    std::vector<StoredEntry> entries;
};

// Literal bytes, with a run token for every run of four or more equal bytes and for every
// 0x1B. Kept only when it saves bytes and meets the in-place condition; otherwise plain.
StoredEntry pack_entry(const Bytes& unpacked);
StoredEntry plain_entry(const Bytes& unpacked);

// The stream as the packer writes it, kept or not.
Bytes pack_stream(const Bytes& unpacked);

// The entry's bytes as the programs load them; false with a message if they do not expand.
bool unpack_entry(const StoredEntry& e, Bytes& out, std::string& error);

// Count, directory, then the entries' data back to back in directory order.
Bytes write_data_file(const DataFile& f);

// Parses a whole file, checking the directory and that every entry lies inside the file.
bool read_data_file(const Bytes& bytes, DataFile& out, std::string& error);

// The whole file; a folder, a pipe or a device is refused, not read.
bool load_file(const std::string& path, Bytes& out, std::string& error);
// Writes path through a temporary file and a rename, so that a failed write leaves the old
// file whole; a path that is there but no regular file is refused. error_number, if given,
// gets the errno of what failed (EINVAL: not a regular file).
bool save_file(const std::string& path, const Bytes& bytes, std::string& error, int* error_number = nullptr);
// Writes path only if no file of that name exists.
bool create_file(const std::string& path, const Bytes& bytes, std::string& error);

}  // namespace dbtool
