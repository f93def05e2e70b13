// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "tools/dbtool/commands.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <system_error>

#include "hosts/core/version.h"
#include "library/resource/entries.h"
#include "tools/dbtool/build.h"
#include "tools/dbtool/png_io.h"
#include "tools/dbtool/verify.h"

namespace dbtool {

namespace {

// Turns the words of the command line into one command call and an exit status. run() takes the
// options out, looks the first remaining word up in a table and checks the argument count before
// it calls the command. Commands on a single entry load the whole data file into a local DataFile,
// then check the typed number against it, and only then touch the entry. Helpers report failure by
// false and a message, which gains its path or entry number on the way up and ends in fail() or
// bad_usage(). These print to stderr and return the status, so a caller can leave with one return
// statement.
constexpr int status_ok = 0;
constexpr int status_failed = 1;
constexpr int status_usage = 2;

// Kept by hand beside the command table in run(): a new command or a changed argument has to be
// entered in both. The text ends in a newline because bad_usage() and --help print it without
// adding one.
const char usage[] =
    "usage: dbtool COMMAND [ARGS] [--file DB]\n"
    "  build [DIR]           write VAR_OZOR.DB, and a fresh QOB_ZANH.DB if DIR has none\n"
    "  build-scores [DIR]    write a fresh QOB_ZANH.DB if DIR has none\n"
    "  list                  each entry's sizes, offset, packing and bitmap size\n"
    "  export N FILE.png     write entry N as an indexed 4-colour PNG\n"
    "  export-all DIR        write every bitmap entry as DIR/NNN.png, making DIR if need be\n"
    "  icon N SIZE FILE.png  write entry N as a square icon with a transparent background\n"
    "                        (FILE.h: the same pixels as a C++ header, for the window)\n"
    "  import N FILE.png     replace entry N by an indexed 4-colour PNG and repack it\n"
    "  verify [DIR]          check every limit the programs rely on in DIR's two files\n"
    "--file DB names the data file for list, export, export-all, icon and import\n"
    "          (default VAR_OZOR.DB).\n"
    "--help shows this text, --version the version.\n";

int fail(const std::string& message) {
    std::fprintf(stderr, "dbtool: %s\n", message.c_str());
    return status_failed;
}

int bad_usage(const std::string& message) {
    std::fprintf(stderr, "dbtool: %s\n%s", message.c_str(), usage);
    return status_usage;
}

// The part after the last slash: "data/VAR_OZOR.DB" gives "VAR_OZOR.DB", and a path without a
// slash comes back whole. cmd_import needs it because stays_plain() is asked by file name, not by
// path.
std::string base_name(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// load_file() already names the path in its message, while read_data_file() sees only bytes and
// cannot, so the path is put in front for the second failure alone.
bool read_path(const std::string& path, DataFile& f, std::string& error) {
    Bytes bytes;
    if (!load_file(path, bytes, error)) return false;
    if (!read_data_file(bytes, f, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Takes a decimal entry number and leaves n alone on failure. The file must have been read first,
// since its entry count is the bound: with 12 entries "11" is taken and "12" refused.
bool parse_index(const std::string& text, const DataFile& f, size_t& n, std::string& error) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 10);
    // An empty text needs its own test: strtoul gives 0 and stops at the terminator at once, so ""
    // would otherwise pass as entry 0. A number too big for the type comes back as the largest
    // value and fails the bound.
    if (text.empty() || *end != '\0' || v >= f.entries.size()) {
        error = "no entry " + text + " (the file has " + std::to_string(f.entries.size()) + ")";
        return false;
    }
    n = v;
    return true;
}

// Serves both build commands. The game data goes first, and if that fails the score file is not
// attempted. An existing score file is no error: build says that it was kept, build-scores then
// prints nothing.
int cmd_build(const std::string& dir, bool game_too) {
    std::string error;
    if (game_too) {
        if (!build_game_data(dir, error)) return fail(error);
        std::printf("wrote %s/%s\n", dir.c_str(), lib::entries::game_data_file);
    }
    bool created = false;
    if (!build_score_file(dir, created, error)) return fail(error);
    if (created)
        std::printf("wrote a fresh %s/%s\n", dir.c_str(), lib::entries::score_file);
    else if (game_too)
        std::printf("kept the existing %s/%s\n", dir.c_str(), lib::entries::score_file);
    return status_ok;
}

int cmd_list(const std::string& path) {
    DataFile f;
    std::string error;
    if (!read_path(path, f, error)) return fail(error);
    std::printf("%s: %zu entries\n", path.c_str(), f.entries.size());
    std::printf("%5s %8s %8s %8s %6s  %s\n", "entry", "unpacked", "stored", "offset", "packed", "bitmap");
    for (size_t n = 0; n < f.entries.size(); ++n) {
        const StoredEntry& e = f.entries[n];
        Bytes b;
        std::string shape = "-";
        // A damaged entry does not end the listing: its fault takes the place of the bitmap size,
        // and the status stays 0.
        if (!unpack_entry(e, b, error))
            shape = "damaged: " + error;
        else if (is_bitmap(b))
            shape = std::to_string(b[0] | (b[1] << 8)) + " bytes x " + std::to_string(b[2] | (b[3] << 8)) +
                    " lines";
        std::printf("%5zu %8u %8zu %8u %6s  %s\n", n, e.unpacked_size, e.data.size(), e.offset,
                    e.packed() ? "yes" : "no", shape.c_str());
    }
    return status_ok;
}

// Does not check n, so the caller must have passed it through parse_index(). The message does not
// name the entry; cmd_export adds that.
bool export_one(const DataFile& f, size_t n, const std::string& png, std::string& error) {
    Bytes b;
    if (!unpack_entry(f.entries[n], b, error)) return false;
    return export_png(b, png, error);
}

int cmd_export(const std::string& path, const std::string& index, const std::string& png) {
    DataFile f;
    std::string error;
    size_t n = 0;
    // The order in this condition matters: parse_index() measures the number against the entries
    // that read_path() has just filled in.
    if (!read_path(path, f, error) || !parse_index(index, f, n, error)) return fail(error);
    if (!export_one(f, n, png, error)) return fail("entry " + index + ": " + error);
    std::printf("wrote %s\n", png.c_str());
    return status_ok;
}

// Stops at the first entry that fails to unpack or to be written; pictures written before it stay
// in the folder.
int cmd_export_all(const std::string& path, const std::string& dir) {
    DataFile f;
    std::string error;
    if (!read_path(path, f, error)) return fail(error);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        // If the call reported no error and there is still no folder, ec is empty and its message
        // would read as success, so it gets a fitting error first.
        if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
        return fail("cannot make the folder " + dir + ": " + ec.message());
    }
    int written = 0;
    for (size_t n = 0; n < f.entries.size(); ++n) {
        Bytes b;
        if (!unpack_entry(f.entries[n], b, error)) return fail("entry " + std::to_string(n) + ": " + error);
        if (!is_bitmap(b) || b[0] == 0 || b[2] == 0) continue;  // the score tables are not pictures
        char name[32];
        // The number is the entry's place in the directory, not a running count, so skipped
        // entries leave gaps and 007.png is the entry that export and import know as 7.
        std::snprintf(name, sizeof name, "%03zu.png", n);
        if (!export_png(b, dir + "/" + name, error)) return fail(error);
        ++written;
    }
    std::printf("wrote %d pictures into %s\n", written, dir.c_str());
    return status_ok;
}

int cmd_icon(const std::string& path, const std::string& index, const std::string& side_text,
             const std::string& png) {
    DataFile f;
    std::string error;
    size_t n = 0;
    if (!read_path(path, f, error) || !parse_index(index, f, n, error)) return fail(error);
    const int side = std::atoi(side_text.c_str());
    // Text that is no number becomes 0 in atoi and is refused here as too small. The check also
    // makes the later casts to an unsigned type lossless.
    if (side < 16 || side > 1024) return bad_usage("the icon size must be 16 to 1024 pixels");
    Bytes b;
    // The length test comes first because size() - 2 would wrap for a name shorter than two
    // characters, and compare would then throw. A bare ".h" has no stem and is written as a PNG.
    const bool header = png.size() > 2 && png.compare(png.size() - 2, 2, ".h") == 0;
    if (!unpack_entry(f.entries[n], b, error) ||
        !(header ? export_icon_header(b, static_cast<uint32_t>(side), png, error)
                 : export_icon(b, static_cast<uint32_t>(side), png, error)))
        return fail("entry " + index + ": " + error);
    std::printf("wrote %s\n", png.c_str());
    return status_ok;
}

// Changes one entry by reading the whole file, swapping that entry in memory and writing
// everything anew. The file on disk is not touched until the PNG has been decoded and the entry
// accepted.
int cmd_import(const std::string& path, const std::string& index, const std::string& png) {
    DataFile f;
    std::string error;
    size_t n = 0;
    if (!read_path(path, f, error) || !parse_index(index, f, n, error)) return fail(error);
    Bytes b;
    if (!import_png(png, b, error)) return fail(error);
    if (stays_plain(base_name(path), n))
        return fail("entry " + index + " of " + path + " is a table, not a picture");
    // Only this entry goes through the packer; the others keep their stored bytes. Their offsets
    // may still move, as write_data_file() works them all out again.
    f.entries[n] = pack_entry(b);
    if (!save_file(path, write_data_file(f), error)) return fail(error);
    std::printf("entry %zu: %zu bytes, stored %s in %zu\n", n, b.size(),
                f.entries[n].packed() ? "packed" : "plain", f.entries[n].data.size());
    return status_ok;
}

// Always reads the two fixed file names inside dir, so --file has no effect here. A file that
// cannot be parsed ends the command before verify() runs; after that, all the problems found are
// printed, not just the first.
int cmd_verify(const std::string& dir) {
    DataFile game, scores;
    std::string error;
    if (!read_path(dir + "/" + lib::entries::game_data_file, game, error)) return fail(error);
    if (!read_path(dir + "/" + lib::entries::score_file, scores, error)) return fail(error);
    const std::vector<Problem> problems = verify(game, scores);
    for (const Problem& p : problems)
        std::fprintf(stderr, "dbtool verify: %s: %s\n", p.check.c_str(), p.what.c_str());
    if (!problems.empty()) return status_failed;
    std::printf("%s and %s in %s keep every limit\n", lib::entries::game_data_file, lib::entries::score_file,
                dir.c_str());
    return status_ok;
}

}  // namespace

// Options may stand before or after the command, and the last --file wins. --help and --version
// answer as soon as they are reached, so "build --help" builds nothing. Any other word, even one
// with leading dashes, is kept as the command or an argument.
int run(const std::vector<std::string>& all) {
    std::vector<std::string> args;
    std::string file = lib::entries::game_data_file;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == "--file") {
            if (i + 1 >= all.size()) return bad_usage("--file needs a file name");
            file = all[++i];
        } else if (all[i] == "--help" || all[i] == "-h") {
            std::fputs(usage, stdout);
            return status_ok;
        } else if (all[i] == "--version") {
            std::printf("dbtool (Snapfit) %s\n", host::snapfit_version());
            return status_ok;
        } else {
            args.push_back(all[i]);
        }
    }
    if (args.empty()) return bad_usage("no command");
    auto arg_or = [&](size_t i, const char* fallback) {
        return i < args.size() ? args[i] : std::string(fallback);
    };
    const struct {
        const char* name;
        // Counted without the command itself. The upper bound also catches stray words: "list x"
        // is a usage error, not a listing that ignores x.
        size_t min_args, max_args;
        const char* takes;
        // The lambdas hold references to args and file, which is sound because they are called
        // before run() returns. They index args directly, so min_args must cover the highest index
        // used: icon reads args[3] and asks for 3.
        std::function<int()> run;
    } commands[] = {
        {"build", 0, 1, "at most a folder", [&] { return cmd_build(arg_or(1, "."), true); }},
        {"build-scores", 0, 1, "at most a folder", [&] { return cmd_build(arg_or(1, "."), false); }},
        {"list", 0, 0, "no arguments", [&] { return cmd_list(file); }},
        {"export", 2, 2, "N FILE.png", [&] { return cmd_export(file, args[1], args[2]); }},
        {"export-all", 1, 1, "a folder", [&] { return cmd_export_all(file, args[1]); }},
        {"icon", 3, 3, "N SIZE FILE.png", [&] { return cmd_icon(file, args[1], args[2], args[3]); }},
        {"import", 2, 2, "N FILE.png", [&] { return cmd_import(file, args[1], args[2]); }},
        {"verify", 0, 1, "at most a folder", [&] { return cmd_verify(arg_or(1, ".")); }},
    };
    const std::string& cmd = args[0];
    // Cannot wrap below zero, since an empty args has already been turned away.
    const size_t extra = args.size() - 1;
    for (const auto& c : commands) {
        if (cmd != c.name) continue;
        if (extra < c.min_args || extra > c.max_args)
            return bad_usage(cmd + " takes " + c.takes + ", not " + std::to_string(extra) + " argument(s)");
        return c.run();
    }
    return bad_usage("unknown command '" + cmd + "'");
}

}  // namespace dbtool
