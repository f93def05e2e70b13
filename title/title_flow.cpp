// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The title program from start to end: measure the machine, open the data file, play the two
// animations, then the menu until "P".
#include "library/graphics/graphics.h"
#include "library/input/input.h"
#include "library/resource/entries.h"
#include "library/resource/resource.h"
#include "library/sound/sound.h"
#include "pc/machine.h"
#include "title/fitting_demo.h"
#include "title/menu.h"
#include "title/title.h"
#include "title/title_animation.h"
#include "title/title_state.h"
#include "title/title_tune_player.h"

namespace title {

void title_main() {
    lib::set_video_mode(2);
    lib::calibrate_slowdown();
    lib::resource_open(lib::entries::game_data_file);
    lib::arena().mark = lib::arena().top;
    // No key is read until the menu; keys typed meanwhile wait in the type-ahead.
    title_animation();
    fitting_demo();
    menu();
    title_quit();
}

void title_quit() {
    lib::speaker_off();
    lib::set_video_mode(2);
    lib::resource_close();
    lib::unhook_timer();
    pc::machine().dos_exit(0);
}

void start_title() {
    reset_title();
    title_main();
}

void reset_title() {
    lib::reset_arena();
    lib::reset_timer_state();
    lib::reset_input_state();
    lib::reset_graphics();
    lib::reset_tune_player();
    reset_title_state();
    // The player starts at the end of the title tune: its first step rewinds, its second plays.
    start_tune(title_tune);
}

}  // namespace title
