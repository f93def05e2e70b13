// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// A child process for what may hang or crash, or must run as an ordinary user: the suites may
// run as root (CI does), who may write anything, so a case about permissions runs as nobody.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>

namespace testing_support {

inline constexpr uid_t nobody = 65534;

// Runs body in a child process, which a hang or a crash cannot take the suite with: its report,
// or what became of it ("hung" after five seconds, "died of signal N").
std::string in_child(const std::function<std::string()>& body);

// Under root, gives the tree (links not followed) to nobody, so that nobody may use it as its
// owner would; an ordinary user owns it already. False with the path that could not be given.
bool give_to_nobody(const std::filesystem::path& tree, std::string& error);

// In a child: under root, becomes nobody, with no other group; an ordinary user stays as it is.
// False if that could not be done.
bool become_ordinary_user();

}  // namespace testing_support
