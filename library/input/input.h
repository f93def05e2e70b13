#pragma once
// The input and timing subsystem: keyboard and joystick polls, the timer hook, ticks and
// random numbers.
#include "library/input/timer.h"
