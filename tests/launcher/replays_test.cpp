// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Replays: a live session keeps each game a person played; the replay plays that game alone to the
// same results; the folder keeps the table's replays however many games come after.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "entry/replay_verify.h"
#include "entry/session.h"
#include "hosts/headless/headless_host.h"
#include "launcher/durable_file.h"
#include "launcher/launch.h"
#include "launcher/replays.h"
#include "launcher/user_folder.h"
#include "library/resource/container.h"
#include "tests/launcher/folder_fixture.h"
#include "tests/launcher/kept_session.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

// Plays a whole session through the launcher into a temporary player's folder and checks the
// replay kept there: that it verifies, that altered copies do not, and that the program's exit
// status tells the two apart. LiveSession plays in SetUp, so its tests begin with the session over
// and the working directory in a scratch copy. The ReplayFolderKeeps tests play nothing:
// write_table makes the score file, game_of a finished game, and keep stores it under a given
// date. The table has to be written before the keep, because the game is matched with the places
// that stand in it.
std::string read_text(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_text(const fs::path& p, const std::string& text) {
    std::ofstream(p) << text;
}

// Pat's whole session as a person at the keyboard would type it (kept_session.h), in a player's
// folder of its own.
class LiveSession : public ::testing::Test {
  protected:
    void SetUp() override {
        caller_ = fs::current_path();
        launch_status = replays_test::keep_pats_session(home.path());
        // Verifying plays in a scratch copy, as snapfit --verify does.
        std::string error;
        ASSERT_TRUE(scratch.make(folder(), error)) << error;
        ASSERT_EQ(::chdir(scratch.path().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(::chdir(caller_.c_str()), 0); }
    fs::path folder() const { return fs::path(home.path()) / "snapfit"; }

    entry::Verdict verify(const std::string& text) {
        const fs::path file = fs::path(scratch.path()) / "try.keys";
        write_text(file, text);
        entry::Verdict v;
        std::string error;
        EXPECT_TRUE(entry::verify_replay(file.string(), v, error)) << error;
        return v;
    }

    testing_support::ScratchDir home;
    launcher::ScratchFolder scratch;
    int launch_status = -1;

  private:
    fs::path caller_;
};

TEST_F(LiveSession, KeepsPatsGameAsAReplayThatVerifies) {
    EXPECT_EQ(launch_status, 0);
    const launcher::ReplayFolder replays(folder());
    // The session's second game (the entry again, left with Esc) had no person in a match.
    ASSERT_EQ(replays.list().size(), 1u);
    const fs::path file = replays.list().front();
    EXPECT_NE(file.filename().string().find("-Pat.keys"), std::string::npos) << file;
    EXPECT_EQ(replays.of_place(1), file) << "Pat's score is the table's best";

    const std::string text = read_text(file);
    EXPECT_NE(text.find("# players: Pat\n"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("# level: 2\n"), std::string::npos);
    EXPECT_NE(text.find("# match 1: Pat 3180; "), std::string::npos) << text.substr(0, 400);

    const entry::Verdict v = verify(text);
    EXPECT_EQ(v.mismatch, "");
    EXPECT_TRUE(v.game_ended);
    EXPECT_NE(entry::verdict_line(v).find("Pat; level 2; match 1: Pat 3180; "), std::string::npos)
        << entry::verdict_line(v);
    EXPECT_TRUE(entry::verdict_line(v).ends_with("; verified"));
    EXPECT_NE(entry::verdict_json(file.string(), v).find("\"verified\":true"), std::string::npos);
}

TEST_F(LiveSession, VerifyCatchesATamperedHeaderAReplayCutShortAndAMovedKey) {
    const std::string text = read_text(launcher::ReplayFolder(folder()).list().front());

    std::string tampered = text;
    // Old and new text are both 8 characters, so nothing else in the file shifts. The keys are
    // untouched and still play to 3180, so the mismatch has to quote the header's 3990.
    tampered.replace(tampered.find("Pat 3180"), 8, "Pat 3990");
    EXPECT_NE(verify(tampered).mismatch.find("the header says \"match 1: Pat 3990"), std::string::npos);

    // Half of the keys: the match never ends.
    std::string cut = text.substr(0, text.size() / 2);
    // Half the bytes may end inside a line: "100 P\n250 Es" is cut back to "100 P\n". Without a
    // newline, rfind gives npos, npos + 1 is 0, and the text becomes empty.
    cut.erase(cut.rfind('\n') + 1);
    EXPECT_NE(verify(cut).mismatch.find("the replay ends before it"), std::string::npos)
        << verify(cut).mismatch;

    // A key one millisecond later: some such move changes the game, and every one that does is
    // caught; one that changes nothing still verifies.
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    int caught = 0;
    for (size_t i = 0; i < lines.size() && caught == 0; ++i) {
        // Key lines are those starting with 1 to 9, such as "100 P". Lines starting with # or a
        // word, empty ones and those with " joy" are passed over, so stoull below gets a number.
        if (lines[i].empty() || lines[i][0] < '1' || lines[i][0] > '9' ||
            lines[i].find(" joy") != std::string::npos)
            continue;
        const size_t space = lines[i].find(' ');
        const uint64_t ms = std::stoull(lines[i].substr(0, space));
        // With this key at 100, a next one at 100 or 101 rules the move out and one at 102 allows
        // it. An empty next line gives '\0' as its first character, which is no digit; the cast is
        // there because isdigit is undefined for negative values other than EOF.
        if (i + 1 < lines.size() && std::isdigit(static_cast<unsigned char>(lines[i + 1][0])) &&
            std::stoull(lines[i + 1].substr(0, lines[i + 1].find(' '))) <= ms + 1)
            continue;  // moving it would overtake the next key
        std::string moved;
        for (size_t k = 0; k < lines.size(); ++k)
            moved += (k == i ? std::to_string(ms + 1) + lines[i].substr(space) : lines[k]) + "\n";
        if (!verify(moved).mismatch.empty()) ++caught;
    }
    EXPECT_GT(caught, 0) << "no key moved by 1 ms changed the game, or the change went unseen";

    // Coming last, this also shows that the plays before it, in the same process and folder, left
    // nothing behind that alters a result.
    EXPECT_EQ(verify(text).mismatch, "") << "the untouched replay must still verify";
}

// snapfit's own commands on the kept replay: what each prints and its exit status.
TEST_F(LiveSession, SnapfitVerifiesListsAndRefusesByExitStatus) {
    const fs::path kept = launcher::ReplayFolder(folder()).list().front();
    std::string tampered = read_text(kept);
    tampered.replace(tampered.find("Pat 3180"), 8, "Pat 3190");
    write_text(fs::path(scratch.path()) / "tampered.keys", tampered);
    write_text(fs::path(scratch.path()) / "notes.keys", "100 P\n");
    const std::vector<std::string> env{"XDG_DATA_HOME=" + home.path()};
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;  // on stdout, or stderr for a refusal
    };
    const std::vector<Case> cases = {
        {{"--verify", kept.string()}, 0, "Pat; level 2; match 1: Pat 3180; "},
        {{"--verify", kept.string(), "--json"}, 0, "\"verified\":true"},
        {{"--verify", "tampered.keys"}, 1, "; does not match: the header says \"match 1: Pat 3190"},
        {{"--verify", "notes.keys"}, 2, "notes.keys is not a Snapfit replay"},
        {{"--verify"}, 2, "--verify takes a replay file"},
        {{"--verify", ""}, 2, "--verify takes a replay file"},
        {{"--replays"}, 0, kept.string()},
        {{"--watch", "7", "--headless"}, 1, "no replay is kept for place 7 on the table"},
    };
    for (const Case& c : cases) {
        const testing_support::RunResult r =
            testing_support::run_program(SNAPFIT_LAUNCHER, c.args, scratch.path(), env);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << r.err;
        EXPECT_NE((c.status == 2 || r.out.empty() ? r.err : r.out).find(c.says), std::string::npos)
            << c.args[0] << ": " << r.out << r.err;
    }
    // --watch N plays the table's replay as a replay (scratch scores), here headless.
    const testing_support::RunResult watched =
        testing_support::run_program(SNAPFIT_LAUNCHER, {"--watch", "1", "--headless"}, scratch.path(), env);
    EXPECT_EQ(watched.status, 0) << watched.err;
    EXPECT_NE(watched.err.find("a replay plays on a scratch copy"), std::string::npos) << watched.err;
    EXPECT_EQ(launcher::ReplayFolder(folder()).list().size(), 1u)
        << "a replay played with --keys made a replay";
}

TEST(ReplayFiles, ANonReplayIsRefusedWithItsReason) {
    testing_support::ScratchDir dir;
    dir.write("notes.txt", "100 P\n");
    launcher::ReplayHeader h;
    std::string error;
    EXPECT_FALSE(launcher::read_replay_header(dir.file("notes.txt"), h, error));
    EXPECT_NE(error.find("is not a Snapfit replay"), std::string::npos) << error;
    EXPECT_FALSE(launcher::read_replay_header(dir.path(), h, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_FALSE(launcher::read_replay_header(dir.file("none"), h, error));
}

TEST(ReplayFiles, LinesAndNamesSayWhatTheGameShowed) {
    pc::MatchReport one{2, {{"Pat", true, 317, 3180}}, "You have a Master Score!", "", 151400};
    // The last number counts on from one match to the next and is not the length of the match: the
    // first ends at 151400 ms, this one at 400000, and the difference of 248600 ms is the 4:08.600
    // expected below.
    pc::MatchReport two{3,
                        {{"Pat", true, -1, 0}, {"ELECTRO", false, 20, 0}},
                        "You finished the game the fastest!",
                        "ELECTRO",
                        400000};
    const std::vector<std::string> lines = launcher::match_lines({one, two});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "match 1: Pat 3180; You have a Master Score!; 2:31.400");
    EXPECT_EQ(
        lines[1],
        "match 2: Pat 0, ELECTRO (computer); You finished the game the fastest!; winner ELECTRO; 4:08.600");
    EXPECT_EQ(launcher::replay_file_name("2026-12-22 11:30:05", {two}), "20261222-113005-Pat-ELECTRO.keys");
    pc::MatchReport odd{1, {{"L/../x", true, 1, 0}}, "", "", 0};
    // Each slash and dot becomes an underscore, so "L/../x" gives L____x and a typed name cannot
    // lead out of the replays folder.
    EXPECT_EQ(launcher::replay_file_name("2026-12-22 11:30:05", {odd}), "20261222-113005-L____x.keys");
    EXPECT_FALSE(launcher::has_person({pc::MatchReport{1, {{"LI'L BIT", false, 1, 0}}, "", "", 0}}));
    EXPECT_TRUE(launcher::has_person({one}));
}

// A score file whose table holds the given places (best first).
void write_table(const fs::path& file, const std::vector<launcher::TablePlace>& places) {
    std::string bytes = read_text(SNAPFIT_SCORE_FILE);
    // Entries are 8 bytes each after a 2-byte start, so entry(1) is read at byte 10 and entry(2)
    // at byte 18.
    auto entry = [&](uint16_t n) {
        return lib::read_directory_entry(reinterpret_cast<const uint8_t*>(bytes.data()) + 2 + 8 * n);
    };
    const lib::DirectoryEntry names = entry(1);
    const lib::DirectoryEntry values = entry(2);
    // The places are written straight over the bytes of the file, which works only on data that is
    // stored unpacked.
    ASSERT_FALSE(names.packed() || values.packed());
    for (size_t i = 0; i < 10; ++i) {
        const launcher::TablePlace p = i < places.size() ? places[i] : launcher::TablePlace{};
        std::string record = p.name;
        // Fills a short name with zero bytes and cuts a long one, so the record is 12 bytes and
        // the replace below leaves the file's length and offsets as they were.
        record.resize(12, '\0');
        bytes.replace(names.offset + 12 * i, 12, record);
        // Scores are 16 bits, low byte first: 3180 is 0x0C6C, stored as 6C 0C.
        bytes[values.offset + 2 * i] = static_cast<char>(p.score & 0xFF);
        bytes[values.offset + 2 * i + 1] = static_cast<char>(p.score >> 8);
    }
    std::ofstream(file, std::ios::binary) << bytes;
}

host::ProgramEnd game_of(const std::string& name, int score) {
    host::ProgramEnd g;
    g.matches = {
        pc::MatchReport{2, {{name, true, score / 20 - 1, score}}, "You have a Novice Score!", "", 1000}};
    g.script = {"ticks 5", "100 Esc"};
    return g;
}

// Kim's hundred games of 20 points are below both places in the table, so the one old replay that
// has to outlast them is Pat's.
TEST(ReplayFolderKeeps, TheTablesReplaysThroughAHundredLaterGames) {
    testing_support::ScratchDir player;
    write_table(player.file("QOB_ZANH.DB"), {{"Pat", 3180}, {"Ada", 40}});
    launcher::ReplayFolder replays(player.path());
    std::string error;
    const fs::path pats = replays.keep("2026-01-01 10:00:00", game_of("Pat", 3180), error);
    ASSERT_FALSE(pats.empty()) << error;
    EXPECT_EQ(replays.of_place(1), pats);
    EXPECT_EQ(replays.of_place(2), fs::path()) << "Ada's game has no replay";

    for (int i = 0; i < 100; ++i) {
        char date[32];
        // Gives each game its own second, in rising order; i = 99 makes 10:01:39, the newest name
        // expected below.
        std::snprintf(date, sizeof date, "2026-01-02 10:%02d:%02d", i / 60, i % 60);
        ASSERT_FALSE(replays.keep(date, game_of("Kim", 20), error).empty()) << error;
    }
    const std::vector<fs::path> kept = replays.list();
    EXPECT_EQ(kept.size(), launcher::ReplayFolder::keep_newest + 1);
    EXPECT_TRUE(fs::exists(pats)) << "the best score's replay was removed";
    EXPECT_EQ(replays.of_place(1), pats);
    EXPECT_EQ(kept.front().filename(), "20260102-100139-Kim.keys");

    // Kim's new best moves Pat down to place 2; both replays stay with their scores.
    write_table(player.file("QOB_ZANH.DB"), {{"Kim", 5000}, {"Pat", 3180}, {"Ada", 40}});
    const fs::path kims = replays.keep("2026-01-03 10:00:00", game_of("Kim", 5000), error);
    EXPECT_EQ(replays.of_place(1), kims);
    EXPECT_EQ(replays.of_place(2), pats);
    // Two games in the same second by the same players get two files.
    const fs::path again = replays.keep("2026-01-03 10:00:00", game_of("Kim", 20), error);
    EXPECT_EQ(again.filename(), "20260103-100000-Kim-2.keys");
}

// Every score on the table has its replay, one score of a replay for each place: a two-player
// game's replay serves both of its players' places, and a score that stands twice on the table
// needs two replays that hold it.
TEST(ReplayFolderKeeps, EachPlaceOfATwoPlayerGameHasItsReplay) {
    using launcher::TablePlace;
    const auto header = [](std::vector<std::string> matches) {
        launcher::ReplayHeader h;
        h.matches = std::move(matches);
        return h;
    };
    const std::vector<std::pair<std::string, launcher::ReplayHeader>> replays = {
        {"b-Kim-Jo.keys",
         header({"match 1: Kim 3240, Jo 3080; You finished the game the fastest!; winner Kim; 2:00.432"})},
        {"a-Kim.keys", header({"match 1: Kim 3240; You have a Champion Score!; 1:00.304",
                               "match 2: Kim 1210; You have an Expert Score!; 2:31.000"})},
    };
    struct Case {
        const char* what;
        std::vector<TablePlace> table;
        launcher::Places places;
    };
    const std::vector<Case> cases = {
        {"both players of one game",
         {{"Kim", 3240}, {"Jo", 3080}},
         {{1, "b-Kim-Jo.keys"}, {2, "b-Kim-Jo.keys"}}},
        {"one score twice",
         {{"Kim", 3240}, {"Kim", 3240}, {"Jo", 3080}},
         {{1, "b-Kim-Jo.keys"}, {2, "a-Kim.keys"}, {3, "b-Kim-Jo.keys"}}},
        {"two matches of one game",
         {{"Kim", 3240}, {"Kim", 1210}},
         {{1, "b-Kim-Jo.keys"}, {2, "a-Kim.keys"}}},
        {"a score thrice, held twice",
         {{"Kim", 3240}, {"Kim", 3240}, {"Kim", 3240}},
         {{1, "b-Kim-Jo.keys"}, {2, "a-Kim.keys"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(launcher::choose_places(c.table, replays, {}), c.places) << c.what;
    // A place keeps the replay it had while that replay holds its score.
    EXPECT_EQ(launcher::choose_places({{"Kim", 3240}, {"Jo", 3080}}, replays, {{1, "a-Kim.keys"}}),
              (launcher::Places{{1, "a-Kim.keys"}, {2, "b-Kim-Jo.keys"}}));
}

// A pipe planted at the lock's name would block a plain open for ever: the keep goes on unlocked.
TEST(ReplayFolderKeeps, APipeAtTheLocksNameNeitherHangsNorStopsTheKeep) {
    testing_support::ScratchDir player;
    write_table(player.file("QOB_ZANH.DB"), {{"Pat", 3180}});
    ASSERT_EQ(::mkdir(player.file("replays").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(player.file("replays/.lock").c_str(), 0644), 0);
    launcher::ReplayFolder replays(player.path());
    std::string error;
    const fs::path kept = replays.keep("2026-01-01 10:00:00", game_of("Pat", 3180), error);
    ASSERT_FALSE(kept.empty()) << error;
    EXPECT_EQ(replays.of_place(1), kept);
}

// Nothing planted in the folder holds up a game's end: every file the replays read is taken as a
// regular file only, without waiting on it, as the score file is.
TEST(ReplayFolderKeeps, NoPipeOrDeviceInTheFolderHoldsUpTheKeep) {
    struct Case {
        const char* what;
        const char* name;  // in the player's folder
        bool pipe;         // else a link to /dev/zero
    };
    const std::vector<Case> cases = {
        {"a pipe at places", "replays/places", true},
        {"a pipe at the score file", "QOB_ZANH.DB", true},
        {"places a link to a device", "replays/places", false},
        {"the score file a link to a device", "QOB_ZANH.DB", false},
        {"a pipe named as a replay", "replays/20250101-100000-Pat.keys", true},
    };
    for (const Case& c : cases) {
        testing_support::ScratchDir player;
        write_table(player.file("QOB_ZANH.DB"), {{"Pat", 3180}});
        ASSERT_EQ(::mkdir(player.file("replays").c_str(), 0755), 0);
        fs::remove(player.file(c.name));
        if (c.pipe) {
            ASSERT_EQ(::mkfifo(player.file(c.name).c_str(), 0644), 0);
        } else {
            fs::create_symlink("/dev/zero", player.file(c.name));
        }
        const std::string report = folder_test::in_child([&] {
            launcher::ReplayFolder replays(player.path());
            std::string error;
            const fs::path kept = replays.keep("2026-01-01 10:00:00", game_of("Pat", 3180), error);
            replays.of_place(1);
            return kept.empty() ? "not kept: " + error : std::string("kept");
        });
        EXPECT_EQ(report, "kept") << c.what;
    }
}

// Twelve games ending in the same second, by the same player, each keeping its replay at once
// from a process of its own: every replay is kept whole, whether or not the folder's lock can be
// had. What cannot be had is said, and then nothing is removed.
TEST(ReplayFolderKeeps, EveryReplayOfGamesEndingAtOnceIsKept) {
    constexpr int games = 12;
    const std::string date = "2026-01-01 10:00:00";
    for (const char* lock : {"a pipe", "a folder", "a file"}) {
        for (int trial = 0; trial < 3; ++trial) {
            testing_support::ScratchDir player;
            write_table(player.file("QOB_ZANH.DB"), {{"Pat", 3180}});
            ASSERT_EQ(::mkdir(player.file("replays").c_str(), 0755), 0);
            if (lock == std::string("a pipe")) {
                ASSERT_EQ(::mkfifo(player.file("replays/.lock").c_str(), 0644), 0);
            } else if (lock == std::string("a folder")) {
                ASSERT_EQ(::mkdir(player.file("replays/.lock").c_str(), 0755), 0);
            }
            int start[2];
            ASSERT_EQ(::pipe(start), 0);
            std::vector<pid_t> children;
            for (int i = 0; i < games; ++i) {
                const pid_t pid = ::fork();
                if (pid == 0) {
                    ::close(start[1]);
                    char go;
                    (void)!::read(start[0], &go, 1);  // all start when the parent lets go
                    launcher::ReplayFolder replays(player.path());
                    std::string error;
                    std::string note;
                    const bool kept = !replays.keep(date, game_of("Pat", 3000 + i), error, &note).empty();
                    const bool said = lock == std::string("a file") ? note.empty()
                                                                    : note.find(".lock") != std::string::npos;
                    ::_exit(kept && said ? 0 : 1);
                }
                children.push_back(pid);
            }
            ::close(start[0]);
            ::close(start[1]);
            int failed = 0;
            for (const pid_t pid : children) {
                int status = 0;
                ::waitpid(pid, &status, 0);
                failed += !WIFEXITED(status) || WEXITSTATUS(status) != 0;
            }
            EXPECT_EQ(failed, 0) << lock << ", trial " << trial << ": a keep failed or did not say the lock";
            const std::vector<fs::path> kept = launcher::ReplayFolder(player.path()).list();
            EXPECT_EQ(kept.size(), static_cast<size_t>(games)) << lock << ", trial " << trial;
            std::set<std::string> scores;
            for (const fs::path& f : kept) {
                const std::string text = read_text(f);
                scores.insert(text.substr(text.find("# match 1: Pat ") + 15, 4));
            }
            EXPECT_EQ(scores.size(), static_cast<size_t>(games)) << lock << ": a replay holds another's game";
        }
    }
}

// A kill at each system call of keeping a replay leaves each file whole, old or new, and the next
// game's keep clears what the killed one left.
TEST(ReplayFolderKeeps, EveryFileWholeWhereverAKillStopsIt) {
    const host::ProgramEnd first = game_of("Pat", 3180);
    const host::ProgramEnd second = game_of("Kim", 5000);
    const std::string new_text = launcher::replay_text("2026-01-02 10:00:00", second);
    int killed = 0;
    for (int kill_at = 1;; ++kill_at) {
        testing_support::ScratchDir player;
        write_table(player.file("QOB_ZANH.DB"), {{"Pat", 3180}});
        launcher::ReplayFolder replays(player.path());
        std::string error;
        const fs::path old = replays.keep("2026-01-01 10:00:00", first, error);
        ASSERT_FALSE(old.empty()) << error;
        const std::string old_places = read_text(replays.path() / "places");
        write_table(player.file("QOB_ZANH.DB"), {{"Kim", 5000}, {"Pat", 3180}});

        int calls = 0;
        launcher::set_write_watch([&](const char*) { return ++calls != kill_at; });
        replays.keep("2026-01-02 10:00:00", second, error);
        launcher::set_write_watch({});
        if (calls < kill_at) break;  // every call of the keep has been a kill point
        ++killed;

        const std::vector<fs::path> kept = replays.list();
        ASSERT_TRUE(kept.size() == 1 || kept.size() == 2) << "kill at call " << kill_at;
        EXPECT_EQ(read_text(old), launcher::replay_text("2026-01-01 10:00:00", first));
        if (kept.size() == 2) {
            EXPECT_EQ(read_text(kept.front()), new_text) << "kill at call " << kill_at;
        }
        const std::string places = read_text(replays.path() / "places");
        EXPECT_TRUE(places == old_places || places == "1 " + kept.front().filename().string() + "\n2 " +
                                                          old.filename().string() + "\n")
            << "kill at call " << kill_at << ": " << places;

        ASSERT_FALSE(replays.keep("2026-01-03 10:00:00", game_of("Ada", 20), error).empty()) << error;
        for (const auto& f : fs::directory_iterator(replays.path())) {
            const std::string name = f.path().filename().string();
            EXPECT_TRUE(!name.starts_with(".") || name == ".lock") << "left behind: " << name;
        }
    }
    EXPECT_GE(killed, 14) << "two whole writes have at least seven calls each";
}

}  // namespace
