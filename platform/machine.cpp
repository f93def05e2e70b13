/*
 * Emulates the parts of a PC that the program runs on: a virtual clock with BIOS timer ticks, CGA
 * memory and ports, the speaker and joystick ports, the keyboard buffer and DOS file handles. Work
 * is paid for through charge, which moves now_ns_ forward, runs the program's 1Ch handler at the
 * tick boundaries it crosses and calls the host once its deadline is reached. Keyboard reads are
 * also where a close request is served, and the program ends by an exception, not a return.
 * machine() gives the one instance and reset_machine() replaces it.
 */
#include "platform/machine.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

namespace pc {

namespace {

// Nanoseconds times pit_hz would overflow 64 bits after about 15,460 seconds of virtual time, some
// 4.3 hours, so the tick arithmetic is done in 128 bits.
__extension__ typedef unsigned __int128 u128;

// Tick k of the BIOS count begins at k * 65,536 / 1,193,182 seconds.
uint64_t tick_index(uint64_t ns) {
    return static_cast<uint64_t>(static_cast<u128>(ns) * pit_hz /
                                 (static_cast<u128>(pit_counts_per_tick) * 1000000000u));
}

// Rounds up, so that the time returned already lies in tick k. For k = 1 the exact start is
// 54,925,401.15 ns; this gives 54,925,402, for which tick_index returns 1. Rounded down,
// tick_index would still return 0, refresh_next_tick would yield the same time again and
// advance_ns would loop without moving the clock.
uint64_t tick_start_ns(uint64_t k) {
    const u128 num = static_cast<u128>(k) * pit_counts_per_tick * 1000000000u;
    return static_cast<uint64_t>((num + pit_hz - 1) / pit_hz);
}

constexpr size_t palette_log_cap = 256;

}  // namespace

Machine::Machine() {
    // -1 marks a free slot. 0 is a valid descriptor, so a zero-filled table would look fully open.
    fds_.fill(-1);
    set_pace(default_pace);
    refresh_next_tick();
}

Machine::~Machine() {
    for (int& fd : fds_) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

// --- clock -----------------------------------------------------------------------------

void Machine::set_pace(const PaceTable& table) {
    pace_ = table;
    set_speed(speed_);
}

void Machine::set_speed(double factor) {
    // The negated test also catches NaN, which a plain factor <= 0.0 would let through.
    if (!(factor > 0.0)) factor = 1.0;
    speed_ = factor;
    for (size_t i = 0; i < cost_ns_.size(); ++i) {
        const double ns = pace_.micros(static_cast<Cost>(i)) * 1000.0 / factor;
        // At speed 2 a poll of 2,000 us costs 1,000,000 ns. The floor of 1 ns makes even an
        // extreme speed move the clock, so a loop that polls until time has passed still ends.
        cost_ns_[i] = std::max<uint64_t>(1, static_cast<uint64_t>(std::llround(ns)));
    }
}

void Machine::refresh_next_tick() {
    next_tick_ns_ = tick_start_ns(tick_index(now_ns_) + 1);
}

void Machine::charge(Cost c, uint32_t count) {
    if (count == 0) return;
    advance_ns(cost_ns_[static_cast<size_t>(c)] * count);
}

void Machine::advance_ns(uint64_t ns) {
    if (in_handler_) {
        // Further ticks are held off while the handler runs; the PC latches one.
        now_ns_ += ns;
        // However many boundaries one charge crosses here, a single flag is set, so the handler
        // gets one more run and not one per tick. bios_ticks loses nothing by this, since it is
        // worked out from now_ns_.
        if (now_ns_ >= next_tick_ns_) {
            tick_latched_ = true;
            refresh_next_tick();
        }
        return;
    }
    // Work is interrupted at each tick boundary it crosses, as the PC's timer interrupt does.
    while (ns > 0) {
        const uint64_t to_tick = next_tick_ns_ - now_ns_;
        // Work that ends exactly on a boundary fails this test and so runs the tick now, which
        // keeps next_tick_ns_ strictly ahead of now_ns_ for the subtraction above.
        if (ns < to_tick) {
            now_ns_ += ns;
            break;
        }
        now_ns_ += to_tick;
        ns -= to_tick;
        // Must come before the handler runs: work charged inside it is compared with
        // next_tick_ns_, and the old boundary would latch a tick that never happened. Time spent
        // in the handler is added on top of the ns still owed here.
        refresh_next_tick();
        run_tick_handler();
    }
    // Checked once the whole charge is done, and not inside the handler. Until deadline_ns_ is
    // moved on, each later advance calls the host again.
    if (now_ns_ >= deadline_ns_ && host_ != nullptr) host_->deadline_reached(*this);
}

void Machine::run_tick_handler() {
    do {
        // Cleared before the handler is called, so that a tick latched during the run is seen by
        // the loop test. The loop ends with the first run that crosses no boundary.
        tick_latched_ = false;
        ++ticks_serviced_;
        if (vector_1c_ != &Machine::bios_default_1c && vector_1c_ != nullptr) {
            in_handler_ = true;
            vector_1c_();
            in_handler_ = false;
        }
    } while (tick_latched_);
}

// Serves as a marker: run_tick_handler compares the vector with this address and skips the call,
// though the tick is still counted.
void Machine::bios_default_1c() {}

uint32_t Machine::bios_ticks() const {
    return start_ticks_ + static_cast<uint32_t>(tick_index(now_ns_));
}

// --- video -----------------------------------------------------------------------------

void Machine::bios_set_mode(uint8_t mode) {
    // Charged before anything changes, so a tick handler that runs during the mode set still sees
    // the old mode and picture.
    charge(Cost::mode_set);
    video_mode_ = mode;
    if (mode == 4 || mode == 5 || mode == 6) vram_.fill(0);
    // The BIOS programs the CGA registers for the new mode; the program's own copies stay as they are.
    switch (mode) {
        case 0:
            port_3d8_ = 0x2C;
            break;
        case 1:
            port_3d8_ = 0x28;
            break;
        case 2:
            port_3d8_ = 0x2D;
            break;
        case 3:
            port_3d8_ = 0x29;
            break;
        case 4:
            port_3d8_ = 0x2A;
            break;
        case 5:
            port_3d8_ = 0x2E;
            break;
        case 6:
            port_3d8_ = 0x1E;
            break;
        default:
            break;
    }
    // Set for unknown modes too, while the switch above leaves port_3d8_ alone for them.
    port_3d9_ = (mode == 6) ? 0x3F : 0x30;
    video_touched();
}

void Machine::bios_set_palette_register(uint8_t reg, uint8_t value) {
    // The register file keeps masked values but the log keeps what was passed: register 17 lands
    // in entry 1 and is logged as 17.
    palette_regs_[reg & 15] = value & 63;
    if (palette_log_.size() >= palette_log_cap) palette_log_.erase(palette_log_.begin());
    palette_log_.push_back({reg, value});
}

void Machine::vram_write(uint16_t offset, const uint8_t* src, size_t n) {
    charge(Cost::vram_byte, static_cast<uint32_t>(n));
    // Offsets wrap at video_size instead of running off the buffer. The cost was charged first, so
    // a tick handler that fires meanwhile sees the old bytes.
    for (size_t i = 0; i < n; ++i) vram_[(offset + i) % video_size] = src[i];
    video_touched();
}

void Machine::vram_read(uint16_t offset, uint8_t* dst, size_t n) {
    charge(Cost::vram_byte, static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) dst[i] = vram_[(offset + i) % video_size];
}

uint8_t Machine::vram_byte(uint16_t offset) {
    charge(Cost::vram_byte);
    return vram_[offset % video_size];
}

void Machine::vram_set_byte(uint16_t offset, uint8_t value) {
    charge(Cost::vram_byte);
    vram_[offset % video_size] = value;
    video_touched();
}

void Machine::vram_set_word(uint16_t offset, uint16_t value) {
    charge(Cost::vram_byte, 2);
    vram_[offset % video_size] = static_cast<uint8_t>(value & 0xFF);
    // Low byte first, as on the PC: 0x1234 puts 0x34 at offset and 0x12 after it. The sum is wider
    // than 16 bits, so the modulo alone does the wrapping.
    vram_[(offset + 1u) % video_size] = static_cast<uint8_t>(value >> 8);
    video_touched();
}

// --- ports -----------------------------------------------------------------------------

void Machine::emit(SpeakerEvent::Kind kind, uint16_t value) {
    if (speaker_listener_) speaker_listener_(SpeakerEvent{now_ns_, kind, value});
}

void Machine::port_out(uint16_t port, uint8_t value) {
    switch (port) {
        case 0x3D8:
            port_3d8_ = value;
            video_touched();
            break;
        case 0x3D9:
            port_3d9_ = value;
            video_touched();
            break;
        case 0x61:
            // Listeners hear of a change in the two low bits, the ones that drive the speaker; the
            // other bits are stored without an event.
            if ((value & 3) != (port_61_ & 3)) {
                port_61_ = value;
                emit(SpeakerEvent::Kind::port61, value & 3);
            } else {
                port_61_ = value;
            }
            break;
        case 0x43:
            // Commands for timer channel 2 have 10 in the top two bits; others are ignored. A new
            // command also drops a half-written count.
            if ((value & 0xC0) == 0x80) {
                pit_control_ = value;
                pit_low_pending_ = false;
                emit(SpeakerEvent::Kind::pit_mode, value);
            }
            break;
        case 0x42: {
            const uint8_t access = (pit_control_ >> 4) & 3;
            if (access == 1) {
                pit_count_ = value;
            } else if (access == 2) {
                pit_count_ = static_cast<uint16_t>(value << 8);
            } else if (!pit_low_pending_) {
                // First half of a two-byte count: it is held back without an event, so listeners
                // never get a half-set pitch. With control 0xB6, writing 0xA9 then 0x04 gives
                // 0x04A9 = 1193, about 1,000 Hz.
                pit_low_ = value;
                pit_low_pending_ = true;
                break;
            } else {
                pit_count_ = static_cast<uint16_t>(pit_low_ | (value << 8));
                pit_low_pending_ = false;
            }
            emit(SpeakerEvent::Kind::pit_count, pit_count_);
            break;
        }
        case 0x201:
            // Fires the one-shots: each axis bit stays high for its count of reads.
            axis_running_ = true;
            axis_reads_ = 0;
            break;
        default:
            break;
    }
}

uint8_t Machine::port_in(uint16_t port) {
    switch (port) {
        case 0x61:
            return port_61_;
        case 0x201: {
            if (!joystick_.attached) return 0xFF;  // nothing on the port: every bit reads high
            uint8_t v = 0xC0;                      // no second stick's buttons
            // Button bits are low while pressed, so a released button sets its bit.
            if (!joystick_.button1) v |= 0x10;
            if (!joystick_.button2) v |= 0x20;
            v |= 0x0C;  // no second stick's axes
            if (axis_running_) {
                // Counted before the compare: with x_count 100 the bit is high for 99 reads and
                // low on the 100th, so a loop counting reads until it drops arrives at 100. The
                // length is in reads, not in time, as port_in charges nothing.
                ++axis_reads_;
                if (axis_reads_ < joystick_.x_count) v |= 0x01;
                if (axis_reads_ < joystick_.y_count) v |= 0x02;
                if (axis_reads_ >= joystick_.x_count && axis_reads_ >= joystick_.y_count)
                    axis_running_ = false;
            }
            return v;
        }
        default:
            return 0xFF;
    }
}

// --- keyboard --------------------------------------------------------------------------

bool Machine::push_key(KeyStroke key) {
    // A full buffer refuses the new key and keeps the older ones; the caller learns of it by the
    // false.
    if (key_count_ >= type_ahead_size) return false;
    keys_[(key_head_ + key_count_) % type_ahead_size] = key;
    ++key_count_;
    return true;
}

uint8_t Machine::dos_direct_input() {
    // Comes first because it may throw ProgramExit, and then no key is taken. The host and
    // key_source_ follow before the buffer is looked at, so a key they push can be returned by
    // this same call.
    service_close_request();
    if (host_ != nullptr) host_->keyboard_read(*this);
    if (key_source_) key_source_(*this);
    charge(Cost::poll);
    if (pending_scan_ != 0) {
        const uint8_t scan = pending_scan_;
        pending_scan_ = 0;
        return scan;
    }
    if (key_count_ == 0) return 0;
    const KeyStroke k = keys_[key_head_];
    key_head_ = (key_head_ + 1) % type_ahead_size;
    --key_count_;
    if (k.ascii == 0) {
        // A key without a character takes two calls: 0 now, its scan code next. An empty buffer
        // also returns 0, so a caller has to read again to tell the two apart.
        pending_scan_ = k.scan;
        return 0;
    }
    return k.ascii;
}

void Machine::dos_flush_input() {
    key_head_ = 0;
    key_count_ = 0;
    // Without this, the second half of a key read before the flush would turn up as a character
    // after it.
    pending_scan_ = 0;
    // The direct input that follows the flush finds the buffer empty; its character is dropped.
}

// --- files -----------------------------------------------------------------------------

int Machine::dos_open(const std::string& name, OpenMode mode) {
    // Bare names only: the programs open their files in the current folder and nowhere else.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name == "." || name == "..") {
        last_errno_ = ENOENT;
        return -dos_path_not_found;
    }
    int slot = -1;
    for (int i = 0; i < max_handles; ++i) {
        if (fds_[i] < 0) {
            slot = i;
            break;
        }
    }
    if (slot < 0) return -dos_too_many_files;
    // O_NOFOLLOW makes a symbolic link fail with ELOOP, reported below as access denied. There is
    // no O_CREAT, so a missing file is an error.
    const int flags = (mode == OpenMode::read_write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOFOLLOW;
    const int fd = ::open(name.c_str(), flags);
    if (fd < 0) {
        last_errno_ = errno;
        if (errno == ENOENT) return -dos_file_not_found;
        if (errno == EACCES || errno == EROFS || errno == EPERM || errno == ELOOP) return -dos_access_denied;
        return -dos_access_denied;
    }
    fds_[slot] = fd;
    last_errno_ = 0;
    return slot + 5;  // DOS hands out 5 and up; 0-4 are the standard devices
}

namespace {
// Handle 5 is slot 0 and handle 20 slot 15. A closed slot holds -1 as well, so callers need one
// test for both bad and closed handles.
int fd_of(const std::array<int, 16>& fds, int handle) {
    const int slot = handle - 5;
    if (slot < 0 || slot >= 16) return -1;
    return fds[slot];
}
}  // namespace

long Machine::dos_read(int handle, void* dst, size_t n) {
    const int fd = fd_of(fds_, handle);
    if (fd < 0) return -dos_invalid_handle;
    size_t done = 0;
    auto* p = static_cast<uint8_t*>(dst);
    while (done < n) {
        const ssize_t r = ::read(fd, p + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            last_errno_ = errno;
            return -dos_access_denied;
        }
        // End of file, so a result shorter than n means that the file ran out.
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    return static_cast<long>(done);
}

long Machine::dos_write(int handle, const void* src, size_t n) {
    const int fd = fd_of(fds_, handle);
    if (fd < 0) return -dos_invalid_handle;
    size_t done = 0;
    const auto* p = static_cast<const uint8_t*>(src);
    while (done < n) {
        const ssize_t r = ::write(fd, p + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            last_errno_ = errno;
            return -dos_access_denied;
        }
        done += static_cast<size_t>(r);
    }
    return static_cast<long>(done);
}

int Machine::dos_seek(int handle, uint32_t offset) {
    const int fd = fd_of(fds_, handle);
    if (fd < 0) return -dos_invalid_handle;
    if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
        last_errno_ = errno;
        return -dos_access_denied;
    }
    return 0;
}

int Machine::dos_commit(int handle) {
    const int fd = fd_of(fds_, handle);
    if (fd < 0) return -dos_invalid_handle;
    // EINVAL and EROFS mean that this kind of file cannot be synced, which counts as success.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        last_errno_ = errno;
        return -dos_access_denied;
    }
    return 0;
}

int Machine::dos_close(int handle) {
    const int slot = handle - 5;
    if (slot < 0 || slot >= max_handles || fds_[slot] < 0) return -dos_invalid_handle;
    ::close(fds_[slot]);
    fds_[slot] = -1;
    return 0;
}

// --- ending ----------------------------------------------------------------------------

void Machine::dos_exit(int status) {
    throw ProgramExit{status};
}

void Machine::service_close_request() {
    if (host_ != nullptr) host_->program_waits(*this);
    if (!close_requested() || quitting_) return;
    // Set before the quit routine, which may read the keyboard and so come back here; the flag
    // stops it from being started again.
    quitting_ = true;
    if (quit_routine_ != nullptr) quit_routine_();
    dos_exit(0);
}

// Quits without waiting for a close request. Like service_close_request it does not return, since
// dos_exit throws.
void Machine::run_quit_routine() {
    quitting_ = true;
    if (quit_routine_ != nullptr) quit_routine_();
    dos_exit(0);
}

// --- the one instance ------------------------------------------------------------------

namespace {
std::unique_ptr<Machine>& instance() {
    static std::unique_ptr<Machine> m = std::make_unique<Machine>();
    return m;
}
}  // namespace

Machine& machine() {
    return *instance();
}

void reset_machine() {
    // The old machine is destroyed here and closes its descriptors, so references taken from
    // machine() earlier must not be used any more.
    instance() = std::make_unique<Machine>();
}

}  // namespace pc
