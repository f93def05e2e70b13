// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "tools/dbtool/verify.h"

#include <algorithm>
#include <functional>

#include "art/checks.h"
#include "library/resource/entries.h"
#include "library/resource/pictures.h"
#include "tools/dbtool/png_io.h"

namespace dbtool {

namespace en = lib::entries;

namespace {

// Where the game's loading must stop (the panel's buffers lie above), and the title's
// demonstration buffers.
constexpr uint32_t game_load_limit = lib::game_load_limit;
constexpr uint32_t sprite_buffer_size = lib::sprite_buffer_size;
// Comes to 900 bytes, already even, so check_title_budget adds it without passing it through
// rounded.
constexpr uint32_t title_demo_buffers = 3 * 300;

// Rounds up to an even size by adding the lowest bit: 7 becomes 8, while 8 stays 8. The budget
// checks round each block separately before adding, so two 7-byte blocks count as 16 bytes, not
// 14.
uint32_t rounded(uint32_t n) {
    return n + (n & 1);
}
uint32_t directory_bytes(const DataFile& f) {
    return static_cast<uint32_t>(f.entries.size()) * lib::directory_entry_size;
}
std::string entry_name(size_t n) {
    return "entry " + std::to_string(n);
}

// Only a shortage is reported; extra entries pass. The budget and art checks skip a short file
// without a word, so this is the message that explains why they had nothing to say.
void check_game_count(const VerifyInput& in, std::vector<Problem>& out) {
    if (in.game.entries.size() < en::game_data_count)
        out.push_back({"", "VAR_OZOR.DB has " + std::to_string(in.game.entries.size()) + " entries, needs " +
                               std::to_string(en::game_data_count)});
}

// Runs over the whole file, including entries past game_data_count. Empty ones are passed over
// because verify leaves an entry empty when it fails to expand, and that is already listed under
// packing.
void check_all_bitmaps(const VerifyInput& in, std::vector<Problem>& out) {
    for (size_t n = 0; n < in.game_entries.size(); ++n)
        if (!in.game_entries[n].empty() && !is_bitmap(in.game_entries[n]))
            out.push_back({"", "VAR_OZOR.DB " + entry_name(n) + " is not a bitmap"});
}

// Every picture against the room the programs give it, with the loaders' own check.
void check_picture_places(const VerifyInput& in, std::vector<Problem>& out) {
    auto check = [&](const char* file, size_t n, const Bytes& b, uint16_t unpacked,
                     const lib::PictureRoom& room) {
        if (b.size() != unpacked) return;  // did not expand: said under packing
        std::string why;
        if (lib::check_picture(b.data(), static_cast<uint32_t>(b.size()), room, why) !=
            lib::ResourceFault::none)
            out.push_back({"", std::string(file) + " " + entry_name(n) + ":" + why});
    };
    // The same n indexes the expanded bytes and the directory entries, which works because verify
    // adds one element for each entry, even a failed one.
    for (size_t n = 0; n < in.game_entries.size() && n < en::game_data_count; ++n)
        check(en::game_data_file, n, in.game_entries[n], in.game.entries[n].unpacked_size,
              lib::game_picture_room(static_cast<uint16_t>(n)));
    if (!in.score_entries.empty())
        check(en::score_file, en::score_picture, in.score_entries[en::score_picture],
              in.scores.entries[en::score_picture].unpacked_size, lib::score_picture_room);
}

// Adds what stays loaded to the larger of two uses of the space above it, since those uses take
// turns. With 20000 bytes below, a largest drawn picture of 9000 and five pieces totalling 12000,
// the peak is 32000, not 41000. An entry that failed to expand counts as zero, so the peak can be
// too low while packing problems remain.
void check_game_budget(const VerifyInput& in, std::vector<Problem>& out) {
    const auto& e = in.game_entries;
    // The named indexes below need a full set of entries.
    if (e.size() < en::game_data_count) return;
    // Below the mark: directory, two sprite buffers, the zone strip and the entry picture.
    const uint32_t below = rounded(directory_bytes(in.game)) + 2 * sprite_buffer_size +
                           rounded(static_cast<uint32_t>(e[en::zone_strip].size())) +
                           rounded(static_cast<uint32_t>(e[en::entry_picture].size()));
    // Above it: the board or one slot picture at a time, then the five largest pieces.
    uint32_t drawn = rounded(static_cast<uint32_t>(e[en::board].size()));
    std::vector<uint32_t> pieces;
    for (uint16_t s = 0; s < en::shape_count; ++s) {
        drawn = std::max(drawn, rounded(static_cast<uint32_t>(e[en::slot(s)].size())));
        pieces.push_back(rounded(static_cast<uint32_t>(e[en::piece(s)].size())));
    }
    // Largest first, so the first five are the worst case. Sizes 10, 40, 20, 30, 50 and 60 give 60
    // + 50 + 40 + 30 + 20 = 200.
    std::sort(pieces.begin(), pieces.end(), std::greater<>());
    uint32_t five = 0;
    for (size_t i = 0; i < 5 && i < pieces.size(); ++i) five += pieces[i];
    const uint32_t peak = below + std::max(drawn, five);
    // A peak exactly at the limit still passes.
    if (peak > game_load_limit)
        out.push_back({"", "the game's loading reaches arena offset " + std::to_string(peak) + ", above " +
                               std::to_string(game_load_limit)});
}

// Tests three separate loads, each counted with the directory: the title pictures all together,
// the demonstration backdrop with its buffers, and the later pictures one at a time. The bound
// here is the whole arena, not game_load_limit.
void check_title_budget(const VerifyInput& in, std::vector<Problem>& out) {
    const auto& e = in.game_entries;
    if (e.size() < en::game_data_count) return;
    const uint32_t dir = rounded(directory_bytes(in.game));
    uint32_t pictures = dir;
    for (uint16_t n = 0; n < en::title_picture_count; ++n)
        pictures += rounded(static_cast<uint32_t>(e[n].size()));
    if (pictures > lib::arena_size)
        out.push_back({"", "the title's eleven pictures need " + std::to_string(pictures) +
                               " arena bytes, above " + std::to_string(lib::arena_size)});
    const uint32_t demo =
        dir + rounded(static_cast<uint32_t>(e[en::demo_backdrop].size())) + title_demo_buffers;
    if (demo > lib::arena_size) out.push_back({"", "the fitting demonstration does not fit in the arena"});
    // Each of these is measured alone with the directory. The range has to end within
    // game_data_count, as that is all the early return guarantees.
    for (size_t n = en::closing_picture; n < en::first_page + en::page_count; ++n)
        if (dir + rounded(static_cast<uint32_t>(e[n].size())) > lib::arena_size)
            out.push_back({"", "VAR_OZOR.DB " + entry_name(n) + " does not fit in the arena"});
}

// Reads sizes from the directory instead of the expanded bytes, so it still gives results for an
// entry that failed to expand.
void check_score_file(const VerifyInput& in, std::vector<Problem>& out) {
    const auto& s = in.scores.entries;
    // The count must match exactly, and returning here keeps the indexing below in range.
    if (s.size() != en::score_file_count) {
        out.push_back({"", "QOB_ZANH.DB has " + std::to_string(s.size()) + " entries, needs 3"});
        return;
    }
    const struct {
        uint16_t n, size;
    } tables[] = {{en::score_names, en::score_names_size}, {en::score_values, en::score_values_size}};
    for (const auto& t : tables) {
        if (s[t.n].unpacked_size != t.size)
            out.push_back({"", "QOB_ZANH.DB " + entry_name(t.n) + " is " +
                                   std::to_string(s[t.n].unpacked_size) + " bytes, needs " +
                                   std::to_string(t.size)});
        // Independent of the size test, so one table can produce two problems.
        if (s[t.n].packed()) out.push_back({"", "QOB_ZANH.DB " + entry_name(t.n) + " must be stored plain"});
    }
    const uint32_t picture =
        rounded(directory_bytes(in.scores)) + rounded(s[en::score_picture].unpacked_size);
    if (picture > game_load_limit)
        out.push_back({"", "QOB_ZANH.DB entry 0 does not fit the game's load area"});
}

// The pictures' own rules: turned and distinct pieces, slots that match them, clean slides.
void check_art(const VerifyInput& in, std::vector<Problem>& out) {
    if (in.game_entries.size() >= en::game_data_count)
        for (std::string& what : art::check_game_data(in.game_entries)) out.push_back({"", std::move(what)});
    // An empty picture is one that did not expand, so the art rules have nothing to look at.
    if (!in.score_entries.empty() && !in.score_entries[en::score_picture].empty())
        for (std::string& what : art::check_score_picture(in.score_entries[en::score_picture]))
            out.push_back({"", std::move(what)});
}

}  // namespace

// Built once, on the first call. Row order is the order in which problems are reported, and verify
// copies the name into each problem its check adds.
const std::vector<NamedCheck>& verify_checks() {
    static const std::vector<NamedCheck> checks = {
        {"entry count", check_game_count},
        {"bitmaps", check_all_bitmaps},
        {"picture places", check_picture_places},
        {"game arena", check_game_budget},
        {"title arena", check_title_budget},
        {"score file", check_score_file},
        {"pictures", check_art},
    };
    return checks;
}

// An empty result means every check passed. Nothing stops at the first failure: packing problems
// come first, then those of each check in table order.
std::vector<Problem> verify(const DataFile& game, const DataFile& scores) {
    std::vector<Problem> out;
    VerifyInput in{game, scores, {}, {}};
    // Expanding every packed entry with the loader's own routine checks the in-place
    // condition and the stream.
    auto expand = [&](const DataFile& f, const char* file, std::vector<Bytes>& into) {
        for (size_t n = 0; n < f.entries.size(); ++n) {
            Bytes b;
            std::string error;
            if (!unpack_entry(f.entries[n], b, error)) {
                out.push_back({"packing", std::string(file) + " " + entry_name(n) + ": " + error});
                b.clear();
            }
            // Added even after a failure, so that positions keep matching f.entries.
            into.push_back(std::move(b));
        }
    };
    expand(game, en::game_data_file, in.game_entries);
    expand(scores, en::score_file, in.score_entries);
    for (const NamedCheck& c : verify_checks()) {
        const size_t before = out.size();
        c.check(in, out);
        // Checks leave the name blank and it is filled in here, for the new problems only. With 2
        // problems present and 3 added, indexes 2 to 4 are named and the earlier ones keep theirs.
        for (size_t i = before; i < out.size(); ++i) out[i].check = c.name;
    }
    return out;
}

}  // namespace dbtool
