// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The hall's parts that decide alone: what an upload must be, the names the game could type,
// the entries a result ranks, cursors, the rate limit, gzip's acceptance, the client's
// address behind a proxy, and the verifier's fence.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <fstream>

#include "hall/page_files.h"
#include "hall/rate_limit.h"
#include "hall/results.h"
#include "hall/server.h"
#include "hall/upload.h"
#include "hall/verifier.h"
#include "tests/support/run_program.h"

namespace {

using namespace hall;

// Calls the hall's functions directly, with no server, database or network. The upload tests start
// from this one good replay and change a single thing at a time through with(), so a refusal or a
// changed hash can be put down to that change. The other tests pass in their own values, times
// included, so nothing waits on a clock; the last one forks, since a fence put on the test process
// itself would stay on for the tests after it.
const std::string replay =
    "# Snapfit replay: snapfit --skip-title --keys FILE, or game --keys FILE, plays this game again\n"
    "# date: 2026-01-01 12:00:01\n# version: 1.0.0\n# players: Pat\n# level: 2\n"
    "# match 1: Pat 3240; You have a Champion Score!; 1:00.304\nticks 1000000\n5025 P\n5087 a\n60000 n\n";

// If from is not in the text, find gives npos and replace throws out_of_range, so a stale pattern
// fails the test.
std::string with(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

TEST(HallUpload, TakesAReplayAndSaysWhyOtherUploadsAreNone) {
    Submission s;
    std::string reason;
    ASSERT_TRUE(read_upload(replay, 5, s, reason)) << reason;
    EXPECT_EQ(s.level, 2);
    EXPECT_EQ(s.players, std::vector<std::string>{"Pat"});
    EXPECT_EQ(s.received_ms, 5);
    struct Case {
        std::string upload;
        const char* reason;
    };
    // The NUL goes in at offset 20, past the 17 characters of "# Snapfit replay:", so the text
    // still opens like a replay. The large upload passes 1 MiB by the length of the replay itself,
    // and Patricia9 has nine characters where eight are allowed.
    const std::vector<Case> refused = {
        {"", "the upload is empty"},
        {"Pat 3240\n", "this is not a Snapfit replay"},
        {std::string(replay).insert(20, 1, '\0'), "binary data"},
        {replay + std::string(1024 * 1024, '#'), "larger than any replay"},
        {with(replay, "# players: Pat", "# players: Pat Kim"), "not one the game could have typed"},
        {with(replay, "# players: Pat", "# players: Patricia9"), "not one the game could have typed"},
        {with(replay, "# level: 2", "# level: 4"), "no level from 1 to 3"},
        {with(replay, "# match 1", "# no match"), "no match"},
        {with(replay, "5087 a", "5087 NoSuchKey"), "keys cannot be read"},
        {with(replay, "5025 P\n5087 a\n60000 n\n", ""), "holds no keys"},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(read_upload(c.upload, 0, s, reason)) << c.reason;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
}

TEST(HallUpload, OneGameIsOneKeyWhateverItsFileLooksLikeAndItsClaimsAreApart) {
    // keys_hash follows the keys alone: spacing, notes, date and claimed score leave it as it was,
    // while one key moved from 5087 to 5088 changes it. claims_hash changes with the claimed score
    // but not with the date.
    Submission plain, spaced, other_date, other_keys, other_claims;
    std::string reason;
    ASSERT_TRUE(read_upload(replay, 0, plain, reason));
    ASSERT_TRUE(read_upload(with(replay, "5087 a", "5087   a\n# a note"), 0, spaced, reason));
    ASSERT_TRUE(read_upload(with(replay, "12:00:01", "13:14:15"), 0, other_date, reason));
    ASSERT_TRUE(read_upload(with(replay, "5087 a", "5088 a"), 0, other_keys, reason));
    ASSERT_TRUE(read_upload(with(replay, "Pat 3240", "Pat 3250"), 0, other_claims, reason));
    EXPECT_EQ(spaced.keys_hash, plain.keys_hash);
    EXPECT_EQ(spaced.claims_hash, plain.claims_hash);
    EXPECT_EQ(other_date.keys_hash, plain.keys_hash);
    EXPECT_EQ(other_date.claims_hash, plain.claims_hash);
    EXPECT_NE(other_keys.keys_hash, plain.keys_hash);
    EXPECT_EQ(other_claims.keys_hash, plain.keys_hash);
    EXPECT_NE(other_claims.claims_hash, plain.claims_hash);
}

TEST(HallResults, RanksEveryPersonsScoreAboveZeroAndNoComputer) {
    MatchResult two{{{"Kim", true, 3240, 323}, {"Jo", true, 3080, 307}},
                    "You finished the game the fastest!",
                    "Kim",
                    120432};
    MatchResult tie{{{"Kim", true, 1000, 99}, {"Jo", true, 1000, 99}}, "Tie Game. You both win!", "", 1000};
    MatchResult against{
        {{"Bo", true, 2340, 116}, {"ELECTRO", false, 0, -1}}, "You finished the game the fastest!", "Bo", 5};
    MatchResult alone{{{"Ann", true, 2320, 115}}, "You have an Expert Score!", "", 119894};
    MatchResult out_of_time{{{"Ann", true, 0, -1}}, "", "", 180000};
    // Five matches give 2 + 2 + 1 + 1 + 0 entries. ELECTRO, marked false, and Ann's score of 0 get
    // none, and both numbers in "3.1" count from 1. The rating is winner or second in a decided
    // match, tie where no winner is named, and the message's own word for a player alone.
    const std::vector<Entry> e = ranked_entries(7, Results{3, {two, tie, against, alone, out_of_time}}, 99);
    std::vector<std::string> got;
    for (const Entry& x : e)
        got.push_back(std::to_string(x.match_no) + "." + std::to_string(x.player_no) + " " + x.name + " " +
                      std::to_string(x.score) + " " + x.rating);
    EXPECT_EQ(got,
              (std::vector<std::string>{"1.1 Kim 3240 winner", "1.2 Jo 3080 second", "2.1 Kim 1000 tie",
                                        "2.2 Jo 1000 tie", "3.1 Bo 2340 winner", "4.1 Ann 2320 Expert"}));
    EXPECT_EQ(e[0].replay_id, 7);
    EXPECT_EQ(e[0].level, 3);
    EXPECT_EQ(e[0].length_ms, 120432U);
}

TEST(HallResults, NamesTheGameCouldType) {
    for (const char* yes : {"Pat", "a", "ABCDEFGH", "x1y2", "007"}) EXPECT_TRUE(game_could_type(yes)) << yes;
    // Nine characters, a space, punctuation, a letter outside ASCII and a tab each fail. Showing
    // is wider than typing: LI'L BIT passes only the check below.
    for (const char* no : {"", "ABCDEFGHI", "Pat Kim", "P@t", "LI'L BIT", "Zoë", "a\tb"})
        EXPECT_FALSE(game_could_type(no)) << no;
    EXPECT_TRUE(game_could_show("LI'L BIT"));
}

TEST(HallResults, TheirJsonReadsBackAndAnyBytesMakeValidJson) {
    const Results r{2, {{{{"Pat", true, 3240, 323}}, "You have a Champion Score!", "", 60304}}};
    Results back;
    ASSERT_TRUE(results_of(results_json(r), back));
    EXPECT_EQ(json_text(results_json(back)), json_text(results_json(r)));
    // A wrong type inside well-formed JSON must give false, not an exception.
    EXPECT_FALSE(results_of(nlohmann::json::parse(R"({"level":2,"matches":[{"players":"x"}]})"), back));
    // The bytes ff and fe are not UTF-8, which the JSON library's dump throws on by default, and
    // 01 is a control character that must be escaped.
    const std::string text = json_text({{"reason", std::string("bad \xff\xfe bytes \x01")}});
    EXPECT_TRUE(nlohmann::json::accept(text)) << text;
}

TEST(HallCursor, ReadsOnlyWhatItWrites) {
    Cursor c;
    ASSERT_TRUE(parse_cursor("3240.17.1.2", c));
    EXPECT_EQ(cursor_text(c), "3240.17.1.2");
    // 3240.17.1.3 differs from the good cursor in its last number alone, and 70000.1.1.1 has the
    // right shape but is still refused.
    for (const char* bad : {"", "3240", "3240.17.1", "3240.17.1.2.5", "a.b.c.d", "-1.2.3.1", "3240.17.1.3",
                            "70000.1.1.1", "1.2.3.1 ", "1..2.1"})
        EXPECT_FALSE(parse_cursor(bad, c)) << bad;
}

TEST(HallRateLimit, CountsAMinuteAndSaysHowLongToWait) {
    RateLimit limit(2);
    EXPECT_EQ(limit.take("a", 0), 0);
    EXPECT_EQ(limit.take("a", 10000), 0);
    // The oldest upload, at 0, leaves the window at 60000, so the wait is 40 s. This refused try
    // is not counted, or the one at 60000 would be refused too.
    EXPECT_EQ(limit.take("a", 20000), 40) << "the first is a minute old at 60 s";
    EXPECT_EQ(limit.take("b", 20000), 0) << "each address has its own";
    EXPECT_EQ(limit.take("a", 60000), 0);
    // The uploads at 10000 and 60000 now count; the older one ages out at 70000, and the 9.5 s
    // left are rounded up to 10.
    EXPECT_EQ(limit.take("a", 60500), 10);
}

TEST(HallHttp, GzipIsTakenAsTheRequestSays) {
    for (const char* yes : {"gzip", "gzip, deflate, br", "br;q=1, GZIP;q=0.5", "*"})
        EXPECT_TRUE(accepts_gzip(yes)) << yes;
    // A weight of 0 means gzip is not wanted, and gzipx shows that the whole word is compared.
    for (const char* no : {"", "br", "deflate", "gzip;q=0", "gzipx"}) EXPECT_FALSE(accepts_gzip(no)) << no;
    const std::string text(10000, 'a');
    EXPECT_LT(gzip(text).size(), 200U);
    // Every gzip stream begins with the bytes 1f 8b.
    EXPECT_EQ(gzip(text).substr(0, 2), "\x1f\x8b");
}

TEST(HallHttp, TheClientsAddressIsTheProxysWordOnlyWhenTrusted) {
    EXPECT_EQ(client_address("127.0.0.1", "127.0.0.7", false), "127.0.0.1");
    EXPECT_EQ(client_address("127.0.0.1", "127.0.0.7", true), "127.0.0.7");
    // The proxy adds the address it saw at the end; what stands before it may be the client's own
    // invention.
    EXPECT_EQ(client_address("127.0.0.1", "127.0.0.9, 127.0.0.7", true), "127.0.0.7")
        << "the proxy's own, last";
    EXPECT_EQ(client_address("127.0.0.1", " ::1 ", true), "::1");
    // A last item that is no address falls back to the peer, not to the item before it.
    EXPECT_EQ(client_address("127.0.0.1", "127.0.0.7, not an address", true), "127.0.0.1");
    EXPECT_EQ(client_address("127.0.0.1", "", true), "127.0.0.1");
}

// The verifier's child sees its folder and nothing else.
TEST(HallVerifier, TheChildsFenceLeavesItItsFolderAlone) {
    if (!files_can_be_fenced()) GTEST_SKIP() << "this kernel has no Landlock";
    testing_support::ScratchDir dir;
    dir.write("inside", "in");
    const std::string outside = testing_support::ScratchDir().path();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The fence closes around the current folder, so chdir has to come first. Exit code 10
        // means the fence could not be set up, 11 that it let through too much or too little.
        if (::chdir(dir.path().c_str()) != 0 || !fence_to_current_folder()) ::_exit(10);
        const bool in = ::open("inside", O_RDONLY) >= 0;
        const bool made = ::open("new", O_WRONLY | O_CREAT, 0600) >= 0;
        const bool renamed = ::rename("new", "renamed") == 0;
        // Either file opening counts as a way out; /proc/self/status keeps the check useful on a
        // system without /etc/hostname.
        const bool out = ::open("/etc/hostname", O_RDONLY) >= 0 || ::open("/proc/self/status", O_RDONLY) >= 0;
        const bool up = ::open("..", O_RDONLY | O_DIRECTORY) >= 0;
        ::_exit(in && made && renamed && !out && !up ? 0 : 11);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    (void)outside;
}

}  // namespace
