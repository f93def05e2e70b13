// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Temporaries: the new files made beside a file to take its place whole. Their names are this
// program's own, ".snapfit-" + a word for who makes them + "." + the file's name + "." + six
// letters or digits, so that a clean-up removes what a killed program left and nothing a person
// made (whose "notes.backup" has the look of an older version's temporaries: those are left).
#include <sys/types.h>

#include <string>
#include <string_view>

namespace files {

// Who makes a temporary, each under a lock of its own: a file replacement (FileReplacement, the
// launcher's files), or the PC's DOS service for a program's file (dos_create_temp).
enum class TemporaryKind { replacement, program };

// A new temporary for the file leaf: openat(folder, prefix + its name, flags | O_CREAT | O_EXCL |
// O_NOFOLLOW | O_CLOEXEC, mode), where prefix is "" or a folder's path ending in "/". Its path
// (prefix + name) goes to made. The descriptor, or -1 with error_number.
int create_temporary(int folder, const std::string& prefix, std::string_view leaf, TemporaryKind kind,
                     int flags, mode_t mode, std::string& made, int& error_number);

// Whether a folder's entry is a temporary of that kind, beside leaf (beside any file when leaf is
// empty).
bool is_temporary(std::string_view entry, TemporaryKind kind, std::string_view leaf = {});

}  // namespace files
