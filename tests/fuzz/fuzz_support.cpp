// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "hosts/core/host_common.h"
#include "hosts/core/keyboard_layout.h"

namespace fuzz {

namespace {

// Ends a run at its time limit, as the headless host's --until does.
class StopAt : public pc::HostHooks {
  public:
    // The deadline is moved out of reach before the throw, so that time passing on the machine
    // while the exit unwinds does not call this again.
    void deadline_reached(pc::Machine& m) override {
        m.set_deadline(UINT64_MAX);
        throw pc::ProgramExit{3};
    }
};

// Empty until enter_work_folder has made a folder and moved into it; remove_work_folder takes
// empty as nothing to remove.
std::string g_folder;

// Runs as an atexit handler, where an exception would end in std::terminate, hence the error_code
// form of remove_all. abort() skips atexit handlers, so the folder of a run ended by finding()
// stays.
void remove_work_folder() {
    std::error_code ignored;
    if (!g_folder.empty()) std::filesystem::remove_all(g_folder, ignored);
}

}  // namespace

void enter_work_folder(int argc, char** argv) {
    // Only the prefix is compared, so any count matches, as in "-jobs=4", and stderr is left alone
    // as well.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "-jobs=", 6) == 0) return;
    // mkdtemp writes the name it picks into its argument, so both templates are writable arrays,
    // not pointers to literals.
    char shm[] = "/dev/shm/snapfit-fuzz-XXXXXX";
    char tmp[] = "/tmp/snapfit-fuzz-XXXXXX";
    const char* folder = mkdtemp(shm);
    if (folder == nullptr) folder = mkdtemp(tmp);
    if (folder == nullptr || chdir(folder) != 0) std::abort();
    // The name lives in a local array; the string keeps a copy for the handler. It is an absolute
    // path, so it still holds after the chdir.
    g_folder = folder;
    std::atexit(remove_work_folder);
    stderr = std::fopen("/dev/null", "w");
}

void finding(const char* what) {
    const char head[] = "fuzz finding: ";
    (void)!::write(2, head, sizeof head - 1);
    (void)!::write(2, what, std::strlen(what));
    (void)!::write(2, "\n", 1);
    std::abort();
}

// Mode "wb" cuts off what an earlier, longer input left. With size 0 an empty file is made and
// data is not touched.
void write_file(const char* name, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(name, "wb");
    if (f == nullptr) finding("cannot write the input file");
    if (size > 0 && std::fwrite(data, 1, size, f) != size) finding("cannot write the input file");
    std::fclose(f);
}

// A file that cannot be opened gives the same empty result as an empty file.
Bytes read_file(const char* name) {
    Bytes out;
    std::FILE* f = std::fopen(name, "rb");
    if (f == nullptr) return out;
    uint8_t buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

std::vector<pc::KeyStroke> strokes(const std::string& tokens) {
    std::vector<pc::KeyStroke> out;
    std::istringstream in(tokens);
    for (std::string t; in >> t;) {
        const auto k = host::stroke_for_token(t);
        if (!k) finding("a bad key token in the fuzz script");
        out.push_back(*k);
    }
    return out;
}

int run_on_machine(void (*entry)(), void (*quit)(), const std::vector<pc::KeyStroke>& keys, uint64_t stop_ms,
                   int gap) {
    pc::reset_machine();
    pc::Machine& m = pc::machine();
    m.set_start_ticks(0x12345);
    // A slow machine: the start-up's speed count takes a few thousand passes instead of
    // 125,000, and no slow-down is hooked.
    m.set_speed(0.05);
    StopAt stop;
    m.set_host(&stop);
    m.set_deadline(stop_ms * 1000000);
    // Straight into the read that asks: a key never waits in the type-ahead, so no flush drops it.
    size_t next = 0;
    int reads = 0;
    const pc::KeyStroke esc = *host::stroke_for_token("Esc");
    // With gap 40 the 40th read gets a key if none is waiting; otherwise the first later read that
    // finds none waiting does. The count starts again only when a key is pushed.
    m.set_key_source([&](pc::Machine& mm) {
        if (++reads < gap || mm.keys_waiting() != 0) return;
        reads = 0;
        mm.push_key(next < keys.size() ? keys[next++] : esc);
    });
    const host::ProgramInfo info{"fuzz", entry, quit};
    const auto started = std::chrono::steady_clock::now();
    const int status = host::run_program(m, info, info.name);
    const auto took = std::chrono::steady_clock::now() - started;
    if (std::getenv("SNAPFIT_FUZZ_VERBOSE") != nullptr) {
        char line[160];
        std::snprintf(
            line, sizeof line, "fuzz run: status %d at %llu ms, %zu of %zu keys typed, %lld us\n", status,
            static_cast<unsigned long long>(m.now_ms()), next, keys.size(),
            static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
        (void)!::write(2, line, std::strlen(line));
    }
    // The key source refers to locals of this call and the host is one, while the machine outlives
    // them, so both are detached before returning.
    m.set_key_source(nullptr);
    m.set_host(nullptr);
    return status;
}

}  // namespace fuzz
