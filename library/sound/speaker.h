#pragma once
// The PC speaker: gate, tones, beeps.
#include <cstdint>

namespace lib {

void speaker_off();

}  // namespace lib
