// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The real title program in the headless host, with the built data file: the menu after the
// animations, the instruction pages, the ways out, and the music as the speaker plays it.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "library/resource/container.h"
#include "library/resource/entries.h"

#include "tests/support/png_read.h"
#include "tests/support/run_program.h"
#include "tests/support/speaker_notes.h"
#include "title/title_tunes.h"

namespace {

using testing_support::Image;
using testing_support::read_png;
using testing_support::run_program;
using testing_support::RunResult;
using testing_support::ScratchDir;

// A scratch folder holding the built VAR_OZOR.DB, as the launcher would set it up.
class TitleDir : public ScratchDir {
  public:
    TitleDir() { write("VAR_OZOR.DB", testing_support::read_file_bytes(SNAPFIT_GAME_DATA)); }

    RunResult run(const std::string& keys, std::vector<std::string> args = {}) const {
        write("keys.txt", keys);
        args.insert(args.begin(), {"--headless", "--keys", "keys.txt", "--until", "600000"});
        return run_program(SNAPFIT_TITLE_EXE, args, path());
    }
    // The virtual time at which the program ended, from the host's note about a snapshot
    // it could not take; -1 if it did not end.
    long end_ms(const std::string& keys) const {
        const RunResult r = run(keys, {"--snap", "599999:never.png"});
        std::smatch m;
        if (!std::regex_search(r.err, m, std::regex("ended at ([0-9]+) ms"))) return -1;
        return std::stol(m[1]);
    }
    Image snap(const std::string& name) const {
        Image img;
        EXPECT_TRUE(read_png(file(name), img)) << name;
        return img;
    }
};

// Entry n of a data file, unpacked: for a picture, the bitmap header and its pixels.
std::vector<uint8_t> data_entry(const std::string& file_bytes, uint16_t n) {
    const auto* b = reinterpret_cast<const uint8_t*>(file_bytes.data());
    const lib::DirectoryEntry e =
        lib::read_directory_entry(b + lib::count_field_size + n * lib::directory_entry_size);
    std::vector<uint8_t> out(e.unpacked_size);
    std::copy(b + e.offset, b + e.offset + e.stored_size, out.begin());
    EXPECT_EQ(lib::resource_unpack(out.data(), e.stored_size, e.unpacked_size), lib::ResourceFault::none);
    return out;
}

// Whether the screen shows the bitmap at (0, 0): inside its rectangle each pixel value has
// one colour of its own, whatever the palette.
bool shows_bitmap(const Image& img, const std::vector<uint8_t>& bitmap) {
    const int w = bitmap[0] | (bitmap[1] << 8), h = bitmap[2] | (bitmap[3] << 8);
    std::map<int, uint32_t> colour_of;
    std::map<uint32_t, int> value_of;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 4 * w; ++x) {
            const int v = (bitmap[6 + y * w + x / 4] >> (6 - 2 * (x % 4))) & 3;
            const uint32_t c = img.pixel(x, y);
            if (colour_of.emplace(v, c).first->second != c || value_of.emplace(c, v).first->second != v)
                return false;
        }
    return true;
}

std::string at(long ms, const std::string& key) {
    return std::to_string(ms) + " " + key + "\n";
}

// The menu's first line: "P" of "Press" in colour 1 at byte 16, the " P " in colour 3 at
// byte 28, on the menu's black (bright green, red and yellow: colour 1 light green, colour 3
// yellow).
void expect_menu(const Image& img) {
    EXPECT_EQ(img.pixel(64, 75), 0x55FF55u);
    EXPECT_EQ(img.pixel(112, 75), 0xFFFF55u);
    EXPECT_EQ(img.pixel(0, 0), 0x000000u);
    EXPECT_EQ(img.pixel(64, 95), 0x55FF55u);
}

// Keys typed during the animations wait until the menu reads them.
TEST(TitleHeadless, KeysTypedDuringTheAnimationsActWhenTheMenuIsDrawn) {
    TitleDir dir;
    const long menu_end = dir.end_ms(at(6000, "P"));
    ASSERT_GT(menu_end, 20000);

    // Without keys the menu stays; just before that time the closing picture was still up.
    ASSERT_EQ(dir.run("", {"--snap", std::to_string(menu_end - 60) + ":before.png", "--snap",
                           std::to_string(menu_end + 1000) + ":menu.png", "--until",
                           std::to_string(menu_end + 2000)})
                  .status,
              3);
    expect_menu(dir.snap("menu.png"));
    EXPECT_TRUE(dir.snap("before.png").rgb != dir.snap("menu.png").rgb);

    struct Case {
        const char* key;
        const char* why;
    };
    const Case cases[] = {
        {"P", "P starts the program"},
        {"p", "so does p"},
        {"Esc", "Esc ends the program from the menu's first poll"},
        {"Down", "the down arrow's second code is P's"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dir.run(at(6000, c.key)).status, 0) << c.why;
        // An extended key costs one more poll for its leading 0.
        EXPECT_NEAR(dir.end_ms(at(6000, c.key)), menu_end, 2) << c.why;
    }
    // Other keys buzz once each, in turn, before the P is read: two buzzes of 0.2 s.
    const long later = dir.end_ms(at(6000, "x") + at(6001, "Left") + at(6002, "P"));
    EXPECT_NEAR(later, menu_end + 400, 10);
}

TEST(TitleHeadless, IThenFourteenSpacesShowEveryPageThenPEnds) {
    TitleDir dir;
    const long menu = dir.end_ms(at(6000, "P"));
    ASSERT_GT(menu, 20000);
    const long step = 400;
    std::string keys = at(6000, "I");
    std::vector<std::string> args;
    for (int k = 0; k < 14; ++k) {
        keys += at(menu + step * (k + 1), "Space");
        args.push_back("--snap");
        args.push_back(std::to_string(menu + step * k + 250) + ":page" + std::to_string(k) + ".png");
    }
    keys += at(menu + step * 15, "P");
    args.push_back("--snap");
    args.push_back(std::to_string(menu + step * 14 + 250) + ":menu_again.png");
    const RunResult r = dir.run(keys, args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    // Each page in turn, then the menu drawn again from scratch.
    const std::string data = testing_support::read_file_bytes(dir.file("VAR_OZOR.DB"));
    for (uint16_t k = 0; k < lib::entries::page_count; ++k)
        EXPECT_TRUE(shows_bitmap(dir.snap("page" + std::to_string(k) + ".png"),
                                 data_entry(data, lib::entries::page(k))))
            << "page " << k;
    expect_menu(dir.snap("menu_again.png"));
    EXPECT_GT(dir.end_ms(keys), menu + step * 15);
}

TEST(TitleHeadless, OnAPageOtherKeysBuzzAndEscEndsAtOnce) {
    TitleDir dir;
    const long menu = dir.end_ms(at(6000, "P"));
    ASSERT_GT(menu, 20000);
    // PgUp opens the pages like I; x buzzes and leaves the page; Esc ends the program.
    const std::string keys = at(6000, "PgUp") + at(menu + 400, "x") + at(menu + 1000, "Esc");
    const RunResult r = dir.run(keys, {"--snap", std::to_string(menu + 300) + ":page.png", "--snap",
                                       std::to_string(menu + 900) + ":still.png"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string data = testing_support::read_file_bytes(dir.file("VAR_OZOR.DB"));
    EXPECT_TRUE(shows_bitmap(dir.snap("page.png"), data_entry(data, lib::entries::page(0))));
    EXPECT_TRUE(dir.snap("page.png").rgb == dir.snap("still.png").rgb);
    const long end = dir.end_ms(keys);
    EXPECT_GE(end, menu + 1000);
    EXPECT_LT(end, menu + 1100);
}

TEST(TitleHeadless, WithoutItsDataFileTheTitleSaysSoAndFails) {
    ScratchDir dir;
    const RunResult r = run_program(SNAPFIT_TITLE_EXE, {"--headless", "--until", "20000"}, dir.path());
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_NE(r.err.find("VAR_OZOR.DB"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(dir.path()), std::string::npos) << r.err;
}

// The notes the speaker plays: the title tune in its order and at its pitches, then the
// fitting demonstration's tune, whose last notes play one by one after the silhouettes land.
TEST(TitleHeadless, TheMusicPlaysTheTunesNotesInOrderAtTheirPitches) {
    TitleDir dir;
    ASSERT_EQ(dir.run(at(6000, "P"), {"--wav", "title.wav"}).status, 0);
    testing_support::Wav wav;
    ASSERT_TRUE(testing_support::read_wav(dir.file("title.wav"), wav));
    const auto notes = testing_support::speaker_notes(wav);

    auto divisors = [](const lib::Tune& t) {
        std::vector<uint16_t> d(t.divisors.begin(), t.divisors.end());
        d.pop_back();  // the ending 0
        return d;
    };
    const auto title_notes = divisors(title::title_tune);
    const auto demo_notes = divisors(title::demo_tune);
    ASSERT_GE(notes.size(), title_notes.size() + 30);
    for (size_t k = 0; k < title_notes.size(); ++k) {
        const double hz = 1193182.0 / title_notes[k];
        EXPECT_NEAR(notes[k].hz, hz, hz * 0.01) << "title tune note " << k + 1;
    }
    // Calibration is silent: the tune starts after it.
    EXPECT_GT(notes.front().start_ms, 5000);
    for (size_t k = 0; k < 30; ++k) {
        const double hz = 1193182.0 / demo_notes[demo_notes.size() - 30 + k];
        EXPECT_NEAR(notes[notes.size() - 30 + k].hz, hz, hz * 0.01) << "demo tune note " << 26 + k;
    }
}

}  // namespace
