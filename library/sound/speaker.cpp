#include "library/sound/speaker.h"

#include "platform/machine.h"

namespace lib {

void speaker_off() {
    pc::Machine& m = pc::machine();
    m.port_out(0x61, static_cast<uint8_t>(m.port_in(0x61) & 0xFD));
}

}  // namespace lib
