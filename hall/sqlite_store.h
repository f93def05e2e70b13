// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The hall's storage in one SQLite file, in WAL mode, each commit synced. One hall uses a file
// at a time (a lock beside it says so), so at start every lease in it is a dead hall's and goes
// back to the queue.
#include <memory>
#include <string>

#include "hall/store.h"

namespace hall {

// Opens (or makes) the database at path and brings its schema up to date. Null with a message
// when that cannot be done: another hall has it, it was made by a newer hall, it is no database.
// up_to_version: an older version to bring it to (for the tests of the migrations).
std::unique_ptr<Store> open_sqlite_store(const std::string& path, std::string& error, int up_to_version = 0);

// The schema version this hall writes.
int sqlite_schema_version();

}  // namespace hall
