// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Damaged pictures in the data files, one of each kind, through the real programs: a picture of
// VAR_OZOR.DB that does not fit its entry or its place ends either program with one line and
// status 4 before anything is drawn from it; a damaged score picture costs only the picture.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "library/resource/entries.h"
#include "tests/support/png_read.h"
#include "tests/support/run_program.h"
#include "tools/dbtool/data_file.h"

namespace {

namespace en = lib::entries;
using dbtool::Bytes;
using testing_support::run_program;
using testing_support::ScratchDir;

// A picture whose header says w x h and size, in an entry of bytes bytes.
Bytes picture(uint16_t w, uint16_t h, uint16_t size, size_t bytes) {
    Bytes b = {static_cast<uint8_t>(w),      static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(h),
               static_cast<uint8_t>(h >> 8), static_cast<uint8_t>(size),   static_cast<uint8_t>(size >> 8)};
    b.resize(bytes, 0x55);
    return b;
}
// One that tells the truth about itself.
Bytes picture(uint16_t w, uint16_t h) {
    return picture(w, h, static_cast<uint16_t>(w * h), 6u + static_cast<size_t>(w) * h);
}

std::vector<uint16_t> every(uint16_t first) {
    std::vector<uint16_t> all;
    for (uint16_t s = 0; s < en::shape_count; ++s) all.push_back(static_cast<uint16_t>(first + s));
    return all;
}

// The game up to the first puzzle (one player, "Pat", level 2), and the title up to a page.
const char* const to_puzzle = "5025 P\n5067 a\n5109 t\n5151 Enter\n5193 Enter\n5235 2\n5277 Enter\n";
const char* const to_page = "100000 i\n";

struct Case {
    const char* what;
    const char* exe;
    const char* file;  // the damaged one
    std::vector<uint16_t> entries;
    Bytes bitmap;
    std::string keys;
    const char* says;  // after "Cannot use FILE in folder DIR: "
};

const char* const game = SNAPFIT_GAME_EXE;
const char* const title = SNAPFIT_TITLE_EXE;
const char* const data = en::game_data_file;

// The cases the programs used to crash on come first.
const Case cases[] = {
    {"entry 29 at 0xFFFF wide",
     game,
     data,
     {en::entry_picture},
     picture(0xFFFF, 32, 192, 198),
     "",
     "a picture is damaged (entry 29, the name-entry picture: 65535 x 32 needs 2097126 bytes; the entry "
     "holds 198)"},
    {"a board of 200 x 300",
     game,
     data,
     {en::board},
     picture(200, 300, 60000, 9546),
     to_puzzle,
     "a picture is damaged (entry 27, the board: 200 x 300 needs 60006 bytes; the entry holds 9546)"},
    {"a zone strip of 300 x 107",
     game,
     data,
     {en::zone_strip},
     picture(300, 107, 32100, 2146),
     "",
     "a picture is damaged (entry 28, the flip-zone strip: 300 x 107 needs 32106 bytes; the entry holds "
     "2146)"},
    {"pieces of 40 x 60, beyond the sprite buffers", game, data, every(en::first_piece), picture(40, 60),
     to_puzzle, "a picture is damaged (entry @, a piece: 2406 bytes with its header; its buffers hold 1000)"},
    {"a title backdrop of 1000 x 200",
     title,
     data,
     {en::title_backdrop},
     picture(1000, 200, 3392, 16006),
     "",
     "a picture is damaged (entry 0, the title backdrop: 1000 x 200 needs 200006 bytes; the entry holds "
     "16006)"},
    {"a first page of 1000 x 200",
     title,
     data,
     {en::first_page},
     picture(1000, 200, 3392, 16006),
     to_page,
     "a picture is damaged (entry 13, an instruction page: 1000 x 200 needs 200006 bytes; the entry holds "
     "16006)"},
    {"a left figure of 24 x 2000",
     title,
     data,
     {en::title_left_figure},
     picture(24, 2000, 48000, 1782),
     "",
     "a picture is damaged (entry 1, the left title figure: 24 x 2000 needs 48006 bytes; the entry holds "
     "1782)"},
    // Smaller lies, which used to read leftover bytes without a word.
    {"a board of 80 x 200 in 1,000 bytes",
     game,
     data,
     {en::board},
     picture(80, 200, 16000, 1000),
     to_puzzle,
     "a picture is damaged (entry 27, the board: 80 x 200 needs 16006 bytes; the entry holds 1000)"},
    {"a 0-byte entry 29",
     game,
     data,
     {en::entry_picture},
     {},
     "",
     "a picture is damaged (entry 29, the name-entry picture: 0 bytes, too few for a picture's 6-byte "
     "header)"},
    {"pieces of 18 x 20", game, data, every(en::first_piece), picture(18, 20), to_puzzle,
     "a picture is damaged (entry @, a piece: 18 x 20; it must be 1 to 80 bytes wide and 51 to 200 lines "
     "tall)"},
    {"slot pictures wider than the screen", game, data, every(en::first_slot), picture(81, 51), to_puzzle,
     "a picture is damaged (entry @, a slot picture: 81 x 51; it must be 1 to 80 bytes wide and 1 to 200 "
     "lines tall)"},
    {"a piece whose size word lies", game, data, every(en::first_piece), picture(18, 51, 100, 924), to_puzzle,
     "a picture is damaged (entry @, a piece: 18 x 51 is 918 pixel bytes; its header says 100)"},
    {"a demonstration backdrop wider than the screen",
     title,
     data,
     {en::demo_backdrop},
     picture(81, 100),
     "",
     "a picture is damaged (entry 11, the demonstration backdrop: 81 x 100; it must be 1 to 80 bytes wide "
     "and 1 "
     "to 200 lines tall)"},
    {"a page taller than the screen",
     title,
     data,
     {en::first_page},
     picture(20, 201),
     to_page,
     "a picture is damaged (entry 13, an instruction page: 20 x 201; it must be 1 to 80 bytes wide and 1 to "
     "200 lines tall)"},
    {"a right figure too tall for where it stands",
     title,
     data,
     {en::title_right_figure},
     picture(24, 137),
     "",
     "a picture is damaged (entry 2, the right title figure: 24 x 137; it must be 1 to 37 bytes wide and 1 "
     "to "
     "136 lines tall)"},
    // A sound picture that the game cannot load below the panel's buffers.
    {"a full-screen board, past the game's load limit",
     game,
     data,
     {en::board},
     picture(80, 200),
     to_puzzle,
     "the entries do not fit in the load memory (16006 bytes asked at offset @ of 20000) (entry 27)"},
};

// Entry numbers of a run of entries are not known before the run: "@" stands for any digits.
bool same_line(const std::string& got, const std::string& want) {
    size_t g = 0;
    for (size_t w = 0; w < want.size(); ++w) {
        if (want[w] == '@') {
            const size_t start = g;
            while (g < got.size() && std::isdigit(static_cast<unsigned char>(got[g]))) ++g;
            if (g == start) return false;
            continue;
        }
        if (g >= got.size() || got[g] != want[w]) return false;
        ++g;
    }
    return g == got.size();
}

// The built file with the case's entries replaced, written into dir.
void write_damaged(const ScratchDir& dir, const char* name, const std::string& built,
                   const std::vector<uint16_t>& entries, const Bytes& bitmap) {
    dbtool::DataFile f;
    std::string error;
    ASSERT_TRUE(dbtool::read_data_file(Bytes(built.begin(), built.end()), f, error)) << error;
    for (uint16_t n : entries) f.entries[n] = dbtool::plain_entry(bitmap);
    const Bytes out = dbtool::write_data_file(f);
    dir.write(name, std::string(out.begin(), out.end()));
}

TEST(DamagedPictures, EachKindEndsTheProgramWithOneLineAndStatus4) {
    const std::string built = testing_support::read_file_bytes(SNAPFIT_GAME_DATA);
    for (const Case& c : cases) {
        ScratchDir dir;
        write_damaged(dir, c.file, built, c.entries, c.bitmap);
        dir.write("keys.txt", c.keys);
        const auto r =
            run_program(c.exe, {"--headless", "--keys", "keys.txt", "--until", "200000"}, dir.path());
        EXPECT_EQ(r.status, 4) << c.what << ": " << r.err;
        const std::string want =
            std::string("Cannot use ") + c.file + " in folder " + dir.path() + ": " + c.says + ".\n";
        EXPECT_TRUE(same_line(r.err, want)) << c.what << "\n got: " << r.err << "want: " << want;
    }
}

// The demonstration's backdrop and the pages are drawn at the top left over what is on the
// screen, so any picture that fits on it is right: half a screen plays through without a word.
TEST(DamagedPictures, PagesAndTheDemonstrationBackdropNeedOnlyFitOnTheScreen) {
    ScratchDir dir;
    write_damaged(dir, data, testing_support::read_file_bytes(SNAPFIT_GAME_DATA),
                  {en::demo_backdrop, en::first_page}, picture(80, 100));
    dir.write("keys.txt", to_page);
    const auto r = run_program(
        title, {"--headless", "--keys", "keys.txt", "--until", "150000", "--snap", "149000:page.png"},
        dir.path());
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.err, "");
    testing_support::Image img;
    ASSERT_TRUE(testing_support::read_png(dir.file("page.png"), img));
    // The page's colour-1 pixels fill the upper half; below it the screen shows through.
    const int scale = img.width / 320;
    EXPECT_EQ(img.pixel(0, 0), img.pixel(319 * scale, 99 * scale));
    EXPECT_NE(img.pixel(0, 0), img.pixel(0, 150 * scale));
}

// The score is recorded before the table is shown; a damaged picture under it loses only the
// picture, and the message says so.
TEST(DamagedPictures, AScorePictureOf1000x200IsLeftOutAndTheScoreIsKept) {
    ScratchDir dir;
    dir.write(data, testing_support::read_file_bytes(SNAPFIT_GAME_DATA));
    write_damaged(dir, en::score_file, testing_support::read_file_bytes(SNAPFIT_SCORE_FILE),
                  {en::score_picture}, picture(1000, 200, 3392, 16006));
    const auto r = run_program(game, {"--headless", "--keys", SNAPFIT_LEVEL2_KEYS}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "Cannot use QOB_ZANH.DB in folder " + dir.path() +
                  ": a picture is damaged (entry 0, the score picture: 1000 x 200 needs 200006 bytes; the "
                  "entry holds 16006); the scores are kept; the table is shown without its picture.\n");
    dbtool::DataFile scores;
    std::string error;
    const std::string after = testing_support::read_file_bytes(dir.file(en::score_file));
    ASSERT_TRUE(dbtool::read_data_file(Bytes(after.begin(), after.end()), scores, error)) << error;
    const Bytes& names = scores.entries[en::score_names].data;
    EXPECT_EQ(std::string(names.begin(), names.begin() + 4), std::string("Pat ", 4));
    const Bytes& values = scores.entries[en::score_values].data;
    EXPECT_NE(values[0] | (values[1] << 8), 0);
}

}  // namespace
