// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "tools/dbtool/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/file_replacement.h"
#include "files/regular_file.h"

namespace dbtool {

// Converts between a data file's bytes and a DataFile in memory, and moves whole files to and from
// disk. Reading goes from load_file() through read_data_file() to entries that still hold their
// stored bytes; unpack_entry() expands one when it is needed. Writing goes the other way:
// pack_entry() chooses the stored form, write_data_file() lays out the directory and data, and
// save_file() or create_file() puts the bytes on disk. Whether an entry is packed is kept nowhere
// as a flag: it follows from its stored size being below its unpacked size, so both packing and
// unpacking must respect that.
Bytes pack_stream(const Bytes& in) {
    Bytes out;
    size_t i = 0;
    while (i < in.size()) {
        const uint8_t v = in[i];
        // The token's count has two bytes, so a run stops at 0xFFFF and a longer one goes on in a
        // further token.
        size_t run = 1;
        while (i + run < in.size() && in[i + run] == v && run < 0xFFFF) ++run;
        // Five zero bytes become 1B 00 05 00. A lone marker byte must be a token too, 1B 00 01 1B,
        // or it would be read as the start of one; such data grows, which pack_entry() has to
        // allow for.
        if (run >= lib::run_token_size || v == lib::run_marker) {
            out.push_back(lib::run_marker);
            out.push_back(static_cast<uint8_t>(run >> 8));
            out.push_back(static_cast<uint8_t>(run & 0xFF));
            out.push_back(v);
            i += run;
        } else {
            out.push_back(v);
            ++i;
        }
    }
    return out;
}

// The size field has 16 bits, so the caller must not pass more than 65535 bytes.
StoredEntry plain_entry(const Bytes& unpacked) {
    StoredEntry e;
    e.unpacked_size = static_cast<uint16_t>(unpacked.size());
    e.data = unpacked;
    return e;
}

StoredEntry pack_entry(const Bytes& unpacked) {
    StoredEntry e = plain_entry(unpacked);
    Bytes stream = pack_stream(unpacked);
    // Equal length has to stay plain as well: packed() tells a stream only by its being shorter,
    // so one of the same size would be taken for plain bytes. An empty entry leaves here too.
    if (stream.size() >= unpacked.size()) return e;
    // The loader's own expansion is the judge of the in-place condition.
    Bytes block(unpacked.size());
    // The stream is laid at the start of the very buffer it expands into, as unpack_entry() does.
    // The result is then compared in full, so a stream that expands without a fault but to other
    // bytes is dropped for the plain form.
    std::copy(stream.begin(), stream.end(), block.begin());
    if (lib::resource_unpack(block.data(), static_cast<uint16_t>(stream.size()), e.unpacked_size) !=
            lib::ResourceFault::none ||
        block != unpacked)
        return e;
    e.data = std::move(stream);
    return e;
}

bool unpack_entry(const StoredEntry& e, Bytes& out, std::string& error) {
    // Must come before the copy below, which would otherwise run past the end of a buffer of
    // unpacked_size bytes.
    if (e.data.size() > e.unpacked_size) {
        error = "stored size above unpacked size";
        return false;
    }
    out.assign(e.unpacked_size, 0);
    std::copy(e.data.begin(), e.data.end(), out.begin());
    const lib::ResourceFault f =
        lib::resource_unpack(out.data(), static_cast<uint16_t>(e.data.size()), e.unpacked_size);
    if (f != lib::ResourceFault::none) {
        error = lib::fault_text(f);
        return false;
    }
    return true;
}

Bytes write_data_file(const DataFile& f) {
    const size_t count = f.entries.size();
    // Room for the whole directory is made first, so that the first entry's data starts right
    // behind it and out.size() is always the offset of the next one.
    Bytes out(lib::count_field_size + count * lib::directory_entry_size, 0);
    out[0] = static_cast<uint8_t>(count & 0xFF);
    out[1] = static_cast<uint8_t>(count >> 8);
    for (size_t i = 0; i < count; ++i) {
        const StoredEntry& s = f.entries[i];
        lib::DirectoryEntry d;
        d.unpacked_size = s.unpacked_size;
        d.stored_size = static_cast<uint16_t>(s.data.size());
        d.offset = static_cast<uint32_t>(out.size());
        // The address is taken afresh in each round because the insert below may move the vector's
        // memory.
        lib::write_directory_entry(out.data() + lib::count_field_size + i * lib::directory_entry_size, d);
        out.insert(out.end(), s.data.begin(), s.data.end());
    }
    return out;
}

// On failure out may hold the entries read before the bad one, so it is of use only after true.
// Gaps between entries and bytes after the last are accepted.
bool read_data_file(const Bytes& bytes, DataFile& out, std::string& error) {
    out.entries.clear();
    if (bytes.size() < lib::count_field_size) {
        error = "the file has no entry count";
        return false;
    }
    const size_t count = bytes[0] | (bytes[1] << 8);
    const size_t dir_end = lib::count_field_size + count * lib::directory_entry_size;
    if (bytes.size() < dir_end) {
        error = "the file ends inside its directory of " + std::to_string(count) + " entries";
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        const lib::DirectoryEntry d =
            lib::read_directory_entry(bytes.data() + lib::count_field_size + i * lib::directory_entry_size);
        if (lib::check_entry_sizes(d) != lib::ResourceFault::none) {
            error = "entry " + std::to_string(i) + ": " + lib::fault_text(lib::ResourceFault::bad_sizes);
            return false;
        }
        // The offset is tested first so that the subtraction cannot wrap. In a file of 100 bytes,
        // an entry at 90 with 20 stored bytes is refused, as 20 is above the 10 that are left.
        if (d.offset > bytes.size() || d.stored_size > bytes.size() - d.offset) {
            error = "entry " + std::to_string(i) + " lies beyond the end of the file";
            return false;
        }
        StoredEntry s;
        s.unpacked_size = d.unpacked_size;
        s.offset = d.offset;
        s.data.assign(bytes.begin() + d.offset, bytes.begin() + d.offset + d.stored_size);
        out.entries.push_back(std::move(s));
    }
    return true;
}

bool load_file(const std::string& path, Bytes& out, std::string& error) {
    int error_number = 0;
    if (!files::read_regular(path, out, error_number)) {
        error = path + ": " + files::open_error_text(error_number);
        return false;
    }
    return true;
}

bool save_file(const std::string& path, const Bytes& bytes, std::string& error, int* error_number) {
    int ignored = 0;
    int& e = error_number ? *error_number : ignored;
    // The rename would put a file in place of a folder's entry for a pipe or a device.
    struct stat st {};
    // A failed stat() is let through: usually the file does not exist yet, and any other trouble
    // shows up in the replacement.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        e = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        error = path + ": " + files::open_error_text(e);
        return false;
    }
    e = files::replace_file(path, bytes.data(), bytes.size(), files::new_file_mode(0644),
                            files::FileSync::data_where_possible);
    if (e == 0) return true;
    error = path + ": " + std::strerror(e);
    return false;
}

bool create_file(const std::string& path, const Bytes& bytes, std::string& error) {
    int e = 0;
    // O_EXCL makes the test for an existing file and the creation one step. It also means that the
    // file removed after a failure further down is one made by this call.
    const int fd = files::open_regular(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_EXCL, e, 0644);
    if (fd < 0) {
        error = path + ": " + files::open_error_text(e);
        return false;
    }
    e = files::write_all(fd, bytes.data(), bytes.size());
    // EINVAL from fsync means that the file cannot be synced, not that data was lost, so it does
    // not count. The first error is the one kept, here and at the close.
    if (e == 0 && ::fsync(fd) != 0 && errno != EINVAL) e = errno;
    // Some file systems only report a failed write at the close.
    if (::close(fd) != 0 && e == 0) e = errno;
    if (e == 0) return true;
    // Half a file of its own making is removed.
    ::unlink(path.c_str());
    error = path + ": " + std::strerror(e);
    return false;
}

}  // namespace dbtool
