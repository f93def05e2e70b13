// The picture check at its edges, the rooms of the entries where one kind meets the next, and
// the arena's lowered limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "library/input/timer.h"
#include "library/resource/entries.h"
#include "library/resource/pictures.h"
#include "library/resource/resource.h"
#include "platform/machine.h"
#include "tests/support/run_program.h"

namespace {

using Bytes = std::vector<uint8_t>;
using lib::ResourceFault;

Bytes picture(uint32_t w, uint32_t h, uint32_t size, size_t bytes) {
    Bytes b = {static_cast<uint8_t>(w),      static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(h),
               static_cast<uint8_t>(h >> 8), static_cast<uint8_t>(size),   static_cast<uint8_t>(size >> 8)};
    b.resize(std::max<size_t>(bytes, 6), 0);
    b.resize(bytes);
    return b;
}
Bytes picture(uint32_t w, uint32_t h) {
    return picture(w, h, w * h, 6 + w * h);
}

struct CheckCase {
    const char* what;
    lib::PictureRoom room;
    Bytes entry;
    bool fits;
};

TEST(PictureCheck, EachLimitAtItsEdge) {
    const lib::PictureRoom screen = lib::on_screen("a picture");
    const lib::PictureRoom piece = lib::game_picture_room(lib::entries::piece(0));
    const CheckCase cases[] = {
        {"the whole screen", screen, picture(80, 200), true},
        {"a byte wider than the screen", screen, picture(81, 1), false},
        {"a line taller than the screen", screen, picture(1, 201), false},
        {"no width", screen, picture(0, 5), false},
        {"no height", screen, picture(5, 0), false},
        {"an entry a byte short of its pixels", screen, picture(10, 10, 100, 105), false},
        {"an entry with bytes to spare", screen, picture(10, 10, 100, 120), true},
        {"a size word one too small", screen, picture(10, 10, 99, 106), false},
        {"a size word that wraps at 16 bits", screen, picture(256, 256, 0, 6), false},
        {"an entry shorter than a header", screen, Bytes(5, 1), false},
        {"drawn at (2, 80): the most", lib::drawn_at("", 2, 80), picture(78, 120), true},
        {"drawn at (2, 80): a byte too wide", lib::drawn_at("", 2, 80), picture(79, 120), false},
        {"drawn at (2, 80): a line too tall", lib::drawn_at("", 2, 80), picture(78, 121), false},
        {"a full screen", lib::full_screen(""), picture(80, 200), true},
        {"a full screen a line short", lib::full_screen(""), picture(80, 199), false},
        {"a piece just taller than its first line", piece, picture(18, 51), true},
        {"a piece no taller than its first line", piece, picture(18, 50), false},
        {"a piece that fills the sprite buffers", piece, picture(14, 71), true},  // 994 pixel bytes
        {"a piece a byte over them", piece, picture(5, 199), false},              // 995
    };
    for (const CheckCase& c : cases) {
        std::string why;
        const ResourceFault f =
            lib::check_picture(c.entry.data(), static_cast<uint32_t>(c.entry.size()), c.room, why);
        EXPECT_EQ(f, c.fits ? ResourceFault::none : ResourceFault::bad_picture) << c.what << ":" << why;
        EXPECT_EQ(why.empty(), c.fits) << c.what;
    }
}

TEST(PictureCheck, RoomsChangeWhereOneKindOfEntryMeetsTheNext) {
    namespace en = lib::entries;
    auto room = lib::game_picture_room;
    EXPECT_EQ(room(en::page(0)).min_height, lib::screen_lines);
    EXPECT_EQ(room(en::page(13)).min_height, lib::screen_lines);
    EXPECT_EQ(room(en::board).min_height, 1);
    EXPECT_EQ(room(en::piece(0)).buffer_size, lib::sprite_buffer_size);
    EXPECT_EQ(room(en::piece(60)).buffer_size, lib::sprite_buffer_size);
    EXPECT_EQ(room(en::slot(0)).buffer_size, 0);
    EXPECT_EQ(room(en::slot(0)).min_height, 1);
}

class PictureLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        lib::reset_timer_state();
        lib::reset_arena();
        old_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
    }
    void TearDown() override { std::filesystem::current_path(old_dir_); }

    // A file of plain entries, back to back after the directory.
    void write(const std::string& name, const std::vector<Bytes>& entries) const {
        std::string out(2 + 8 * entries.size(), '\0');
        out[0] = static_cast<char>(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            lib::DirectoryEntry e;
            e.unpacked_size = e.stored_size = static_cast<uint16_t>(entries[i].size());
            e.offset = static_cast<uint32_t>(out.size());
            lib::write_directory_entry(reinterpret_cast<uint8_t*>(out.data()) + 2 + 8 * i, e);
            out.append(entries[i].begin(), entries[i].end());
        }
        dir_.write(name, out);
    }
    static int exit_status(const std::function<void()>& f) {
        try {
            f();
        } catch (const pc::ProgramExit& e) {
            return e.status;
        }
        return -1;
    }

    testing_support::ScratchDir dir_;
    std::filesystem::path old_dir_;
};

TEST_F(PictureLoad, AFailedPictureIsSaidWithItsConsequenceAndGivesItsBlockBack) {
    write("QOB_ZANH.DB", {picture(80, 100), picture(80, 200)});
    testing::internal::CaptureStderr();
    ASSERT_TRUE(lib::resource_try_open("QOB_ZANH.DB"));
    const uint16_t top = lib::arena().top;
    EXPECT_EQ(lib::resource_try_load_picture(0, lib::score_picture_room, "drawing none"), nullptr);
    EXPECT_EQ(lib::arena().top, top);
    EXPECT_EQ(lib::resource_last_fault(), ResourceFault::bad_picture);
    EXPECT_NE(lib::resource_try_load_picture(1, lib::score_picture_room, "drawing none"), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "Cannot use QOB_ZANH.DB in folder " + dir_.path() +
                  ": a picture is damaged (entry 0, the score picture: 80 x 100; it must be 80 bytes wide "
                  "and 200 lines tall); drawing none.\n");
}

TEST_F(PictureLoad, BelowALoweredLimitBlocksFitToItsEdgeAndNoFurther) {
    write("VAR_OZOR.DB", {picture(10, 10), picture(80, 200)});
    lib::arena().limit = lib::game_load_limit;
    lib::resource_open("VAR_OZOR.DB");
    lib::arena().top = lib::game_load_limit - 106;
    EXPECT_NE(lib::resource_load_picture(0, lib::on_screen("")), nullptr);
    EXPECT_EQ(lib::arena().top, lib::game_load_limit);
    lib::arena().top = 4000;
    testing::internal::CaptureStderr();
    EXPECT_EQ(exit_status([] { lib::resource_load_picture(1, lib::on_screen("")); }),
              lib::data_file_fault_status);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(16006 bytes asked at offset 4000 of 20000) (entry 1)"), std::string::npos) << err;
    // Without the limit the same load fits.
    lib::reset_arena();
    lib::resource_open("VAR_OZOR.DB");
    lib::arena().top = 4000;
    EXPECT_NE(lib::resource_load_picture(1, lib::on_screen("")), nullptr);
}

}  // namespace
