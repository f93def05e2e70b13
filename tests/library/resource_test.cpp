// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The loader over small files written byte by byte in a scratch folder.
#include "library/resource/resource.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "library/input/timer.h"
#include "pc/machine.h"
#include "tests/support/png_read.h"
#include "tests/support/run_program.h"

namespace {

using Bytes = std::vector<uint8_t>;
using lib::ResourceFault;

// One directory entry and its data, written where offset says (by default right after the
// entries before it).
struct RawEntry {
    // The size after expansion, which is also what the arena block has to hold.
    uint16_t unpacked;
    // The size in the file. Equal to unpacked it marks a plain entry, smaller a packed one; larger
    // is a fault.
    uint16_t stored;
    Bytes data;
    // Wider than the 32 bits of the file's field, so that -1 can mean "not set" and 0xFFFFFFF0
    // still be a real offset.
    int64_t offset = -1;
};

// Lays out a whole file: a two-byte entry count, eight bytes per entry, then the data. With two
// entries the first data byte is at 2 + 16 = 18. A count given by the caller changes only the
// count word, not the number of entries written, which is how the damaged files claim more than
// they have.
std::string file_bytes(const std::vector<RawEntry>& entries, int count = -1) {
    const size_t n = count < 0 ? entries.size() : static_cast<size_t>(count);
    std::string out(2 + entries.size() * 8, '\0');
    out[0] = static_cast<char>(n & 0xFF);
    out[1] = static_cast<char>(n >> 8);
    for (size_t i = 0; i < entries.size(); ++i) {
        const RawEntry& e = entries[i];
        // Without a set offset the data goes to the present end of the file, so the entries follow
        // one another without gaps.
        const uint32_t at =
            e.offset < 0 ? static_cast<uint32_t>(out.size()) : static_cast<uint32_t>(e.offset);
        const uint8_t d[8] = {static_cast<uint8_t>(e.unpacked), static_cast<uint8_t>(e.unpacked >> 8),
                              static_cast<uint8_t>(e.stored),   static_cast<uint8_t>(e.stored >> 8),
                              static_cast<uint8_t>(at),         static_cast<uint8_t>(at >> 8),
                              static_cast<uint8_t>(at >> 16),   static_cast<uint8_t>(at >> 24)};
        // Entry i starts at 2 + i * 8, behind the count word; its numbers are written low byte
        // first.
        for (int k = 0; k < 8; ++k) out[2 + i * 8 + k] = static_cast<char>(d[k]);
        // An entry with its own offset adds no bytes. The test has to see to it that something is
        // there, or wants nothing there.
        if (e.offset < 0) out.append(e.data.begin(), e.data.end());
    }
    return out;
}

// Gives each test its own scratch folder as the current folder, with machine, timer state and
// arena reset. The loader is called with bare file names, so it finds and changes only files in
// that folder. write and read go past the loader, which lets a test compare what is really on disk
// with what the loader reports.
class ResourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        lib::reset_timer_state();
        lib::reset_arena();
        // Saved before the change below, because TearDown needs it to get back.
        old_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
    }
    // Runs before dir is destroyed, so the process is no longer inside the folder when its owner
    // goes.
    void TearDown() override { std::filesystem::current_path(old_dir_); }

    void write(const std::string& name, const std::string& bytes) { dir.write(name, bytes); }
    std::string read(const std::string& name) { return testing_support::read_file_bytes(dir.file(name)); }
    const std::string& folder() const { return dir.path(); }
    // The first free offset in the arena. Comparing it before and after a call shows how much the
    // call kept.
    uint16_t top() const { return lib::arena().top; }

    testing_support::ScratchDir dir;

  private:
    std::filesystem::path old_dir_;
};

TEST_F(ResourceTest, ArenaAllocRoundsUpToEven) {
    uint8_t* base = lib::arena().bytes.data();
    EXPECT_EQ(lib::arena_alloc(7), base);
    EXPECT_EQ(top(), 8);
    // A request for nothing returns the present top and moves it by nothing, so the next block
    // gets the same address.
    EXPECT_EQ(lib::arena_alloc(0), base + 8);
    EXPECT_EQ(top(), 8);
    EXPECT_EQ(lib::arena_alloc(2), base + 8);
    EXPECT_EQ(top(), 10);
}

TEST_F(ResourceTest, ArenaAllocToTheVeryEndFitsOneMoreByteDoesNot) {
    // Ten bytes are left. A request for 9 is rounded up to 10 and ends exactly at the arena's
    // size.
    lib::arena().top = lib::arena_size - 10;
    lib::arena_alloc(9);
    EXPECT_EQ(top(), lib::arena_size);
    // Even with the arena full, a request for zero bytes must not count as an overflow.
    lib::arena_alloc(0);
    testing::internal::CaptureStderr();
    try {
        lib::arena_alloc(1);
        // Reached only if the call returns; without it a missing exit would pass unnoticed.
        ADD_FAILURE() << "no exit";
    } catch (const pc::ProgramExit& e) {
        EXPECT_EQ(e.status, lib::data_file_fault_status);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("load memory"), std::string::npos) << err;
    // A refused request must leave top where it was.
    EXPECT_EQ(top(), lib::arena_size);
}

// A picture of w x h in a plain entry.
RawEntry picture_entry(uint16_t w, uint16_t h) {
    // The pixel count as the header stores it; the largest picture used here, 80 x 200, gives
    // 16000.
    const auto size = static_cast<uint16_t>(w * h);
    Bytes b = {static_cast<uint8_t>(w),      static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(h),
               static_cast<uint8_t>(h >> 8), static_cast<uint8_t>(size),   static_cast<uint8_t>(size >> 8)};
    b.resize(6 + size, 0x55);
    // The same number for both sizes makes the entry plain, so the loader copies it without
    // expanding.
    return {static_cast<uint16_t>(b.size()), static_cast<uint16_t>(b.size()), b};
}

TEST_F(ResourceTest, BelowALoweredLimitBlocksFitToItsEdgeAndNoFurther) {
    write("VAR_OZOR.DB", file_bytes({picture_entry(10, 10), picture_entry(80, 200)}));
    // Set before the file is opened, so that the directory and the pictures are both held to the
    // lower limit.
    lib::arena().limit = lib::game_load_limit;
    lib::resource_open("VAR_OZOR.DB");
    // The 10 x 10 picture takes 6 + 100 = 106 bytes, so the block ends exactly on the limit.
    lib::arena().top = lib::game_load_limit - 106;
    EXPECT_NE(lib::resource_load_picture(0, lib::on_screen("")), nullptr);
    EXPECT_EQ(top(), lib::game_load_limit);
    // The 80 x 200 entry takes 16006 bytes, and 4000 + 16006 = 20006 is 6 bytes past the limit of
    // 20000.
    lib::arena().top = 4000;
    testing::internal::CaptureStderr();
    try {
        lib::resource_load_picture(1, lib::on_screen(""));
        ADD_FAILURE() << "no exit";
    } catch (const pc::ProgramExit& e) {
        EXPECT_EQ(e.status, lib::data_file_fault_status);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(16006 bytes asked at offset 4000 of 20000) (entry 1)"), std::string::npos) << err;
    // Without the limit the same load fits.
    lib::reset_arena();
    // The reset also gave up the directory's place in the arena, so the file has to be opened
    // again before a load.
    lib::resource_open("VAR_OZOR.DB");
    lib::arena().top = 4000;
    EXPECT_NE(lib::resource_load_picture(1, lib::on_screen("")), nullptr);
}

TEST_F(ResourceTest, OpenReadsTheDirectoryIntoTheArena) {
    write("A.DB", file_bytes({{4, 4, {1, 2, 3, 4}}, {3, 3, {5, 6, 7}}}));
    // Starts above 0, so that a directory always put at the arena's start would be noticed.
    lib::arena().top = 4;
    lib::resource_open("A.DB");
    const lib::ResourceFile& f = lib::resource_file();
    EXPECT_EQ(f.count, 2);
    EXPECT_EQ(f.directory, lib::arena().bytes.data() + 4);
    // Two entries of eight bytes each; the count word takes no room in the arena.
    EXPECT_EQ(top(), 4 + 16);
    EXPECT_EQ(lib::directory_entry(1).unpacked_size, 3);
    // The count word, the two directory entries and the four data bytes of entry 0 come first: 22.
    EXPECT_EQ(lib::directory_entry(1).offset, 2u + 16 + 4);
    const uint8_t* b = lib::resource_load(1);
    EXPECT_EQ(Bytes(b, b + 3), (Bytes{5, 6, 7}));
    // Three bytes are loaded, but the block is rounded up to four.
    EXPECT_EQ(top(), 20 + 4);
    // A second load is a second copy.
    EXPECT_NE(lib::resource_load(1), b);
}

TEST_F(ResourceTest, CountZeroLeavesTopWhereItWas) {
    write("E.DB", file_bytes({}));
    lib::arena().top = 100;
    lib::resource_open("E.DB");
    EXPECT_EQ(top(), 100);
    EXPECT_EQ(lib::resource_file().count, 0);
}

TEST_F(ResourceTest, PlainEntryFullOfRunMarkersLoadsByteForByte) {
    // 0x1B starts a run in a packed stream. Here both sizes are 50, so the bytes must be taken as
    // they are.
    const Bytes ones(50, 0x1B);
    write("P.DB", file_bytes({{50, 50, ones}}));
    lib::resource_open("P.DB");
    const uint8_t* b = lib::resource_load(0);
    EXPECT_EQ(Bytes(b, b + 50), ones);
}

// A packed stream and what it must expand to. A run is four bytes: 0x1B, the count with its high
// byte first, and the value to repeat; other bytes stand for themselves.
struct StreamCase {
    const char* what;
    Bytes stream;
    // Given to the loader along with the stream, since the stream itself does not say where it
    // ends up.
    uint16_t unpacked;
    Bytes want;
};

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Two tests use the same streams: one expands them in a plain block, the other loads them from a
// file. The list is static, so the reference stays good after the return.
const std::vector<StreamCase>& stream_cases() {
    // In the first stream the count 0x01 0x2C is 300, and with one plain byte on either side that
    // makes 302. The second shows how a lone 0x1B is written in packed data: as a run of one.
    static const std::vector<StreamCase> cases = {
        {"a run count is high byte first",
         {0x41, 0x1B, 0x01, 0x2C, 0x00, 0x42},
         302,
         concat({{0x41}, Bytes(300, 0), {0x42}})},
        {"a run of one gives a single 1B",
         {0x1B, 0x00, 0x01, 0x1B, 0x1B, 0x00, 0x08, 0x41},
         9,
         concat({{0x1B}, Bytes(8, 0x41)})},
        {"a run of zero gives nothing", {0x1B, 0x00, 0x00, 0x55, 0x1B, 0x00, 0x09, 0x41}, 9, Bytes(9, 0x41)},
        {"an odd size", {0x1B, 0x01, 0x2D, 0x07}, 301, Bytes(301, 0x07)},
    };
    return cases;
}

TEST_F(ResourceTest, PackedStreamsExpandInsideTheirBlock) {
    for (const StreamCase& c : stream_cases()) {
        // One guard byte past the unpacked size: the packed bytes go to the end of the size,
        // not of the rounded block, and nothing past it is touched.
        Bytes block(c.unpacked + 1u, 0x99);
        // The stream lies at the start of the same block that receives the result; there is no
        // second buffer.
        std::copy(c.stream.begin(), c.stream.end(), block.begin());
        EXPECT_EQ(lib::resource_unpack(block.data(), static_cast<uint16_t>(c.stream.size()), c.unpacked),
                  ResourceFault::none)
            << c.what;
        // The guard byte is left out here and checked on its own below.
        EXPECT_EQ(Bytes(block.begin(), block.end() - 1), c.want) << c.what;
        EXPECT_EQ(block.back(), 0x99) << c.what;
    }
}

TEST_F(ResourceTest, PackedEntriesLoadThroughTheArena) {
    std::vector<RawEntry> entries;
    for (const StreamCase& c : stream_cases())
        entries.push_back({c.unpacked, static_cast<uint16_t>(c.stream.size()), c.stream});
    // The sizes differ in each of these entries, which is what makes the loader expand them.
    write("K.DB", file_bytes(entries));
    lib::resource_open("K.DB");
    for (size_t n = 0; n < entries.size(); ++n) {
        const StreamCase& c = stream_cases()[n];
        const uint16_t before = top();
        const uint8_t* b = lib::resource_load(static_cast<uint16_t>(n));
        EXPECT_EQ(b, lib::arena().bytes.data() + before) << c.what;
        // The block covers the unpacked size, not the stored one, and an odd size such as 301
        // moves top by 302.
        EXPECT_EQ(top(), before + c.unpacked + (c.unpacked & 1)) << c.what;
        EXPECT_EQ(Bytes(b, b + c.unpacked), c.want) << c.what;
    }
}

TEST_F(ResourceTest, StoreThenLoadGivesTheBytesWritten) {
    const std::string original =
        file_bytes({{4, 4, {1, 2, 3, 4}}, {6, 6, {9, 9, 9, 9, 9, 9}}, {2, 2, {7, 7}}});
    write("S.DB", original);
    lib::resource_open("S.DB");
    // The store below must work from the directory left in the arena, with the file itself closed.
    lib::resource_close();
    // Starts like a run, with 0x1B, to show that a store writes the bytes as they are.
    const uint8_t fresh[6] = {0x1B, 0, 1, 2, 3, 4};
    EXPECT_TRUE(lib::resource_store("S.DB", fresh, 1));
    EXPECT_EQ(lib::resource_file().handle, -1);  // the current file stays closed
    const std::string now = read("S.DB");
    // A store replaces data in place and never changes the file's length. ASSERT, because the
    // replace below assumes this layout.
    ASSERT_EQ(now.size(), original.size());
    std::string want = original;
    // Entry 1 starts behind the count word, three directory entries and the four bytes of entry 0,
    // at 30.
    want.replace(2 + 3 * 8 + 4, 6, reinterpret_cast<const char*>(fresh), 6);
    EXPECT_EQ(now, want);
    // Same directory, reopened without moving it: the new bytes load.
    lib::arena().top = 0;
    lib::resource_open("S.DB");
    const uint8_t* b = lib::resource_load(1);
    EXPECT_EQ(Bytes(b, b + 6), Bytes(fresh, fresh + 6));
    // While the file is open too.
    EXPECT_TRUE(lib::resource_store("S.DB", fresh + 1, 2));
    b = lib::resource_load(2);
    // fresh + 1 starts at the zero, so the two bytes stored are 0 and 1; the load must see them
    // although the file was open during the store.
    EXPECT_EQ(Bytes(b, b + 2), (Bytes{0, 1}));
    EXPECT_GE(lib::resource_file().handle, 0);
}

TEST_F(ResourceTest, CloseTwiceDoesNothing) {
    write("C.DB", file_bytes({{2, 2, {1, 2}}}));
    lib::resource_open("C.DB");
    lib::resource_close();
    lib::resource_close();
    // -1 means no open file. The second close has to leave it at that.
    EXPECT_EQ(lib::resource_file().handle, -1);
    EXPECT_EQ(lib::resource_file().count, 1);  // the directory stays for resource_store
}

TEST_F(ResourceTest, EveryFileOperationUnhooksTheTimerAndHooksItAgain) {
    write("T.DB", file_bytes({{2, 2, {1, 2}}}));
    // Four times the threshold, so that the slow-down is certain to be hooked; the ASSERT below
    // makes sure the rest of the test means something.
    lib::apply_calibration(lib::slowdown_threshold * 4);
    ASSERT_EQ(pc::machine().get_vector_1c(), &lib::slowdown_tick);
    const uint8_t two[2] = {3, 4};
    lib::resource_open("T.DB");
    // Checked after each kind of operation, because one that forgot to hook the timer again would
    // hide the mistake of the next.
    EXPECT_EQ(pc::machine().get_vector_1c(), &lib::slowdown_tick);
    lib::resource_load(0);
    EXPECT_EQ(pc::machine().get_vector_1c(), &lib::slowdown_tick);
    EXPECT_TRUE(lib::resource_store("T.DB", two, 0));
    lib::resource_close();
    EXPECT_EQ(pc::machine().get_vector_1c(), &lib::slowdown_tick);
    // The BIOS's own handler, not the slow-down, is what it restores in between.
    EXPECT_EQ(lib::timer_state().saved_timer_vector, &pc::Machine::bios_default_1c);
    // A fault ends the program with the timer left unhooked.
    testing::internal::CaptureStderr();
    EXPECT_THROW(lib::resource_load(5), pc::ProgramExit);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(pc::machine().get_vector_1c(), &pc::Machine::bios_default_1c);
}

// --- damaged data files: one message naming file, folder and fault, then exit -------------

struct DamagedCase {
    const char* what;
    std::string bytes;  // empty with missing set: no file at all
    uint16_t load;      // the entry loaded after opening
    // The exact fault is compared, so a file stopped for another reason than the intended one
    // fails the test.
    ResourceFault fault;
    // Tells a file that is not there from one that is there with no bytes, two different faults.
    bool missing = false;
};

// Ordered by how far the loader gets: no file, a file cut short, a bad entry number, impossible
// sizes, too little arena, and last streams that cannot be expanded. The cuts count from the
// layout of file_bytes: for one entry, 2 + 8 bytes come before the data, so 7 bytes end inside the
// directory and 16 leave six of the ten data bytes. A count of 3800 would need a directory of
// 30400 bytes.
std::vector<DamagedCase> damaged_cases() {
    const Bytes ten(10, 0x41);
    // In the last case 8 stored bytes are moved to the end of a 9-byte block, offsets 1 to 8. The
    // first run is read from 1 to 4 and writes offsets 0 to 7, over the second run, which still
    // waits at 5 to 8. In the stream that gives too little, 18 bytes of the run and one plain byte
    // make 19 of 20.
    return {
        {"no file", "", 0, ResourceFault::missing, true},
        {"an empty file", "", 0, ResourceFault::short_file},
        {"half an entry count", std::string(1, '\x02'), 0, ResourceFault::short_file},
        {"a directory cut short", file_bytes({{10, 10, ten}}).substr(0, 7), 0, ResourceFault::short_file},
        {"a count beyond the directory", file_bytes({{10, 10, ten}}, 3).substr(0, 10 + 8), 0,
         ResourceFault::short_file},
        {"data beyond the end", file_bytes({{10, 10, ten, 5000}}), 0, ResourceFault::short_file},
        {"data cut short", file_bytes({{10, 10, ten}}).substr(0, 2 + 8 + 6), 0, ResourceFault::short_file},
        {"an offset past 4 GB", file_bytes({{10, 10, ten, 0xFFFFFFF0}}), 0, ResourceFault::short_file},
        {"an entry beyond the count", file_bytes({{10, 10, ten}}), 1, ResourceFault::bad_index},
        {"an entry far beyond the count", file_bytes({{10, 10, ten}}), 65535, ResourceFault::bad_index},
        {"a negative unpacked size", file_bytes({{0x8000, 10, ten}}), 0, ResourceFault::bad_sizes},
        {"a negative stored size", file_bytes({{10, 0xFFFF, ten}}), 0, ResourceFault::bad_sizes},
        {"stored above unpacked", file_bytes({{9, 10, ten}}), 0, ResourceFault::bad_sizes},
        {"an entry larger than the arena", file_bytes({{30001, 10, ten}}), 0, ResourceFault::arena_overflow},
        {"a directory larger than the arena", file_bytes({}, 3800), 0, ResourceFault::arena_overflow},
        {"a directory beyond any size", file_bytes({}, 65535), 0, ResourceFault::arena_overflow},
        {"a run token cut off", file_bytes({{20, 6, {0x1B, 0, 18, 1, 0x1B, 0}}}), 0,
         ResourceFault::malformed_stream},
        {"a run past the size", file_bytes({{20, 4, {0x1B, 0, 21, 1}}}), 0, ResourceFault::malformed_stream},
        {"a huge run", file_bytes({{20, 4, {0x1B, 0xFF, 0xFF, 1}}}), 0, ResourceFault::malformed_stream},
        {"a stream that gives too little", file_bytes({{20, 5, {0x1B, 0, 18, 1, 2}}}), 0,
         ResourceFault::malformed_stream},
        {"a short run of 1B late in the stream", file_bytes({{9, 8, {0x1B, 0, 8, 0x41, 0x1B, 0, 1, 0x1B}}}),
         0, ResourceFault::in_place_breach},
    };
}

TEST_F(ResourceTest, DamagedDataFilesStopWithAClearMessage) {
    for (const DamagedCase& c : damaged_cases()) {
        lib::reset_arena();
        // Takes away the file of the case before, which would otherwise be found when the case
        // wants none.
        std::filesystem::remove(dir.file("VAR_OZOR.DB"));
        if (!c.missing) write("VAR_OZOR.DB", c.bytes);
        testing::internal::CaptureStderr();
        // Stays 0 if nothing exits, and the comparison below then fails.
        int status = 0;
        try {
            // Some faults appear here and others in the load. Either ends in the same catch, so a
            // case need not say which.
            lib::resource_open("VAR_OZOR.DB");
            lib::resource_load(c.load);
        } catch (const pc::ProgramExit& e) {
            status = e.status;
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, lib::data_file_fault_status) << c.what;
        EXPECT_EQ(lib::resource_last_fault(), c.fault) << c.what << ": " << err;
        EXPECT_NE(err.find("VAR_OZOR.DB"), std::string::npos) << c.what << ": " << err;
        EXPECT_NE(err.find(folder()), std::string::npos) << c.what << ": " << err;
        EXPECT_NE(err.find(lib::fault_text(c.fault)), std::string::npos) << c.what << ": " << err;
        // One fault gives one line, even if the code that reports it is reached from several
        // places.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
        // The file must be closed when the program stops, also when the fault came after it was
        // opened.
        EXPECT_EQ(lib::resource_file().handle, -1) << c.what;
    }
}

// --- the high-score file: faults are said once and the program goes on -------------------

TEST_F(ResourceTest, AMissingScoreFileIsSaidOnceAndNothingIsCreated) {
    // Any value above 0 would do; it shows below that a failed open takes no arena.
    lib::arena().top = 40;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(lib::resource_writable("QOB_ZANH.DB"));
    // The same file fails three times in a row, by two different calls, and only the first may
    // print.
    EXPECT_FALSE(lib::resource_try_open("QOB_ZANH.DB"));
    EXPECT_FALSE(lib::resource_try_open("QOB_ZANH.DB"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("QOB_ZANH.DB"), std::string::npos);
    EXPECT_NE(err.find("missing"), std::string::npos);
    EXPECT_EQ(lib::resource_last_fault(), ResourceFault::missing);
    EXPECT_EQ(top(), 40);
    EXPECT_FALSE(std::filesystem::exists(dir.file("QOB_ZANH.DB")));
}

TEST_F(ResourceTest, ADamagedScoreFileFailsItsLoadsWithoutStopping) {
    write("QOB_ZANH.DB",
          file_bytes({{6, 6, {0, 0, 0, 0, 0, 0}}, {120, 120, Bytes(120, 0)}, {20, 20, Bytes(10, 0)}}));
    testing::internal::CaptureStderr();
    // The directory itself is whole, so opening succeeds; the damage shows only when the last
    // entry is read.
    ASSERT_TRUE(lib::resource_try_open("QOB_ZANH.DB"));
    const uint16_t before = top();
    // Room for the 12 bytes that are skipped and the 120 of entry 1; values has 2 and 20 in the
    // same way.
    uint8_t names[132] = {};
    uint8_t values[22] = {};
    EXPECT_TRUE(lib::resource_try_load_into(1, names + 12, 120));
    // The bytes went to the caller's buffer, so the arena must be as full as before.
    EXPECT_EQ(top(), before);
    // The directory promises 20 bytes for this entry, but the file has only 10.
    EXPECT_FALSE(lib::resource_try_load_into(2, values + 2, 20));  // the file ends half-way
    EXPECT_EQ(lib::resource_last_fault(), ResourceFault::short_file);
    EXPECT_FALSE(lib::resource_try_load_into(1, names, 100));  // no room
    // The file has three entries. Where resource_load would end the program, this call returns
    // null.
    EXPECT_EQ(lib::resource_try_load(7), nullptr);
    EXPECT_EQ(top(), before);
    const std::string err = testing::internal::GetCapturedStderr();
    // Three loads failed, but the file was already reported after the first.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(ResourceTest, AFailedPictureIsSaidWithItsConsequenceAndGivesItsBlockBack) {
    write("QOB_ZANH.DB", file_bytes({picture_entry(80, 100), picture_entry(80, 200)}));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(lib::resource_try_open("QOB_ZANH.DB"));
    const uint16_t before = top();
    // 80 x 100 is sound as a picture, but this room asks for the full 200 lines.
    EXPECT_EQ(lib::resource_try_load_picture(0, lib::score_picture_room, "drawing none"), nullptr);
    // The picture has to be loaded before it can be checked, so the refusal must also give back
    // the block.
    EXPECT_EQ(top(), before);
    EXPECT_EQ(lib::resource_last_fault(), ResourceFault::bad_picture);
    // One refused picture does not close the file or spoil the entries after it.
    EXPECT_NE(lib::resource_try_load_picture(1, lib::score_picture_room, "drawing none"), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    // Compared whole, as the sentence is put together from the file, folder, entry, sizes and the
    // caller's own words about what happens next.
    EXPECT_EQ(err,
              "Cannot use QOB_ZANH.DB in folder " + folder() +
                  ": a picture is damaged (entry 0, the score picture: 80 x 100; it must be 80 bytes wide "
                  "and 200 lines tall); drawing none.\n");
}

TEST_F(ResourceTest, StoreRefusesWhatWouldDamageTheFile) {
    // Entry 0 is packed, 4 stored bytes for 6. The file ends at 26 + 4 + 4 = 34, while entry 2
    // claims to start at 36.
    const std::string original =
        file_bytes({{6, 4, {0x1B, 0, 6, 0}}, {4, 4, {1, 2, 3, 4}}, {8, 8, {1, 2, 3, 4, 5, 6, 7, 8}, 36}});
    write("QOB_ZANH.DB", original);
    write("OTHER.DB", original);
    lib::resource_open("QOB_ZANH.DB");
    // Zeros, which differ from the stored data, so that a write in spite of a refusal would show
    // in the comparison.
    const uint8_t bytes[8] = {};
    testing::internal::CaptureStderr();
    struct {
        const char* what;
        const char* name;
        uint16_t n;
        ResourceFault fault;
    } cases[] = {
        {"a packed entry", "QOB_ZANH.DB", 0, ResourceFault::not_plain},
        {"an entry beyond the count", "QOB_ZANH.DB", 3, ResourceFault::bad_index},
        {"an entry past the file's end", "QOB_ZANH.DB", 2, ResourceFault::short_file},
        {"another file than the directory's", "OTHER.DB", 1, ResourceFault::wrong_file},
        {"a file never opened", "NONE.DB", 1, ResourceFault::wrong_file},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(lib::resource_store(c.name, bytes, c.n)) << c.what;
        EXPECT_EQ(lib::resource_last_fault(), c.fault) << c.what;
    }
    // Compared after the whole list, so a write by any of the refused stores is caught, in either
    // file.
    EXPECT_EQ(read("QOB_ZANH.DB"), original);
    EXPECT_EQ(read("OTHER.DB"), original);
    // Gone since it was opened: not made again.
    std::filesystem::remove(dir.file("QOB_ZANH.DB"));
    // The directory is still in the arena and knows entry 1, but a store must not create a file
    // from it.
    EXPECT_FALSE(lib::resource_store("QOB_ZANH.DB", bytes, 1));
    EXPECT_EQ(lib::resource_last_fault(), ResourceFault::missing);
    EXPECT_FALSE(std::filesystem::exists(dir.file("QOB_ZANH.DB")));
    testing::internal::GetCapturedStderr();
}

TEST_F(ResourceTest, StoreRefusesAnEntryThatOverlapsTheDirectoryOrAnotherEntry) {
    const Bytes four(4, 0x41);
    // Entry 1 is the one written; the others sit where the directory of three entries ends (26).
    struct Case {
        const char* what;
        int64_t offset;  // of entry 1
    } cases[] = {
        {"over the entry count", 0},
        {"inside the directory", 10},
        {"over the directory's last byte", 23},
        {"over the start of entry 0", 24},
        {"over the end of entry 0", 29},
        {"over entry 2", 34},
    };
    // A store covers four bytes from the offset. The directory ends at 26, entry 0 has 26 to 29
    // and entry 2 has 36 to 39. So offset 29 shares one byte with entry 0, and 34 reaches 36 and
    // 37.
    for (const Case& c : cases) {
        lib::reset_arena();
        // Entries with their own offsets add no data, so the 20 extra bytes make the file 46 long.
        // Without them the store would be refused as a short file and not for the overlap.
        const std::string original =
            file_bytes({{4, 4, four, 26}, {4, 4, four, c.offset}, {4, 4, four, 36}}) + std::string(20, 'x');
        write("O.DB", original);
        lib::resource_open("O.DB");
        const uint8_t bytes[4] = {1, 2, 3, 4};
        testing::internal::CaptureStderr();
        EXPECT_FALSE(lib::resource_store("O.DB", bytes, 1)) << c.what;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(lib::resource_last_fault(), ResourceFault::overlaps) << c.what;
        EXPECT_EQ(read("O.DB"), original) << c.what;
    }
    // Right after entry 0 and right before entry 2 touches neither.
    lib::reset_arena();
    // Entry 1 now has 30 to 33, between 26 to 29 and 34 to 37: neighbours that share no byte.
    write("O.DB", file_bytes({{4, 4, four, 26}, {4, 4, four, 30}, {4, 4, four, 34}}) + std::string(20, 'x'));
    lib::resource_open("O.DB");
    const uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_TRUE(lib::resource_store("O.DB", bytes, 1));
}

// Every file service of a store, one after another, is where the program dies or where the
// call fails: the file is then the old one or the new one, whole.
TEST_F(ResourceTest, AStoreKilledOrFailingAtAnyCallLeavesTheOldFileOrTheNew) {
    const std::string original =
        file_bytes({{6, 4, {0x1B, 0, 6, 0}}, {4, 4, {1, 2, 3, 4}}, {8, 8, {1, 2, 3, 4, 5, 6, 7, 8}}});
    const uint8_t fresh[12] = {9, 9, 9, 9, 8, 8, 8, 8, 8, 8, 8, 8};
    std::string wanted = original;
    // Entry 1 starts at 30 and entry 2 right behind it at 34, after the packed entry 0, which
    // stays as it is.
    wanted.replace(2 + 3 * 8 + 4, 4, reinterpret_cast<const char*>(fresh), 4);
    wanted.replace(2 + 3 * 8 + 8, 8, reinterpret_cast<const char*>(fresh + 4), 8);
    // Two entries in one store, so a file with only the first one changed counts as neither old
    // nor new.
    const lib::EntryWrite both[] = {{1, fresh}, {2, fresh + 4}};
    for (const pc::FileFate fate : {pc::FileFate::kill, pc::FileFate::fail, pc::FileFate::full}) {
        int calls = 0;
        bool olds = false, news = false;
        pc::FileService failed = pc::FileService::open;
        // Has no end of its own: at goes up by one until a store finishes before its call number
        // at, and the break below is taken.
        for (int at = 1;; ++at) {
            // Each round needs a fresh start, with no watch from the round before and no file that
            // a killed store left behind.
            pc::reset_machine();
            lib::reset_arena();
            for (const auto& e : std::filesystem::directory_iterator(folder()))
                std::filesystem::remove(e.path());
            write("S.DB", original);
            // Opened before the watch is set, so that only the file services of the store are
            // counted.
            lib::resource_open("S.DB");
            int n = 0;
            pc::machine().set_file_watch([&](pc::FileService s) {
                // Lets the others pass and gives the fate to call number at alone, noting which
                // service it was.
                if (++n != at) return pc::FileFate::go;
                failed = s;
                return fate;
            });
            testing::internal::CaptureStderr();
            const bool ok = lib::resource_store("S.DB", both);
            const std::string err = testing::internal::GetCapturedStderr();
            const std::string now = read("S.DB");
            SCOPED_TRACE("call " + std::to_string(at));
            EXPECT_TRUE(now == original || now == wanted);
            olds |= now == original;
            news |= now == wanted;
            // The store made fewer calls than at, so nothing was disturbed and it must have
            // succeeded in full.
            if (n < at) {
                // Past the last call: nothing was cut short.
                EXPECT_TRUE(ok);
                EXPECT_EQ(now, wanted);
                calls = at - 1;
                break;
            }
            // Where a full disk can stop a store, the message says so.
            using S = pc::FileService;
            if (fate == pc::FileFate::full && !ok &&
                (failed == S::write || failed == S::commit || failed == S::create_temp ||
                 failed == S::rename_over)) {
                EXPECT_NE(err.find(": the disk is full"), std::string::npos) << err;
            }
            // A killed program can neither print nor tidy up, so these checks are for stores that
            // failed and returned.
            if (fate != pc::FileFate::kill && !ok) {
                EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
                // A failed store leaves no temporary behind.
                EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()),
                                        std::filesystem::directory_iterator()),
                          1);
            }
        }
        // Guards the test itself: with too few calls watched, the loop would pass without having
        // tried the important steps.
        EXPECT_GE(calls, 8) << "open, read, create, write, seek, write, commit, rename...";
        // The undisturbed last round always gives the new file; the old one must come from a store
        // that was cut short.
        EXPECT_TRUE(olds && news);
    }
}

TEST_F(ResourceTest, AScoreFileThatCannotBeWrittenIsSaid) {
    // A folder by that name opens for nothing; root ignores file modes, so it stands in for a
    // read-only file here.
    std::filesystem::create_directory(dir.file("QOB_ZANH.DB"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(lib::resource_writable("QOB_ZANH.DB"));
    const std::string err = testing::internal::GetCapturedStderr();
    // The name exists, so the fault must not be reported as a missing file.
    EXPECT_EQ(lib::resource_last_fault(), ResourceFault::read_only);
    EXPECT_NE(err.find(lib::fault_text(ResourceFault::read_only)), std::string::npos) << err;
}

}  // namespace
