// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The session clock that every host shares: --until, and what carries from one program to the
// next.
#include "hosts/core/session_clock.h"

#include "hosts/core/host_timings.h"
#include "hosts/core/text_numbers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using host::ns_per_ms;

// Hooks that look in only at --until.
class UntilHooks : public pc::HostHooks {
  public:
    explicit UntilHooks(host::SessionClock& clock) : clock_(clock) {}
    void keyboard_read(pc::Machine& m) override { m.set_deadline(clock_.until_deadline()); }
    void deadline_reached(pc::Machine& m) override { clock_.check_until(m); }

  private:
    host::SessionClock& clock_;
};

// Each test's program: what it does is set here before the run.
std::function<void()> program_body;
void program_entry() {
    program_body();
}
const host::ProgramInfo test_program{"test", &program_entry, nullptr};

host::ProgramSetup setup_for(UntilHooks& hooks) {
    host::ProgramSetup s;
    s.hooks = &hooks;
    s.before = [&hooks](pc::Machine& m) { hooks.keyboard_read(m); };
    return s;
}

TEST(SessionClock, UntilStopsWithStatusThreeInSessionTime) {
    host::SessionClock clock(150);
    program_body = [] { pc::machine().advance_ns(100 * ns_per_ms); };
    EXPECT_FALSE(clock.run(test_program, host::ProgramSetup{}).stopped);
    UntilHooks hooks(clock);
    // The second program starts at 100 ms: --until is 50 ms of its own time.
    program_body = [&] {
        for (;;) pc::machine().dos_direct_input();
    };
    const host::ProgramEnd end = clock.run(test_program, setup_for(hooks));
    EXPECT_TRUE(end.stopped);
    EXPECT_EQ(end.status, 3);
    EXPECT_TRUE(clock.stopped_by_until());
    EXPECT_GE(clock.offset_ns(), 150 * ns_per_ms);
    EXPECT_LT(clock.offset_ns(), 153 * ns_per_ms);
}

// An --until past the last time that nanoseconds can count is as good as none: it never wraps
// round to an early stop.
TEST(SessionClock, AnUntilBeyondTheRangeNeverStopsEarly) {
    for (const uint64_t until : {host::max_time_ms, host::max_time_ms + 1, UINT64_MAX / 1000, UINT64_MAX}) {
        host::SessionClock clock(until);
        EXPECT_GE(clock.until_deadline(), host::max_time_ms * ns_per_ms) << until;
        program_body = [] { pc::machine().advance_ns(100 * ns_per_ms); };
        UntilHooks hooks(clock);
        EXPECT_FALSE(clock.run(test_program, setup_for(hooks)).stopped) << until;
    }
}

TEST(SessionClock, TheTypeAheadAndTheStickCarryToTheNextProgram) {
    host::SessionClock clock;
    const pc::JoystickState held{true, 30, 180, true, false};
    program_body = [&] {
        pc::Machine& m = pc::machine();
        for (uint8_t c : {'P', 'a', 'b'}) m.push_key(pc::KeyStroke{0x10, c});
        m.set_joystick(held);
        m.dos_direct_input();  // reads the P
        throw pc::ProgramExit{0};
    };
    EXPECT_EQ(clock.run(test_program, host::ProgramSetup{}).status, 0);
    std::vector<uint8_t> typed;
    program_body = [&] {
        pc::Machine& m = pc::machine();
        EXPECT_EQ(m.joystick(), held);
        while (m.keys_waiting() > 0) typed.push_back(m.dos_direct_input());
    };
    clock.run(test_program, host::ProgramSetup{});
    EXPECT_EQ(typed, (std::vector<uint8_t>{'a', 'b'}));
}

}  // namespace
