#pragma once
// The sound subsystem: speaker gate, tones and beeps, the tune player and the delays.
#include "library/sound/speaker.h"
