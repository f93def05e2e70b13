// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "pc/machine.h"
#include "hosts/core/host_common.h"
#include "hosts/core/host_options.h"
#include "hosts/core/script_player.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// Exercises the one pc::Machine that machine() returns: its keyboard queue, virtual clock, tick
// handler, video memory, ports and exit path. All tests share that object, so SetUp resets it
// before each fixture test, and the plain TEST at the end resets it for each of its cases. Time
// here is virtual: tests move it with advance_ns, and console reads and video access add their own
// cost, so expected times are exact sums and not measurements.
class MachineTest : public ::testing::Test {
  protected:
    void SetUp() override { pc::reset_machine(); }
    pc::Machine& m() { return pc::machine(); }
};

TEST_F(MachineTest, KeyWithCharacterComesInOneRead) {
    m().push_key({0x1E, 'a'});
    EXPECT_EQ(m().dos_direct_input(), 'a');
    EXPECT_EQ(m().dos_direct_input(), 0);
}

TEST_F(MachineTest, KeyWithoutCharacterGivesZeroThenScanCode) {
    m().push_key({0x48, 0});  // up arrow
    m().push_key({0x1E, 'a'});
    // The zero announces a key without a character. Its scan code stays pending and comes out on
    // the next read, ahead of the "a" queued behind it.
    EXPECT_EQ(m().dos_direct_input(), 0);
    EXPECT_EQ(m().dos_direct_input(), 0x48);
    EXPECT_EQ(m().dos_direct_input(), 'a');
}

TEST_F(MachineTest, FlushDropsWaitingKeysAndAPendingScanCode) {
    m().push_key({0x48, 0});
    m().push_key({0x1E, 'a'});
    // Reading only the zero leaves 0x48 half delivered, so the flush has both a pending scan code
    // and a queued key to drop.
    EXPECT_EQ(m().dos_direct_input(), 0);
    m().dos_flush_input();
    EXPECT_EQ(m().keys_waiting(), 0u);
    EXPECT_EQ(m().dos_direct_input(), 0);
}

// The host's part at the keyboard, as both hosts play a key script.
class ScriptHost : public pc::HostHooks {
  public:
    // A constructor cannot use gtest's fatal ASSERT macros, so a script that fails to parse is
    // reported with EXPECT and construction goes on. The player is made from keys_ only after
    // parsing has filled it.
    explicit ScriptHost(const std::string& script) {
        std::istringstream in(script);
        std::string error;
        EXPECT_TRUE(host::parse_key_script(in, keys_, error)) << error;
        player_ = host::ScriptPlayer(keys_);
    }
    void keyboard_read(pc::Machine& m) override { player_.admit(m, /*at_read=*/true, recorder_); }

  private:
    host::KeyScript keys_;
    host::ScriptPlayer player_;
    host::KeyRecorder recorder_;
};

TEST_F(MachineTest, AFlushDropsTheKeysTypedUpToItAndCostsAPoll) {
    ScriptHost host("5 a\n30 b\n");
    m().set_host(&host);
    m().advance_ns(10000000);  // a delay: no read while the "a" comes
    const uint64_t before = m().now_ns();
    // The flush must let the host deliver due keys before it empties the queue; otherwise "a"
    // would arrive at the next read and survive. Counted from the start of the test, the flush
    // begins at 10 ms, and with 2 ms per poll "b" is read at 39 ms.
    m().dos_flush_input();
    EXPECT_EQ(m().now_ns() - before, m().cost_ns(pc::Cost::poll));
    EXPECT_EQ(m().dos_direct_input(), 0) << "the key typed during the delay is gone";
    m().advance_ns(25000000);
    EXPECT_EQ(m().dos_direct_input(), 'b') << "a key after the flush is read";
    // The host is a local object and the machine outlives it, so it is detached before it goes out
    // of scope.
    m().set_host(nullptr);
}

TEST_F(MachineTest, FullTypeAheadDropsNewKeys) {
    // The queue holds 15 keys, here "a" to "o". The sixteenth push returns false and leaves the
    // waiting keys untouched.
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(m().push_key({0x02, static_cast<uint8_t>('a' + i)}));
    EXPECT_FALSE(m().push_key({0x02, 'z'}));
    for (int i = 0; i < 15; ++i) EXPECT_EQ(m().dos_direct_input(), 'a' + i);
    EXPECT_EQ(m().dos_direct_input(), 0);
}

TEST_F(MachineTest, EachConsoleReadChargesOnePoll) {
    const uint64_t t0 = m().now_ns();
    // Reads that find no key are charged too: 1,000,000,000 ns over 500 reads is 2,000,000 ns
    // each.
    for (int i = 0; i < 500; ++i) m().dos_direct_input();
    EXPECT_EQ(m().now_ns() - t0, 1000000000u);  // 500 polls make a second
}

TEST_F(MachineTest, KeySourceRunsBeforeEveryRead) {
    int calls = 0;
    m().set_key_source([&](pc::Machine& mm) {
        // The key pushed during the second call is returned by that same read, so the source has
        // to run before the queue is examined.
        if (++calls == 2) mm.push_key({0x39, ' '});
    });
    EXPECT_EQ(m().dos_direct_input(), 0);
    EXPECT_EQ(m().dos_direct_input(), ' ');
    EXPECT_EQ(calls, 2);
}

TEST_F(MachineTest, TickCountFollowsVirtualTime) {
    m().set_start_ticks(100);
    EXPECT_EQ(m().bios_ticks(), 100u);
    m().advance_ns(54925000);  // just short of one tick (54,925.4 us)
    EXPECT_EQ(m().bios_ticks(), 100u);
    m().advance_ns(1000);
    EXPECT_EQ(m().bios_ticks(), 101u);
    // The total is now 5,054,926,000 ns, which holds 92 whole ticks of about 54,925,400 ns: 100 +
    // 92 = 192.
    m().advance_ns(5000000000ull);  // five more seconds: about 91 ticks
    EXPECT_EQ(m().bios_ticks(), 101u + 91u);
}

// The vector takes a plain function pointer, which cannot capture a test's locals, so the count is
// global. Resetting the machine does not clear it; each test that uses it must.
int g_handler_calls = 0;
void counting_handler() {
    ++g_handler_calls;
}

TEST_F(MachineTest, InstalledHandlerRunsAtEveryTickBoundary) {
    g_handler_calls = 0;
    EXPECT_EQ(m().get_vector_1c(), &pc::Machine::bios_default_1c);
    m().set_vector_1c(&counting_handler);
    // One long stretch of work is interrupted at each boundary it crosses.
    m().advance_ns(10ull * 54925494);
    EXPECT_EQ(g_handler_calls, 10);
}

void slow_handler() {
    // Starting at about 54.9 ms, the first call runs to about 114.9 ms and crosses the boundary at
    // 109.9 ms. Only the first call may be slow: if each one outlasted a tick, there would always
    // be another tick to take.
    ++g_handler_calls;
    // Runs longer than a tick: the tick that falls inside is held off, then taken at once.
    if (g_handler_calls == 1) pc::machine().advance_ns(60000000);
}

TEST_F(MachineTest, TicksDuringTheHandlerAreHeldOffThenTakenOnce) {
    g_handler_calls = 0;
    m().set_vector_1c(&slow_handler);
    m().advance_ns(54925494);
    EXPECT_EQ(g_handler_calls, 2);
}

TEST_F(MachineTest, ModeFourClearsTheBufferAndTextModeKeepsIt) {
    m().video_for_tests().fill(0x55);
    m().bios_set_mode(2);
    EXPECT_EQ(m().video()[100], 0x55);
    m().bios_set_mode(4);
    for (uint8_t b : m().video()) ASSERT_EQ(b, 0);
    EXPECT_EQ(m().video_mode(), 4);
}

TEST_F(MachineTest, VideoAccessChargesPerByteAndBumpsGeneration) {
    const uint64_t g0 = m().video_generation();
    const uint64_t t0 = m().now_ns();
    const uint8_t row[80] = {1, 2, 3};
    m().vram_write(8192, row, 80);
    EXPECT_EQ(m().now_ns() - t0, 80u * 4000);
    EXPECT_GT(m().video_generation(), g0);
    EXPECT_EQ(m().vram_byte(8193), 2);
    // Words are stored low byte first: 0xA1B2 puts 0xB2 at offset 10 and 0xA1 at 11.
    m().vram_set_word(10, 0xA1B2);
    EXPECT_EQ(m().video()[10], 0xB2);
    EXPECT_EQ(m().video()[11], 0xA1);
}

TEST_F(MachineTest, SpeedFactorDividesEveryCost) {
    m().set_speed(8);
    // A poll costs 2,000,000 ns after a reset, and 2,000,000 / 8 = 250,000.
    EXPECT_EQ(m().cost_ns(pc::Cost::poll), 250000u);
    EXPECT_EQ(m().cost_ns(pc::Cost::work_unit), 5000u);
    EXPECT_EQ(m().cost_ns(pc::Cost::delay_pass), 1250u);
}

TEST_F(MachineTest, SpeakerPortsBecomeStampedEvents) {
    std::vector<pc::SpeakerEvent> events;
    m().set_speaker_listener([&](const pc::SpeakerEvent& e) { events.push_back(e); });
    m().advance_ns(1000);
    m().port_out(0x42, 0x34);  // low byte alone loads nothing
    EXPECT_TRUE(events.empty());
    // The high byte completes the count, 0x34 then 0x12 giving 0x1234, and only then is one event
    // sent.
    m().port_out(0x42, 0x12);
    m().port_out(0x61, m().port_in(0x61) | 3);
    m().port_out(0x61, m().port_in(0x61) | 3);  // no change, no event
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, pc::SpeakerEvent::Kind::pit_count);
    EXPECT_EQ(events[0].value, 0x1234);
    EXPECT_EQ(events[0].time_ns, 1000u);
    EXPECT_EQ(events[1].kind, pc::SpeakerEvent::Kind::port61);
    EXPECT_EQ(events[1].value, 3);
    EXPECT_EQ(m().pit_count(), 0x1234);
}

TEST_F(MachineTest, GamePortWithoutStickReadsAllOnes) {
    m().port_out(0x201, 0);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(m().port_in(0x201), 0xFF);
}

TEST_F(MachineTest, GamePortAxisBitsDropAfterTheirCounts) {
    m().set_joystick({true, 30, 150, true, false});
    const uint8_t idle = m().port_in(0x201);
    EXPECT_EQ(idle & 0x10, 0);  // button 1 held reads 0
    EXPECT_NE(idle & 0x20, 0);
    m().port_out(0x201, 0);
    int x = 0, y = 0;
    // n is the number of the read, so an axis set to 30 reads 1 on reads 1 to 29 and first reads 0
    // on read 30. The limit of 1000 ends the loop if a bit never drops, leaving that result at 0.
    for (int n = 1; n <= 1000 && (x == 0 || y == 0); ++n) {
        const uint8_t v = m().port_in(0x201);
        if (x == 0 && (v & 1) == 0) x = n;
        if (y == 0 && (v & 2) == 0) y = n;
    }
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 150);
}

TEST_F(MachineTest, PaletteRegistersAreRecordedInOrder) {
    m().bios_set_palette_register(0, 1);
    m().bios_set_palette_register(3, 22);
    ASSERT_EQ(m().palette_log().size(), 2u);
    EXPECT_EQ(m().palette_log()[1].reg, 3);
    EXPECT_EQ(m().palette_registers()[3], 22);
}

TEST_F(MachineTest, ExitThrowsItsStatus) {
    try {
        m().dos_exit(4);
        FAIL();
    } catch (const pc::ProgramExit& e) {
        EXPECT_EQ(e.status, 4);
    }
}

bool g_quit_ran = false;
void quit_routine() {
    g_quit_ran = true;
    pc::machine().dos_exit(0);
}

TEST_F(MachineTest, CloseRequestRunsQuitRoutineAtTheNextRead) {
    g_quit_ran = false;
    m().set_quit_routine(&quit_routine);
    // The request only leaves a mark. The next read calls the quit routine, and the ProgramExit
    // thrown by its dos_exit passes out through dos_direct_input.
    m().request_close();
    EXPECT_FALSE(g_quit_ran);
    EXPECT_THROW(m().dos_direct_input(), pc::ProgramExit);
    EXPECT_TRUE(g_quit_ran);
}

}  // namespace

namespace {

// The loop has no exit of its own; it ends when a read throws ProgramExit.
void read_keys_forever() {
    for (;;) pc::machine().dos_direct_input();
}
void quit_with_zero() {
    pc::machine().dos_exit(0);
}

void press_esc() {
    pc::machine().run_quit_routine();
}

TEST(RunProgram, TheMachineTellsAUserQuitFromTheProgramsOwnEnd) {
    // The session goes on after a program ends by itself, and stops after a user quit.
    const struct {
        const char* what;
        void (*entry)();
        bool close_first;
        bool by_user;
    } cases[] = {
        {"a close request, at the next keyboard read", &read_keys_forever, true, true},
        {"Esc, through the quit routine", &press_esc, false, true},
        {"the program's own exit", &quit_with_zero, false, false},
    };
    for (const auto& c : cases) {
        pc::reset_machine();
        if (c.close_first) pc::machine().request_close();
        // Every case ends with status 0, so the status cannot tell a user quit from a normal end;
        // only the machine's own record can.
        const host::ProgramInfo info{"test", c.entry, &quit_with_zero};
        EXPECT_EQ(host::run_program(pc::machine(), info, "test"), 0) << c.what;
        EXPECT_EQ(pc::machine().quit_by_user(), c.by_user) << c.what;
        EXPECT_EQ(host::ended_by_user(pc::machine()), c.by_user) << c.what;
    }
}

}  // namespace
