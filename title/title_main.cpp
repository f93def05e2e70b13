// Temporary placeholder for the title program until its animations and menu land: it
// calibrates, shows the blank title colours and waits for "P" or Esc.
#include "title/title.h"

#include "library/graphics/graphics.h"
#include "library/input/input.h"
#include "library/resource/resource.h"
#include "library/sound/sound.h"
#include "platform/machine.h"

namespace title {

void title_main() {
    lib::set_video_mode(2);
    lib::calibrate_slowdown();
    lib::resource_open("VAR_OZOR.DB");
    lib::graphics_setup();
    for (;;) {
        const uint8_t k = pc::machine().dos_direct_input();
        if (k == 27 || k == 'P' || k == 'p') title_quit();
    }
}

void title_quit() {
    lib::speaker_off();
    lib::set_video_mode(2);
    lib::resource_close();
    lib::unhook_timer();
    pc::machine().dos_exit(0);
}

void reset_title() {
    lib::reset_arena();
    lib::reset_screen_registers();
    lib::reset_timer_state();
}

}  // namespace title
