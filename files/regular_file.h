// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Opening files that must be regular files, without ever waiting on them: a named pipe, a
// device or a folder given where a file belongs is refused at once, not read or written.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace files {

// open(2) with flags (and mode, for O_CREAT), then a look at the kind of file. Returns the
// descriptor, in blocking mode, or -1 with error_number: the open's errno, EISDIR for a
// folder, or EINVAL for anything else that is not a regular file.
int open_regular(const std::string& path, int flags, int& error_number, mode_t mode = 0);

// What a failed open_regular means, for a message ("Is a directory", "not a regular file").
std::string open_error_text(int error_number);
// The same for a file to be read, where a folder is no more readable than a pipe is.
std::string read_error_text(int error_number);

// The whole of a regular file; false with error_number otherwise.
bool read_regular(const std::string& path, std::vector<uint8_t>& out, int& error_number);
// The same as text; a file of more than limit bytes is refused with EFBIG.
bool read_regular(const std::string& path, std::string& out, int& error_number, size_t limit = SIZE_MAX);
// The first size bytes of a regular file (all of it when shorter).
bool read_regular_start(const std::string& path, std::string& out, int& error_number, size_t size);

}  // namespace files
