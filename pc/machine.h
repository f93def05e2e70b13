// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The emulated PC that both programs run on: video memory and the CGA registers, the BIOS
// keyboard type-ahead and DOS console input, the speaker ports, the game port, the BIOS tick
// count with the INT 1Ch vector, DOS file handles and program exit. Every operation charges
// its cost (costs.h) to one virtual clock. Hosts drive it from below through HostHooks.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pc/costs.h"

namespace pc {

inline constexpr size_t video_size = 16384;

// The count the BIOS leaves in timer channel 2 after its start-up beep (about 896 Hz). A
// program's first tone waits for the end of that count's half-period.
inline constexpr uint16_t bios_speaker_count = 0x0533;

// DOS 4Ch: the one exception that leaves the PC. The host that runs the program catches it
// (host::run_program).
struct ProgramExit {
    int status;
};

// One timer-tick interrupt handler, as installed in the INT 1Ch vector.
using InterruptHandler = void (*)();

// A change to the speaker's ports, stamped with virtual time.
struct SpeakerEvent {
    enum class Kind : uint8_t {
        port61,     // value: the low two bits written to port 61h (bit 0 gate, bit 1 speaker data)
        pit_count,  // value: a full count loaded into channel 2 (0 means 65,536)
        pit_mode,   // value: a control word for channel 2 written to port 43h
    };
    uint64_t time_ns;
    Kind kind;
    uint16_t value;
};

struct KeyStroke {
    uint8_t scan;
    uint8_t ascii;
};

// The stick as the host sees it: counts of port reads before each axis bit drops.
struct JoystickState {
    bool attached = false;
    uint16_t x_count = 100;
    uint16_t y_count = 100;
    bool button1 = false;
    bool button2 = false;
    bool operator==(const JoystickState&) const = default;
};

struct PaletteWrite {
    uint8_t reg;
    uint8_t value;
};

// A place where the program waits for typed input (a name, the level, a menu's letter), in
// pixels of the 320x200 screen, with the key a pad's player most likely wants first. A hint
// for a host that offers an on-screen keyboard: nothing the program can observe depends on it.
// A screen that waits for one key to go on (a page, the score table) names that key in go_on:
// the host offers it at once (a pad's main button, a tap) and the keyboard only when asked.
struct TypedField {
    int16_t x = 0, y = 0, w = 0, h = 0;
    char first_key = 0;
    char go_on = 0;
    bool operator==(const TypedField&) const = default;
};

class Machine;

// What a host provides from below. All calls happen on the program's thread.
class HostHooks {
  public:
    virtual ~HostHooks() = default;
    // Before every DOS console read and every flush of the type-ahead: the host admits keys
    // whose time has come, so that a flush drops everything typed up to that moment.
    virtual void keyboard_read(Machine&) {}
    // Virtual time reached the deadline the host set with set_deadline().
    virtual void deadline_reached(Machine&) {}
    // The program waits (a keyboard read or a pass of a delay loop): what it drew is complete.
    virtual void program_waits(Machine&) {}
    // The program waits for typed input in this field, or is done with it (see TypedField).
    virtual void field_shown(Machine&, const TypedField&) {}
    virtual void field_done(Machine&) {}
    // The program waits for a file's lock that another program holds, between two tries: the
    // host lets pc::lock_retry_ns of real time pass, where that program lives (without
    // it the tries are spent at once). No PC time passes.
    virtual void file_lock_waits(Machine&) {}
    // A program took the lock of the file name gives (dos_open_locked), and later let it go (the
    // handle's close): a host whose files are shared with other machines brings the file up to
    // date before the program reads it, and keeps what it wrote before another may take it.
    virtual void file_locked(Machine&, const std::string& /*name*/) {}
    virtual void file_unlocked(Machine&, const std::string& /*name*/) {}
};

// A match's result as the game showed it, handed to the host as a hint: the programs never read
// it back, so nothing they do depends on it. Replays keep it in their headers.
struct MatchReport {
    struct Player {
        std::string name;  // as shown, without the field's trailing spaces
        bool human = false;
        int seconds_left = 0;  // -1 when out of time
        int score = 0;         // what the high-score table was offered (0: none)
    };
    int level = 0;  // as entered: 1, 2 or 3
    std::vector<Player> players;
    std::string result;  // the result message's two lines joined by a space; empty when none shows
    std::string winner;  // the winner's name in a two-player match; empty for one player or a tie
    uint64_t at_ms = 0;  // the program's virtual time when the result began to show
};

enum class OpenMode : uint8_t { read_only, read_write };

// DOS error codes the file services give back (as negative results).
inline constexpr int dos_file_not_found = 2;
inline constexpr int dos_path_not_found = 3;
inline constexpr int dos_too_many_files = 4;
inline constexpr int dos_access_denied = 5;
inline constexpr int dos_invalid_handle = 6;
inline constexpr int dos_lock_violation = 33;
inline constexpr int dos_disk_full = 39;  // the extended error "insufficient disk space"

// The file services, as a test's file watch sees them.
enum class FileService : uint8_t {
    open,
    read,
    write,
    seek,
    commit,
    close,
    create_temp,
    rename_over,
    commit_folder,
    discard_temp,
    lock,
};

// What a test's file watch makes of the call it is shown.
enum class FileFate : uint8_t {
    go,    // the call goes ahead
    fail,  // the call fails with an error and changes nothing
    kill,  // the program dies here: a write stops half-way, and no later call touches a file
    full,  // the call fails as on a full disk and changes nothing
};

class Machine {
  public:
    Machine();
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // --- virtual clock ---------------------------------------------------------------
    uint64_t now_ns() const { return now_ns_; }
    uint64_t now_ms() const { return now_ns_ / 1000000; }
    void charge(Cost c, uint32_t count = 1);
    void advance_ns(uint64_t ns);
    // The machine-speed factor divides every cost.
    void set_speed(double factor);
    double speed() const { return speed_; }
    void set_costs(const CostTable& table);
    uint64_t cost_ns(Cost c) const { return cost_ns_[static_cast<size_t>(c)]; }
    void set_host(HostHooks* host) { host_ = host; }
    void set_deadline(uint64_t ns) { deadline_ns_ = ns; }
    uint64_t deadline() const { return deadline_ns_; }

    // --- video -----------------------------------------------------------------------
    // INT 10h AH=00h. Mode 4 clears the buffer.
    void bios_set_mode(uint8_t mode);
    uint8_t video_mode() const { return video_mode_; }
    // INT 10h AX=1000h: recorded, unused by the CGA picture.
    void bios_set_palette_register(uint8_t reg, uint8_t value);
    const std::array<uint8_t, 16>& palette_registers() const { return palette_regs_; }
    const std::vector<PaletteWrite>& palette_log() const { return palette_log_; }
    uint8_t mode_control_port() const { return port_3d8_; }
    uint8_t colour_select_port() const { return port_3d9_; }

    // Screen memory access; offsets are not checked against lines, only kept inside the buffer.
    void vram_write(uint16_t offset, const uint8_t* src, size_t n);
    void vram_read(uint16_t offset, uint8_t* dst, size_t n);
    uint8_t vram_byte(uint16_t offset);
    void vram_set_byte(uint16_t offset, uint8_t value);
    void vram_set_word(uint16_t offset, uint16_t value);
    // The host's view, free of charge.
    const std::array<uint8_t, video_size>& video() const { return vram_; }
    std::array<uint8_t, video_size>& video_for_tests() { return vram_; }
    // Bumped by every change the picture could show: memory, mode or colour registers.
    uint64_t video_generation() const { return video_generation_; }

    // --- ports -----------------------------------------------------------------------
    void port_out(uint16_t port, uint8_t value);
    uint8_t port_in(uint16_t port);
    void set_speaker_listener(std::function<void(const SpeakerEvent&)> listener) {
        speaker_listener_ = std::move(listener);
    }
    uint16_t pit_count() const { return pit_count_; }
    void set_joystick(const JoystickState& js) { joystick_ = js; }
    const JoystickState& joystick() const { return joystick_; }

    // --- keyboard --------------------------------------------------------------------
    static constexpr size_t type_ahead_size = 15;
    // A host or test puts a key in the BIOS buffer; a full buffer drops it.
    bool push_key(KeyStroke key);
    size_t keys_waiting() const { return key_count_; }
    // The second code of a key without a character, read as 0 and not yet taken.
    bool scan_pending() const { return pending_scan_ != 0; }
    // The keys waiting in the buffer, oldest first: what a program left typed ahead.
    std::vector<KeyStroke> type_ahead() const;
    // DOS 06h DL=FFh: the character, or 0 when nothing waits. A key without a character gives
    // 0 and then its scan code on the next call. Charges one poll.
    uint8_t dos_direct_input();
    // DOS 0Ch AL=06h: flush the type-ahead, then one direct input whose character is dropped.
    // The host admits the keys due first, as before a read, and the flush charges one poll.
    void dos_flush_input();
    // Passes the program's hint about a typed field on to the host; costs nothing.
    void show_field(const TypedField& f) {
        if (host_ != nullptr) host_->field_shown(*this, f);
    }
    void field_done() {
        if (host_ != nullptr) host_->field_done(*this);
    }
    // Tests: a function called at every console read, before the buffer is looked at.
    void set_key_source(std::function<void(Machine&)> source) { key_source_ = std::move(source); }

    // --- BIOS tick count and INT 1Ch -------------------------------------------------
    void set_start_ticks(uint32_t ticks) { start_ticks_ = ticks; }
    uint32_t start_ticks() const { return start_ticks_; }
    uint32_t bios_ticks() const;
    InterruptHandler get_vector_1c() const { return vector_1c_; }
    void set_vector_1c(InterruptHandler h) { vector_1c_ = h; }
    // The BIOS's own INT 1Ch target: returns at once.
    static void bios_default_1c();

    // --- DOS files -------------------------------------------------------------------
    // Open an existing file by bare name in the current folder; never creates one. A name that
    // is a link opens the file it points to; a shared name (shared_files.h) its shared file, to
    // read only. Anything but a regular file (a folder, a named
    // pipe, a device) is refused at once with access denied, without waiting on it.
    // Result: a handle (>= 0) or a negative DOS error code.
    int dos_open(const std::string& name, OpenMode mode);
    // Open read-write, as dos_open, and take the file's lock, which other programs taking it
    // wait for; it is held until the handle is closed (DOS 5Ch, here for the whole file). A
    // file put in the name's place while this waited is opened again, so the lock always
    // covers the file the name now gives. The lock is tried lock_tries times, the
    // host waiting between tries (HostHooks::file_lock_waits); then: a lock violation.
    int dos_open_locked(const std::string& name);
    // Results: bytes moved, or a negative DOS error code (dos_disk_full when a write, commit or
    // new file finds no room).
    long dos_read(int handle, void* dst, size_t n);
    long dos_write(int handle, const void* src, size_t n);
    int dos_seek(int handle, uint32_t offset);
    int dos_close(int handle);
    // Push written data to the disk before going on (DOS 68h).
    int dos_commit(int handle);
    // Create a new, uniquely named, empty file beside the file name gives (beside a link's
    // target), open read-write, with that file's permissions, and its owner and group where
    // this user may give them (DOS 5Ah). It is named as a program's temporary (files/temporaries.h),
    // so that what a killed program leaves is known by its name. It stays a temporary
    // until dos_rename_over puts it in the file's place or dos_discard_temp removes it.
    int dos_create_temp(const std::string& name);
    // Put the temporary of handle in the place of the file it was made beside, in one step: the
    // name then gives the old file or the new one whole, never a mix. A link stays a link to the
    // new file. The handle stays open, now on the file itself.
    int dos_rename_over(int handle);
    // Push the folder that holds handle's file to the disk, so that a rename over survives a
    // power cut.
    int dos_commit_folder(int handle);
    // Close a temporary that is not wanted after all, and delete it.
    int dos_discard_temp(int handle);
    // Tests: a function shown every file service before it runs; what it returns decides the
    // call's fate. A kill stands in for SIGKILL: nothing after it reaches the disk.
    void set_file_watch(std::function<FileFate(FileService)> watch) { file_watch_ = std::move(watch); }
    bool files_killed() const { return files_killed_; }

    // --- ending ----------------------------------------------------------------------
    [[noreturn]] void dos_exit(int status);
    // The program's quit routine, called for a close request at the next read or delay.
    void set_quit_routine(void (*routine)()) { quit_routine_ = routine; }
    // Safe to call from a signal handler.
    void request_close() { close_requested_.store(true, std::memory_order_relaxed); }
    bool close_requested() const { return close_requested_.load(std::memory_order_relaxed); }
    // Called at keyboard reads and delay passes: tells the host that the program waits, and
    // runs the quit routine if a close is pending.
    void service_close_request();
    // The program asks to end (Esc): its quit routine runs, and the program exits with 0
    // if the routine comes back.
    [[noreturn]] void run_quit_routine();
    // The quit routine ran because the user asked for it (Esc or a close request), not because
    // the program chose to end. The session learns this way that the user is leaving.
    bool quit_by_user() const { return quit_by_user_; }

    // --- hints to the host -------------------------------------------------------------
    void report_match(MatchReport report);
    const std::vector<MatchReport>& match_reports() const { return match_reports_; }
    // The game shows a match's result that offers the high-score table this many scores, which
    // it saves at the key that takes the result away. Each report counts as a new one.
    void report_scores_due(int scores);
    int scores_due() const { return scores_due_; }
    uint64_t scores_due_reports() const { return scores_due_reports_; }

  private:
    void run_tick_handler();
    void video_touched() { ++video_generation_; }
    void emit(SpeakerEvent::Kind kind, uint16_t value);
    void refresh_next_tick();

    // clock
    uint64_t now_ns_ = 0;
    uint64_t next_tick_ns_ = 0;
    uint64_t deadline_ns_ = UINT64_MAX;
    double speed_ = 1.0;
    CostTable costs_ = default_costs;
    std::array<uint64_t, static_cast<size_t>(Cost::count)> cost_ns_{};
    HostHooks* host_ = nullptr;
    std::vector<MatchReport> match_reports_;
    int scores_due_ = 0;
    uint64_t scores_due_reports_ = 0;

    // video
    std::array<uint8_t, video_size> vram_{};
    uint8_t video_mode_ = 2;
    uint8_t port_3d8_ = 0x2D;
    uint8_t port_3d9_ = 0x30;
    std::array<uint8_t, 16> palette_regs_{};
    std::vector<PaletteWrite> palette_log_;
    uint64_t video_generation_ = 0;

    // speaker and timer channel 2
    uint8_t port_61_ = 0;
    uint8_t pit_control_ = 0xB6;  // channel 2, low then high byte, mode 3
    bool pit_low_pending_ = false;
    uint8_t pit_low_ = 0;
    uint16_t pit_count_ = bios_speaker_count;
    std::function<void(const SpeakerEvent&)> speaker_listener_;

    // game port
    JoystickState joystick_;
    uint32_t axis_reads_ = 0;
    bool axis_running_ = false;

    // keyboard
    std::array<KeyStroke, type_ahead_size> keys_{};
    size_t key_head_ = 0;
    size_t key_count_ = 0;
    uint8_t pending_scan_ = 0;
    std::function<void(Machine&)> key_source_;

    // timer
    uint32_t start_ticks_ = 0;
    InterruptHandler vector_1c_ = &Machine::bios_default_1c;
    bool in_handler_ = false;
    bool tick_latched_ = false;

    // files
    // Names are kept relative to an open folder, never as whole paths, so that a folder deeper
    // than any path buffer works as well as any other.
    struct FileSlot {
        int fd = -1;
        int folder = -1;       // a temporary: the open folder that holds it and the file it replaces
        std::string name;      // its name in that folder (a plain handle: the bare name it was opened by)
        std::string replaces;  // a temporary: the name of the file it is to replace; empty otherwise
        bool locked = false;   // a locked file (dos_open_locked): the host hears of its close
    };
    FileSlot* slot_of(int handle);
    int free_slot() const;
    int take_slot(int fd, int folder, std::string name, std::string replaces);
    int take_locked_slot(int fd, const std::string& name);
    void release_slot(FileSlot& f);
    // The fate of one call: fail also when the program was killed before.
    FileFate watch(FileService s);
    // What a test's file watch made of a call that does not go ahead.
    int refuse(FileFate fate);
    static constexpr int max_handles = 16;
    std::array<FileSlot, max_handles> files_{};
    std::function<FileFate(FileService)> file_watch_;
    bool files_killed_ = false;

    // ending
    void (*quit_routine_)() = nullptr;
    bool quitting_ = false;
    bool quit_by_user_ = false;
    std::atomic<bool> close_requested_{false};
};

// BIOS ticks (18.2065 a second) that have begun by virtual time ns, tick 0 at time 0.
uint64_t bios_tick_index(uint64_t ns);

// The one machine of this program. Tests start from a fresh one with reset_machine().
Machine& machine();
void reset_machine();

}  // namespace pc
