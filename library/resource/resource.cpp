// Temporary placeholder until the resource loader lands: an arena that hands out blocks,
// and files that load as empty pictures.
#include "library/resource/resource.h"

namespace lib {

namespace {
ArenaState g_arena;
}

ArenaState& arena() {
    return g_arena;
}
void reset_arena() {
    g_arena = ArenaState{};
}

uint8_t* arena_alloc(uint16_t size) {
    uint8_t* p = g_arena.bytes.data() + g_arena.top;
    g_arena.top = static_cast<uint16_t>(g_arena.top + size + (size & 1));
    return p;
}

void resource_open(const char*) {}

uint8_t* resource_load(uint16_t) {
    uint8_t* p = arena_alloc(6);
    for (int i = 0; i < 6; ++i) p[i] = 0;
    return p;
}

void resource_store(const char*, const uint8_t*, uint16_t) {}
void resource_close() {}

}  // namespace lib
