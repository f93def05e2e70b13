// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// Files that every machine of this process finds by a bare name, whatever folder it plays in,
// and can only read: an install's shipped data, which the programs open by name in their
// current folder, given to them where it is installed rather than copied into every folder
// they play in. The current folder is the process's own, and so are these.
#include <string>

namespace pc {

// From now on, the bare name gives the file at path (absolute), read-only: an open to read gets
// that file, whatever the current folder holds under the name; an open to write or to lock, and
// a temporary beside it, are refused with access denied, as for a read-only file.
void share_file(const std::string& name, const std::string& path);
// The current folder's own files again, for every name.
void unshare_files();
// The path a shared name gives, or nullptr for a name the current folder gives.
const std::string* shared_file(const std::string& name);

}  // namespace pc
