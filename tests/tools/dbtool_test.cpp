// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// dbtool: the packer, the checks of verify, and the command line over real files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "hosts/core/png_writer.h"
#include "hosts/core/version.h"
#include "library/resource/entries.h"
#include "tests/support/png_read.h"
#include "tests/support/run_program.h"
#include "tools/dbtool/build.h"
#include "tools/dbtool/data_file.h"
#include "tools/dbtool/png_io.h"
#include "tools/dbtool/verify.h"

namespace {

using dbtool::Bytes;
using testing_support::read_file_bytes;
using testing_support::run_program;
using testing_support::ScratchDir;

// Tests the data file tool at two levels: the packer, the file reader and writer, the verify
// checks and the PNG decoder are called directly, and the finished program is run as a separate
// process. The command tests each work in a scratch folder of their own, where build first makes
// the data files and later commands read or change them. They judge a run by its exit status, its
// output and the bytes left on disk, often by comparing the data file with a copy read before the
// command.
Bytes expand(const dbtool::StoredEntry& e) {
    Bytes out;
    std::string error;
    EXPECT_TRUE(dbtool::unpack_entry(e, out, error)) << error;
    return out;
}

TEST(Packer, ChoosesPackedOnlyWhereItSavesAndExpandsInPlace) {
    struct Case {
        const char* what;
        Bytes data;
        bool packed;
    };
    Bytes mixed(300, 0);
    // Neighbouring bytes differ by 37 modulo 256, so no run forms, and the 0x1B values among them
    // would make a packed stream longer than the data.
    for (size_t i = 0; i < mixed.size(); ++i) mixed[i] = static_cast<uint8_t>(i * 37);
    Bytes runs = {1, 2, 0x1B, 3};
    // The run of 200 becomes one four-byte token: 1B, the count as 00 C8, then 55. With the lone
    // 1B also taking four bytes, the 204 bytes pack to 2 + 4 + 1 + 4 = 11.
    runs.insert(runs.end(), 200, 0x55);
    // Packing would turn these 9 bytes into two four-byte tokens and save one byte. But with those
    // 8 bytes at the end of a 9-byte buffer, writing out the run of eight would overwrite the
    // second token before it is read, so the entry has to stay plain.
    Bytes late_marker(8, 0x41);
    late_marker.push_back(0x1B);
    const Case cases[] = {
        {"no runs saves nothing", mixed, false},
        {"long runs pack", runs, true},
        {"a lone 1B costs three bytes", {1, 2, 0x1B, 3, 4}, false},
        {"a short 1B run at the end breaks the in-place condition", late_marker, false},
        {"empty", {}, false},
    };
    for (const Case& c : cases) {
        const dbtool::StoredEntry e = dbtool::pack_entry(c.data);
        EXPECT_EQ(e.packed(), c.packed) << c.what;
        // The unpacked size is that of the original data for plain and packed entries alike, and
        // both kinds must come back whole through the same unpacking call.
        EXPECT_EQ(e.unpacked_size, c.data.size()) << c.what;
        EXPECT_EQ(expand(e), c.data) << c.what;
    }
    // The stream itself: literal bytes, run tokens from four equal bytes on and for every 1B.
    EXPECT_EQ(dbtool::pack_stream({7, 7, 7, 0x1B, 9, 9, 9, 9}),
              (Bytes{7, 7, 7, 0x1B, 0, 1, 0x1B, 0x1B, 0, 4, 9}));
}

TEST(DataFile, WritesAndReadsBackEveryEntry) {
    const dbtool::DataFile built = dbtool::game_data_from_art();
    dbtool::DataFile back;
    std::string error;
    ASSERT_TRUE(dbtool::read_data_file(dbtool::write_data_file(built), back, error)) << error;
    ASSERT_EQ(back.entries.size(), built.entries.size());
    for (size_t n = 0; n < built.entries.size(); ++n) {
        // The stored bytes are compared, not the expanded ones, so a packed entry must keep its
        // exact stream through the file.
        EXPECT_EQ(back.entries[n].data, built.entries[n].data) << n;
        EXPECT_EQ(back.entries[n].unpacked_size, built.entries[n].unpacked_size) << n;
    }
    // Cut anywhere inside the directory or the data, it is refused.
    const Bytes bytes = dbtool::write_data_file(built);
    // The cuts cover an empty file, a single byte, a point within the directory of 152 entries,
    // and a file that lacks just its last byte.
    for (size_t cut : {size_t{0}, size_t{1}, size_t{100}, bytes.size() - 1})
        EXPECT_FALSE(dbtool::read_data_file(Bytes(bytes.begin(), bytes.begin() + cut), back, error)) << cut;
}

// --- verify: the art passes; each broken limit is named -------------------------------------

struct Broken {
    // This text must equal the check name in a reported problem. The damage function gets both
    // files and changes the one its case is about.
    const char* check;
    std::function<void(dbtool::DataFile& game, dbtool::DataFile& scores)> damage;
};

dbtool::StoredEntry bitmap(uint16_t w, uint16_t h) {
    // A record starts with the width, height and pixel size, each as two bytes with the low one
    // first. bitmap(20, 50) begins 14 00 32 00 E8 03, followed by 1,000 pixel bytes. The entry is
    // stored plain, whatever packing might save.
    Bytes b = {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(h),
               static_cast<uint8_t>(h >> 8)};
    const uint32_t size = static_cast<uint32_t>(w) * h;
    b.push_back(static_cast<uint8_t>(size));
    b.push_back(static_cast<uint8_t>(size >> 8));
    b.resize(6 + size, 0x5A);
    return dbtool::plain_entry(b);
}

TEST(Verify, TheArtKeepsEveryLimit) {
    // With no problem found in the undamaged art, whatever the next test sees reported comes from
    // the damage it did.
    const auto problems = dbtool::verify(dbtool::game_data_from_art(), dbtool::score_file_from_art());
    for (const auto& p : problems) ADD_FAILURE() << p.check << ": " << p.what;
}

TEST(Verify, EachBrokenLimitIsReported) {
    namespace en = lib::entries;
    // A case breaks its limit through a header that disagrees with its data, a wrong size, or a
    // missing or repeated entry. In the "bitmaps" case, ten bytes of 1 read as a picture 257 bytes
    // wide and 257 lines high with just four pixel bytes behind the header.
    const Broken cases[] = {
        {"entry count", [](auto& g, auto&) { g.entries.pop_back(); }},
        {"bitmaps", [](auto& g, auto&) { g.entries[40] = dbtool::plain_entry(Bytes(10, 1)); }},
        {"picture places", [](auto& g, auto&) { g.entries[en::page(3)] = bitmap(81, 100); }},
        {"picture places", [](auto& g, auto&) { g.entries[en::entry_picture] = dbtool::plain_entry({}); }},
        {"picture places", [](auto& g, auto&) { g.entries[en::title_reveal] = bitmap(26, 62); }},
        {"picture places", [](auto& g, auto&) { g.entries[en::title_left_figure] = bitmap(24, 121); }},
        {"picture places", [](auto& g, auto&) { g.entries[en::piece(5)] = bitmap(20, 50); }},
        {"picture places", [](auto& g, auto&) { g.entries[en::piece(60)] = bitmap(20, 50); }},
        {"picture places",
         [](auto& g, auto&) { g.entries[en::piece(0)] = bitmap(19, 53); }},  // 1,007 pixel bytes
        {"picture places", [](auto&, auto& s) { s.entries[en::score_picture] = bitmap(80, 100); }},
        {"game arena",
         [](auto& g, auto&) {
             // The two pictures together hold 16,000 + 1,000 pixel bytes, with 6 header bytes for
             // each.
             g.entries[en::board] = bitmap(80, 200);
             g.entries[en::zone_strip] = bitmap(5, 200);
         }},
        {"game arena",
         [](auto& g, auto&) {
             // Each piece has 19 x 52 = 988 pixel bytes, one line less than the 1,007 that the
             // piece case above reports. Five of them make 4,940, and the strip adds 12,800.
             for (uint16_t s = 0; s < 5; ++s) g.entries[en::piece(s)] = bitmap(19, 52);
             g.entries[en::zone_strip] = bitmap(80, 160);
         }},
        {"title arena",
         [](auto& g, auto&) {
             g.entries[1] = bitmap(80, 100);
             g.entries[2] = bitmap(80, 100);
         }},
        {"score file",
         [](auto&, auto& s) { s.entries[en::score_names] = dbtool::pack_entry(Bytes(120, 0)); }},
        {"score file",
         [](auto&, auto& s) { s.entries[en::score_values] = dbtool::plain_entry(Bytes(22, 0)); }},
        {"score file", [](auto&, auto& s) { s.entries.pop_back(); }},
        {"pictures", [](auto& g, auto&) { g.entries[en::slot(7)] = g.entries[en::slot(8)]; }},
        {"pictures", [](auto&, auto& s) { s.entries[en::score_picture] = bitmap(80, 200); }},
        {"packing",
         [](auto& g, auto&) {
             // This is the stream for eight 41 bytes and one 1B, the data that pack_entry leaves
             // plain. It is written by hand here because the packer would not produce it.
             g.entries[en::piece(3)].unpacked_size = 9;
             g.entries[en::piece(3)].data = {0x1B, 0, 8, 0x41, 0x1B, 0, 1, 0x1B};
         }},
    };
    for (const Broken& c : cases) {
        // Both files are made afresh for each case, so no damage carries over to the next one.
        dbtool::DataFile game = dbtool::game_data_from_art(), scores = dbtool::score_file_from_art();
        c.damage(game, scores);
        const auto problems = dbtool::verify(game, scores);
        bool named = false;
        // One change can break several limits at once, so other problems may be reported too; the
        // named one just has to be among them.
        for (const auto& p : problems) named = named || p.check == c.check;
        EXPECT_TRUE(named) << c.check << " not reported (" << problems.size() << " problems)";
    }
}

// --- the command line -----------------------------------------------------------------------

struct Dbtool {
    ScratchDir dir;
    // The program runs with the scratch folder as its current folder, so the plain file names in
    // the arguments, and the default data files, are found there.
    testing_support::RunResult run(const std::vector<std::string>& args) const {
        return run_program(SNAPFIT_DBTOOL_EXE, args, dir.path());
    }
};

TEST(DbtoolCommand, TheBuiltFilesVerify) {
    const auto r = run_program(SNAPFIT_DBTOOL_EXE, {"verify", SNAPFIT_DATA_DIR}, ".");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(DbtoolCommand, BuildListExportImportRoundTrip) {
    Dbtool t;
    ASSERT_EQ(t.run({"build"}).status, 0);
    EXPECT_EQ(t.run({"verify"}).status, 0);
    const std::string before = read_file_bytes(t.dir.file("VAR_OZOR.DB"));
    ASSERT_FALSE(before.empty());

    const auto list = t.run({"list"});
    ASSERT_EQ(list.status, 0) << list.err;
    // The entries are numbered from 0, so 151 is the last one, used below as the upper end of the
    // round trip.
    EXPECT_NE(list.out.find("152 entries"), std::string::npos);
    EXPECT_NE(list.out.find("80 bytes x 200 lines"), std::string::npos) << list.out;

    for (const char* n : {"0", "30", "151"}) {
        const std::string png = std::string("e") + n + ".png";
        ASSERT_EQ(t.run({"export", n, png}).status, 0) << n;
        testing_support::Image img;
        ASSERT_TRUE(testing_support::read_png(t.dir.file(png), img));
        ASSERT_EQ(t.run({"import", n, png}).status, 0) << n;
        // Comparing the whole file asks for more than an equal picture: importing an unchanged
        // export must also store the entry as the same bytes and leave the rest of the file alone.
        EXPECT_EQ(read_file_bytes(t.dir.file("VAR_OZOR.DB")), before) << "entry " << n << " changed";
    }
    // The picture is in the game's colours: entry 0 is blank, so blue.
    testing_support::Image img;
    ASSERT_TRUE(testing_support::read_png(t.dir.file("e0.png"), img));
    // A screen byte holds four pixels, so the 80 bytes of a line make 320.
    EXPECT_EQ(img.width, 320);
    EXPECT_EQ(img.pixel(0, 0), 0x0000AAu);

    const auto all = t.run({"export-all", "."});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_TRUE(std::filesystem::exists(t.dir.file("151.png")));
}

TEST(DbtoolCommand, ImportReplacesAnEntryAndKeepsTheFileSound) {
    Dbtool t;
    ASSERT_EQ(t.run({"build"}).status, 0);
    // Entry 6's picture (the title's small star) as entry 4: same format, different size,
    // and still a picture that fits its place.
    ASSERT_EQ(t.run({"export", "6", "p.png"}).status, 0);
    ASSERT_EQ(t.run({"import", "4", "p.png"}).status, 0);
    ASSERT_EQ(t.run({"export", "4", "q.png"}).status, 0);
    // Equal exports show that entry 4 now holds entry 6's picture. Verify then looks at the whole
    // file, whose entry 4 has changed its size.
    EXPECT_EQ(read_file_bytes(t.dir.file("p.png")), read_file_bytes(t.dir.file("q.png")));
    EXPECT_EQ(t.run({"verify"}).status, 0);
}

TEST(DbtoolCommand, BuildNeverOverwritesAScoreFile) {
    Dbtool t;
    // The text is not a valid score file. That lets one file show both things: build keeps it byte
    // for byte and still succeeds, while verify finds fault with it.
    const std::string scores = "a score file a player has played into";
    t.dir.write("QOB_ZANH.DB", scores);
    const auto r = t.run({"build"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file_bytes(t.dir.file("QOB_ZANH.DB")), scores);
    EXPECT_NE(r.out.find("kept"), std::string::npos);
    // verify then says what is wrong with it, and fails.
    const auto v = t.run({"verify"});
    EXPECT_EQ(v.status, 1);
    EXPECT_NE(v.err.find("QOB_ZANH.DB"), std::string::npos) << v.err;
}

// Each case: the command line, its exit status, a piece of what it prints (on stdout for a
// success, stderr otherwise) and a file it must have made.
TEST(DbtoolCommand, EachCommandLineGetsItsAnswer) {
    Dbtool t;
    ASSERT_EQ(t.run({"build"}).status, 0);
    t.dir.write("afile", "not a folder");
    const std::string version = std::string("dbtool (Snapfit) ") + host::snapfit_version() + "\n";
    struct {
        std::vector<std::string> args;
        // The statuses follow one scheme: 0 for success, 1 for a well-formed command that could
        // not be carried out, and 2 for a command line that is itself wrong, as with an unknown
        // command or a bad number of arguments.
        int status;
        std::string says;
        // Cases that make no file leave this out, and the null pointer then skips the check for
        // one.
        const char* makes = nullptr;
    } cases[] = {
        {{"--version"}, 0, version},
        {{"list", "--version"}, 0, version},
        {{"--help"}, 0, "usage: dbtool COMMAND"},
        {{"export-all", "pictures"}, 0, "wrote 152 pictures into pictures", "pictures/151.png"},
        {{"export-all", "more/pictures"}, 0, "into more/pictures", "more/pictures/000.png"},
        {{"export-all", "afile"}, 1, "cannot make the folder afile"},
        {{}, 2, "no command"},
        {{"frobnicate"}, 2, "unknown command 'frobnicate'\nusage: dbtool COMMAND"},
        {{"foo", "1", "2"}, 2, "unknown command 'foo'"},
        {{"export", "1"}, 2, "export takes N FILE.png, not 1 argument(s)\nusage:"},
        {{"list", "x"}, 2, "list takes no arguments"},
        {{"--file"}, 2, "--file needs a file name"},
        {{"export", "152", "x.png"}, 1, "no entry 152"},
        {{"export", "x", "x.png"}, 1, "no entry x"},
        {{"import", "30", "missing.png"}, 1, "missing.png"},
        {{"import", "1", "rgb.png", "--file", "QOB_ZANH.DB"}, 1, "not an indexed"},
        {{"list", "--file", "NONE.DB"}, 1, "NONE.DB"},
        {{"export", "1", "x.png", "--file", "QOB_ZANH.DB"}, 1, "not a bitmap"},
    };
    // An RGB PNG, as a screenshot would be.
    const std::vector<uint8_t> rgb(4 * 2 * 3, 0xFF);
    std::string error;
    // The import case above names this file, so it must exist before the loop starts; otherwise
    // that command would fail for a missing file instead of the picture's format.
    ASSERT_TRUE(host::write_png_rgb(t.dir.file("rgb.png"), rgb.data(), 4, 2, error)) << error;
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        const auto r = t.run(c.args);
        EXPECT_EQ(r.status, c.status) << line;
        const std::string& said = c.status == 0 ? r.out : r.err;
        EXPECT_NE(said.find(c.says), std::string::npos) << line << ": " << said;
        if (c.makes) {
            EXPECT_TRUE(std::filesystem::exists(t.dir.file(c.makes))) << line << c.makes;
        }
    }
}

// --- PNGs that claim more than they hold, and files that are not files -----------------------

// An indexed PNG at 2 bits a pixel claiming width x height, with a short zero row stream.
Bytes be32(uint32_t v) {
    // PNG stores its numbers with the high byte first: 262144 becomes 00 04 00 00.
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
            static_cast<uint8_t>(v)};
}

// An indexed PNG at 2 bits a pixel claiming width x height, with a short stream of zero rows.
Bytes claimed_png(uint32_t width, uint32_t height) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* type, const Bytes& data) {
        // The checksum covers the type and the data, while the length counts the data alone. Both
        // are made correctly, so that the decoder refuses the picture for its size or its missing
        // rows and not for a damaged chunk.
        Bytes body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        const Bytes size = be32(static_cast<uint32_t>(data.size()));
        const Bytes crc =
            be32(static_cast<uint32_t>(::crc32(0, body.data(), static_cast<uInt>(body.size()))));
        // The cast gives all three pointers the same type, which the braced list needs because
        // body is not const.
        for (const Bytes* part : {&size, static_cast<const Bytes*>(&body), &crc})
            png.insert(png.end(), part->begin(), part->end());
    };
    Bytes ihdr = be32(width);
    const Bytes h = be32(height);
    ihdr.insert(ihdr.end(), h.begin(), h.end());
    ihdr.insert(ihdr.end(), {2, 3, 0, 0, 0});  // 2 bits, palette, no interlace
    chunk("IHDR", ihdr);
    // Twelve bytes are four RGB colours, as many as a 2-bit pixel can choose from.
    chunk("PLTE", Bytes(12, 0x80));
    // A 4-pixel row takes one filter byte and one pixel byte, so this is enough for 2,048 such
    // rows. At a width of 262144 a row takes 65,537 bytes, and not even one is complete.
    const Bytes rows(4096, 0);
    Bytes packed(::compressBound(rows.size()));
    uLongf packed_size = packed.size();
    EXPECT_EQ(::compress(packed.data(), &packed_size, rows.data(), rows.size()), Z_OK);
    // The buffer was made for the worst case, so it is cut to the length that compress reported.
    packed.resize(packed_size);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return png;
}

TEST(PngImport, ASizeThatOverflows32BitsIsRefused) {
    // The first two sizes both come to 2^32 bitmap bytes, which would wrap to 0 in 32 bits and
    // look small. The last two stand on either side of the loader's limit: 32762 pixel bytes and
    // the 6 of the header make 32768, which is refused, while 32761 and 6 make 32767 and pass the
    // size check.
    struct {
        uint32_t width, height;
        const char* says;
    } cases[] = {
        {262144, 65536, "too large"},  // 65536 x 65536 bitmap bytes: 2^32
        {131072, 131072, "too large"},
        {4, 32762, "too large"},           // the loader's limit, the header counted
        {4, 32761, "not a readable PNG"},  // fits, but the rows run out
    };
    for (const auto& c : cases) {
        Bytes bitmap;
        std::string error;
        EXPECT_FALSE(dbtool::decode_png(claimed_png(c.width, c.height), bitmap, error)) << c.width;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.width << "x" << c.height << ": " << error;
    }
    // Through the command, the data file stays as it was.
    Dbtool t;
    ASSERT_EQ(t.run({"build"}).status, 0);
    const std::string before = read_file_bytes(t.dir.file("VAR_OZOR.DB"));
    const Bytes png = claimed_png(262144, 65536);
    t.dir.write("wide.png", std::string(png.begin(), png.end()));
    const auto r = t.run({"import", "30", "wide.png"});
    EXPECT_EQ(r.status, 1) << r.err;
    // The message must name the PNG, the file at fault, and not the data file the command was
    // about to change.
    EXPECT_NE(r.err.find("wide.png: the picture is empty or too large"), std::string::npos) << r.err;
    EXPECT_EQ(read_file_bytes(t.dir.file("VAR_OZOR.DB")), before);
}

// A folder, a pipe or a device where dbtool reads or writes a file: refused at once (a pipe
// with nobody at its other end must not hang it), and nothing written.
TEST(DbtoolCommand, FilesThatAreNotRegularFilesAreRefused) {
    Dbtool t;
    ASSERT_EQ(t.run({"build"}).status, 0);
    ASSERT_EQ(t.run({"export", "6", "p.png"}).status, 0);
    const std::string before = read_file_bytes(t.dir.file("VAR_OZOR.DB"));
    std::filesystem::create_directory(t.dir.file("folder"));
    ASSERT_EQ(::mkfifo(t.dir.file("pipe").c_str(), 0644), 0);
    // The path is an ordinary name in the scratch folder, so the kind of file has to be judged
    // after following the link.
    std::filesystem::create_symlink("/dev/zero", t.dir.file("zero-link"));
    std::filesystem::create_directory(t.dir.file("odd"));
    ASSERT_EQ(::mkfifo(t.dir.file("odd/VAR_OZOR.DB").c_str(), 0644), 0);
    // The score file in this folder is a regular one, so verify can complain of nothing but the
    // pipe that stands in for the game data.
    std::filesystem::copy_file(t.dir.file("QOB_ZANH.DB"), t.dir.file("odd/QOB_ZANH.DB"));
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"list", "--file", "folder"}, "folder: Is a directory"},
        {{"list", "--file", "pipe"}, "pipe: not a regular file"},
        {{"list", "--file", "/dev/zero"}, "/dev/zero: not a regular file"},
        {{"list", "--file", "zero-link"}, "zero-link: not a regular file"},
        {{"export", "6", "x.png", "--file", "pipe"}, "pipe: not a regular file"},
        {{"verify", "odd"}, "odd/VAR_OZOR.DB: not a regular file"},
        {{"import", "6", "pipe"}, "pipe: cannot be read: not a regular file"},
        {{"import", "6", "folder"}, "folder: cannot be read: Is a directory"},
        {{"import", "6", "/dev/zero"}, "/dev/zero: cannot be read: not a regular file"},
        {{"import", "6", "p.png", "--file", "pipe"}, "pipe: not a regular file"},
        {{"export", "6", "pipe"}, "pipe: cannot be written: not a regular file"},
        {{"export", "6", "/dev/full"}, "/dev/full: cannot be written: not a regular file"},
        {{"export", "6", "folder"}, "folder: cannot be written: Is a directory"},
        {{"icon", "67", "144", "pipe"}, "pipe: cannot be written: not a regular file"},
        {{"icon", "67", "144", "/dev/null"}, "/dev/null: cannot be written: not a regular file"},
    };
    for (const auto& c : cases) {
        // The timeout command stops a run after 10 seconds and then returns 124, so a command that
        // hangs on a pipe fails the status check instead of blocking the whole test.
        std::vector<std::string> args = {"10", SNAPFIT_DBTOOL_EXE};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = run_program("/usr/bin/timeout", args, t.dir.path());
        EXPECT_EQ(r.status, 1) << c.args[0] << " " << c.args[1] << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args[0] << " " << c.args[1] << ": " << r.err;
    }
    EXPECT_EQ(read_file_bytes(t.dir.file("VAR_OZOR.DB")), before);
    // The pipe must still be a pipe: an export that replaced it with a regular file would have
    // written after all. The missing x.png shows that an export whose data file is refused makes
    // no output.
    EXPECT_TRUE(std::filesystem::is_fifo(t.dir.file("pipe")));
    EXPECT_FALSE(std::filesystem::exists(t.dir.file("x.png")));
}

// A full disk, as a file size limit of 512 bytes makes it: every command that writes says so and
// fails, and leaves no partial file; what was there stays whole.
TEST(DbtoolCommand, AWriteThatFailsIsReportedAndLeavesNoPartialFile) {
    Dbtool t;
    // The data files and the PNG are made before any limit applies, so each case below fails at
    // its own write and not for want of input.
    ASSERT_EQ(t.run({"build"}).status, 0);
    ASSERT_EQ(t.run({"export", "30", "p.png"}).status, 0);
    const std::string before = read_file_bytes(t.dir.file("VAR_OZOR.DB"));
    const struct {
        std::vector<std::string> args;
        const char* leaves_no;
    } cases[] = {
        {{"export-all", "pictures"}, "pictures/021.png"}, {{"export", "21", "e.png"}, "e.png"},
        {{"icon", "67", "256", "i.png"}, "i.png"},        {{"icon", "67", "144", "i.h"}, "i.h"},
        {{"import", "30", "p.png"}, "VAR_OZOR.DB.tmp"},
    };
    for (const auto& c : cases) {
        // sh's ulimit counts 512-byte blocks; ignoring SIGXFSZ turns the limit into EFBIG.
        std::vector<std::string> args = {"-c", "ulimit -f 1 && trap '' XFSZ && exec \"$0\" \"$@\"",
                                         SNAPFIT_DBTOOL_EXE};
        // The shell takes the program's path as $0 and these arguments as $@. Since exec keeps an
        // ignored signal ignored, dbtool gets an error from the write, which it can report,
        // instead of being killed by the signal.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = run_program("/bin/sh", args, t.dir.path());
        EXPECT_EQ(r.status, 1) << c.args[0] << ": " << r.out;
        EXPECT_NE(r.err.find("File too large"), std::string::npos) << c.args[0] << ": " << r.err;
        // A success message printed before the failure was noticed would show up here.
        EXPECT_EQ(r.out.find("wrote"), std::string::npos) << c.args[0] << ": " << r.out;
        EXPECT_FALSE(std::filesystem::exists(t.dir.file(c.leaves_no))) << c.leaves_no;
    }
    // The pictures export-all did write are whole.
    for (const auto& f : std::filesystem::directory_iterator(t.dir.file("pictures"))) {
        testing_support::Image img;
        // A file cut off at the limit would not decode, so any picture left in the folder must
        // have been finished within it.
        EXPECT_TRUE(testing_support::read_png(f.path().string(), img)) << f.path();
    }
    EXPECT_EQ(read_file_bytes(t.dir.file("VAR_OZOR.DB")), before);
}

// A save writes a temporary of its own beside the file, renamed over it: a file of any other
// name there (the user's "VAR_OZOR.DB.tmp" too) stays as it is, and neither a save nor a save
// that runs out of room leaves a hidden file behind.
TEST(DbtoolCommand, ASaveTouchesNoOtherFileAndLeavesNoTemporary) {
    Dbtool t;
    ASSERT_EQ(t.run({"build"}).status, 0);
    ASSERT_EQ(t.run({"export", "30", "p.png"}).status, 0);
    t.dir.write("VAR_OZOR.DB.tmp", "the user's own");
    // The import and the build both save while the user's file is there, and the third run below
    // fails partway. The checks at the end therefore cover two saves that succeed and one that
    // does not.
    EXPECT_EQ(t.run({"import", "30", "p.png"}).status, 0);
    EXPECT_EQ(t.run({"build"}).status, 0);
    const auto full = run_program(
        "/bin/sh", {"-c", "ulimit -f 1 && trap '' XFSZ && exec \"$0\" \"$@\"", SNAPFIT_DBTOOL_EXE, "build"},
        t.dir.path());
    EXPECT_EQ(full.status, 1) << full.err;
    EXPECT_NE(full.err.find("VAR_OZOR.DB: File too large"), std::string::npos) << full.err;
    EXPECT_EQ(read_file_bytes(t.dir.file("VAR_OZOR.DB.tmp")), "the user's own");
    // The iterator leaves out the entries "." and "..", so a name that starts with a dot can only
    // be a file left behind.
    for (const auto& f : std::filesystem::directory_iterator(t.dir.path()))
        EXPECT_NE(f.path().filename().string()[0], '.') << "left behind: " << f.path();
}

}  // namespace
