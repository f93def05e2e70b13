// Temporary placeholder pictures that keep every limit the programs rely on, until the real
// art lands: plain boxes of the right sizes.
#include "art/art.h"

namespace art {

Entry solid_bitmap(uint16_t width, uint16_t height, uint8_t fill) {
    const uint32_t size = static_cast<uint32_t>(width) * height;
    Entry e{static_cast<uint8_t>(width),  static_cast<uint8_t>(width >> 8),
            static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8),
            static_cast<uint8_t>(size),   static_cast<uint8_t>(size >> 8)};
    e.resize(6 + size, fill);
    return e;
}

std::vector<Entry> game_data_entries() {
    std::vector<Entry> e;
    e.push_back(solid_bitmap(80, 200, 0x00));  // 0 title backdrop
    e.push_back(solid_bitmap(12, 40, 0x55));   // 1 left figure
    e.push_back(solid_bitmap(12, 40, 0xAA));   // 2 right figure
    e.push_back(solid_bitmap(27, 62, 0xFF));   // 3 revealed picture
    for (int i = 4; i <= 10; ++i) e.push_back(solid_bitmap(8, 20, 0x55));
    e.push_back(solid_bitmap(80, 200, 0x00));                                 // 11 demonstration backdrop
    e.push_back(solid_bitmap(80, 200, 0x00));                                 // 12 closing picture
    for (int i = 13; i <= 26; ++i) e.push_back(solid_bitmap(80, 200, 0x00));  // instruction pages
    e.push_back(solid_bitmap(60, 159, 0x00));                                 // 27 board at (20, 41)
    e.push_back(solid_bitmap(5, 107, 0xAA));                                  // 28 flip-zone strip at (0, 93)
    e.push_back(solid_bitmap(6, 20, 0xFF));                                   // 29 entry picture
    for (int s = 0; s < 61; ++s) e.push_back(solid_bitmap(16, 51, 0x55));     // pieces
    for (int s = 0; s < 61; ++s) e.push_back(solid_bitmap(16, 51, 0xFF));     // slots
    return e;
}

std::vector<Entry> score_file_entries() {
    return {solid_bitmap(80, 200, 0x00), Entry(120, 0), Entry(20, 0)};
}

}  // namespace art
