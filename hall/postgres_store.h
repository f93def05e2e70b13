// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The hall's storage in PostgreSQL, through libpq: any number of servers and workers on one
// database, none keeping anything the others need. The queue is taken with SELECT ... FOR
// UPDATE SKIP LOCKED under leases that run out, so that a dead worker's replay goes to another;
// a lost connection is made again at the next call, so that the hall recovers by itself.
#include <memory>
#include <string>

#include "hall/store.h"

namespace hall {

// Whether db names a PostgreSQL database (postgresql://... or postgres://...) rather than a file.
bool is_postgres_url(const std::string& db);

// Connects to the database at url and brings its schema up to date, the migration run once even
// when several halls start at once. Null with a message when that cannot be done: the database
// does not answer, it was made by a newer hall, it holds something else. up_to_version: an
// older version to bring it to (for the tests of the migrations).
std::unique_ptr<Store> open_postgres_store(const std::string& url, std::string& error, int up_to_version = 0);

}  // namespace hall
