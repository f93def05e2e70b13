// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "library/resource/resource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "library/input/timer.h"
#include "pc/current_folder.h"
#include "pc/machine.h"

namespace lib {

namespace {

// One data file is current at a time. Its directory lies in the arena, so file.directory is valid
// only while the arena still holds those bytes.
struct ResourceState {
    ArenaState arena;
    ResourceFile file;
    ResourceFault last_fault = ResourceFault::none;
    std::vector<std::string> reported;  // names whose fault has been said already
};
ResourceState g_state;

// Unhooks the timer for the duration of a file operation and hooks it again after, also
// when the operation returns early; but not while the program is ending on a fault.
class TimerOff {
  public:
    // The count of exceptions in flight is kept, not just a yes or no, so an object made during
    // unwinding still hooks the timer again when its own scope ends normally. Only an exception
    // that began after this point leaves the timer off.
    TimerOff() : exceptions_(std::uncaught_exceptions()) { unhook_timer(); }
    ~TimerOff() {
        if (std::uncaught_exceptions() == exceptions_) hook_timer();
    }
    // A copy would run the destructor a second time and hook the timer before the file operation
    // is over.
    TimerOff(const TimerOff&) = delete;
    TimerOff& operator=(const TimerOff&) = delete;

  private:
    int exceptions_;
};

// The detail follows the fault text directly, so a caller's detail brings its own leading space;
// the full stop is added here.
void say(const std::string& name, ResourceFault f, const std::string& detail) {
    std::fprintf(stderr, "Cannot use %s in folder %s: %s%s.\n", name.c_str(), pc::folder_of(name).c_str(),
                 fault_text(f), detail.c_str());
}

// The program's own data is damaged: say so and end. The timer is already unhooked (every
// caller is inside a file operation or has none to undo), so it stays off for the exit.
[[noreturn]] void stop(const std::string& name, ResourceFault f, const std::string& detail) {
    g_state.last_fault = f;
    // Setting the handle to -1 makes a later resource_close do nothing instead of closing the same
    // handle twice.
    if (g_state.file.handle >= 0) {
        pc::machine().dos_close(g_state.file.handle);
        g_state.file.handle = -1;
    }
    unhook_timer();
    // The name is empty when no file has been opened yet, for example when arena_alloc fails
    // first.
    say(name.empty() ? std::string("the data file") : name, f, detail);
    std::fflush(stderr);
    pc::machine().dos_exit(data_file_fault_status);
}

// A file the program can do without: say it once per name, and what the program does instead.
void report(const std::string& name, ResourceFault f, const std::string& detail,
            const char* consequence = "going on without it") {
    // The fault is recorded before the test for a repeated name, so resource_last_fault is right
    // even when no message is printed.
    g_state.last_fault = f;
    auto& r = g_state.reported;
    // The match is on the name alone: a second, different fault of the same file stays silent
    // until reset_arena clears the list.
    if (std::find(r.begin(), r.end(), name) != r.end()) return;
    r.push_back(name);
    say(name, f, detail + "; " + consequence);
}

struct Failure {
    ResourceFault fault = ResourceFault::none;
    std::string detail;
    // True means failure. That is why "if (auto r = ...)" leads into the error path throughout,
    // and an empty Failure stands for success.
    explicit operator bool() const { return fault != ResourceFault::none; }
};

Failure fail(ResourceFault f, std::string detail = {}) {
    return Failure{f, std::move(detail)};
}

std::string entry_detail(uint16_t n) {
    return " (entry " + std::to_string(n) + ")";
}

// A write, commit or new file that failed: a full disk is said as such.
ResourceFault write_fault(long result) {
    // Error codes arrive negated. A write that stopped short gives a count of 0 or more, which
    // matches no code and so becomes write_failed.
    return result == -pc::dos_disk_full ? ResourceFault::disk_full : ResourceFault::write_failed;
}

ResourceFault open_fault(int result) {
    if (result == -pc::dos_file_not_found || result == -pc::dos_path_not_found) return ResourceFault::missing;
    return ResourceFault::unreadable;
}

// The block of size bytes at top, if it fits: rounded up to even, inside the arena.
Failure reserve(uint16_t size, uint8_t*& block) {
    ArenaState& a = g_state.arena;
    // Sizes 7 and 8 both take 8 bytes. The sum is 32 bits wide because 65535 rounds up to 65536,
    // which would be 0 in 16 bits.
    const uint32_t rounded = size + (size & 1u);
    const uint16_t limit = std::min(a.limit, arena_size);
    // The first test must come first: arena() lets callers change limit and top, and with top
    // above limit the difference is negative and would turn into a huge amount of room when cast.
    if (a.top > limit || rounded > static_cast<uint32_t>(limit - a.top))
        return fail(ResourceFault::arena_overflow, " (" + std::to_string(size) + " bytes asked at offset " +
                                                       std::to_string(a.top) + " of " +
                                                       std::to_string(limit) + ")");
    block = a.bytes.data() + a.top;
    // Only top moves, so blocks are given back by setting top to an earlier value, which also
    // frees whatever was reserved after it. A size of 0 leaves top alone, and the next block gets
    // the same address.
    a.top = static_cast<uint16_t>(a.top + rounded);
    return {};
}

Failure read_exactly(int handle, uint8_t* dst, size_t n, const std::string& what) {
    const long got = pc::machine().dos_read(handle, dst, n);
    // A negative result is a read error; a smaller count than asked means that the file ended
    // early. The two give different faults.
    if (got < 0) return fail(ResourceFault::unreadable, what);
    if (static_cast<size_t>(got) != n) return fail(ResourceFault::short_file, what);
    return {};
}

Failure open_file(const char* name) {
    ResourceFile& f = g_state.file;
    const int h = pc::machine().dos_open(name, pc::OpenMode::read_only);
    if (h < 0) return fail(open_fault(h));
    const uint16_t top_before = g_state.arena.top;
    // Every failure after the open passes through here, so the handle is closed and the
    // directory's bytes return to the arena.
    auto undo = [&](Failure e) {
        pc::machine().dos_close(h);
        g_state.arena.top = top_before;
        return e;
    };
    uint8_t count_bytes[count_field_size];
    if (auto e = read_exactly(h, count_bytes, sizeof count_bytes, " (no entry count)")) return undo(e);
    const uint16_t count = static_cast<uint16_t>(count_bytes[0] | (count_bytes[1] << 8));
    const uint32_t dir_size = static_cast<uint32_t>(count) * directory_entry_size;
    // This bound keeps the cast to 16 bits below exact: 4095 entries make 32760 bytes and go on to
    // reserve, 4096 make 32768 and stop here.
    if (dir_size >= size_limit)
        return undo(
            fail(ResourceFault::arena_overflow, " (a directory of " + std::to_string(count) + " entries)"));
    uint8_t* dir = nullptr;
    if (auto e = reserve(static_cast<uint16_t>(dir_size), dir)) return undo(e);
    if (auto e = read_exactly(h, dir, dir_size, " (the directory)")) return undo(e);
    // The shared state is filled in only after every step has succeeded, so a failed open leaves
    // the previous file's record as it was.
    f.handle = h;
    f.count = count;
    f.directory = dir;
    f.name = name;
    return {};
}

// This needs only the directory in the arena, so it still works after resource_close. On success
// the sizes have passed check_entry_sizes, which read_entry relies on to keep its read inside the
// block.
Failure find_entry(uint16_t n, DirectoryEntry& e) {
    const ResourceFile& f = g_state.file;
    if (f.directory == nullptr || n >= f.count)
        return fail(ResourceFault::bad_index,
                    " (entry " + std::to_string(n) + " of " + std::to_string(f.count) + ")");
    e = read_directory_entry(f.directory + static_cast<size_t>(n) * directory_entry_size);
    if (const ResourceFault s = check_entry_sizes(e); s != ResourceFault::none)
        return fail(s, entry_detail(n));
    return {};
}

// Reads entry e's stored bytes into block and expands them there.
Failure read_entry(uint16_t n, const DirectoryEntry& e, uint8_t* block) {
    const int h = g_state.file.handle;
    if (h < 0) return fail(ResourceFault::unreadable, " (the file is closed)" + entry_detail(n));
    if (pc::machine().dos_seek(h, e.offset) < 0) return fail(ResourceFault::unreadable, entry_detail(n));
    // The stored bytes go to the start of the block, where resource_unpack expects them. The block
    // must have room for unpacked_size bytes, not just stored_size.
    if (auto r = read_exactly(h, block, e.stored_size, entry_detail(n))) return r;
    if (const ResourceFault u = resource_unpack(block, e.stored_size, e.unpacked_size);
        u != ResourceFault::none)
        return fail(u, entry_detail(n));
    return {};
}

Failure load_entry(uint16_t n, uint8_t*& block) {
    DirectoryEntry e;
    if (auto r = find_entry(n, e)) return r;
    const uint16_t top_before = g_state.arena.top;
    // A failed reserve has not moved top, so there is nothing to undo here, unlike after a failed
    // read.
    if (auto r = reserve(e.unpacked_size, block)) {
        r.detail += entry_detail(n);
        return r;
    }
    if (auto r = read_entry(n, e, block)) {
        g_state.arena.top = top_before;
        return r;
    }
    return {};
}

// As load_entry, then the picture's check; a picture that fails gives its block back.
Failure load_picture(uint16_t n, const PictureRoom& room, uint8_t*& block) {
    // Top is noted before load_entry, because that call has already kept its block by the time the
    // picture is checked.
    const uint16_t top_before = g_state.arena.top;
    if (auto r = load_entry(n, block)) return r;
    std::string why;
    // The check gets the entry's exact size, not the rounded block, so a picture cannot count the
    // padding byte as its own.
    const ResourceFault f = check_picture(block, directory_entry(n).unpacked_size, room, why);
    if (f == ResourceFault::none) return {};
    g_state.arena.top = top_before;
    block = nullptr;
    return fail(f, " (entry " + std::to_string(n) + "," + why + ")");
}

// Which entries resource_store may write: plain ones of the directory held for this very file,
// each within its own bytes, so that the count, the directory and every other entry stay.
Failure check_store(const char* name, std::span<const EntryWrite> entries) {
    const ResourceFile& f = g_state.file;
    for (const EntryWrite& w : entries) {
        // The names are compared as text, character by character, so another spelling of the same
        // file is refused. An empty list skips the loop and is accepted under any name.
        if (f.name != name) return fail(ResourceFault::wrong_file, entry_detail(w.n));
        DirectoryEntry e;
        if (auto r = find_entry(w.n, e)) return r;
        if (e.packed()) return fail(ResourceFault::not_plain, entry_detail(w.n));
        if (entry_overlaps(f.directory, f.count, w.n))
            return fail(ResourceFault::overlaps, entry_detail(w.n));
    }
    return {};
}

// Copies the file at handle from into the temporary to, and checks on the way that its count
// and directory are the ones held. size: the bytes copied.
Failure copy_file(int from, int to, uint32_t& size) {
    pc::Machine& m = pc::machine();
    const ResourceFile& f = g_state.file;
    // The head is the count and the directory: 152 entries make 2 + 152 * 8 = 1218 bytes.
    const size_t head_size = count_field_size + static_cast<size_t>(f.count) * directory_entry_size;
    std::vector<uint8_t> head;
    std::array<uint8_t, 4096> chunk{};
    size = 0;
    for (;;) {
        const long got = m.dos_read(from, chunk.data(), chunk.size());
        if (got < 0) return fail(ResourceFault::unreadable);
        if (got == 0) break;
        if (const long put = m.dos_write(to, chunk.data(), static_cast<size_t>(got)); put != got)
            return fail(write_fault(put));
        // The head may arrive over several reads. Once it is complete, want is 0 and later chunks
        // are only copied.
        const size_t want = std::min(head_size - head.size(), static_cast<size_t>(got));
        head.insert(head.end(), chunk.begin(), chunk.begin() + static_cast<long>(want));
        if (static_cast<uint64_t>(size) + static_cast<uint64_t>(got) > UINT32_MAX)
            return fail(ResourceFault::short_file, " (a file beyond 4 GB)");
        size += static_cast<uint32_t>(got);
    }
    const uint8_t count_bytes[count_field_size] = {static_cast<uint8_t>(f.count & 0xFF),
                                                   static_cast<uint8_t>(f.count >> 8)};
    // The length is tested first, since the comparisons after it read head_size bytes. A changed
    // directory must stop the store, because the held offsets could then point into other data.
    if (head.size() != head_size || !std::equal(count_bytes, count_bytes + count_field_size, head.begin()) ||
        !std::equal(head.begin() + count_field_size, head.end(), f.directory))
        return fail(ResourceFault::wrong_file, " (its directory changed since it was read)");
    return {};
}

// The new file is written whole beside the old one, pushed to the disk, and renamed over it:
// whatever moment the program is killed, the file is the old one or the new one, never a mix.
Failure replace_file(const char* name, std::span<const EntryWrite> entries) {
    pc::Machine& m = pc::machine();
    const int from = m.dos_open(name, pc::OpenMode::read_only);
    if (from < 0) return fail(open_fault(from));
    const int to = m.dos_create_temp(name);
    if (to < 0) {
        m.dos_close(from);
        // Failing to make the temporary counts as a write problem, except when its place is not
        // found.
        return fail(to == -pc::dos_file_not_found ? ResourceFault::missing : write_fault(to),
                    " (no new file could be made beside it)");
    }
    uint32_t size = 0;
    Failure r = copy_file(from, to, size);
    m.dos_close(from);
    // The first failure ends the loop. The old file is untouched so far, as these writes go to the
    // temporary only.
    for (size_t i = 0; !r && i < entries.size(); ++i) {
        const DirectoryEntry e = directory_entry(entries[i].n);
        // The entry must lie wholly inside the file: writing past its end would grow it.
        if (static_cast<uint64_t>(e.offset) + e.unpacked_size > size)
            r = fail(ResourceFault::short_file, entry_detail(entries[i].n));
        else if (const int at = m.dos_seek(to, e.offset); at < 0)
            r = fail(ResourceFault::write_failed, entry_detail(entries[i].n));
        else if (const long put = m.dos_write(to, entries[i].bytes, e.unpacked_size);
                 put != static_cast<long>(e.unpacked_size))
            r = fail(write_fault(put), entry_detail(entries[i].n));
    }
    if (!r) {
        // The data must reach the disk before the rename; otherwise a crash could leave the file's
        // name on contents that were never written.
        if (const int c = m.dos_commit(to); c < 0)
            r = fail(write_fault(c));
        else if (const int n = m.dos_rename_over(to); n < 0)
            r = fail(write_fault(n));
    }
    if (r) {
        m.dos_discard_temp(to);
        return r;
    }
    // After the rename the change can no longer be undone, so a failure from here on is reported
    // but the new file stays. Both calls are made whatever the first returns, and the folder's
    // fault is the one reported if both fail.
    const int committed = m.dos_commit_folder(to);
    const int closed = m.dos_close(to);
    if (committed < 0 || closed < 0)
        return fail(write_fault(committed < 0 ? committed : closed), " (the new file is in place)");
    return {};
}

// How long a lock is waited for: "10 seconds".
std::string lock_patience_text() {
    // The division drops any part of a second: 1,500,000,000 ns reads as "1 second".
    const uint64_t seconds = pc::lock_tries * pc::lock_retry_ns / 1000000000;
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

std::string current_name() {
    return g_state.file.name;
}

}  // namespace

ArenaState& arena() {
    return g_state.arena;
}

const ResourceFile& resource_file() {
    return g_state.file;
}

// The file record is cleared together with the bytes, since its directory pointer would otherwise
// lead to zeroed memory. Blocks handed out earlier must not be used after this.
void reset_arena() {
    g_state.arena.bytes.fill(0);
    g_state.arena.top = 0;
    g_state.arena.mark = 0;
    g_state.arena.limit = arena_size;
    g_state.file = ResourceFile{};
    g_state.last_fault = ResourceFault::none;
    g_state.reported.clear();
}

ResourceFault resource_last_fault() {
    return g_state.last_fault;
}

uint8_t* arena_alloc(uint16_t size) {
    uint8_t* block = nullptr;
    // Running out of room ends the program, so callers need not test the result for null.
    if (auto r = reserve(size, block)) stop(current_name(), r.fault, r.detail);
    return block;
}

DirectoryEntry directory_entry(uint16_t n) {
    const ResourceFile& f = g_state.file;
    // An unknown entry gives all zeros instead of a fault, and the sizes are not checked here;
    // loading goes through find_entry, which does both.
    if (f.directory == nullptr || n >= f.count) return {};
    return read_directory_entry(f.directory + static_cast<size_t>(n) * directory_entry_size);
}

void resource_open(const char* name) {
    // Declared first so that it is destroyed last: the timer stays unhooked until the whole
    // operation, including any error handling, is done.
    TimerOff timer;
    g_state.last_fault = ResourceFault::none;
    if (auto r = open_file(name)) stop(name, r.fault, r.detail);
}

uint8_t* resource_load(uint16_t n) {
    TimerOff timer;
    g_state.last_fault = ResourceFault::none;
    uint8_t* block = nullptr;
    // The block stays in the arena until a caller lowers top or resets the arena; closing the file
    // does not free it.
    if (auto r = load_entry(n, block)) stop(current_name(), r.fault, r.detail);
    return block;
}

uint8_t* resource_load_picture(uint16_t n, const PictureRoom& room) {
    TimerOff timer;
    g_state.last_fault = ResourceFault::none;
    uint8_t* block = nullptr;
    if (auto r = load_picture(n, room, block)) stop(current_name(), r.fault, r.detail);
    return block;
}

void resource_close() {
    TimerOff timer;
    ResourceFile& f = g_state.file;
    if (f.handle < 0) return;
    pc::machine().dos_close(f.handle);
    // The count, directory and name are kept, so directory_entry still answers; a load now fails
    // with "the file is closed".
    f.handle = -1;
}

bool resource_try_open(const char* name) {
    TimerOff timer;
    g_state.last_fault = ResourceFault::none;
    if (auto r = open_file(name)) {
        report(name, r.fault, r.detail);
        return false;
    }
    return true;
}

uint8_t* resource_try_load(uint16_t n) {
    TimerOff timer;
    g_state.last_fault = ResourceFault::none;
    uint8_t* block = nullptr;
    if (auto r = load_entry(n, block)) {
        report(current_name(), r.fault, r.detail);
        return nullptr;
    }
    return block;
}

uint8_t* resource_try_load_picture(uint16_t n, const PictureRoom& room, const char* consequence) {
    TimerOff timer;
    g_state.last_fault = ResourceFault::none;
    uint8_t* block = nullptr;
    if (auto r = load_picture(n, room, block)) {
        report(current_name(), r.fault, r.detail, consequence);
        return nullptr;
    }
    return block;
}

bool resource_try_load_into(uint16_t n, uint8_t* buffer, uint16_t capacity) {
    TimerOff timer;
    g_state.last_fault = ResourceFault::none;
    DirectoryEntry e;
    Failure r = find_entry(n, e);
    // Capacity is held against the unpacked size, because expansion takes place inside the
    // caller's buffer. The arena is not used at all.
    if (!r && e.unpacked_size > capacity)
        r = fail(ResourceFault::arena_overflow, " (entry " + std::to_string(n) + " needs " +
                                                    std::to_string(e.unpacked_size) + " bytes, room for " +
                                                    std::to_string(capacity) + ")");
    if (!r) r = read_entry(n, e, buffer);
    // After a failure the buffer may already hold part of the entry or its packed bytes, so its
    // contents must not be used.
    if (r) {
        report(current_name(), r.fault, r.detail);
        return false;
    }
    return true;
}

bool resource_writable(const char* name) {
    TimerOff timer;
    g_state.last_fault = ResourceFault::none;
    const int h = pc::machine().dos_open(name, pc::OpenMode::read_write);
    if (h < 0) {
        // Any refusal other than a missing file is reported as read_only, since only opening for
        // writing was tried.
        const ResourceFault f =
            open_fault(h) == ResourceFault::missing ? ResourceFault::missing : ResourceFault::read_only;
        report(name, f, {});
        return false;
    }
    pc::machine().dos_close(h);
    return true;
}

bool resource_store(const char* name, const uint8_t* buffer, uint16_t n) {
    const EntryWrite one{n, buffer};
    return resource_store(name, std::span<const EntryWrite>(&one, 1));
}

bool resource_store(const char* name, std::span<const EntryWrite> entries) {
    TimerOff timer;
    g_state.last_fault = ResourceFault::none;
    // The checks run before any file is made, so a refused store never touches the disk.
    Failure r = check_store(name, entries);
    if (!r) r = replace_file(name, entries);
    if (r) {
        report(name, r.fault, r.detail);
        return false;
    }
    // A current file left open goes on with the new file, so that its next load gives the
    // bytes just written.
    ResourceFile& f = g_state.file;
    if (f.handle >= 0) {
        // The new file is opened before the old handle is closed, so if this open fails the
        // current file still has a working handle.
        const int h = pc::machine().dos_open(name, pc::OpenMode::read_only);
        if (h >= 0) {
            pc::machine().dos_close(f.handle);
            f.handle = h;
        }
    }
    return true;
}

ResourceLock::ResourceLock(const char* name) {
    TimerOff timer;
    g_state.last_fault = ResourceFault::none;
    handle_ = pc::machine().dos_open_locked(name);
    // On failure handle_ keeps the negated error code; any negative value means that the lock is
    // not held.
    if (handle_ >= 0) return;
    if (handle_ == -pc::dos_lock_violation)
        report(name, ResourceFault::locked, " for " + lock_patience_text(), "the change is not written");
    else
        report(
            name,
            open_fault(handle_) == ResourceFault::missing ? ResourceFault::missing : ResourceFault::read_only,
            {});
}

ResourceLock::~ResourceLock() {
    // Without a lock there is nothing to close, and returning before TimerOff leaves the timer
    // alone.
    if (handle_ < 0) return;
    TimerOff timer;
    pc::machine().dos_close(handle_);
}

}  // namespace lib
