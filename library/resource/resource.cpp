#include "library/resource/resource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "library/input/timer.h"
#include "platform/current_folder.h"
#include "platform/machine.h"

namespace lib {

namespace {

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
    TimerOff() : exceptions_(std::uncaught_exceptions()) { unhook_timer(); }
    ~TimerOff() {
        if (std::uncaught_exceptions() == exceptions_) hook_timer();
    }
    TimerOff(const TimerOff&) = delete;
    TimerOff& operator=(const TimerOff&) = delete;

  private:
    int exceptions_;
};

void say(const std::string& name, ResourceFault f, const std::string& detail) {
    std::fprintf(stderr, "Cannot use %s in folder %s: %s%s.\n", name.c_str(), pc::current_folder().c_str(),
                 fault_text(f), detail.c_str());
}

// The program's own data is damaged: say so and end. The timer is already unhooked (every
// caller is inside a file operation or has none to undo), so it stays off for the exit.
[[noreturn]] void stop(const std::string& name, ResourceFault f, const std::string& detail) {
    g_state.last_fault = f;
    if (g_state.file.handle >= 0) {
        pc::machine().dos_close(g_state.file.handle);
        g_state.file.handle = -1;
    }
    unhook_timer();
    say(name.empty() ? std::string("the data file") : name, f, detail);
    std::fflush(stderr);
    pc::machine().dos_exit(data_file_fault_status);
}

// A file the program can do without: say it once per name, and what the program does instead.
void report(const std::string& name, ResourceFault f, const std::string& detail,
            const char* consequence = "going on without it") {
    g_state.last_fault = f;
    auto& r = g_state.reported;
    if (std::find(r.begin(), r.end(), name) != r.end()) return;
    r.push_back(name);
    say(name, f, detail + "; " + consequence);
}

struct Failure {
    ResourceFault fault = ResourceFault::none;
    std::string detail;
    explicit operator bool() const { return fault != ResourceFault::none; }
};

Failure fail(ResourceFault f, std::string detail = {}) {
    return Failure{f, std::move(detail)};
}

std::string entry_detail(uint16_t n) {
    return " (entry " + std::to_string(n) + ")";
}

ResourceFault open_fault(int result) {
    if (result == -pc::dos_file_not_found || result == -pc::dos_path_not_found) return ResourceFault::missing;
    return ResourceFault::unreadable;
}

// The block of size bytes at top, if it fits: rounded up to even, inside the arena.
Failure reserve(uint16_t size, uint8_t*& block) {
    ArenaState& a = g_state.arena;
    const uint32_t rounded = size + (size & 1u);
    const uint16_t limit = std::min(a.limit, arena_size);
    if (a.top > limit || rounded > static_cast<uint32_t>(limit - a.top))
        return fail(ResourceFault::arena_overflow, " (" + std::to_string(size) + " bytes asked at offset " +
                                                       std::to_string(a.top) + " of " +
                                                       std::to_string(limit) + ")");
    block = a.bytes.data() + a.top;
    a.top = static_cast<uint16_t>(a.top + rounded);
    return {};
}

Failure read_exactly(int handle, uint8_t* dst, size_t n, const std::string& what) {
    const long got = pc::machine().dos_read(handle, dst, n);
    if (got < 0) return fail(ResourceFault::unreadable, what);
    if (static_cast<size_t>(got) != n) return fail(ResourceFault::short_file, what);
    return {};
}

Failure open_file(const char* name) {
    ResourceFile& f = g_state.file;
    const int h = pc::machine().dos_open(name, pc::OpenMode::read_only);
    if (h < 0) return fail(open_fault(h));
    const uint16_t top_before = g_state.arena.top;
    auto undo = [&](Failure e) {
        pc::machine().dos_close(h);
        g_state.arena.top = top_before;
        return e;
    };
    uint8_t count_bytes[count_field_size];
    if (auto e = read_exactly(h, count_bytes, sizeof count_bytes, " (no entry count)")) return undo(e);
    const uint16_t count = static_cast<uint16_t>(count_bytes[0] | (count_bytes[1] << 8));
    const uint32_t dir_size = static_cast<uint32_t>(count) * directory_entry_size;
    if (dir_size >= size_limit)
        return undo(
            fail(ResourceFault::arena_overflow, " (a directory of " + std::to_string(count) + " entries)"));
    uint8_t* dir = nullptr;
    if (auto e = reserve(static_cast<uint16_t>(dir_size), dir)) return undo(e);
    if (auto e = read_exactly(h, dir, dir_size, " (the directory)")) return undo(e);
    f.handle = h;
    f.count = count;
    f.directory = dir;
    f.name = name;
    return {};
}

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
    const uint16_t top_before = g_state.arena.top;
    if (auto r = load_entry(n, block)) return r;
    std::string why;
    const ResourceFault f = check_picture(block, directory_entry(n).unpacked_size, room, why);
    if (f == ResourceFault::none) return {};
    g_state.arena.top = top_before;
    block = nullptr;
    return fail(f, " (entry " + std::to_string(n) + "," + why + ")");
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
    if (auto r = reserve(size, block)) stop(current_name(), r.fault, r.detail);
    return block;
}

DirectoryEntry directory_entry(uint16_t n) {
    const ResourceFile& f = g_state.file;
    if (f.directory == nullptr || n >= f.count) return {};
    return read_directory_entry(f.directory + static_cast<size_t>(n) * directory_entry_size);
}

void resource_open(const char* name) {
    TimerOff timer;
    g_state.last_fault = ResourceFault::none;
    if (auto r = open_file(name)) stop(name, r.fault, r.detail);
}

uint8_t* resource_load(uint16_t n) {
    TimerOff timer;
    g_state.last_fault = ResourceFault::none;
    uint8_t* block = nullptr;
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
    if (!r && e.unpacked_size > capacity)
        r = fail(ResourceFault::arena_overflow, " (entry " + std::to_string(n) + " needs " +
                                                    std::to_string(e.unpacked_size) + " bytes, room for " +
                                                    std::to_string(capacity) + ")");
    if (!r) r = read_entry(n, e, buffer);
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
        const ResourceFault f =
            open_fault(h) == ResourceFault::missing ? ResourceFault::missing : ResourceFault::read_only;
        report(name, f, {});
        return false;
    }
    pc::machine().dos_close(h);
    return true;
}

bool resource_store(const char* name, const uint8_t* buffer, uint16_t n) {
    TimerOff timer;
    g_state.last_fault = ResourceFault::none;
    pc::Machine& m = pc::machine();
    DirectoryEntry e;
    Failure r;
    if (g_state.file.name != name)
        r = fail(ResourceFault::wrong_file, entry_detail(n));
    else
        r = find_entry(n, e);
    if (!r && e.packed()) r = fail(ResourceFault::not_plain, entry_detail(n));
    int h = -1;
    if (!r) {
        h = m.dos_open(name, pc::OpenMode::read_write);
        if (h < 0)
            r = fail(open_fault(h) == ResourceFault::missing ? ResourceFault::missing
                                                             : ResourceFault::read_only);
    }
    // The entry must lie wholly inside the file: writing past its end would grow it.
    if (!r && m.dos_seek(h, e.offset) < 0) r = fail(ResourceFault::unreadable, entry_detail(n));
    if (!r) {
        std::array<uint8_t, 256> probe{};
        for (uint32_t left = e.unpacked_size; !r && left > 0;) {
            const uint32_t step = std::min<uint32_t>(left, probe.size());
            r = read_exactly(h, probe.data(), step, entry_detail(n));
            left -= step;
        }
    }
    if (!r && m.dos_seek(h, e.offset) < 0) r = fail(ResourceFault::write_failed, entry_detail(n));
    if (!r && m.dos_write(h, buffer, e.unpacked_size) != static_cast<long>(e.unpacked_size))
        r = fail(ResourceFault::write_failed, entry_detail(n));
    if (!r && m.dos_commit(h) < 0) r = fail(ResourceFault::write_failed, entry_detail(n));
    if (h >= 0 && m.dos_close(h) < 0 && !r) r = fail(ResourceFault::write_failed, entry_detail(n));
    if (r) {
        report(name, r.fault, r.detail);
        return false;
    }
    return true;
}

}  // namespace lib
