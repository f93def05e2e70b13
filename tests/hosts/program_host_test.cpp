// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The program host's rules, which make a live session replay exactly, run against a fake device
// host: a live host without a window or a page, whose user acts at moments of session time that
// fall anywhere between the program's steps, and which the devices see at their next turn, as a
// window sees its events. What the session records, played again as a key script, must give the
// program the very same run.
#include "hosts/core/program_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/core/host_timings.h"
#include "hosts/core/keyboard_layout.h"
#include "pc/speaker_synth.h"
#include "tests/support/run_program.h"

namespace {

using host::ns_per_ms;

// What the user does, at a session time.
struct UserAct {
    uint64_t at_ns;
    enum class Kind : uint8_t { key, stick, quit } kind;
    uint8_t ascii = 0;
    pc::JoystickState stick{};
};

UserAct key_at(uint64_t ns, char c) {
    return UserAct{ns, UserAct::Kind::key, static_cast<uint8_t>(c)};
}
UserAct stick_at(uint64_t ns, uint16_t x) {
    return UserAct{ns, UserAct::Kind::stick, 0, pc::JoystickState{true, x, 100, false, false}};
}
UserAct quit_at(uint64_t ns) {
    return UserAct{ns, UserAct::Kind::quit};
}

class FakeDevices final : public host::ProgramHost {
  public:
    FakeDevices(const host::HostOptions& opts, std::vector<UserAct> acts, uint32_t unscripted_ticks = 77)
        : ProgramHost(opts, "test"), acts_(std::move(acts)), unscripted_ticks_(unscripted_ticks) {}

    // The devices' first turns and the start-up's end, in order, with the session time of each.
    std::vector<std::string> turns;
    std::vector<uint64_t> deadlines;  // the session time of every deadline's turn
    std::vector<pc::SpeakerEvent> heard;
    // Whether a user acts on these devices; without one they only play the script.
    bool user = true;

  private:
    bool live() const override { return user; }
    uint32_t unscripted_start_ticks() override { return unscripted_ticks_; }
    void program_starts(pc::Machine& m, const host::ProgramInfo& info) override {
        turns.push_back(std::string("start ") + info.name + " " + std::to_string(session_ns(m)));
    }
    void start_up_ends(pc::Machine& m) override {
        turns.push_back("start-up ends " + std::to_string(session_ns(m)));
    }
    // The user's acts since the last turn are seen now.
    void serve_devices(pc::Machine& m, bool at_read) override {
        const uint64_t now = session_ns(m);
        if (turns.size() < 64) turns.push_back((at_read ? "read " : "deadline ") + std::to_string(now));
        if (!at_read) deadlines.push_back(now);
        while (next_ < acts_.size() && acts_[next_].at_ns <= now) {
            const UserAct& a = acts_[next_++];
            if (a.kind == UserAct::Kind::key)
                keys_.push_back(*host::stroke_for_char(static_cast<char>(a.ascii)));
            if (a.kind == UserAct::Kind::stick) pad_ = a.stick;
            if (a.kind == UserAct::Kind::quit) request_quit();
        }
    }
    std::optional<pc::KeyStroke> take_key(const pc::Machine&) override {
        if (keys_.empty()) return std::nullopt;
        const pc::KeyStroke k = keys_.front();
        keys_.pop_front();
        return k;
    }
    pc::JoystickState stick() override { return pad_; }
    bool hears_speaker() const override { return true; }
    void speaker(const pc::SpeakerEvent& e) override { heard.push_back(e); }

    std::vector<UserAct> acts_;
    size_t next_ = 0;
    std::deque<pc::KeyStroke> keys_;
    pc::JoystickState pad_;
    uint32_t unscripted_ticks_;
};

// The program: it polls the keys, now and then passes a delay loop, and notes what it got and
// when, in its own time. Without reads it only passes delay loops, as an animation does. At any
// machine speed it runs about 4.37 s.
std::vector<std::string> seen;
int polls = 2000;
bool reads = true;
void echo_program() {
    pc::Machine& m = pc::machine();
    uint16_t last_x = m.joystick().x_count;
    const int passes = static_cast<int>(polls * m.speed());
    for (int i = 0; i < passes; ++i) {
        if (i % 7 == 3 || !reads) {
            m.advance_ns(static_cast<uint64_t>(1300000 / m.speed()));
            m.service_close_request();
        }
        if (!reads) {
        } else if (const uint8_t c = m.dos_direct_input(); c != 0) {
            seen.push_back(std::to_string(m.now_ns()) + " key " + std::string(1, static_cast<char>(c)));
        }
        if (m.joystick().x_count != last_x) {
            last_x = m.joystick().x_count;
            seen.push_back(std::to_string(m.now_ns()) + " stick " + std::to_string(last_x));
        }
    }
}
void no_quit_routine() {}
const host::ProgramInfo echo{"echo", &echo_program, &no_quit_routine};

std::string read_all(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct SessionRun {
    std::vector<std::string> seen;
    std::vector<uint64_t> ended_ns;  // the session time at each program's end
    std::vector<bool> user_quit;
    std::string recorded;
};

// Runs the echo program `programs` times in one session on the fake devices.
SessionRun run_session(const host::HostOptions& opts, const std::vector<UserAct>& acts, int programs = 1) {
    seen.clear();
    SessionRun r;
    FakeDevices devices(opts, acts);
    std::string error;
    EXPECT_TRUE(devices.open(echo, error)) << error;
    for (int i = 0; i < programs; ++i) {
        seen.push_back("program " + std::to_string(i));
        const host::ProgramEnd end = devices.run_program(echo);
        r.ended_ns.push_back(devices.session().offset_ns());
        r.user_quit.push_back(end.user_quit);
        if (end.user_quit) break;
    }
    EXPECT_EQ(devices.finish(0), 0);
    r.seen = seen;
    if (!opts.record_file.empty()) r.recorded = read_all(opts.record_file);
    return r;
}

TEST(ProgramHost, WhatALiveSessionRecordsReplaysToTheSameRun) {
    struct Case {
        const char* what;
        std::vector<UserAct> acts;
        int programs;
    };
    const Case cases[] = {
        {"keys between reads", {key_at(5300001, 'a'), key_at(5300002, 'b'), key_at(41999999, 'c')}, 1},
        {"keys in the millisecond of a read already made",
         {key_at(12000000, 'a'), key_at(12000100, 'b'), key_at(12100000, 'c')},
         1},
        {"the stick between deadlines",
         {stick_at(7654321, 250), stick_at(7900000, 20), stick_at(30000001, 180)},
         1},
        {"keys and the stick together",
         {key_at(20000000, 'x'), stick_at(20000000, 240), key_at(20000001, 'y')},
         1},
        {"a quit", {key_at(3000000, 'q'), quit_at(9876543)}, 1},
        {"a second program, started in a millisecond the first had begun",
         {key_at(1000000, 'a'), stick_at(2000000, 200), key_at(5000000000, 'b'), stick_at(5000000001, 30)},
         2},
        {"a quit in the second program", {key_at(4500000000, 'z'), quit_at(4500300000)}, 2},
    };
    // At three times the speed two reads fall in most milliseconds.
    for (const Case& c : cases)
        for (const double speed : {1.0, 3.0}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(speed);
            testing_support::ScratchDir dir;
            host::HostOptions live;
            live.speed = speed;
            live.record_file = dir.file("live.keys");
            const SessionRun played = run_session(live, c.acts, c.programs);
            // Everything the user did came in.
            size_t keys = 0;
            for (const UserAct& a : c.acts) keys += a.kind == UserAct::Kind::key;
            EXPECT_EQ(static_cast<size_t>(
                          std::count_if(played.seen.begin(), played.seen.end(),
                                        [](const std::string& s) { return s.find(" key ") != s.npos; })),
                      keys);

            host::HostOptions replay;
            replay.speed = speed;
            replay.keys_file = live.record_file;
            replay.record_file = dir.file("again.keys");
            const SessionRun again = run_session(replay, {}, c.programs);
            EXPECT_EQ(again.seen, played.seen);
            EXPECT_EQ(again.ended_ns, played.ended_ns);
            EXPECT_EQ(again.user_quit, played.user_quit);
            // The replay records what it was given, line for line.
            EXPECT_EQ(again.recorded, played.recorded);
        }
}

// A real key the devices see at a read enters at that very read, if it is the first in a new
// session millisecond, else at the next that is: the read its recorded time names.
TEST(ProgramHost, ARealKeyEntersAtTheFirstReadOfANewSessionMillisecond) {
    testing_support::ScratchDir dir;
    host::HostOptions opts;
    opts.record_file = dir.file("live.keys");
    // Reads at 0, 0.5, 1.0, then (after a delay pass) 1.825, 2.325, 2.825, 3.325, 3.825, 4.325 ms;
    // each costs 0.5 ms.
    opts.speed = 4;
    const SessionRun r = run_session(opts, {key_at(600000, 'a'), key_at(3325001, 'b')}, 1);
    ASSERT_GE(r.seen.size(), 3u);
    // Seen by the devices at the read at 1.0 ms, the first in its millisecond: it enters there.
    EXPECT_EQ(r.seen[1], "1500000 key a");
    // Seen at 3.825 ms, in a millisecond that had its read: it enters at 4.325.
    EXPECT_EQ(r.seen[2], "4825000 key b");
    EXPECT_NE(r.recorded.find("\n1 a\n4 b\n"), std::string::npos) << r.recorded;
}

// The deadlines come at least every deadline_ns, also while every keyboard read sets one (a read
// costs less than deadline_ns), and while the program only passes delay loops: a stick change
// enters within one, at a whole session millisecond, and a quit at the program's next wait.
TEST(ProgramHost, TheHostLooksInAtLeastEveryDeadlineWhateverTheProgramDoes) {
    for (const bool program_reads : {true, false}) {
        SCOPED_TRACE(program_reads ? "polling the keys" : "passing delay loops");
        reads = program_reads;
        testing_support::ScratchDir dir;
        host::HostOptions opts;
        opts.record_file = dir.file("live.keys");
        seen.clear();
        FakeDevices devices(opts, {stick_at(400 * ns_per_ms + 1, 250), quit_at(600 * ns_per_ms + 1)});
        std::string error;
        ASSERT_TRUE(devices.open(echo, error)) << error;
        const host::ProgramEnd end = devices.run_program(echo);
        EXPECT_EQ(devices.finish(0), 0);
        reads = true;
        ASSERT_GT(devices.deadlines.size(), 100u);
        for (size_t i = 1; i < devices.deadlines.size(); ++i)
            EXPECT_LE(devices.deadlines[i] - devices.deadlines[i - 1],
                      host::host_timings.deadline_ns + 2 * ns_per_ms);
        std::string stick_line;
        for (const std::string& s : seen)
            if (s.find(" stick ") != s.npos) stick_line = s;
        ASSERT_FALSE(stick_line.empty());
        const uint64_t entered_ns = std::stoull(stick_line);
        EXPECT_GT(entered_ns, 400 * ns_per_ms);
        EXPECT_LE(entered_ns, 400 * ns_per_ms + host::host_timings.deadline_ns + 2 * ns_per_ms);
        const std::string recorded = read_all(opts.record_file);
        EXPECT_NE(recorded.find(" joy 250 100 0 0\n"), std::string::npos) << recorded;
        EXPECT_TRUE(end.user_quit);
        EXPECT_GT(devices.session().offset_ns(), 600 * ns_per_ms);
        EXPECT_LE(devices.session().offset_ns(),
                  600 * ns_per_ms + host::host_timings.deadline_ns + 2 * ns_per_ms);
    }
}

TEST(ProgramHost, TheDevicesHaveTheirTurnBeforeAnythingEntersAndTheStartUpEndsAtTheFirstRead) {
    host::HostOptions opts;
    polls = 3;
    FakeDevices devices(opts, {});
    std::string error;
    ASSERT_TRUE(devices.open(echo, error)) << error;
    devices.run_program(echo);
    polls = 2000;
    ASSERT_GE(devices.turns.size(), 4u);
    EXPECT_EQ(devices.turns[0], "start echo 0");
    EXPECT_EQ(devices.turns[1], "start-up ends 0");
    EXPECT_EQ(devices.turns[2], "read 0");
}

TEST(ProgramHost, TheSpeakerIsHeardInSessionTimeAndALaterProgramHearsAFreshPc) {
    host::HostOptions opts;
    FakeDevices devices(opts, {});
    std::string error;
    ASSERT_TRUE(devices.open(echo, error)) << error;
    const host::ProgramInfo beep{"beep",
                                 [] {
                                     pc::machine().advance_ns(3 * ns_per_ms);
                                     pc::machine().port_out(0x61, 3);
                                     pc::machine().advance_ns(2 * ns_per_ms);
                                 },
                                 &no_quit_routine};
    devices.run_program(beep);
    ASSERT_EQ(devices.heard.size(), 1u);
    EXPECT_EQ(devices.heard[0].time_ns, 3 * ns_per_ms);
    devices.run_program(beep);
    // A fresh PC's state at the second program's start, 5 ms into the session, then its tone.
    const auto fresh = pc::power_on_events(5 * ns_per_ms);
    ASSERT_EQ(devices.heard.size(), 1 + fresh.size() + 1);
    for (size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ(devices.heard[1 + i].time_ns, fresh[i].time_ns);
        EXPECT_EQ(devices.heard[1 + i].kind, fresh[i].kind);
        EXPECT_EQ(devices.heard[1 + i].value, fresh[i].value);
    }
    EXPECT_EQ(devices.heard.back().time_ns, 8 * ns_per_ms);
}

TEST(ProgramHost, TheStartTicksComeFromTheOptionsThenTheScriptThenTheHost) {
    struct Case {
        std::optional<uint32_t> option;
        const char* script;
        uint32_t ticks;
    };
    const Case cases[] = {{5, "ticks 6\n", 5}, {std::nullopt, "ticks 6\n", 6}, {std::nullopt, "", 77}};
    for (const Case& c : cases) {
        testing_support::ScratchDir dir;
        dir.write("script.keys", c.script);
        host::HostOptions opts;
        opts.ticks = c.option;
        opts.keys_file = dir.file("script.keys");
        opts.record_file = dir.file("recorded.keys");
        FakeDevices devices(opts, {});
        std::string error;
        ASSERT_TRUE(devices.open(echo, error)) << error;
        const host::ProgramEnd end = devices.run_program(host::ProgramInfo{"ticks", [] {}, &no_quit_routine});
        EXPECT_EQ(devices.finish(0), 0);
        ASSERT_FALSE(end.script.empty());
        EXPECT_EQ(end.script[0], "ticks " + std::to_string(c.ticks));
        EXPECT_NE(read_all(opts.record_file).find("\nticks " + std::to_string(c.ticks) + "\n"),
                  std::string::npos);
    }
}

// A session ends where its next game would wait for nobody: no user at the devices, the script
// played through, and nothing typed ahead.
TEST(ProgramHost, InputIsUsedUpOnlyWithoutAUserAndWithNothingLeftToType) {
    struct Case {
        const char* what;
        bool user;
        const char* script;
        bool used_up;
    };
    const Case cases[] = {
        {"the script played through", false, "1 a\n", true},
        {"a key left typed ahead", false, "1 a\n2 b\n", false},
        {"a line still to come", false, "1 a\n900000 b\n", false},
        {"a user at the devices", true, "1 a\n", false},
    };
    // Reads keys until an "a".
    const host::ProgramInfo until_a{"until-a",
                                    [] {
                                        while (pc::machine().dos_direct_input() != 'a') {
                                        }
                                    },
                                    &no_quit_routine};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ScratchDir dir;
        dir.write("script.keys", c.script);
        host::HostOptions opts;
        opts.keys_file = dir.file("script.keys");
        FakeDevices devices(opts, {});
        devices.user = c.user;
        std::string error;
        ASSERT_TRUE(devices.open(until_a, error)) << error;
        EXPECT_FALSE(devices.input_used_up());
        devices.run_program(until_a);
        EXPECT_EQ(devices.input_used_up(), c.used_up);
        EXPECT_EQ(devices.finish(0), 0);
    }
}

// Each program's own script, as the launcher keeps it for a replay of that game alone: in the
// program's own time, after the tick count it started with.
TEST(ProgramHost, EachProgramKeepsItsOwnScriptInItsOwnTime) {
    testing_support::ScratchDir dir;
    host::HostOptions opts;
    opts.ticks = 1000;
    FakeDevices devices(opts, {key_at(2000000, 'a'), key_at(4500000000, 'b'), quit_at(4600000000)});
    std::string error;
    ASSERT_TRUE(devices.open(echo, error)) << error;
    const host::ProgramEnd first = devices.run_program(echo);
    const uint64_t first_ns = devices.session().offset_ns();
    const host::ProgramEnd second = devices.run_program(echo);
    EXPECT_EQ(first.script, (std::vector<std::string>{"ticks 1000", "2 a"}));
    ASSERT_EQ(second.script.size(), 3u);
    EXPECT_EQ(second.script[0],
              "ticks " + std::to_string(1000 + static_cast<uint32_t>(pc::bios_tick_index(first_ns))));
    const uint64_t b_ms = (4500000000 - first_ns) / ns_per_ms;
    EXPECT_EQ(second.script[1].substr(second.script[1].find(' ')), " b");
    EXPECT_GE(std::stoull(second.script[1]), b_ms);
    EXPECT_LE(std::stoull(second.script[1]), b_ms + 3);
    EXPECT_EQ(second.script[2].substr(second.script[2].find(' ')), " quit");
    EXPECT_TRUE(second.user_quit);
}

}  // namespace
