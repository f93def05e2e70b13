// libFuzzer target: arbitrary bytes as a data file, opened and loaded through the loader with
// both of its failure forms, and as a packed stream given straight to the expansion.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "library/input/timer.h"
#include "library/resource/resource.h"
#include "platform/machine.h"

namespace {

constexpr char data_name[] = "VAR_OZOR.DB";
constexpr uint16_t max_loads = 64;

void write_input(const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(data_name, "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

void strict_pass() {
    try {
        lib::resource_open(data_name);
        const uint16_t count = lib::resource_file().count;
        const uint16_t after_directory = lib::arena().top;
        // One entry past the count too: that must stop cleanly as well.
        for (uint32_t n = 0; n <= count && n < max_loads; ++n) {
            lib::arena().top = after_directory;
            lib::resource_load(static_cast<uint16_t>(n));
        }
        lib::resource_close();
    } catch (const pc::ProgramExit&) {
    }
}

void tolerant_pass() {
    lib::reset_arena();
    if (!lib::resource_try_open(data_name)) return;
    const uint16_t count = lib::resource_file().count;
    std::vector<uint8_t> buffer(200);
    bool stored = false;
    for (uint32_t n = 0; n < count && n < max_loads; ++n) {
        lib::resource_try_load(static_cast<uint16_t>(n));
        // One write back per input: the entry it just read, so the file stays the same.
        if (lib::resource_try_load_into(static_cast<uint16_t>(n), buffer.data(), 200) && !stored)
            stored = lib::resource_store(data_name, buffer.data(), static_cast<uint16_t>(n));
    }
    lib::resource_close();
}

// The first four bytes as stored and unpacked sizes, the rest as the stream.
void unpack_pass(const uint8_t* data, size_t size) {
    if (size < 4) return;
    const uint16_t stored = static_cast<uint16_t>(data[0] | (data[1] << 8)) % 4096;
    const uint16_t unpacked = static_cast<uint16_t>(data[2] | (data[3] << 8)) % 4096;
    std::vector<uint8_t> block(unpacked);
    if (stored > unpacked) {
        lib::resource_unpack(block.data(), stored, unpacked);
        return;
    }
    std::copy(data + 4, data + 4 + std::min<size_t>(stored, size - 4), block.begin());
    lib::resource_unpack(block.data(), stored, unpacked);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Work in a folder of our own; the loader's messages go nowhere, while the sanitizers and
    // libFuzzer keep the real stderr (they write to its descriptor, not to this stream).
    // A memory-backed folder where there is one: resource_store flushes every write to disk.
    char shm[] = "/dev/shm/snapfit-fuzz-XXXXXX";
    char tmp[] = "/tmp/snapfit-fuzz-XXXXXX";
    const char* folder = mkdtemp(shm);
    if (folder == nullptr) folder = mkdtemp(tmp);
    if (folder == nullptr || chdir(folder) != 0) std::abort();
    stderr = std::fopen("/dev/null", "w");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pc::reset_machine();
    lib::reset_timer_state();
    lib::reset_arena();
    write_input(data, size);
    strict_pass();
    tolerant_pass();
    unpack_pass(data, size);
    return 0;
}
