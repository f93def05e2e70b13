// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "title/fitting_demo.h"

#include "library/graphics/graphics.h"
#include "library/resource/entries.h"
#include "library/resource/resource.h"
#include "library/sound/sound.h"
#include "title/title_drawing.h"
#include "title/title_sprite.h"
#include "title/title_state.h"
#include "title/title_tune_player.h"

namespace title {

namespace {

// Plays the demonstration in which silhouettes cut from the backdrop fly to their slots while a
// tune plays. fitting_demo loads the picture, allocates one set of sprite buffers and sends each
// slot through fly_silhouette, which moves the sprite by way of move_to. The tune advances from
// within the drawing code, so every move also plays some steps of it. Pictures and buffers share
// the arena, and resetting its top gives them all up at once.
constexpr uint16_t sprite_buffer_size = 300;

constexpr int16_t start_x = 5, start_y = 0;
constexpr int16_t corridor_y = 100;  // the silhouettes drop to here before moving right
constexpr int16_t drop_step = 10, right_step = 2, settle_step = 5;

constexpr uint16_t move_steps = 10, move_delay = 5;
constexpr uint16_t end_delay = 500;

// x and y must still hold the old position while the sprite moves; they take the new one only
// afterwards.
void move_to(int16_t nx, int16_t ny, int16_t& x, int16_t& y, const SpriteBuffers& b) {
    title_sprite_move(nx, ny, x, y, b.sprite, b.composite, b.saved_background);
    x = nx;
    y = ny;
    play_tune_steps(move_steps, move_delay);
}

}  // namespace

void fly_silhouette(const Slot& slot, const SpriteBuffers& b) {
    // Must come before anything is drawn over the slot. The pixels take 6 * 40 = 240 bytes of the
    // 300-byte buffer.
    get_bitmap_sized(slot.x, slot.y, slot_width, slot_height, b.sprite);
    lib::tune_step();
    // Colour 3 wherever the slot shows colour 0; everything else becomes see-through.
    title_state().recolour_mask = 0xFFFF;
    recolour_bitmap(lib::transparency_mask.data(), b.sprite);
    lib::tune_step();
    int16_t x = start_x, y = start_y;
    title_sprite_show(x, y, b.sprite, b.composite, b.saved_background);
    lib::tune_step();
    while (y < corridor_y) move_to(x, static_cast<int16_t>(y + drop_step), x, y, b);
    while (slot.x > x) move_to(static_cast<int16_t>(x + right_step), y, x, y, b);
    if (slot.y > y) {
        while (slot.y > y) move_to(x, static_cast<int16_t>(y + settle_step), x, y, b);
    } else {
        while (slot.y < y) move_to(x, static_cast<int16_t>(y - settle_step), x, y, b);
    }
}

void fitting_demo() {
    lib::ArenaState& a = lib::arena();
    a.top = a.mark;
    const lib::Bitmap backdrop(lib::load_game_picture(lib::entries::demo_backdrop));
    SpriteBuffers b;
    b.sprite = lib::Bitmap(lib::arena_alloc(sprite_buffer_size));
    b.composite = lib::Bitmap(lib::arena_alloc(sprite_buffer_size));
    b.saved_background = lib::Bitmap(lib::arena_alloc(sprite_buffer_size));
    lib::set_video_mode(4);
    lib::set_cga_palette(4);
    lib::set_background(0);
    lib::set_palette_registers(1, 2, 4, 22);
    put_bitmap_unclipped(0, 0, backdrop);
    start_tune(demo_tune);
    // The silhouettes stay where they land, painting their slots.
    for (const Slot& slot : demo_slots) fly_silhouette(slot, b);
    lib::play_to_end(end_delay);
    lib::long_delay(5);
    // Gives up the backdrop and the three buffers; the closing picture may overwrite them, so b
    // must not be used from here on.
    a.top = a.mark;
    const lib::Bitmap closing(lib::load_game_picture(lib::entries::closing_picture));
    lib::set_background(1);
    put_bitmap_unclipped(0, 0, closing);
    lib::long_delay(6);
}

}  // namespace title
