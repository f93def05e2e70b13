// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/core/host_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/core/host_common.h"

namespace {

// Feeds argument lists to the hosts' option parser and checks the fields it fills or the exact
// message it refuses with. Parsing and fitness for a host are tested apart: parse_host_options
// reads the values, check_host_options then judges the filled options for one kind of host, and
// read_host_options is checked for the exit status a refusal gives. The help text is compared with
// the lines it must contain. The parsing tests go through this helper, which puts a program name
// in front, as argv has one; it works on its own copy of the list, so a caller can use the same
// arguments again.
bool parse(std::vector<const char*> args, host::HostOptions& o, std::string& err) {
    args.insert(args.begin(), "game");
    return host::parse_host_options(static_cast<int>(args.size()), args.data(), o, err);
}

TEST(HostOptions, ReadsEveryOption) {
    host::HostOptions o;
    std::string err;
    // Both ways of giving a value are mixed here, "--record=r.txt" in one argument and "--keys",
    // "k.txt" in two, and switches stand among them without taking the argument that follows.
    ASSERT_TRUE(parse({"--headless",   "--keys",     "k.txt",        "--record=r.txt",
                       "--ticks",      "42",         "--snap",       "2000:a.png",
                       "--snap",       "6000:b.png", "--wav",        "s.wav",
                       "--until",      "7000",       "--speed",      "8",
                       "--scale",      "3",          "--fullscreen", "--real-start",
                       "--skip-title", "--no-pause"},
                      o, err))
        << err;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.keys_file, "k.txt");
    EXPECT_EQ(o.record_file, "r.txt");
    EXPECT_EQ(*o.ticks, 42u);
    // A repeated --snap adds to the list in the order given and does not replace the one before.
    // The size is asserted first because the lines below index the second element.
    ASSERT_EQ(o.snaps.size(), 2u);
    EXPECT_EQ(o.snaps[1].ms, 6000u);
    EXPECT_EQ(o.snaps[1].file, "b.png");
    EXPECT_EQ(o.wav_file, "s.wav");
    EXPECT_EQ(*o.until_ms, 7000u);
    EXPECT_DOUBLE_EQ(o.speed, 8.0);
    EXPECT_EQ(o.scale, 3);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.real_start);
    EXPECT_TRUE(o.skip_title);
    EXPECT_TRUE(o.no_pause);
}

// Every value that does not say plainly what it means is refused, with the option's message and
// exit status 2: an empty file name never means "none", a space or a sign before a number is no
// number, and a switch takes no value.
TEST(HostOptions, RefusesMalformedValuesWithAMessageAndStatus2) {
    // The upper end is the largest whole number that still fits in 64 unsigned bits after
    // multiplying by 1000000: 18446744073709000000 fits below 18446744073709551615, while
    // 18446744073710000000 does not. The cases try 18446744073710, the first value past it.
    const std::string ms_range = "from 0 to 18446744073709";
    // The largest value is 2^32 - 1, so 4294967296 must be refused and not wrap round to 0.
    const std::string ticks = "--ticks takes a whole number from 0 to 4294967295, not '";
    const std::string factor = "--speed takes a factor from 0.01 to 1000, not '";
    const std::string scale = "--scale takes a whole number from 1 to 16, not '";
    // The whole message is compared, with the refused value quoted just as it was given, so that a
    // stray blank shows. A value that starts with a dash, as in "--ticks", "-1", still counts as
    // the option's value and is refused for its range, not as an unknown option.
    const struct {
        std::vector<const char*> args;
        std::string says;
    } cases[] = {
        {{"--keys", ""}, "--keys takes a file name, not ''"},
        {{"--keys="}, "--keys takes a file name, not ''"},
        {{"--record", ""}, "--record takes a file name, not ''"},
        {{"--wav", ""}, "--wav takes a file name, not ''"},
        {{"--ticks", " 5"}, ticks + " 5'"},
        {{"--ticks", "5 "}, ticks + "5 '"},
        {{"--ticks", "+5"}, ticks + "+5'"},
        {{"--ticks", "-1"}, ticks + "-1'"},
        {{"--ticks", "0x10"}, ticks + "0x10'"},
        {{"--ticks", "4294967296"}, ticks + "4294967296'"},
        {{"--ticks="}, ticks + "'"},
        {{"--until", " 7000"}, "--until takes virtual milliseconds " + ms_range + ", not ' 7000'"},
        {{"--until", "18446744073710"},
         "--until takes virtual milliseconds " + ms_range + ", not '18446744073710'"},
        {{"--snap", " 5:a.png"}, "--snap takes MS:FILE.png with MS " + ms_range + ", not ' 5:a.png'"},
        {{"--snap", "2000"}, "--snap takes MS:FILE.png with MS " + ms_range + ", not '2000'"},
        {{"--snap", "x:a.png"}, "--snap takes MS:FILE.png with MS " + ms_range + ", not 'x:a.png'"},
        {{"--snap", "5:"}, "--snap takes MS:FILE.png with MS " + ms_range + ", not '5:'"},
        {{"--speed", " 2"}, factor + " 2'"},
        {{"--speed", "0"}, factor + "0'"},
        {{"--speed", "0x10"}, factor + "0x10'"},
        {{"--speed", "1e1"}, factor + "1e1'"},
        {{"--speed", "inf"}, factor + "inf'"},
        {{"--speed", "nan"}, factor + "nan'"},
        {{"--speed", "."}, factor + ".'"},
        {{"--pace", "0"}, "--pace takes a factor from 0.01 to 1000, not '0'"},
        {{"--pace", "-2"}, "--pace takes a factor from 0.01 to 1000, not '-2'"},
        {{"--scale", "0"}, scale + "0'"},
        {{"--scale", " 3"}, scale + " 3'"},
        {{"--scale", "17"}, scale + "17'"},
        {{"--headless=1"}, "--headless takes no value"},
        {{"--fullscreen="}, "--fullscreen takes no value"},
        {{"--help=yes"}, "--help takes no value"},
        {{"--until"}, "--until needs a value"},
        {{"--bogus"}, "unknown option '--bogus' (try --help)"},
        {{"--bogus=1"}, "unknown option '--bogus=1' (try --help)"},
        {{"-headless"}, "unknown option '-headless' (try --help)"},
        {{"--closed-status", "130"}, "unknown option '--closed-status' (try --help)"},
    };
    for (const auto& c : cases) {
        // Fresh options and an empty message for each case, so nothing left by the case before can
        // make this one pass.
        host::HostOptions o;
        std::string err;
        EXPECT_FALSE(parse(c.args, o, err)) << c.says;
        EXPECT_EQ(err, c.says);
        // The same arguments again behind a valid --headless: a good option in front must not hide
        // the bad one after it.
        std::vector<const char*> argv = {"game", "--headless"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        host::HostOptions again;
        // The status is the return value here, so 2 means that the command line was refused.
        EXPECT_EQ(host::read_host_options(static_cast<int>(argv.size()), argv.data(), "game", false, again),
                  2)
            << c.says;
    }
}

TEST(HostOptions, ReadsPlainValuesAndBothForms) {
    host::HostOptions o;
    std::string err;
    // The ends of the ranges are accepted: 0 for --ticks and --until, 16 for --scale. --speed
    // comes twice and the later one wins, so 0.5 gives way to 2. A number may also end in its
    // point, "2.", or start with it, ".5" below, though a point alone is refused.
    ASSERT_TRUE(parse({"--speed=0.5", "--ticks=0", "--until", "0", "--scale=16", "--speed", "2."}, o, err))
        << err;
    EXPECT_DOUBLE_EQ(o.speed, 2.0);
    EXPECT_EQ(*o.ticks, 0u);
    EXPECT_EQ(*o.until_ms, 0u);
    EXPECT_EQ(o.scale, 16);
    // The same options object is parsed into again, so these values must replace those of the
    // first call: ticks goes from 0 to 4294967295 and speed from 2 to 0.5.
    ASSERT_TRUE(parse({"--speed", ".5", "--ticks", "4294967295", "-h", "--pace=8"}, o, err)) << err;
    EXPECT_DOUBLE_EQ(o.speed, 0.5);
    // --pace has a field of its own, so the 8 here leaves the speed at 0.5.
    EXPECT_DOUBLE_EQ(o.real_time_factor, 8.0);
    EXPECT_EQ(*o.ticks, 4294967295u);
    EXPECT_TRUE(o.help);
}

// A host refuses an option whose file it would never write, and ignores one that only presents
// the PC on another host.
TEST(HostOptions, EachHostRefusesWhatItCannotDo) {
    using host::HostKind;
    host::HostOptions snap, both, record, skip, window_only;
    snap.snaps.push_back({100, "a.png"});
    // Copied before the WAV file is added, so snap still has one headless-only option and both has
    // two; the message differs between one and two.
    both = snap;
    both.wav_file = "a.wav";
    record.record_file = "r.keys";
    skip.skip_title = true;
    window_only.scale = 3;
    window_only.fullscreen = true;
    const struct {
        // A reference to one of the objects above, which have to be filled before the table is
        // used and outlive it.
        const host::HostOptions& opts;
        HostKind host;
        // Whether the options are for the session, which runs the title and the game. Only
        // --skip-title depends on it in these cases: refused when this is false, accepted when it
        // is true.
        bool session;
        std::string says;  // empty: accepted
    } cases[] = {
        {snap, HostKind::headless, false, ""},
        {snap, HostKind::window, false, "--snap works with --headless only"},
        {both, HostKind::window, true, "--snap and --wav work with --headless only"},
        {both, HostKind::page, true, "--snap and --wav do not work in the page"},
        {record, HostKind::window, false, ""},
        {record, HostKind::page, true, "--record does not work in the page"},
        {skip, HostKind::headless, false,
         "--skip-title is an option of snapfit, which runs the title and the game"},
        {skip, HostKind::window, true, ""},
        {skip, HostKind::page, true, ""},
        {window_only, HostKind::headless, false, ""},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(host::check_host_options(c.opts, c.host, c.session, err), c.says.empty()) << c.says;
        // For an accepted case this also checks that the message was left empty.
        EXPECT_EQ(err, c.says);
    }
}

// The help text comes from the option table: the session's has --skip-title, a program's has
// not, each option says where it works, and a long help goes on in the help column.
TEST(HostOptions, HelpListsEachHostsOptions) {
    // Without the second argument the usage is that of a single program, not of the session.
    const std::string game = host::host_usage("game");
    const std::string session = host::host_usage("snapfit", true);
    EXPECT_EQ(game.find("--skip-title"), std::string::npos);
    EXPECT_NE(session.find("  --skip-title        start the session with the game\n"), std::string::npos);
    // The help column starts after 22 characters: two blanks, the 18 of "--snap MS:FILE.png" and
    // two more. The continuation line is indented by the same 22, so a change of the column has to
    // change these strings too.
    EXPECT_NE(game.find("  --snap MS:FILE.png  headless only: save the screen as a 320x200 PNG at\n"
                        "                      virtual time MS (repeatable)\n"),
              std::string::npos)
        << game;
    EXPECT_NE(game.find("  --scale N           window only: the picture at N times its 200 lines, at 4:3\n"),
              std::string::npos);
    // The line breaks on both sides make this a whole line: the two options share it and have no
    // help text.
    EXPECT_NE(game.find("\n  --help, --version\n"), std::string::npos);
}

}  // namespace
