#pragma once
// The resource files: the load arena and the packed container both data files use.
#include <array>
#include <cstdint>

namespace lib {

inline constexpr uint16_t arena_size = 30000;

struct ArenaState {
    std::array<uint8_t, arena_size> bytes{};
    uint16_t top = 0;   // offset of the first free byte
    uint16_t mark = 0;  // one saved copy of top, set and used by the callers
};
ArenaState& arena();
void reset_arena();

uint8_t* arena_alloc(uint16_t size);

void resource_open(const char* name);
uint8_t* resource_load(uint16_t n);
void resource_store(const char* name, const uint8_t* buffer, uint16_t n);
void resource_close();

}  // namespace lib
