// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The resource files: the load arena and the packed container both data files use.
//
// Two ways to fail. The data the program cannot run without (VAR_OZOR.DB) is opened and
// loaded with resource_open and resource_load: any fault there prints one line on stderr
// naming the file, the folder and the fault, and ends the program with
// data_file_fault_status. A file the program can do without (the high-score file) is used
// through the try_ forms, resource_store and ResourceLock, which never end the program: they
// report the fault once per file name on stderr and return failure, leaving the arena and the
// files as they were. The high-score code can use them like this:
//
//     lib::ResourceLock lock("QOB_ZANH.DB");                       // another game waits
//     if (!lock) return 0;                                         // said why; no scores
//     lib::arena().top = 0;
//     if (!lib::resource_try_open("QOB_ZANH.DB")) return 0;
//     bool ok = lib::resource_try_load_into(1, names, sizeof names) &&
//               lib::resource_try_load_into(2, values, sizeof values);
//     lib::resource_close();
//     ... insert ...
//     const lib::EntryWrite both[] = {{1, names}, {2, values}};
//     ok = ok && lib::resource_store("QOB_ZANH.DB", both);           // both or neither
//
// Every operation that touches a file unhooks the timer first and hooks it again after.
// Nothing here creates a file, and nothing reads or writes outside the directory, the file
// and the arena (or the caller's buffer given to resource_try_load_into).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "library/resource/container.h"
#include "library/resource/pictures.h"

namespace lib {

// The exit status when the program's own data file is missing or damaged.
inline constexpr int data_file_fault_status = 4;

struct ArenaState {
    std::array<uint8_t, arena_size> bytes{};
    uint16_t top = 0;   // offset of the first free byte
    uint16_t mark = 0;  // one saved copy of top, set and used by the callers
    // No block reaches past this offset. A program that keeps buffers of its own at the
    // arena's end lowers it; reset_arena puts it back at the end.
    uint16_t limit = arena_size;
};
ArenaState& arena();

// The current resource file. resource_open replaces all of it; resource_close closes the
// handle and leaves the count, the directory and the name as they were (resource_store
// works from them).
struct ResourceFile {
    int handle = -1;               // DOS handle, -1 while closed
    uint16_t count = 0;            // entries in the directory
    uint8_t* directory = nullptr;  // count * 8 bytes in the arena
    std::string name;              // the bare name it was opened by
};
const ResourceFile& resource_file();

// Fresh state for the whole subsystem: an empty arena, no current file, no fault said yet.
// For program start and tests; to empty the arena during a run, set arena().top = 0.
void reset_arena();

// Hands out size bytes at arena().top and moves top on by size rounded up to even. A block
// that would pass arena().limit ends the program with a message.
uint8_t* arena_alloc(uint16_t size);

// The current file's n-th directory entry; n must be below the count.
DirectoryEntry directory_entry(uint16_t n);

// --- the program's own data: a fault ends the program -----------------------------------
// Opens name read-only and reads its directory into the arena at top.
void resource_open(const char* name);
// Loads entry n into a fresh arena block and returns it; two loads give two copies.
uint8_t* resource_load(uint16_t n);
// As resource_load, for a picture: it must fit its entry and room (pictures.h).
uint8_t* resource_load_picture(uint16_t n, const PictureRoom& room);
// Entry n of VAR_OZOR.DB, the file both programs draw from, against its room there.
inline uint8_t* load_game_picture(uint16_t n) {
    return resource_load_picture(n, game_picture_room(n));
}
// Closes the current file; closing a closed file does nothing.
void resource_close();

// --- a file the program can do without: a fault is said once and returns failure ----------
// As resource_open. false: the current file and arena().top stay as they were.
bool resource_try_open(const char* name);
// As resource_load. nullptr: arena().top is where it was.
uint8_t* resource_try_load(uint16_t n);
// As resource_load_picture. A fault is said with consequence at its end (what the program
// does without the picture) instead of "going on without it".
uint8_t* resource_try_load_picture(uint16_t n, const PictureRoom& room, const char* consequence);
// Loads entry n into the caller's own buffer of capacity bytes (the entry's unpacked size
// must fit) instead of the arena; arena().top does not move.
bool resource_try_load_into(uint16_t n, uint8_t* buffer, uint16_t capacity);
// Whether name exists and opens for reading and writing (checked by opening and closing it).
bool resource_writable(const char* name);
// Writes entry n's unpacked size in bytes from buffer at the entry's offset in name. The
// directory used is the current file's, so name must be the file last opened (it may have
// been closed since, but its count and directory must not have changed), and the entry must
// be stored plain, lie wholly inside the file and share no byte with the directory or another
// entry. The file is replaced whole: a new one is written beside it, pushed to the disk and
// renamed over it (a link stays a link), so that after a kill at any moment the file is the
// old one or the new one. false: the file is as it was (or, said so, new but not yet pushed
// to the disk).
bool resource_store(const char* name, const uint8_t* buffer, uint16_t n);

// One entry for the form of resource_store that writes several in one step.
struct EntryWrite {
    uint16_t n;
    const uint8_t* bytes;  // entry n's unpacked size in bytes
};
// As resource_store, for all the entries at once: the file holds either all of them or none.
bool resource_store(const char* name, std::span<const EntryWrite> entries);

// The file's lock, held for a read-modify-write from construction to destruction, so that two
// programs changing the file take turns and neither change is lost. Another program's hold is
// waited for up to 10 seconds of real time (lock_tries); after that the change is
// not written, and the message says why. Taking it needs the file to open for
// writing; a failure is said once, as for the other file operations.
class ResourceLock {
  public:
    explicit ResourceLock(const char* name);
    ~ResourceLock();
    ResourceLock(const ResourceLock&) = delete;
    ResourceLock& operator=(const ResourceLock&) = delete;
    explicit operator bool() const { return handle_ >= 0; }

  private:
    int handle_ = -1;
};

// The fault of the last operation (none after a success).
ResourceFault resource_last_fault();

}  // namespace lib
