// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The folder the program runs in (DOS 47h), for messages that must say where a file was
// looked for.
#include <string>

namespace pc {

std::string current_folder();
// The folder a bare name is looked for in: a shared file's own (shared_files.h), else the
// current folder.
std::string folder_of(const std::string& name);

}  // namespace pc
