// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The session clock that the headless, window and browser hosts share: when a live host looks in,
// when a real key may enter, --until, and what carries from one program to the next.
#include "hosts/core/session_clock.h"
#include "hosts/core/host_timings.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using host::ns_per_ms;

// A live host as the window and the page are, without their window or page: keys typed by the
// test enter at the clock's admission, the stick at its deadlines.
class LiveHooks : public pc::HostHooks {
  public:
    explicit LiveHooks(host::SessionClock& clock) : clock_(clock) {}
    void keyboard_read(pc::Machine& m) override {
        if (const auto ms = clock_.key_admission(m)) {
            for (const pc::KeyStroke& k : typed) m.push_key(k);
            typed.clear();
            admitted_at.push_back(*ms);
        }
        m.set_deadline(clock_.live_deadline(m, stick.waiting(), UINT64_MAX));
    }
    void deadline_reached(pc::Machine& m) override {
        deadlines.push_back(clock_.session_ns(m));
        stick.enter(m, clock_.session_ns(m) / ns_per_ms, recorder);
        clock_.check_until(m);
        m.set_deadline(clock_.live_deadline(m, stick.waiting(), UINT64_MAX));
    }
    host::LiveStick stick;
    host::KeyRecorder recorder;
    std::vector<pc::KeyStroke> typed;
    std::vector<uint64_t> admitted_at;
    std::vector<uint64_t> deadlines;

  private:
    host::SessionClock& clock_;
};

// Each test's program: what it does is set here before the run.
std::function<void()> program_body;
void program_entry() {
    program_body();
}
const host::ProgramInfo test_program{"test", &program_entry, nullptr};

host::ProgramSetup setup_for(LiveHooks& hooks) {
    host::ProgramSetup s;
    s.hooks = &hooks;
    s.before = [&hooks](pc::Machine& m) { hooks.keyboard_read(m); };
    return s;
}

TEST(SessionClock, DeadlinesComeWhileTheProgramPollsTheKeys) {
    host::SessionClock clock;
    LiveHooks hooks(clock);
    std::vector<uint64_t> stick_seen_ms;
    program_body = [&] {
        pc::Machine& m = pc::machine();
        for (int i = 0; i < 500; ++i) {
            // The pad is pushed at 400 ms of a program that does nothing but poll the keys.
            if (m.now_ns() >= 400 * ns_per_ms && stick_seen_ms.empty()) {
                pc::JoystickState pushed{true, 250, 105, false, false};
                hooks.stick.sense(pushed);
                stick_seen_ms.push_back(m.now_ns() / ns_per_ms);
            }
            m.dos_direct_input();
            if (m.joystick().x_count == 250 && stick_seen_ms.size() == 1)
                stick_seen_ms.push_back(m.now_ns() / ns_per_ms);
        }
    };
    clock.run(test_program, setup_for(hooks));
    // Looked in at least every deadline_ns (and a poll) though every read sets a deadline.
    ASSERT_GT(hooks.deadlines.size(), 100u);
    for (size_t i = 1; i < hooks.deadlines.size(); ++i) {
        EXPECT_LE(hooks.deadlines[i] - hooks.deadlines[i - 1],
                  host::host_timings.deadline_ns + 2 * ns_per_ms);
    }
    // A stick change the host saw enters within a poll or two, at a whole session millisecond.
    ASSERT_EQ(stick_seen_ms.size(), 2u);
    EXPECT_LE(stick_seen_ms[1] - stick_seen_ms[0], 4u);
}

TEST(SessionClock, RealKeysEnterOnceASessionMillisecondAcrossPrograms) {
    host::SessionClock clock;
    struct Case {
        uint64_t advance_ns;  // before the read
        bool admits;
    };
    // Reads at 0, 0.4, 1.0, 1.9999, 2.5 ms of the session.
    const Case cases[] = {{0, true}, {400000, false}, {600000, true}, {999900, false}, {500100, true}};
    program_body = [&] {
        pc::Machine& m = pc::machine();
        for (const Case& c : cases) {
            m.advance_ns(c.advance_ns);
            EXPECT_EQ(clock.key_admission(m).has_value(), c.admits) << m.now_ns();
        }
        m.advance_ns(200000);  // the program ends at 2.7 ms
    };
    clock.run(test_program, host::ProgramSetup{});
    EXPECT_EQ(clock.offset_ns(), 2700000u);
    // The next program's first read is in the same session millisecond as the last one's: no
    // key there, so that a replay, which admits at the first read at or after a key's time,
    // sees the same.
    program_body = [&] {
        pc::Machine& m = pc::machine();
        EXPECT_FALSE(clock.key_admission(m).has_value());
        m.advance_ns(300000);
        const auto ms = clock.key_admission(m);
        ASSERT_TRUE(ms.has_value());
        EXPECT_EQ(*ms, 3u);
    };
    clock.run(test_program, host::ProgramSetup{});
}

TEST(SessionClock, UntilStopsWithStatusThreeInSessionTime) {
    host::SessionClock clock(150);
    program_body = [] { pc::machine().advance_ns(100 * ns_per_ms); };
    EXPECT_FALSE(clock.run(test_program, host::ProgramSetup{}).stopped);
    LiveHooks hooks(clock);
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
        LiveHooks hooks(clock);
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
